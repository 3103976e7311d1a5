#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The commands page as its users drive it: with a small application with a menu bar in front,
# holding Ctrl opens the commands page listing its menu entries; pressing one runs it in that
# application and closes the panel; typing in its search field filters the list. Screenshots of
# the list, the filtered list and the page without the accessibility bus go to the artifacts
# folder.
#
#   commands.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: commands.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup

fixture="$(dirname "$KESTRUM")/tests/menu_fixture"
[ -x "$fixture" ] || e2e_fail "no menu fixture at $fixture (build the menu_fixture target)"
PANEL_ARTIFACTS=$(e2e_artifacts commands)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
export LC_ALL=de_DE.UTF-8

# --- Without the accessibility bus enabled, the page shows how to allow it.
panel_profile_layout balanced
xdotool mousemove 200 700
PANEL_ID=""
e2e_start_kestrum
panel_expect 160 24 10 "collapsed after start"
xdotool key super+v
panel_expect 620 466 5 "Super+V"
# The commands tab, clicked as a person would: the seventh tab, right of the others.
xdotool mousemove 1230 95 click 1
sleep 1
panel_shot permission 620 466
panel_stop
echo "commands: without the accessibility bus the page shows the permission hint"

# --- With the bus and the fixture in front.
atspi_setup
markers="$E2E_ROOT/markers"
mkdir -p "$markers"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$fixture" "$markers" >"$E2E_ROOT/fixture.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 10 xdotool search --onlyvisible --classname '^menu_fixture$' >/dev/null ||
  panel_fail "the menu fixture did not show a window"
window=$(xdotool search --onlyvisible --classname '^menu_fixture$' | head -n1)
panel_start
xdotool mousemove 200 700
xdotool windowfocus "$window"
e2e_wait_equal 5 "$window" xdotool getwindowfocus || panel_fail "could not focus the fixture"
# The page lives while Ctrl is held: a person picks an entry with the key still down.
release() { xdotool keyup ctrl; }
fail_held() { release; panel_fail "$@"; }
xdotool keydown ctrl
panel_wait_ms 4000 panel_is 620 466 ||
  fail_held "holding Ctrl did not open the commands page: [$(panel_geometry || echo not mapped)]"
entries() { atspi_names "push button" | grep -E '^Ablage › ' | paste -sd'|' -; }
listed() { [ "$(entries)" = "Ablage › Neu|Ablage › PDF|Ablage › Gesperrt" ]; }
e2e_wait_for 10 listed || fail_held "the commands page lists [$(entries)]: $(atspi_tree)"
echo "commands: holding Ctrl over the fixture opened the commands page with its menu entries"
panel_shot list 620 466

atspi_press "push button" "Ablage › Neu" || fail_held "the entry Neu could not be pressed"
e2e_wait_for 5 test -e "$markers/Neu" || fail_held "pressing Neu did not run it in the fixture"
panel_expect 160 24 5 "after running a command"
release
echo "commands: pressing an entry ran it in the fixture and closed the panel"

# --- Opened by the hot key over the fixture, the list filters as one types.
xdotool windowfocus "$window"
e2e_wait_equal 5 "$window" xdotool getwindowfocus || panel_fail "could not focus the fixture again"
xdotool key super+v
panel_expect 620 466 5 "Super+V over the fixture"
xdotool mousemove 1230 95 click 1
e2e_wait_for 10 listed || panel_fail "the commands tab lists [$(entries)]"
# The search field, right below the status line.
xdotool mousemove 960 155 click 1
xdotool type --delay 60 "pdf"
filtered() { [ "$(entries)" = "Ablage › PDF" ]; }
e2e_wait_for 10 filtered || panel_fail "typing pdf left [$(entries)]"
echo "commands: typing in the search field filters the list to the matching entry"
panel_shot filtered 620 466
panel_stop
echo "commands: ok (screenshots in $PANEL_ARTIFACTS)"
