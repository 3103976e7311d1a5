#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The weather as its users drive it over the accessibility bus, against a forecast server on
# this machine: the header opens the weather page; a city found by the search and chosen shows
# its temperature in the header and the German description in the header's help; a city whose
# forecast is slow to come shows the page busy; after a restart the cached forecast shows
# without a request, as the server's log proves; the location button takes the keyboard from the
# application in front. Screenshots of the page with no place, with
# search results, with a place at night and busy go to the artifacts folder.
#
#   weather.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: weather.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8
# A German keyboard, as its users have: "ö" is a key of its own. On the default layout xdotool
# maps it onto a spare key for each press, and the panel can read the press before the new map.
setxkbmap -layout de || e2e_fail "no German keyboard layout"

PANEL_ARTIFACTS=$(e2e_artifacts weather)
rm -f "$PANEL_ARTIFACTS"/*.png

# The forecast server: clear sky at night, 17.4 °C; Köln's forecast takes eight seconds.
log="$E2E_ROOT/forecast.log"
: >"$log"
/usr/bin/python3 "$here/lib/forecast_server.py" "$E2E_ROOT/forecast.port" "$log" \
  --symbol clearsky_night --temperature 17.4 --slow-lat 50.93 --slow-seconds 8 &
E2E_PIDS+=($!)
e2e_wait_for 10 test -s "$E2E_ROOT/forecast.port" || e2e_fail "the forecast server did not start"
export KESTRUM_FORECAST_BASE="http://127.0.0.1:$(cat "$E2E_ROOT/forecast.port")"
requests() { wc -l <"$log"; }

W=620 H=466
open_page() {
  xdotool mousemove 960 10
  panel_expect 620 378 5 "hover"
  atspi_press "push button" "Ort und Wetter öffnen" || panel_fail "the weather header could not be pressed: $(atspi_tree)"
  panel_expect $W $H 5 "the weather page"
  atspi_wait "push button" "Aktuellen Standort verwenden" 5 || panel_fail "the weather page did not show: $(atspi_tree)"
}

# Types a city into the search field and submits it with Return.
search() {
  local field x y w h
  field=$(atspi_tree | grep -P '^\s*(text|entry)\tStadt suchen\t' | head -n1) || panel_fail "no search field: $(atspi_tree)"
  read -r x y w h <<<"$(cut -f4 <<<"$field")"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 3 1
  xdotool type --delay 40 "$1"
  e2e_wait_equal 5 "$1" atspi_text text "Stadt suchen" \
    || panel_fail "the search field reads [$(atspi_text text "Stadt suchen")] after typing [$1]"
  xdotool key Return
}

header_reads() { # name temperature
  atspi_find label "$1" && atspi_find label "$2"
}

panel_profile_layout balanced
panel_start
open_page
atspi_find label "Ort & Wetter" || panel_fail "without a place the header does not read Ort & Wetter: $(atspi_names label)"
# Without a GeoClue service here, location is restricted.
atspi_find label "Standort durch macOS eingeschränkt" || panel_fail "no location line: $(atspi_names label)"
[ "$(requests)" -eq 0 ] || panel_fail "a forecast was requested without a place"
panel_shot no-place $W $H
echo "weather: the header opens the page, which without a place asks for one"

# Search and choose Berlin.
search "Berlin"
atspi_wait "push button" "Berlin" 10 || panel_fail "the search for Berlin found nothing: $(atspi_names label)"
atspi_find label "Passende Stadt auswählen." || panel_fail "no search outcome: $(atspi_names label)"
atspi_find label "Berlin, Deutschland" || panel_fail "the result has no region and country: $(atspi_names label)"
panel_shot search-results $W $H
atspi_press "push button" "Berlin" || panel_fail "the result Berlin could not be pressed"
e2e_wait_for 10 header_reads "Berlin" "17°" || panel_fail "the header does not read Berlin and 17°: $(atspi_names label)"
help=$(atspi_description "push button" "Ort und Wetter öffnen")
[ "$help" = "Berlin · Klar · Modellprognose für die aktuelle Stunde" ] || panel_fail "the header's help reads [$help]"
atspi_find label "Berlin · 17°" || panel_fail "the page's title is not Berlin · 17°: $(atspi_names label)"
atspi_find label "Aktualisiert *· Gewählte Stadt" || panel_fail "no update line: $(atspi_names label)"
grep -qF "GET /weatherapi/locationforecast/2.0/compact?lat=52.52&lon=13.41 Kestrum/" "$log" \
  || panel_fail "the request was not for Berlin's rounded coordinates: $(cat "$log")"
panel_shot place-night $W $H
echo "weather: Berlin chosen from the search shows 17° and Klar in the header"

# Köln's forecast is slow: the page is busy meanwhile.
search "Köln"
atspi_wait "push button" "Köln" 10 || panel_fail "the search for Köln found nothing: $(atspi_names label)"
atspi_press "push button" "Köln" || panel_fail "the result Köln could not be pressed"
atspi_wait label "Wetter wird aktualisiert …" 6 || panel_fail "the page is not busy: $(atspi_names label) $(cat "$log")"
atspi_find "*" "Wird geladen" || panel_fail "no spinner while busy: $(atspi_tree)"
panel_shot busy $W $H
e2e_wait_for 20 header_reads "Köln" "17°" || panel_fail "the header does not read Köln and 17°: $(atspi_names label)"
echo "weather: a slow forecast shows the page busy until it arrives"
panel_stop

# A restart shows the cached forecast without a request.
before=$(requests)
panel_start
xdotool mousemove 960 10
panel_expect 620 378 5 "hover after the restart"
e2e_wait_for 10 header_reads "Köln" "17°" || panel_fail "after a restart the header does not read Köln and 17°: $(atspi_names label)"
sleep 1
[ "$(requests)" -eq "$before" ] || panel_fail "the restart requested the forecast again: $(tail -n 2 "$log")"
echo "weather: after a restart the cached forecast shows without a request"

# "Aktuellen Standort verwenden" brings Kestrum to the front: the panel, opened by hover, takes
# the keyboard from the window that had it.
xev -name kestrum-e2e-front -geometry 300x200+100+600 >/dev/null 2>&1 &
E2E_PIDS+=($!)
front_id() { xdotool search --onlyvisible --name '^kestrum-e2e-front$' 2>/dev/null | head -n1; }
e2e_wait_for 10 front_id >/dev/null || panel_fail "the other window did not show up"
FRONT=$(front_id)
xdotool windowfocus "$FRONT"
keyboard_on() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
e2e_wait_for 5 keyboard_on "$FRONT" || panel_fail "the other window did not get the keyboard"
atspi_press "push button" "Ort und Wetter öffnen" || panel_fail "the weather header could not be pressed: $(atspi_tree)"
atspi_wait "push button" "Aktuellen Standort verwenden" 5 || panel_fail "the weather page did not show: $(atspi_tree)"
keyboard_on "$FRONT" || panel_fail "opening the weather page took the keyboard"
atspi_press "push button" "Aktuellen Standort verwenden" || panel_fail "the location button could not be pressed"
panel_read_geometry || panel_fail "the panel is not mapped"
e2e_wait_for 5 keyboard_on "$((PANEL_ID))" ||
  panel_fail "after the location button the keyboard is on $(xdotool getwindowfocus), not on the panel $PANEL_ID"
atspi_wait label "Aktualisiert *· Standort" 5 || panel_fail "the current location is not in use: $(atspi_names label)"
echo "weather: the location button brings Kestrum to the front"
panel_stop
