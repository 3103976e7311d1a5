#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The collapsed notch stays in sight over other windows: on a bare X server, under openbox and
# under xfwm4 with and without its compositor. An ordinary window reaching the top of the screen
# is mapped, clicked into, maximised and made fullscreen by request; after each step the notch
# shows at the top centre again while the other window keeps the keyboard, and the notch never
# appears in the window manager's list of clients.
#
#   stacking.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: stacking.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/wm.bash"
e2e_setup

artifacts=$(e2e_artifacts stacking)
rm -f "$artifacts"/*.png "$artifacts"/*.log
WM_NAME=""

fail() {
  cp "$E2E_ROOT/kestrum.log" "$artifacts/kestrum.log" 2>/dev/null || true
  [ -n "$WM_NAME" ] && panel_screenshot "$artifacts/failed-${WM_NAME// /-}.png"
  e2e_fail "${WM_NAME:-no window manager}: $*"
}

cover_id() { xdotool search --onlyvisible --name '^kestrum-e2e-cover$' 2>/dev/null | head -n1; }
cover_shown() { [ -n "$(cover_id)" ]; }
# The notch's ground at its centre and the other window's own pixels beside it, on one shot.
notch_in_sight() {
  local img="$E2E_ROOT/check.png"
  panel_screenshot "$img" || return 1
  panel_colour_near "$(panel_pixel "$img" 960 12)" "$PANEL_GROUND" || return 1
  ! panel_colour_near "$(panel_pixel "$img" 400 12)" "$DESKTOP_COLOUR" 20
}
keyboard_on_cover() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
  [ "$focus" = "$COVER" ] || xwininfo -tree -id "$focus" 2>/dev/null | grep -qi "$(printf '0x%x' "$COVER")"
}
expect_notch() { # step
  e2e_wait_for 5 notch_in_sight || fail "$1: the notch is covered [$(panel_geometry || echo not mapped)]"
  panel_is 160 24 1920 || fail "$1: the notch is [$(panel_geometry)], not collapsed at the top centre"
  e2e_wait_for 5 keyboard_on_cover ||
    fail "$1: the keyboard is on $(xdotool getwindowfocus), not on the other window $COVER"
  if [ -n "$WM_PID" ]; then
    local clients
    clients=$(xprop -root _NET_CLIENT_LIST 2>/dev/null || true)
    [[ $clients != *"$PANEL_ID"* ]] || fail "$1: the notch $PANEL_ID is in the list of clients [$clients]"
    [[ $clients == *"$(printf '0x%x' "$COVER")"* ]] || fail "$1: the other window is not in the list of clients [$clients]"
  fi
}
wm_state() { # add|remove, properties
  wmctrl -i -r "$COVER" -b "$1,$2" || fail "wmctrl could not $1 $2"
}
maximised() { xprop -id "$COVER" _NET_WM_STATE | grep -q '_NET_WM_STATE_MAXIMIZED_VERT.*_NET_WM_STATE_MAXIMIZED_HORZ\|_NET_WM_STATE_MAXIMIZED_HORZ.*_NET_WM_STATE_MAXIMIZED_VERT'; }
fullscreen() { xprop -id "$COVER" _NET_WM_STATE | grep -q '_NET_WM_STATE_FULLSCREEN'; }

# Keeps the server from resetting between the runs, and the desktop's colour with it.
xev -name kestrum-e2e-keeper -geometry 10x10+0+1000 >/dev/null 2>&1 &
E2E_PIDS+=($!)
panel_paint_desktop
panel_profile_completed

# Name | window manager command (none: a bare server) | whether it manages windows.
runs=(
  "bare||"
  "openbox|openbox --sm-disable|wm"
  "xfwm4|xfwm4 --compositor=off|wm"
  "xfwm4 compositor|xfwm4 --compositor=on --vblank=off|wm"
)
for run in "${runs[@]}"; do
  IFS='|' read -r WM_NAME command managed <<<"$run"
  if [ -n "$command" ]; then
    # shellcheck disable=SC2086
    start_wm $command
  fi
  if [[ $WM_NAME == *compositor* ]]; then
    e2e_wait_for 15 e2e_selection_owned _NET_WM_CM_S0 || fail "the compositor did not start: $(tail -n 3 "$E2E_ROOT/wm.log")"
  fi
  xdotool mousemove 200 800
  PANEL_ID=""
  e2e_start_kestrum
  e2e_wait_for 10 panel_is 160 24 1920 || fail "kestrum did not show its notch [$(panel_geometry || echo not mapped)]"

  # An ordinary window over the top of the screen, from its left edge to past the centre.
  xev -name kestrum-e2e-cover -geometry 1400x500+0+0 >/dev/null 2>&1 &
  cover_pid=$!
  E2E_PIDS+=("$cover_pid")
  e2e_wait_for 10 cover_shown || fail "the other window did not show up"
  COVER=$(cover_id)
  [ -z "$managed" ] && xdotool windowfocus "$COVER"
  expect_notch "a window mapped over the top"
  xdotool mousemove 400 200 click 1
  [ -z "$managed" ] && xdotool windowraise "$COVER"
  expect_notch "a click into that window"
  if [ -n "$managed" ]; then
    wm_state add maximized_vert,maximized_horz
    e2e_wait_for 5 maximised || fail "the other window was not maximised"
    expect_notch "the window maximised"
    wm_state remove maximized_vert,maximized_horz
    wm_state add fullscreen
    e2e_wait_for 5 fullscreen || fail "the other window did not become fullscreen"
    expect_notch "the window fullscreen"
  fi
  panel_screenshot "$artifacts/${WM_NAME// /-}.png"
  echo "stacking: $WM_NAME: the notch stayed in sight over the window${managed:+ (mapped, clicked, maximised, fullscreen)}"

  kill "$cover_pid"
  wait "$cover_pid" 2>/dev/null || true
  kill -TERM "$KESTRUM_PID"
  panel_await_exit "$KESTRUM_PID" 10 || fail "kestrum still runs 10 s after SIGTERM"
  stop_wm
done
echo "stacking: ok (screenshots in $artifacts)"
