#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The first start by keys with the real Orca running: the onboarding opens with the keyboard on
# its first control; its six steps are walked with the primary button, each heard with the step it
# stands on and every stop of every step heard with its name; on the weather step a city is
# searched and chosen by keys against a forecast server on this machine; "Kestrum starten" ends
# on the overview with the keyboard on its first control. Nothing said holds an entity or an
# identifier.
#
#   screen_reader_onboarding.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: screen_reader_onboarding.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
source "$here/lib/orca.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts screen_reader_onboarding)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log "$PANEL_ARTIFACTS"/orca.debug
trap 'cp "$ORCA_DEBUG" "$PANEL_ARTIFACTS/orca.debug" 2>/dev/null; e2e_cleanup' EXIT

# The forecast server: clear sky at night, 17.4 °C.
log="$E2E_ROOT/forecast.log"
: >"$log"
/usr/bin/python3 "$here/lib/forecast_server.py" "$E2E_ROOT/forecast.port" "$log" \
  --symbol clearsky_night --temperature 17.4 &
E2E_PIDS+=($!)
e2e_wait_for 10 test -s "$E2E_ROOT/forecast.port" || e2e_fail "the forecast server did not start"
export KESTRUM_FORECAST_BASE="http://127.0.0.1:$(cat "$E2E_ROOT/forecast.port")"

# Orca first, as a blind user's desktop has it; then the first start of Kestrum.
orca_setup
xdotool mousemove 200 700
e2e_start_kestrum
e2e_wait_for 10 atspi_app >/dev/null || panel_fail "kestrum is not on the accessibility bus"
e2e_wait_for 20 orca_heard "Später einrichten" ||
  panel_fail "the onboarding did not open with the keyboard on its first control; Orca said: $(orca_said | paste -sd'|')"
panel_expect 640 528 5 "the onboarding"
orca_heard_is "Kestrum." "Später einrichten Druckknopf."
panel_shot focus-ring-skip 640 528

walk_step() { orca_walk "$E2E_ROOT/steps.walk"; }

orca_key Tab "Los geht’s"
orca_heard_is "Los geht’s Druckknopf." "Einführung, Schritt 1 von 6."
walk_step
panel_shot step-1 640 528
for step in 2 3 4 5; do
  orca_key Return "Schritt $step von 6"
  orca_heard_is "Weiter Druckknopf." "Einführung, Schritt $step von 6."
  walk_step
  panel_shot "step-$step" 640 528
  if [ "$step" = 4 ]; then
    # The weather step: a city searched and chosen by keys.
    orca_tab_to "Stadt suchen Text"
    xdotool type --delay 40 "Berlin"
    xdotool key Return
    atspi_wait "push button" "Berlin" 10 || panel_fail "the search for Berlin found nothing: $(atspi_names label)"
    orca_tab_to "Berlin, Deutschland"
    orca_heard_is "Berlin Druckknopf." "Berlin, Deutschland."
    orca_key Return "Stadt suchen Text"
    e2e_wait_for 10 atspi_find label "Berlin · 17°" || panel_fail "choosing Berlin shows no weather: $(atspi_names label)"
    grep -qF "lat=52.52&lon=13.41" "$log" || panel_fail "no forecast was asked for Berlin: $(cat "$log")"
    panel_shot weather-chosen 640 528
    echo "screen_reader_onboarding: on the weather step a city is searched and chosen by keys"
    orca_tab_to "Weiter Druckknopf"
  fi
done
orca_key Return "Schritt 6 von 6"
orca_heard_is "Kestrum starten Druckknopf." "Einführung, Schritt 6 von 6."
walk_step
panel_shot step-6 640 528
echo "screen_reader_onboarding: the six steps walked by keys, each heard with its step"

# Back goes back with the keyboard on it.
orca_tab_to "Zurück Druckknopf" shift+Tab
orca_key Return "Zurück"
orca_heard_is "Zurück Druckknopf."
orca_tab_to "Weiter Druckknopf"
orca_key Return "Schritt 6 von 6"

# The last step ends the onboarding on the overview, the keyboard on its first control.
orca_key Return "Audio verbinden"
panel_expect 620 378 5 "the overview after the onboarding"
# The weather header now names the city chosen; its ring goes round what it shows.
orca_tab_to "Ort und Wetter öffnen" shift+Tab
orca_heard_is "Ort und Wetter öffnen Druckknopf." "Berlin · Klar · Modellprognose für die aktuelle Stunde."
panel_shot focus-ring-weather 620 378
while read -r name; do
  [ -n "$name" ] || panel_fail "a stop of the onboarding has no name: $(cut -f2 "$E2E_ROOT/steps.walk" | paste -sd'|')"
done < <(cut -f1 "$E2E_ROOT/steps.walk")
echo "screen_reader_onboarding: Orca names each of the $(wc -l <"$E2E_ROOT/steps.walk") stops of the steps"

orca_spoke_plainly
echo "screen_reader_onboarding: nothing Orca said holds an entity or an identifier"
echo "screen_reader_onboarding: ok"
