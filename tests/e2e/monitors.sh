#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two monitors on one X screen, laid out with `xrandr --setmonitor` as a multi-head desktop has
# them: the collapsed notch and the open panel hang from the top centre of the primary monitor and
# follow it at once when it moves (also at the same size) or when the other one becomes primary;
# the other monitor, left or right of it, changes nothing else.
#
#   monitors.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: monitors.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
E2E_SCREEN=4400x1400 e2e_setup

artifacts=$(e2e_artifacts monitors)
rm -f "$artifacts"/*.png "$artifacts"/kestrum.log
fail() {
  cp "$E2E_ROOT/kestrum.log" "$artifacts/kestrum.log" 2>/dev/null || true
  panel_screenshot "$artifacts/failed.png" || true
  e2e_fail "$*"
}

# The server forgets its monitors when its last client leaves.
xev -root >/dev/null 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 5 xdotool getmouselocation >/dev/null || fail "no display"

# Monitors [*]NAME:WxH+X+Y, "*" for the primary one. Monitor a holds the screen's output, so the
# output's own monitor, the whole screen, is not listed beside them. Xvfb refuses to replace a
# monitor by name, so the old one goes first.
layout() {
  local spec name geometry output
  for spec in "$@"; do
    name=${spec%%:*} geometry=${spec#*:}
    output=none
    [ "${name#\*}" = a ] && output=screen
    xrandr --delmonitor "${name#\*}" >/dev/null 2>&1 || true
    local w=${geometry%%x*} rest=${geometry#*x}
    local h=${rest%%+*}
    xrandr --setmonitor "$name" "$w/$((w / 4))x$h/$((h / 4))${rest#"$h"}" "$output" >/dev/null ||
      fail "xrandr --setmonitor $name $geometry"
  done
}
monitors() { xrandr --listmonitors | tail -n +2 | awk '{print $2, $3}' | sort | paste -sd ' '; }

# The panel W x H at the top centre of the monitor WxH+X+Y.
panel_on() { # W H monitor
  local g=$3
  local mw=${g%%x*} rest=${g#*x}
  local mx=${rest#*+}
  local my=${mx#*+}
  mx=${mx%%+*}
  panel_read_geometry || return 1
  [ "$PANEL_W" = "$1" ] && [ "$PANEL_H" = "$2" ] && [ "$PANEL_X" = $((mx + (mw - $1) / 2)) ] && [ "$PANEL_Y" = "$my" ]
}
expect_on() { # W H monitor what
  panel_wait_ms 2000 panel_on "$1" "$2" "$3" ||
    fail "$4: expected the panel at $1x$2 at the top centre of $3, it is [$(panel_geometry || echo not mapped)]; monitors: $(monitors)"
}

panel_profile_completed
layout '*a:1920x1080+0+0' b:1920x1080+1920+0
xdotool mousemove 3000 1300
PANEL_ID=""
e2e_start_kestrum
expect_on 160 24 1920x1080+0+0 "the start"
echo "monitors: the notch is on the primary monitor a, left of b"

# Rows: what happens, the monitors set (in that order), where the notch must be then.
steps=(
  "b moves further right|b:1920x1080+2400+0|1920x1080+0+0"
  "a moves right and down, same size|*a:1920x1080+400+200|1920x1080+400+200"
  "a grows where it is|*a:2000x1200+0+200|2000x1200+0+200"
  "b becomes primary|*b:1920x1080+2400+0 a:2000x1200+0+200|1920x1080+2400+0"
  "a moves to the right of b|*b:1920x1080+0+0 a:1600x900+2400+500|1920x1080+0+0"
  "a moves back to the left of b|a:1600x900+0+500 *b:1920x1080+1600+0|1920x1080+1600+0"
)
for row in "${steps[@]}"; do
  IFS='|' read -r what specs where <<<"$row"
  # shellcheck disable=SC2086
  layout $specs
  expect_on 160 24 "$where" "$what (collapsed)"
  echo "monitors: $what: the notch is at the top centre of $where"
done

# The open panel moves with its monitor too. The history hot key opens it with the pointer far
# away, so it stays open.
xdotool key super+v
expect_on 620 466 1920x1080+1600+0 "Super+V"
panel_screenshot "$artifacts/open-before.png"
layout '*b:1920x1080+1800+300'
expect_on 620 466 1920x1080+1800+300 "the open panel after b moved"
layout '*a:1600x900+0+500' b:1920x1080+1800+300
expect_on 620 466 1600x900+0+500 "the open panel after a became primary"
panel_screenshot "$artifacts/open-after.png"
xdotool key Escape
expect_on 160 24 1600x900+0+500 "Escape"
echo "monitors: the open panel followed the primary monitor; Escape collapsed it there"
kill -TERM "$KESTRUM_PID"
panel_await_exit "$KESTRUM_PID" 10 || fail "kestrum still runs 10 s after SIGTERM"
echo "monitors: ok"
