#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The panel from the keyboard, as a screen reader hears it: opened by the hot key, Tab and
# Shift+Tab walk every control of the history page and of the settings page in reading order,
# each with its name; arrows move among the chips; Space and Return press; the chosen chip, the
# chosen settings section and a command row's keys are heard; text written into the search field
# by assistive input filters the list; the focused control shows a ring in the accent; Escape
# still closes the panel. Opened by hover, the panel takes no keyboard but shows help texts.
# Screenshots of the focus ring go to the artifacts folder.
#
#   keyboard.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: keyboard.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

db="$XDG_DATA_HOME/Kestrum/clipboard.sqlite"
PANEL_ARTIFACTS=$(e2e_artifacts keyboard)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
ACCENT="179 232 122"

has_text() { [ "$(sqlite3 -cmd '.timeout 5000' "$db" "SELECT count(*) FROM clips WHERE text = '$1'" 2>/dev/null)" = 1 ]; }
copy() { printf '%s' "$1" | xclip -selection clipboard; }

# The focused element as ROLE<TAB>NAME<TAB>EXTENTS, or nothing.
focused() { atspi_focused 2>/dev/null || true; }
focused_name() { focused | cut -f2; }
focus_is() { [ "$(focused_name)" = "$1" ]; }
focus_moved_from() { local now; now=$(focused); [ -n "$now" ] && [ "$now" != "$1" ]; }

# Presses KEY and waits until the keyboard is somewhere else; prints where.
press_and_follow() {
  local before
  before=$(focused)
  xdotool key "$1"
  e2e_wait_for 5 focus_moved_from "$before" || panel_fail "$1 did not move the keyboard from [$before]"
  focused
}

# Presses Tab (or $2) until the control named $1 has the keyboard.
tab_to() {
  local i
  for i in $(seq 60); do
    focus_is "$1" && return 0
    press_and_follow "${2:-Tab}" >/dev/null
  done
  panel_fail "Tab never reached [$1]"
}

# Walks Tab round the panel from where the keyboard is, into $1 (one name a line), until it is
# back at the start.
walk() {
  local start line
  start=$(focused)
  [ -n "$start" ] || panel_fail "nothing has the keyboard before the walk"
  : >"$1"
  for _ in $(seq 120); do
    line=$(press_and_follow Tab)
    printf '%s\n' "$(cut -f2 <<<"$line")" >>"$1"
    [ "$line" = "$start" ] && return 0
  done
  panel_fail "Tab did not come round to [$start] within 120 presses: $(paste -sd'|' "$1")"
}

# Fails unless the names given after the file appear in the walk $1 in this order.
expect_in_order() {
  local file=$1
  shift
  /usr/bin/python3 - "$file" "$@" <<'EOF' || panel_fail "the walk is not in reading order: $(paste -sd'|' "$file")"
import sys
walk = open(sys.argv[1], encoding="utf-8").read().split("\n")
at = 0
for name in sys.argv[2:]:
    try:
        at = walk.index(name, at) + 1
    except ValueError:
        sys.exit(f"[{name}] missing after position {at}")
EOF
}

# The line of the tree for the showing element ROLE NAME: its states.
states_of() { atspi_tree | awk -F'\t' -v role="$1" -v name="$2" '{ r = $1; sub(/^ +/, "", r) } r == role && $2 == name { print $3; exit }'; }
has_state() { [[ ",$(states_of "$1" "$2")," == *",$3,"* ]]; }
lacks_state() { [[ ",$(states_of "$1" "$2")," != *",$3,"* ]]; }
description_is() { [ "$(atspi_description "$1" "$2")" = "$3" ]; }

# The pixel on the left edge of the focused control, halfway down, from a screenshot, is the accent.
ring_shows() {
  local -a e
  e=($(focused | cut -f3))
  [ "${#e[@]}" = 4 ] || return 1
  panel_screenshot "$E2E_ROOT/ring.png" || return 1
  panel_colour_near "$(panel_pixel "$E2E_ROOT/ring.png" $((e[0] + 1)) $((e[1] + e[3] / 2)))" "$ACCENT" 12
}

# --- Two copies, then the hot key: the history with the keyboard in its search field.
panel_profile_layout balanced
panel_start
for t in "Termin am Freitag" "https://example.org/protokoll"; do
  copy "$t"
  e2e_wait_for 5 has_text "$t" || panel_fail "the copy [$t] was not recorded"
done
xdotool key super+v
panel_expect 620 466 5 "Super+V"
e2e_wait_for 5 focus_is "Im Verlauf suchen" || panel_fail "the search field does not have the keyboard: [$(focused)]"
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($(panel_window)))" ] || panel_fail "the panel opened by the hot key does not hold the X input focus"

walk "$E2E_ROOT/history.walk"
while read -r name; do
  [ -n "$name" ] || panel_fail "a control without a name has the keyboard: $(paste -sd'|' "$E2E_ROOT/history.walk")"
done <"$E2E_ROOT/history.walk"
expect_in_order "$E2E_ROOT/history.walk" "Erfassung pausieren oder fortsetzen" \
  "Gesamten lokal gespeicherten Verlauf einschließlich Favoriten leeren" "Filter: Alle" "Filter: Favoriten" \
  "Filter: Text" "Filter: Links" "Filter: E-Mails" "Filter: Telefon" "Filter: Zahlen" "Filter: Dateipfade" \
  "Filter: Farben" "Filter: Code" "https://example.org/protokoll" "Favorit umschalten · wird lokal gespeichert" \
  "Eintrag löschen" "Termin am Freitag" "Favorit umschalten · wird lokal gespeichert" "Eintrag löschen" \
  "Ort und Wetter öffnen" "Panel offen halten" "Einstellungen" "Schließen · Escape" "Übersicht" "Suche" \
  "Ablage" "Verlauf" "Notizen" "Bereiche" "Befehle" "Im Verlauf suchen"
echo "keyboard: Tab walks the $(wc -l <"$E2E_ROOT/history.walk") named stops of the history page in reading order and comes round"
[ "$(cut -f2 <<<"$(press_and_follow shift+Tab)")" = "Befehle" ] || panel_fail "Shift+Tab from the search field did not go to the last tab: [$(focused)]"
press_and_follow Tab >/dev/null
echo "keyboard: Shift+Tab goes back"

# Arrows among the chips, Space chooses one; the choice is heard as checked, selected, "Ausgewählt".
tab_to "Filter: Alle"
panel_shot focus-ring-chosen-chip 620 466
[ "$(cut -f2 <<<"$(press_and_follow Right)")" = "Filter: Favoriten" ] || panel_fail "Right did not go to the next chip: [$(focused)]"
e2e_wait_for 5 ring_shows || panel_fail "the focused chip shows no ring in the accent"
panel_shot focus-ring-chip 620 466
[ "$(cut -f2 <<<"$(press_and_follow Down)")" = "Filter: Zahlen" ] || panel_fail "Down did not go to the chip below: [$(focused)]"
xdotool key space
e2e_wait_for 5 has_state "push button" "Filter: Zahlen" checked || panel_fail "Space did not choose the chip: $(states_of "push button" "Filter: Zahlen")"
has_state "push button" "Filter: Zahlen" selected || panel_fail "the chosen chip is not selected: $(states_of "push button" "Filter: Zahlen")"
description_is "push button" "Filter: Zahlen" "Ausgewählt" || panel_fail "the chosen chip does not say Ausgewählt: [$(atspi_description "push button" "Filter: Zahlen")]"
lacks_state "push button" "Filter: Alle" checked || panel_fail "the former chip is still checked"
lacks_state "push button" "Filter: Alle" selected || panel_fail "the former chip is still selected"
description_is "push button" "Filter: Alle" "" || panel_fail "the former chip still says [$(atspi_description "push button" "Filter: Alle")]"
e2e_wait_for 5 atspi_find label "Keine passenden Einträge." || panel_fail "the numbers filter shows rows"
tab_to "Filter: Alle" shift+Tab
xdotool key Return
e2e_wait_for 5 has_state "push button" "Filter: Alle" checked || panel_fail "Return did not choose the chip"
echo "keyboard: arrows move among the chips, Space and Return choose, the choice is heard"

# Assistive input writes the search text: the list follows.
atspi_set_text text "Im Verlauf suchen" "EXAMPLE" || atspi_set_text "*" "Im Verlauf suchen" "EXAMPLE" ||
  panel_fail "could not write the search field over AT-SPI"
only_link() { atspi_find "push button" "https://example.org/protokoll" && atspi_absent_row "Termin am Freitag"; }
atspi_absent_row() { ! atspi_find "push button" "$1"; }
e2e_wait_for 5 only_link || panel_fail "the text written by assistive input filters nothing: $(atspi_names "push button")"
atspi_set_text "*" "Im Verlauf suchen" "" || panel_fail "could not empty the search field over AT-SPI"
e2e_wait_for 5 atspi_find "push button" "Termin am Freitag" || panel_fail "emptying the field did not bring the rows back"
echo "keyboard: text written by assistive input filters the history"

# Escape keeps its meaning: the panel closes.
xdotool key Escape
panel_expect 160 24 5 "Escape"
echo "keyboard: Escape closes the panel"

# --- The settings page: its section picker says which section is shown, and Tab walks it.
xdotool key super+v
panel_expect 620 466 5 "Super+V again"
e2e_wait_for 5 focus_is "Im Verlauf suchen" || panel_fail "the search field does not have the keyboard again"
tab_to "Einstellungen"
xdotool key Return
e2e_wait_for 5 atspi_find "push button" "Verbindungen" || panel_fail "Return on the settings button did not open the page: $(atspi_tree)"
e2e_wait_for 5 has_state "push button" "Ansicht" selected || panel_fail "the shown section is not selected: $(states_of "push button" "Ansicht")"
has_state "push button" "Ansicht" checked || panel_fail "the shown section is not checked"
description_is "push button" "Ansicht" "Ausgewählt" || panel_fail "the shown section does not say Ausgewählt: [$(atspi_description "push button" "Ansicht")]"
lacks_state "push button" "Menüleiste" selected || panel_fail "another section is selected too"
# The settings button of the toolbar takes the keyboard along into the page.
tab_to "Ansicht"
walk "$E2E_ROOT/settings.walk"
while read -r name; do
  [ -n "$name" ] || panel_fail "a control without a name has the keyboard: $(paste -sd'|' "$E2E_ROOT/settings.walk")"
done <"$E2E_ROOT/settings.walk"
expect_in_order "$E2E_ROOT/settings.walk" "Bedienung" "Fokus & Daten" "Verbindungen" "Breit" "Kompakt" "Hoch" \
  "Ort und Wetter öffnen" "Panel offen halten" "Übersicht" "Befehle" "Menüleiste" "Ansicht"
echo "keyboard: Tab walks the $(wc -l <"$E2E_ROOT/settings.walk") named stops of the settings page in reading order"
[ "$(cut -f2 <<<"$(press_and_follow Right)")" = "Bedienung" ] || panel_fail "Right did not go to the next section: [$(focused)]"
e2e_wait_for 5 ring_shows || panel_fail "the focused segment shows no ring in the accent"
panel_shot focus-ring-settings 620 466
xdotool key space
e2e_wait_for 5 has_state "push button" "Bedienung" selected || panel_fail "Space did not choose the section"
lacks_state "push button" "Ansicht" selected || panel_fail "the former section is still selected"
echo "keyboard: the section picker is heard, moved with arrows and chosen with Space"
xdotool key Escape
panel_expect 160 24 5 "Escape on the settings page"

# --- Opened by hover: no keyboard, but the help texts show.
xdotool mousemove 960 10
panel_expect 620 378 5 "hover"
panel_id=$(($(panel_window)))
# The X input focus as a decimal window id (1 for PointerRoot, where nothing took it).
input_focus() { xdotool getwindowfocus 2>/dev/null || echo 1; }
[ "$(input_focus)" != "$panel_id" ] || panel_fail "the panel opened by hover took the keyboard"
tips() { xdotool search --onlyvisible --class kestrum 2>/dev/null | wc -l; }
before=$(tips)
read -r x y w h < <(atspi_tree | awk -F'\t' '{ r = $1; sub(/^ +/, "", r) } r == "push button" && $2 == "Einstellungen" { print $4; exit }')
[ -n "${h:-}" ] || panel_fail "no settings button on the home page: $(atspi_names "push button")"
xdotool mousemove $((x + w / 2)) $((y + h / 2))
tip_shows() { [ "$(tips)" -gt "$before" ]; }
e2e_wait_for 5 tip_shows || panel_fail "no help text showed over the settings button of the panel opened by hover"
[ "$(input_focus)" != "$panel_id" ] || panel_fail "the panel took the keyboard on hover"
panel_shot help-text-hover 620 378
echo "keyboard: opened by hover the panel takes no keyboard and shows its help texts"
echo "keyboard: ok"
