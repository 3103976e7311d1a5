#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Kestrum in a Wayland session as Debian 12's GNOME starts one: Mutter with XWayland, a native
# Wayland Mousepad beside Kestrum, with real input through Mutter's remote-desktop interface.
#   - the panel opened by hover closes when the pointer leaves onto the Wayland window, where X
#     cannot follow it, also when it clicks there;
#
#   wayland.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: wayland.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
source "$here/lib/wayland.bash"
wayland_setup
atspi_setup

PANEL_ARTIFACTS=$(e2e_artifacts wayland)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/*.log
trap 'wl_input key ctrl up >/dev/null 2>&1 || true; cp "$E2E_ROOT"/*.log "$PANEL_ARTIFACTS/" 2>/dev/null || true; e2e_cleanup' EXIT
width=$(wl_screen_width)
[ -n "$width" ] || e2e_fail "no XWayland output"
# The panel at W x H, at the top centre of XWayland's output.
at() { panel_is "$1" "$2" "$width"; }
expect() {
  e2e_wait_for "$3" at "$1" "$2" ||
    panel_fail "$4: expected the panel at $1x$2 at the top centre, it is [$(panel_geometry || echo not mapped)]"
}
centre=$((width / 2))
# The panel ($2 x $3) and a margin around it as the compositor shows them, as $PANEL_ARTIFACTS/$1.png.
shot() {
  local full="$E2E_ROOT/full.png" w=$(($2 + 40))
  sleep 0.2
  wl_input shot "$full" || panel_fail "no screenshot $1"
  convert "$full" -crop "${w}x$(($3 + 20))+$(((width - w) / 2))+0" +repage "$PANEL_ARTIFACTS/$1.png"
}
focused_window() { printf '0x%x' "$(xdotool getwindowfocus 2>/dev/null)"; }
# The active X window; 0x0 also when the window manager does not set it.
active_window() {
  local id
  id=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
  echo "${id:-0x0}"
}
# Clicks the middle of the first showing element ROLE NAME of $ATSPI_APP with the pointer.
click_element() {
  local extents
  extents=$(atspi_tree | awk -F'\t' -v role="$1" -v name="$2" \
    '{ r = $1; sub(/^ +/, "", r) } r == role && $2 == name { print $4; exit }')
  [ -n "$extents" ] || return 1
  local -a e=($extents)
  wl_glide $((e[0] + e[2] / 2)) $((e[1] + e[3] / 2))
  wl_input click
}

# --- The native Wayland application, maximised, in front.
wl_mousepad
mousepad_on_bus() { ATSPI_APP=Mousepad ATSPI_PID=$WL_MOUSEPAD_PID atspi_find "menu bar" "*"; }
e2e_wait_for 20 mousepad_on_bus || panel_fail "the Wayland Mousepad is not on the accessibility bus"
[ -z "$(xdotool search --pid "$WL_MOUSEPAD_PID" 2>/dev/null)" ] || panel_fail "Mousepad runs through XWayland"

panel_profile_layout balanced
wl_move $((centre - 300)) 600
PANEL_ID=""
e2e_start_kestrum
expect 160 24 10 "collapsed after start"
e2e_wait_for 10 atspi_app >/dev/null || panel_fail "kestrum is not on the accessibility bus"

# --- 1. Hover opens; leaving onto the Wayland window closes after the close delay (0.5 s).
wl_glide "$centre" 10
expect 620 378 3 "the pointer on the notch"
wl_glide "$centre" 150
sleep 0.3
wl_glide "$centre" 700
# X still puts the pointer where it last saw it, on the panel.
last=$(wl_x_pointer)
expect 160 24 3 "the pointer on the Wayland window (X last saw it at $last)"
echo "wayland: leaving the panel onto the Wayland window closed it (X last saw the pointer at $last)"
# Back on the notch it opens again; out and a click there closes it as well.
wl_glide "$centre" 10
expect 620 378 3 "the pointer back on the notch"
wl_glide $((centre + 400)) 500 4
wl_input click
expect 160 24 3 "a click on the Wayland window"
shot closed-after-click 160 24
echo "wayland: a click on the Wayland window closed the panel"

panel_stop
echo "wayland: ok (screenshots in $PANEL_ARTIFACTS)"
