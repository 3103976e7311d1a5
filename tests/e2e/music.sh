#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The music card as its users meet it over the accessibility bus: with the media feature off it
# offers "Audio verbinden"; pressing it switches the feature on, stores the switch and puts the
# seven transport buttons in its place, which a new start shows again. Screenshots of both
# states go to the artifacts folder.
#
#   music.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: music.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts music)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log

transport=("30 Sekunden zurück" "10 Sekunden zurück" "Voriger Titel" "Wiedergabe / Pause" "Nächster Titel"
  "10 Sekunden vor" "30 Sekunden vor")

open_home() {
  panel_start
  xdotool mousemove 960 10
  panel_expect 620 378 5 "$1: hover"
  atspi_wait label "JETZT LÄUFT" 5 || panel_fail "$1: the overview shows no music card: $(atspi_tree)"
}

stored_enabled() {
  /usr/bin/python3 -c '
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    entry = json.load(f)["values"].get("mediaEnabled")
print("%s %s" % (entry.get("type"), entry.get("value")) if entry else "missing")
' "$XDG_CONFIG_HOME/Kestrum/org.kestrum.Kestrum.json"
}

# --- Switched off: the texts of the off state and one button that switches it on.
panel_profile_layout balanced
open_home "off"
for text in "Noch keine Wiedergabe" "Apple Music & Spotify verbinden" "MUSIC / SPOTIFY"; do
  atspi_find label "$text" || panel_fail "the switched-off card does not read \"$text\": $(atspi_names label)"
done
atspi_find slider "Songposition" || panel_fail "the card has no position slider: $(atspi_tree)"
atspi_find "push button" "Wiedergabe / Pause" && panel_fail "transport buttons while the feature is off"
panel_shot music-off 620 378
atspi_press "push button" "Audio verbinden" || panel_fail "\"Audio verbinden\" could not be pressed"
atspi_wait "push button" "Wiedergabe / Pause" 5 || panel_fail "no transport buttons after switching on: $(atspi_tree)"
for name in "${transport[@]}"; do
  atspi_find "push button" "$name" || panel_fail "the transport button \"$name\" is missing"
done
atspi_wait_gone "push button" "Audio verbinden" 5 || panel_fail "\"Audio verbinden\" stays after switching on"
enabled_stored() { [ "$(stored_enabled)" = "bool True" ]; }
e2e_wait_for 5 enabled_stored || panel_fail "the switch is not stored as a Bool: $(stored_enabled)"
echo "music: \"Audio verbinden\" switched the feature on and the card shows the transport buttons"
panel_shot music-on 620 378
panel_stop

# --- A new start keeps the feature on.
open_home "restart"
atspi_find "push button" "Wiedergabe / Pause" || panel_fail "after a restart the card lost the transport buttons"
atspi_find "push button" "Audio verbinden" && panel_fail "after a restart the card offers to switch on again"
panel_stop
echo "music: the switch survives a restart"
cp "$E2E_ROOT/kestrum.log" "$PANEL_ARTIFACTS/kestrum.log" 2>/dev/null || true
echo "music: ok (screenshots in $PANEL_ARTIFACTS)"
