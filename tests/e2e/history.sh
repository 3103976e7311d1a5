#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The clipboard history page as its users drive it: texts copied in another client appear as rows,
# newest first, with their kinds; the search field filters them; a row's copy button puts its
# text on CLIPBOARD, closes the panel and adds no row. Screenshots of a history of thirty clips
# of mixed kinds in each layout and of a filter without results go to the artifacts folder.
#
#   history.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: history.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
source "$here/lib/fixtures.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

db="$XDG_DATA_HOME/Kestrum/clipboard.sqlite"
PANEL_ARTIFACTS=$(e2e_artifacts history)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log

count_rows() { sqlite3 -cmd '.timeout 5000' "$db" 'SELECT count(*) FROM clips' 2>/dev/null || echo 0; }
has_text() { [ "$(sqlite3 -cmd '.timeout 5000' "$db" "SELECT count(*) FROM clips WHERE text = '$1'" 2>/dev/null)" = 1 ]; }
copy() { printf '%s' "$1" | xclip -selection clipboard; }
# The texts of the history's rows as the screen reader lists them (the copy buttons carry them).
rows() { atspi_names "push button" | grep -xE "$1" | paste -sd'|' -; }

# --- Three copies from another client, read over the accessibility bus.
panel_profile_layout balanced
panel_start
texts=("Termin am Freitag um zehn" "https://example.org/protokoll" "anna@example.org")
for t in "${texts[@]}"; do
  copy "$t"
  e2e_wait_for 5 has_text "$t" || panel_fail "the copy [$t] was not recorded"
done
xdotool key super+v
panel_expect 620 466 5 "Super+V"
atspi_wait label "Schon kopiert." 5 || panel_fail "the history page did not open: $(atspi_names label)"
pattern="Termin am Freitag um zehn|https://example.org/protokoll|anna@example.org"
got=$(rows "$pattern")
[ "$got" = "anna@example.org|https://example.org/protokoll|Termin am Freitag um zehn" ] ||
  panel_fail "the rows are [$got], expected the three copies newest first: $(atspi_tree)"
for kind in Text Links E-Mails; do
  [ "$(atspi_names label | grep -cx "$kind")" -ge 1 ] || panel_fail "no row shows the kind $kind: $(atspi_names label)"
done
echo "history: three copies from another client show as rows, newest first, with their kinds"

# Typing into the search field filters the rows.
xdotool type --delay 30 "EXAMPLE.ORG/"
only_link() { [ "$(rows "$pattern")" = "https://example.org/protokoll" ]; }
e2e_wait_for 5 only_link ||
  panel_fail "searching did not leave only the link: [$(rows "$pattern")]"
echo "history: the search field filters the rows"

# The copy button of the row puts its text on CLIPBOARD and closes the panel.
copy "etwas anderes"
e2e_wait_for 5 has_text "etwas anderes" || panel_fail "the fourth copy was not recorded"
atspi_press "push button" "https://example.org/protokoll" || panel_fail "the row could not be pressed"
panel_expect 160 24 5 "after copying a row back"
e2e_wait_equal 5 "https://example.org/protokoll" xclip -selection clipboard -o ||
  panel_fail "CLIPBOARD holds [$(xclip -selection clipboard -o 2>/dev/null)] after the copy-back"
sleep 2.2 # two heartbeats with the page's own copy on the clipboard
[ "$(count_rows)" = 4 ] || panel_fail "the history has $(count_rows) rows after the copy-back, expected 4"
echo "history: a row's copy button put its text on CLIPBOARD, closed the panel and added no row"

# Opened by hover the panel leaves the keyboard where it is; a click into the search field takes it.
xdotool mousemove 960 10
panel_expect 620 378 5 "hover"
atspi_press "page tab" "Verlauf" || panel_fail "the tab Verlauf could not be pressed"
panel_expect 620 466 5 "the history page after hover"
read -r fx fy fw fh < <(atspi_tree | awk -F'\t' '$1 ~ /text$/ && $2 == "Im Verlauf suchen" { print $4; exit }')
[ -n "${fh:-}" ] || panel_fail "no search field on the bus: $(atspi_tree)"
xdotool mousemove $((fx + fw / 2)) $((fy + fh / 2)) click 1
xdotool type --delay 30 "freitag"
only_termin() { [ "$(rows "$pattern")" = "Termin am Freitag um zehn" ]; }
e2e_wait_for 5 only_termin || panel_fail "typing after a click into the field did not filter: [$(rows "$pattern")]"
echo "history: after hover, a click into the search field takes the keyboard"
panel_stop

# --- Thirty clips of mixed kinds, in each layout.
fixture_clips 30 "$db"
for spec in "wide 800 426" "balanced 620 466" "tall 520 556"; do
  read -r layout w h <<<"$spec"
  panel_profile_layout "$layout"
  panel_start
  xdotool key super+v
  panel_expect "$w" "$h" 5 "$layout: Super+V"
  atspi_wait label "Schon kopiert." 5 || panel_fail "$layout: the history page did not open"
  panel_shot "$layout-thirty" "$w" "$h"
  if [ "$layout" = balanced ]; then
    xdotool type --delay 30 "kein solcher Eintrag"
    atspi_wait label "Keine passenden Einträge." 5 || panel_fail "a search without results shows no empty state"
    panel_shot balanced-no-results "$w" "$h"
  fi
  panel_stop
  echo "history: $layout layout at ${w}x${h} with thirty clips"
done
cp "$E2E_ROOT/kestrum.log" "$PANEL_ARTIFACTS/kestrum.log" 2>/dev/null || true
echo "history: ok (screenshots in $PANEL_ARTIFACTS)"
