#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The overview as its users drive it over the accessibility bus: a preset and start make the
# focus time run in the status row; the mini button shrinks the panel to the mini view and its
# expand button restores the overview. Screenshots of the overview with a running timer in each
# layout and of the mini view go to the artifacts folder.
#
#   home.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: home.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts home)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log

# Kestrum on a profile with the layout, opened by hover on the overview.
start() { # layout W H
  panel_profile_layout "$1"
  panel_start
  xdotool mousemove 960 10
  panel_expect "$2" "$3" 5 "$1: hover"
  atspi_wait label "FOKUSZEIT" 5 || panel_fail "$1: the overview shows no focus card: $(atspi_tree)"
}

# --- Wide: the running time shows in the status row.
start wide 800 378
atspi_press "push button" "30 Min" || panel_fail "the preset 30 Min could not be pressed"
atspi_wait label "30:00" 5 || panel_fail "after the preset the card does not read 30:00: $(atspi_names label)"
atspi_press "push button" "Timer starten / pausieren" || panel_fail "start could not be pressed"
atspi_wait label "Zeit für deinen Flow." 5 || panel_fail "the timer did not start: $(atspi_names label)"
# The card and the status row both show the running time, which moves below 30:00.
running() { [ "$(atspi_names label | grep -cE '^29:[0-9]{2}$')" -ge 2 ]; }
e2e_wait_for 5 running || panel_fail "the running time is not in the card and the status row: $(atspi_names label)"
echo "home: a preset and start show the running time in the card and the status row"
panel_shot wide-running 800 378

# Mini mode and back.
atspi_press "push button" "Mini-Modus" || panel_fail "the mini button could not be pressed"
panel_expect 440 112 5 "mini mode"
atspi_wait "push button" "Übersicht ausklappen" 5 || panel_fail "the mini view has no expand button: $(atspi_tree)"
atspi_find label "Kestrum" || panel_fail "the mini view's title is not Kestrum: $(atspi_names label)"
panel_shot mini 440 112
atspi_press "push button" "Übersicht ausklappen" || panel_fail "expand could not be pressed"
panel_expect 800 378 5 "expanding the mini view"
atspi_wait label "FOKUSZEIT" 5 || panel_fail "expanding did not bring back the overview"
echo "home: the mini button shrank the panel to 440x112 and expand restored 800x378"
panel_stop

# --- The other layouts with a running timer.
for spec in "balanced 620 378" "tall 520 556"; do
  read -r layout w h <<<"$spec"
  start "$layout" "$w" "$h"
  atspi_press "push button" "Timer starten / pausieren" || panel_fail "$layout: start could not be pressed"
  atspi_wait label "Zeit für deinen Flow." 5 || panel_fail "$layout: the timer did not start"
  panel_shot "$layout-running" "$w" "$h"
  panel_stop
  echo "home: $layout layout at ${w}x${h} with a running timer"
done
cp "$E2E_ROOT/kestrum.log" "$PANEL_ARTIFACTS/kestrum.log" 2>/dev/null || true
echo "home: ok (screenshots in $PANEL_ARTIFACTS)"
