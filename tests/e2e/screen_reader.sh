#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The panel by keys with the real Orca running, as a blind user hears it: Tab walks the history,
# the overview (with a playing song), the shelf (with a file), the notes and the settings, and at
# every stop Orca names the control in German (a clip row, a button, a slider, a switch, a chip,
# a tab, a text field) with its state; Down goes from the history's search to the matches and
# Return copies one; a note is added and edited by keys; a setting of each kind is changed (a
# switch, a picker, a segmented control, a pop-up button) and Orca hears the change. Nothing said
# holds an entity or an identifier.
#
#   screen_reader.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: screen_reader.sh PATH/TO/kestrum}")
FAKE_MPRIS="$(dirname "$KESTRUM")/tests/fake_mpris"
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
source "$here/lib/orca.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts screen_reader)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log "$PANEL_ARTIFACTS"/orca.debug
trap 'cp "$ORCA_DEBUG" "$PANEL_ARTIFACTS/orca.debug" 2>/dev/null; e2e_cleanup' EXIT
[ -x "$FAKE_MPRIS" ] || e2e_fail "no stand-in player at $FAKE_MPRIS"

db="$XDG_DATA_HOME/Kestrum/clipboard.sqlite"
has_text() { [ "$(sqlite3 -cmd '.timeout 5000' "$db" "SELECT count(*) FROM clips WHERE text = '$1'" 2>/dev/null)" = 1 ]; }
copy() { printf '%s' "$1" | xclip -selection clipboard; }
clipboard_is() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }

# A song that plays (title and artist with characters markup would take), and a file on the shelf.
"$FAKE_MPRIS" --name rhythmbox --log "$E2E_ROOT/player.log" --title "Salt & Pepper" --artist "Die <Band>" \
  --trackid /org/kestrum/track/1 &
E2E_PIDS+=($!)
mkdir -p "$HOME/Dokumente"
echo Tabelle >"$HOME/Dokumente/Bericht & Plan.txt"
panel_profile_layout balanced ",
        \"mediaEnabled\": { \"type\": \"bool\", \"value\": true },
        \"files\": { \"type\": \"array\", \"value\": [ { \"type\": \"string\", \"value\": \"$HOME/Dokumente/Bericht & Plan.txt\" } ] }"
panel_start
orca_setup
for t in "Termin am Freitag" "https://example.org/protokoll"; do
  copy "$t"
  e2e_wait_for 5 has_text "$t" || panel_fail "the copy [$t] was not recorded"
done

walk() {
  : >"$1"
  orca_walk "$1"
}
# No element below the panel's window is a window to a screen reader (frame, window, dialog,
# alert): the tree indents all but the windows themselves.
no_inner_windows() {
  local inner
  inner=$(atspi_tree | grep -P '^ +(frame|window|dialog|alert)\t' || true)
  [ -z "$inner" ] || panel_fail "$1: elements below the panel's window with a window role: $inner"
}
# What Orca said at the stop named $2 of the walk $1.
at_stop() { awk -F'\t' -v name="$2" '$1 == name { print $2; exit }' "$1"; }
expect_stop() {
  local said
  said=$(at_stop "$1" "$2")
  # shellcheck disable=SC2053 -- a pattern
  [[ $said == $3 ]] || panel_fail "at [$2] Orca said [$said], expected [$3]"
}

# --- The history, opened by the hot key: the keyboard in its search field.
orca_key super+v "Im Verlauf suchen"
orca_heard_is "Kestrum." "Im Verlauf suchen Text." "Im Verlauf suchen …"
walk "$E2E_ROOT/history.walk"
no_inner_windows "history"
w="$E2E_ROOT/history.walk"
expect_stop "$w" "Termin am Freitag" "Termin am Freitag Druckknopf."
expect_stop "$w" "https://example.org/protokoll" "https://example.org/protokoll Druckknopf."
expect_stop "$w" "Filter: Alle" "Filter: Alle Druckknopf.|Ausgewählt."
expect_stop "$w" "Filter: Code" "Filter: Code Druckknopf."
expect_stop "$w" "Verlauf" "Verlauf Seitenreiter.|Ausgewählt."
expect_stop "$w" "Notizen" "Notizen Seitenreiter."
expect_stop "$w" "Eintrag löschen" "Eintrag löschen Druckknopf.|Diesen Eintrag lokal löschen."
expect_stop "$w" "Favorit umschalten · wird lokal gespeichert" \
  "Favorit umschalten · wird lokal gespeichert Kontrollkästchen nicht ausgewählt."
expect_stop "$w" "Panel offen halten" "Panel offen halten Kontrollkästchen nicht ausgewählt."
expect_stop "$w" "Screenshot, Bildschirmaufnahme & Kameraspiegel" "Screenshot, Bildschirmaufnahme & Kameraspiegel Druckknopf."
expect_stop "$w" "Im Verlauf suchen" "Im Verlauf suchen Text.|Im Verlauf suchen …"
echo "screen_reader: Orca names each of the $(wc -l <"$w") stops of the history: clip rows, chips, buttons, tabs, the field"

# A clip pinned by keys is heard pinned, and the keyboard goes along with it to the top; unpinned,
# back to its place.
first_clip() { atspi_names "push button" | grep -xE 'Termin am Freitag|https://example.org/protokoll' | head -n1; }
orca_key Down "https://example.org/protokoll"
orca_key Down "Termin am Freitag"
orca_key Tab "Favorit umschalten"
orca_heard_is "Favorit umschalten · wird lokal gespeichert Kontrollkästchen nicht ausgewählt."
orca_key space "ausgewählt"
e2e_wait_equal 5 "Termin am Freitag" first_clip || panel_fail "pinning did not move the clip to the top: $(first_clip)"
orca_key shift+Tab "Termin am Freitag"
orca_key Tab "Favorit umschalten"
orca_heard_is "Favorit umschalten · wird lokal gespeichert Kontrollkästchen ausgewählt."
orca_key space "nicht ausgewählt"
e2e_wait_equal 5 "https://example.org/protokoll" first_clip || panel_fail "unpinning did not put the clip back: $(first_clip)"
orca_key shift+Tab "Termin am Freitag"
echo "screen_reader: a clip is pinned and unpinned by keys, each heard"
orca_tab_to "Im Verlauf suchen" shift+Tab


orca_key Down "https://example.org/protokoll"
orca_heard_is "https://example.org/protokoll Druckknopf."
orca_key Down "Termin am Freitag"
orca_key Up "https://example.org/protokoll"
orca_key Up "Im Verlauf suchen"
orca_key Down "https://example.org/protokoll"
xdotool key Return
panel_expect 160 24 5 "Return on a clip"
e2e_wait_for 5 clipboard_is "https://example.org/protokoll" || panel_fail "Return on the row did not copy the clip"
echo "screen_reader: Down from the search reaches the matches, Up goes back, Return copies the clip"

# --- The overview, by its tab: the keyboard stays on the tab, heard as the selected one.
orca_key super+v "Im Verlauf suchen"
orca_key shift+Tab "Befehle"
orca_tab_to "Übersicht Seitenreiter" shift+Tab
orca_key space "ausgewählt"
e2e_wait_for 10 atspi_find slider "Songposition" || panel_fail "no song position on the overview: $(atspi_tree)"
walk "$E2E_ROOT/home.walk"
no_inner_windows "home"
w="$E2E_ROOT/home.walk"
expect_stop "$w" "Songposition" "Songposition Schieber [0-9]*."
expect_stop "$w" "Wiedergabe / Pause" "Wiedergabe / Pause Druckknopf."
expect_stop "$w" "30 Min" "30 Min Druckknopf."
expect_stop "$w" "Übersicht" "Übersicht Seitenreiter.|Ausgewählt."
echo "screen_reader: Orca names each of the $(wc -l <"$w") stops of the overview, the song's slider in seconds"

# --- The shelf: the file row by its name, no entity.
orca_tab_to "Ablage Seitenreiter"
orca_key space "ausgewählt"
walk "$E2E_ROOT/shelf.walk"
no_inner_windows "shelf"
w="$E2E_ROOT/shelf.walk"
expect_stop "$w" "Im Ordner zeigen" "Im Ordner zeigen Druckknopf.|Bericht & Plan.txt."
expect_stop "$w" "Aus der Ablage entfernen" "Aus der Ablage entfernen Druckknopf.|Bericht & Plan.txt."
echo "screen_reader: Orca names each of the $(wc -l <"$w") stops of the shelf"

# --- The notes by keys: the tab keeps the keyboard; into the field, type, save; edit it again.
orca_tab_to "Notizen Seitenreiter"
orca_key space "ausgewählt"
orca_tab_to "Notiztext Text"
xdotool type --delay 40 "Milch"
orca_key ctrl+Tab "Notiz speichern"
orca_heard_is "Notiz speichern Druckknopf."
orca_key Return "Milch Druckknopf"
orca_key Return "Notiztext Text"
orca_heard_is "Notiztext Text." "Milch."
xdotool key End
xdotool type --delay 40 " holen"
orca_key ctrl+Tab "Abbrechen"
orca_key Tab "Änderung speichern"
orca_key Return "Milch holen Druckknopf"
walk "$E2E_ROOT/notes.walk"
no_inner_windows "notes"
expect_stop "$E2E_ROOT/notes.walk" "Notiz löschen" "Notiz löschen Druckknopf."
panel_shot notes 620 466
echo "screen_reader: a note is added and edited by keys, each step heard"

# --- The settings: a section chosen on the segmented control, a switch, a picker and a pop-up.
orca_tab_to "Einstellungen Druckknopf"
orca_key Return "Menüleiste"
orca_heard_is "Menüleiste Druckknopf."
orca_key Right "Ansicht"
orca_heard_is "Ansicht Druckknopf." "Ausgewählt."
orca_key Right "Bedienung"
orca_heard_is "Bedienung Druckknopf."
orca_key space "ausgewählt"
orca_heard_is "ausgewählt"
walk "$E2E_ROOT/settings.walk"
no_inner_windows "settings"
w="$E2E_ROOT/settings.walk"
expect_stop "$w" "Bedienung" "Bedienung Druckknopf.|Ausgewählt."
expect_stop "$w" "Öffnen nach" "Öffnen nach Schieber 0.00."
expect_stop "$w" "Command halten" "Command halten Schieber 0.80."
expect_stop "$w" "Beim Darüberfahren öffnen und beim Verlassen schließen" \
  "Beim Darüberfahren öffnen und beim Verlassen schließen Kontrollkästchen ausgewählt."
expect_stop "$w" "3 Sekunden" "3 Sekunden Kombinationsfeld.|Einblenden für."
expect_stop "$w" "⌃ V" "⌃ V Kombinationsfeld.|Copy-Verlauf."
# A switch: Space turns it off and Orca hears it.
orca_tab_to "Beim Darüberfahren öffnen"
orca_key space "nicht ausgewählt"
# A slider: Right moves it a step, heard in seconds.
orca_key Tab "Öffnen nach"
orca_key Right "0.05"
orca_heard_is "0.05"
# The picker: Return opens its choices, Down and Return choose; Orca reads the new choice.
orca_tab_to "Einblenden für" shift+Tab
orca_key Return "Liste mit 3 Einträgen"
orca_key Down "5 Sekunden"
orca_key Return "5 Sekunden Kombinationsfeld"
orca_heard_is "5 Sekunden Kombinationsfeld." "Einblenden für."
# The pop-up button likewise.
orca_tab_to "Copy-Verlauf"
orca_key Return "Liste mit 4 Einträgen"
orca_key Down "⌃ ⇧ V"
orca_key Return "⌃ ⇧ V Kombinationsfeld"
orca_heard_is "⌃ ⇧ V Kombinationsfeld." "Copy-Verlauf."
prefs() { panel_default_string preferences.v3 | base64 -d 2>/dev/null; }
chose() { prefs | grep -q '"shortcut":"controlShiftV"' && prefs | grep -q '"hover":false' && prefs | grep -q '"openDelay":0.05'; }
e2e_wait_for 5 chose || panel_fail "the settings changed by keys were not stored: $(prefs)"
panel_shot settings 620 466
echo "screen_reader: a segment, a switch, a slider, a picker and a pop-up changed by keys, each change heard"

orca_spoke_plainly
echo "screen_reader: nothing Orca said holds an entity or an identifier"
echo "screen_reader: ok"
