#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The search page as its users drive it: typing lists an application of the fixture's folder at
# once and the files of the fixture's index after the pause, applications first; hidden, trashed
# and deleted files and applications the menus hide stay out; Return opens the first hit of the
# scope, a document with its default application (a fixture), and the panel closes; the page
# starts afresh when shown again. A screenshot of the page with its hits goes to the artifacts
# folder.
#
#   search.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: search.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
source "$here/lib/fixtures.bash"
e2e_setup
atspi_setup
fixture_desktop
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts search)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log

icon="$FIXTURE/share/kiebitz.svg"
cat >"$icon" <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <rect x="4" y="4" width="56" height="56" rx="14" fill="#3d8f5a"/>
  <circle cx="30" cy="34" r="14" fill="#f4f1e8"/>
  <path d="M40 28 L54 24 L42 36 Z" fill="#e0a030"/>
  <circle cx="34" cy="30" r="3" fill="#202020"/>
  <path d="M22 22 Q26 8 36 12" stroke="#202020" stroke-width="3" fill="none"/>
</svg>
EOF
fixture_app org.example.Kiebitz "Lapwing Calculator" "Name[de]=Kiebitz-Rechner" "Icon=$icon"
fixture_app org.example.KiebitzVersteckt "Kiebitz Versteckt" "NoDisplay=true"
fixture_app org.example.Regenpfeifer "Regenpfeifer"

documents="$HOME/Dokumente"
mkdir -p "$documents/Vogelzug" "$HOME/.versteckt" "$XDG_DATA_HOME/Trash/files"
echo "12 Kiebitze am Deich" >"$documents/Kiebitz-Beobachtungen.txt"
echo "Zugroute" >"$documents/Vogelzug/kiebitz-route.csv"
touch "$HOME/.versteckt/kiebitz-geheim.txt" "$XDG_DATA_HOME/Trash/files/kiebitz-alt.txt" \
  "$documents/kiebitz-geloescht.txt" "$documents/Regenpfeifer.txt"
fixture_index "$HOME"
rm "$documents/kiebitz-geloescht.txt"

panel_profile_layout balanced
panel_start
xdotool mousemove 960 10
panel_expect 620 378 5 "hover"
atspi_press "page tab" "Suche" || panel_fail "the tab Suche could not be pressed"
panel_expect 620 466 5 "the search page"
atspi_wait label "Programme und Dateien auf deinem Mac finden." 5 ||
  panel_fail "the search page did not show its idle status: $(atspi_names label)"

field="Programme oder Dateien suchen"
atspi_click text "$field" || panel_fail "no search field: $(atspi_tree)"
xdotool type --delay 80 "kiebitz"
hits() { atspi_names "push button" | grep -iE 'kiebitz' | paste -sd'|' -; }
expected="Kiebitz-Rechner|Kiebitz-Beobachtungen.txt|kiebitz-route.csv"
listed() { [ "$(hits)" = "$expected" ]; }
e2e_wait_for 10 listed || panel_fail "the hits are [$(hits)], expected [$expected]"
atspi_wait label "3 Treffer · Programme zuerst · Spotlight-Dateiindex" 5 ||
  panel_fail "the status is not the count: $(atspi_names label)"
for absent in "Kiebitz Versteckt" "kiebitz-geheim.txt" "kiebitz-alt.txt" "kiebitz-geloescht.txt" "Regenpfeifer"; do
  atspi_run absent "push button" "$absent" || panel_fail "$absent is listed: $(hits)"
done
echo "search: the fixture's application and its indexed files are listed, applications first"
panel_shot balanced-search 620 466

# Return opens the first hit of the scope: among "Dateien" the document, with its default
# application (a fixture too), and the panel closes.
fixture_app org.example.Betrachter "Betrachter" "MimeType=text/plain;" "NoDisplay=true"
fixture_default_app text/plain org.example.Betrachter
atspi_press "*button" "Dateien" || panel_fail "the scope Dateien could not be pressed: $(atspi_tree)"
files() { [ "$(hits)" = "Kiebitz-Beobachtungen.txt|kiebitz-route.csv" ]; }
e2e_wait_for 5 files || panel_fail "the scope Dateien shows [$(hits)]"
xdotool key Return
opened() { [ "$(fixture_mark org.example.Betrachter)" = "$documents/Kiebitz-Beobachtungen.txt" ]; }
e2e_wait_for 10 opened || panel_fail "Return did not open the document: [$(fixture_mark org.example.Betrachter)]"
panel_expect 160 24 10 "after opening a document"
echo "search: Return opens the first file of the scope Dateien with its default application"

# Coming back starts afresh: an empty field, "Alle" and the idle status. Return on the
# application starts it.
xdotool mousemove 960 10
panel_expect 620 378 5 "hover again"
atspi_press "page tab" "Suche" || panel_fail "the tab Suche could not be pressed again"
panel_expect 620 466 5 "the search page again"
atspi_wait label "Programme und Dateien auf deinem Mac finden." 5 ||
  panel_fail "the search page did not start afresh: $(atspi_names label)"
# An empty field reads as its name.
[ "$(atspi_text text "$field")" = "$field" ] || panel_fail "the field still holds [$(atspi_text text "$field")]"
atspi_click text "$field" || panel_fail "no search field"
xdotool type --delay 80 "kiebitz"
e2e_wait_for 10 listed || panel_fail "the scope is not Alle again: [$(hits)]"
xdotool key Return
e2e_wait_for 10 fixture_mark org.example.Kiebitz >/dev/null || panel_fail "Return did not start Kiebitz-Rechner"
panel_expect 160 24 10 "after opening a hit"
echo "search: the page starts afresh, and Return starts the first hit, the application"
panel_stop
