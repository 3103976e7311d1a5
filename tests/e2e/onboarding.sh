#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A first start as a new user meets it: the welcome glow sweeps around the notch, then the
# onboarding opens and is walked through its six steps with the primary button to the end, which
# lands on the overview with the onboarding stored as completed. The first start also turned
# launch at login on: a valid autostart entry starts this binary. A second start shows no
# onboarding. On a new profile, an onboarding quit on its third step resumes there after a restart
# and "Später einrichten" completes it. With the desktop's animations off the intro is the short
# one. Screenshots of one glow frame and of every step go to the artifacts folder.
#
#   onboarding.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: onboarding.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts onboarding)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
defaults="$XDG_CONFIG_HOME/Kestrum/org.kestrum.Kestrum.json"
entry="$XDG_CONFIG_HOME/autostart/org.kestrum.Kestrum.desktop"

# A value of the standard suite as "TYPE VALUE", or nothing when it is not set.
stored() {
  [ -f "$defaults" ] || return 0
  /usr/bin/python3 -c '
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    entry = json.load(f)["values"].get(sys.argv[2])
if entry is not None:
    value = entry["value"]
    print(entry["type"], value if isinstance(value, str) else json.dumps(value))
' "$defaults" "$1"
}

stored_is() { [ "$(stored "$1")" = "$2" ]; }

# The intro's cap, the notch (160 x 24 without one) grown by 24 x 16.
cap_shot() { # name
  local full="$E2E_ROOT/full.png"
  panel_screenshot "$full" || panel_fail "no screenshot $1"
  convert "$full" -crop "224x60+848+0" +repage "$PANEL_ARTIFACTS/$1.png"
}

# --- First start on an empty profile.
panel_paint_desktop
xdotool mousemove 200 700
PANEL_ID=""
e2e_start_kestrum
panel_expect 184 40 10 "the intro"
atspi_wait "*" "Willkommen bei Kestrum" 5 || panel_fail "the glow is not on the accessibility bus: $(atspi_tree)"
# The cap is black in the middle once its first frame is painted; the outline sweeps, so a later
# frame of the same intro differs.
cap_black() {
  cap_shot glow && panel_colour_near "$(panel_pixel "$PANEL_ARTIFACTS/glow.png" 112 20)" "0 0 0" 3
}
e2e_wait_for 5 cap_black || panel_fail "the cap is not black in the middle: [$(panel_pixel "$PANEL_ARTIFACTS/glow.png" 112 20)]"
swept() {
  cap_shot glow-later && panel_is 184 40 1920 &&
    [ "$(compare -metric AE "$PANEL_ARTIFACTS/glow.png" "$PANEL_ARTIFACTS/glow-later.png" null: 2>&1 || true)" != 0 ]
}
e2e_wait_for 2 swept || panel_fail "the glow did not move between two frames of the intro"
rm -f "$PANEL_ARTIFACTS/glow-later.png"
echo "onboarding: the first start played the sweeping glow at 184x40"

panel_expect 640 528 10 "the onboarding after the glow"
[ "$(stored welcome.completed)" = "" ] || panel_fail "the onboarding counts as completed before it was walked"

titles=("Willkommen in deiner Notch." "Befehle deiner Apps." "Deine Musik, direkt hier." "Deine Stadt. Dein Wetter."
  "Momente festhalten." "Alles bereit für deinen Mac.")
primaries=("Los geht’s" "Weiter" "Weiter" "Weiter" "Weiter" "Kestrum starten")
for i in 0 1 2 3 4 5; do
  n=$((i + 1))
  atspi_wait label "${titles[$i]}" 5 || panel_fail "step $n: no title ${titles[$i]}: $(atspi_names label)"
  atspi_find label "$n / 6" || panel_fail "step $n: the counter does not read $n / 6: $(atspi_names label)"
  atspi_find "*" "Einführung, Schritt $n von 6" || panel_fail "step $n: the progress is not named: $(atspi_tree)"
  if [ $i -ge 1 ]; then
    atspi_find "push button" "Zurück" || panel_fail "step $n: no back button"
  else
    ! atspi_find "push button" "Zurück" || panel_fail "step 1 offers a back button"
  fi
  # This desktop has no settings pane for automation or screen capture: no button pretends to
  # open one, the step's own action stays.
  case $n in
  3) own="Audio verbinden" none="Automation öffnen" ;;
  5) own="Freigabe anfragen" none="Systemeinstellungen öffnen" ;;
  *) own="" none="" ;;
  esac
  if [ -n "$own" ]; then
    atspi_find "push button" "$own" || panel_fail "step $n: no button $own: $(atspi_names 'push button')"
    ! atspi_find "push button" "$none" || panel_fail "step $n offers \"$none\", which opens nothing here"
  fi
  panel_shot "step-$n" 640 528
  atspi_press "push button" "${primaries[$i]}" || panel_fail "step $n: ${primaries[$i]} could not be pressed"
  if [ $i -lt 5 ]; then
    e2e_wait_for 5 stored_is welcome.step "int $n" ||
      panel_fail "step $n: the next step was not stored: [$(stored welcome.step)]"
  fi
done
echo "onboarding: walked the six steps with their primary buttons"

panel_expect 620 378 5 "the overview after the onboarding"
atspi_wait label "FOKUSZEIT" 5 || panel_fail "the onboarding did not land on the overview: $(atspi_names label)"
[ "$(stored welcome.completed)" = "bool true" ] || panel_fail "completed is [$(stored welcome.completed)]"
[ "$(stored welcome.step)" = "int 0" ] || panel_fail "the stored step is [$(stored welcome.step)], expected 0"
echo "onboarding: finished on the overview, stored as completed"

# Launch at login was turned on by the first start.
[ -f "$entry" ] || panel_fail "the first start wrote no autostart entry at $entry"
desktop-file-validate "$entry" || panel_fail "desktop-file-validate refuses the autostart entry: $(cat "$entry")"
grep -qxF "Exec=\"$KESTRUM\"" "$entry" || panel_fail "the autostart entry does not start $KESTRUM: $(cat "$entry")"
[ "$(stored loginItem.configured.v1)" = "bool true" ] || panel_fail "the login item is not stored as configured"
echo "onboarding: the first start wrote a valid autostart entry"
panel_stop

# --- A second start: no glow, no onboarding; hover opens the overview.
panel_start
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
  panel_is 160 24 1920 || panel_fail "the second start changed the panel to [$(panel_geometry)] by itself"
  sleep 0.2
done
xdotool mousemove 960 10
panel_expect 620 378 5 "hover after the second start"
atspi_wait label "FOKUSZEIT" 5 || panel_fail "hover did not open the overview: $(atspi_names label)"
! atspi_find label "${titles[0]}" || panel_fail "the second start shows the onboarding"
panel_stop
echo "onboarding: a second start shows no onboarding"

# --- An onboarding left on its third step resumes there after a restart; skipping ends it.
rm -rf "$XDG_CONFIG_HOME/Kestrum"
xdotool mousemove 200 700
PANEL_ID=""
e2e_start_kestrum
panel_expect 640 528 10 "the onboarding of a new profile"
atspi_wait label "${titles[0]}" 5 || panel_fail "the new profile's onboarding does not start at step 1"
atspi_press "push button" "Los geht’s" || panel_fail "Los geht’s could not be pressed"
atspi_wait label "${titles[1]}" 5 || panel_fail "no step 2"
atspi_press "push button" "Weiter" || panel_fail "Weiter could not be pressed"
atspi_wait label "${titles[2]}" 5 || panel_fail "no step 3"
panel_stop
PANEL_ID=""
e2e_start_kestrum
panel_expect 184 40 10 "the glow again, the onboarding not being completed"
panel_expect 640 528 10 "the resumed onboarding"
atspi_wait label "${titles[2]}" 5 || panel_fail "the onboarding did not resume at step 3: $(atspi_names label)"
atspi_find label "3 / 6" || panel_fail "the resumed counter does not read 3 / 6"
atspi_press "push button" "Später einrichten" || panel_fail "Später einrichten could not be pressed"
panel_expect 620 378 5 "the overview after skipping"
[ "$(stored welcome.completed)" = "bool true" ] || panel_fail "skipping did not complete the onboarding"
[ "$(stored welcome.step)" = "int 0" ] || panel_fail "skipping left the stored step at [$(stored welcome.step)]"
panel_stop
echo "onboarding: a restart resumed at step 3 and skipping completed it"
# --- With the desktop's animations off (its settings portal says so), the glow stands still and
# the intro is the short one.
portal_log="$E2E_ROOT/portal.log"
/usr/bin/python3 "$here/tools/settings_portal.py" false >"$portal_log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 10 grep -q ready "$portal_log" || panel_fail "the stand-in settings portal did not start: $(cat "$portal_log")"
rm -rf "$XDG_CONFIG_HOME/Kestrum"
PANEL_ID=""
e2e_start_kestrum
panel_wait_ms 10000 panel_is 184 40 1920 || panel_fail "no intro with animations off"
seen=$(panel_now_ms)
cap_shot glow-still
panel_wait_ms 10000 panel_is 640 528 1920 || panel_fail "no onboarding after the short intro"
elapsed=$(($(panel_now_ms) - seen))
[ "$elapsed" -lt 2000 ] || panel_fail "with animations off the intro lasted ${elapsed} ms, not the short 0.5 s"
panel_stop
echo "onboarding: with animations off the intro ended after ${elapsed} ms"

cp "$E2E_ROOT/kestrum.log" "$PANEL_ARTIFACTS/kestrum.log" 2>/dev/null || true
echo "onboarding: ok (screenshots in $PANEL_ARTIFACTS)"
