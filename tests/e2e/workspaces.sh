#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The workspaces page as its users drive it: a workspace is composed of a fixture application
# and a document, each chosen in the open panel, and saved; "Starten" starts the application and
# opens the document with its default application (both fixtures, which write marks), and says so
# in the footer; a workspace whose document is gone names it. A screenshot of the page with its
# workspaces goes to the artifacts folder.
#
#   workspaces.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: workspaces.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
source "$here/lib/fixtures.bash"
e2e_setup
atspi_setup
fixture_desktop
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts workspaces)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log

fixture_app org.example.Kiebitz "Kiebitz-Rechner"
app="$FIXTURE/share/applications/org.example.Kiebitz.desktop"
fixture_app org.example.Betrachter "Betrachter" "MimeType=text/plain;" "NoDisplay=true"
fixture_default_app text/plain org.example.Betrachter
mkdir -p "$HOME/Dokumente"
document="$HOME/Dokumente/Zugplan.txt"
echo "Kiebitze ab März" >"$document"

panel_profile_layout balanced
panel_start
xdotool mousemove 960 10
panel_expect 620 378 5 "hover"
atspi_press "page tab" "Bereiche" || panel_fail "the tab Bereiche could not be pressed"
panel_expect 620 466 5 "the workspaces page"
atspi_wait label "0 Elemente" 5 || panel_fail "the workspaces page did not show: $(atspi_names label)"

atspi_click text "Name, z. B. Entwicklung" || panel_fail "no name field: $(atspi_tree)"
xdotool type --delay 60 "Vogelzug"
name_is() { [ "$(panel_default_string workspaceDraft)" = "$1" ]; }
e2e_wait_for 5 name_is "Vogelzug" ||
  panel_fail "the name is [$(panel_default_string workspaceDraft)] after typing"

# The open panel takes a typed path in its name field; each choice adds one item.
# Kestrum's visible top-level windows other than the panel.
dialog_window() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$KESTRUM_PID" 2>/dev/null); do
    [ "$(printf '0x%x' "$id")" = "$(panel_window)" ] || { echo "$id"; return 0; }
  done
  return 1
}
no_dialog() { ! dialog_window >/dev/null; }
focused() { [ "$(xdotool getwindowfocus)" = "$1" ]; }
choose() {
  atspi_press "push button" "Apps / Dateien wählen" || panel_fail "the choose button could not be pressed"
  e2e_wait_for 10 dialog_window >/dev/null || panel_fail "no open panel: $(xwininfo -root -children | grep -v '(has no name)')"
  local window
  window=$(dialog_window)
  e2e_wait_for 5 focused "$window" || panel_fail "the open panel does not have the keyboard"
  xdotool type --delay 30 "$1"
  xdotool key Return
  e2e_wait_for 10 no_dialog || panel_fail "the open panel did not take $1"
}
choose "$app"
atspi_wait label "1 Elemente" 5 || panel_fail "choosing the application added no item: $(atspi_names label)"
choose "$document"
atspi_wait label "2 Elemente" 5 || panel_fail "choosing the document added no item: $(atspi_names label)"
panel_shot balanced-workspaces-form 620 466
atspi_press "push button" "Speichern" || panel_fail "Speichern could not be pressed"
atspi_wait filler "Vogelzug" 5 || panel_fail "no row for the saved workspace: $(atspi_tree)"
atspi_wait filler "org.example.Kiebitz.desktop · Zugplan.txt" 5 || panel_fail "the row's items: $(atspi_names filler)"
echo "workspaces: a workspace of an application and a document is composed in the open panel and saved"

atspi_press "push button" "Starten" || panel_fail "Starten could not be pressed"
e2e_wait_for 10 fixture_mark org.example.Kiebitz >/dev/null || panel_fail "the workspace did not start Kiebitz-Rechner"
opened() { [ "$(fixture_mark org.example.Betrachter)" = "$document" ]; }
e2e_wait_for 10 opened ||
  panel_fail "the document did not open in its default application: [$(fixture_mark org.example.Betrachter)]"
atspi_wait label "Vogelzug geöffnet" 10 || panel_fail "the footer does not report the start: $(atspi_names label)"
echo "workspaces: Starten starts the application and opens the document with its default application"
panel_shot balanced-workspaces 620 466

# Without its document, the workspace names what did not open.
rm "$document" "$FIXTURE/marks/org.example.Kiebitz"
atspi_press "push button" "Starten" || panel_fail "Starten could not be pressed again"
atspi_wait label "Nicht geöffnet: Zugplan.txt" 10 || panel_fail "the missing document is not named: $(atspi_names label)"
e2e_wait_for 10 fixture_mark org.example.Kiebitz >/dev/null ||
  panel_fail "the application did not start beside the missing document"
echo "workspaces: a missing document is named, the rest still opens"
panel_stop
