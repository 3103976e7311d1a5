#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The notch beside other clients that are busy or hostile with their windows, on a bare X server:
# one maps and unmaps 300 small windows far from the notch without pause, one holds 300 windows
# of 300 children each over the top of the screen and raises itself every 50 ms, and one raises
# itself whenever anything else restacks. Beside each, hover opens the panel and leaving closes
# it again; against the one that raises itself Kestrum holds off after a few raises, says so
# once in its log, and raises only a bounded number of times.
#
#   hostile_windows.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: hostile_windows.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/crowd.bash"
CROWD="$(dirname "$KESTRUM")/tests/window_crowd"
[ -x "$CROWD" ] || e2e_fail "no window_crowd at $CROWD (build the window_crowd target)"
e2e_setup

PANEL_ARTIFACTS=$(e2e_artifacts hostile_windows)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
CROWD_NAME=""
fail() {
  panel_screenshot "$PANEL_ARTIFACTS/failed-$CROWD_NAME.png"
  panel_fail "beside the $CROWD_NAME windows: $*"
}

start_crowd() { crowd_start "$@" || fail "window_crowd $* did not come up"; }
stop_crowd() { crowd_stop || fail "window_crowd did not end on SIGTERM, or did not say how often it raised itself"; }
# The pointer rests on the notch at x = $1 and leaves again: the panel opens and closes.
hover_cycle() {
  xdotool mousemove "$1" 10
  e2e_wait_for 5 panel_is 620 378 1920 || fail "hover did not open the panel [$(panel_geometry || echo not mapped)]"
  xdotool mousemove 200 700
  e2e_wait_for 5 panel_is 160 24 1920 || fail "leaving did not close the panel [$(panel_geometry || echo not mapped)]"
}

start_kestrum() {
  xdotool mousemove 200 700
  PANEL_ID=""
  : >"$E2E_ROOT/kestrum.log"
  e2e_start_kestrum
  e2e_wait_for 10 panel_is 160 24 1920 || panel_fail "kestrum did not show its notch [$(panel_geometry || echo not mapped)]"
}

panel_profile_layout balanced
start_kestrum
CROWD_NAME=quiet
hover_cycle 960

CROWD_NAME=churning
start_crowd churn 300
hover_cycle 960
hover_cycle 960
stop_crowd
echo "hostile_windows: hover opens and closes the panel beside 300 windows mapped and unmapped without pause"

CROWD_NAME=nested
start_crowd nested 300 50
hover_cycle 960
hover_cycle 960
stop_crowd
echo "hostile_windows: hover opens and closes the panel beside 300 x 300 nested windows raising themselves"

# Over the right end of the notch; the pointer rests on its left part, which stays uncovered.
# A fresh start: the nested windows' raising was a war of its own.
panel_stop
start_kestrum
CROWD_NAME=raising
start_crowd war 1000 0 400 120
holding() { grep -q 'keeps covering the panel' "$E2E_ROOT/kestrum.log"; }
e2e_wait_for 10 holding || fail "no word of the window that keeps raising itself in the log"
hover_cycle 900
stop_crowd
lines=$(grep -c 'keeps covering the panel' "$E2E_ROOT/kestrum.log")
[ "$lines" = 1 ] || fail "the log tells of the raising window $lines times, not once"
[ "$CROWD_RAISES" -le 60 ] || fail "the raising window had to raise itself $CROWD_RAISES times: kestrum did not hold off"
echo "hostile_windows: the raising window raised itself $CROWD_RAISES times; kestrum held off and said so once"

panel_stop
echo "hostile_windows: ok"
