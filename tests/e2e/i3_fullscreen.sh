#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Under i3, whose frames are override-redirect windows, LibreOffice Writer's frame covers the top
# of the screen, tiled and in Writer's own full screen (Ctrl+Shift+J). Kestrum starts before i3,
# as a session's autostart may have it, so i3's windows begin above the notch. The notch comes
# into sight above Writer's frame, tiled and full screen, hover opens the panel there and
# leaving closes it.
#
#   i3_fullscreen.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: i3_fullscreen.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/wm.bash"
for tool in i3 lowriter; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/install-deps installs it)"
done
e2e_setup

PANEL_ARTIFACTS=$(e2e_artifacts i3_fullscreen)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
fail() {
  panel_screenshot "$PANEL_ARTIFACTS/failed.png"
  panel_fail "i3: $*"
}

# Ends Writer: the script we start runs the office program as its child.
WRITER_PID=""
stop_writer() {
  [ -n "$WRITER_PID" ] || return 0
  local pids=("$WRITER_PID") child
  for child in $(ps -o pid= --ppid "$WRITER_PID" 2>/dev/null); do
    pids+=("$child")
  done
  kill "${pids[@]}" 2>/dev/null || true
  for child in "${pids[@]}"; do
    e2e_wait_for 20 gone "$child" || kill -KILL "$child" 2>/dev/null || true
  done
  WRITER_PID=""
}
trap 'stop_writer; e2e_cleanup' EXIT

writer_window() { xdotool search --onlyvisible --class '^libreoffice-writer$' 2>/dev/null | head -n1; }
writer_shown() { [ -n "$(writer_window)" ]; }
fullscreen() { xprop -id "$WRITER" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
# The notch's ground at its centre, and Writer (not the desktop) beside it, on one shot.
notch_in_sight() {
  local img="$E2E_ROOT/check.png"
  panel_screenshot "$img" || return 1
  panel_colour_near "$(panel_pixel "$img" 960 12)" "$PANEL_GROUND" || return 1
  ! panel_colour_near "$(panel_pixel "$img" 400 12)" "$DESKTOP_COLOUR" 20
}
expect_notch() { # step
  e2e_wait_for 10 notch_in_sight || fail "$1: the notch is covered [$(panel_geometry || echo not mapped)]"
  panel_is 160 24 1920 || fail "$1: the notch is [$(panel_geometry)], not collapsed at the top centre"
}

# A connection without windows keeps the server, and the desktop's colour, from resetting;
# i3 would tile a window.
xprop -root -spy _NET_ACTIVE_WINDOW >/dev/null 2>&1 &
E2E_PIDS+=($!)
panel_paint_desktop
panel_profile_layout balanced
xdotool mousemove 200 700
PANEL_ID=""
e2e_start_kestrum
e2e_wait_for 10 panel_is 160 24 1920 || fail "kestrum did not show its notch [$(panel_geometry || echo not mapped)]"
mkdir -p "$HOME/.config/i3"
# No title bars: beside the notch Writer's own pixels show.
printf '# i3 config file (v4)\nfont pango:DejaVu Sans 9\ndefault_border pixel 1\n' >"$HOME/.config/i3/config"
start_wm i3 -c "$HOME/.config/i3/config"

lowriter --norestore --nologo --writer >"$E2E_ROOT/writer.log" 2>&1 &
WRITER_PID=$!
e2e_wait_for 90 writer_shown || fail "Writer did not show a window: $(tail -n 3 "$E2E_ROOT/writer.log")"
WRITER=$(writer_window)
expect_notch "Writer tiled over the whole screen"
panel_screenshot "$PANEL_ARTIFACTS/tiled.png"

xdotool mousemove 400 500 click 1
xdotool key --clearmodifiers ctrl+shift+j
e2e_wait_for 20 fullscreen || fail "Writer did not go full screen on Ctrl+Shift+J"
expect_notch "Writer's own full screen"
panel_screenshot "$PANEL_ARTIFACTS/fullscreen.png"
echo "i3_fullscreen: the notch stays in sight above Writer's full screen"

xdotool mousemove 960 10
e2e_wait_for 5 panel_is 620 378 1920 || fail "hover over Writer's full screen did not open the panel [$(panel_geometry)]"
panel_shot fullscreen-open 620 378
xdotool mousemove 400 500
e2e_wait_for 5 panel_is 160 24 1920 || fail "leaving did not close the panel [$(panel_geometry)]"
expect_notch "closed again over Writer's full screen"
echo "i3_fullscreen: hover opens and closes the panel over it"

# i3 restacks only its own windows: raising the notch over them starts no war.
! grep -q 'keeps covering the panel' "$E2E_ROOT/kestrum.log" || fail "kestrum held off raising as if i3 kept raising its frame"
stop_writer
panel_stop
stop_wm
echo "i3_fullscreen: ok (screenshots in $PANEL_ARTIFACTS)"
