#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The notes page as its users drive it: typing into the note field, Ctrl+Z and Ctrl+Shift+Z walk
# the note's own history (also past the window's edit actions, which hold the same keys), the
# draft is written through to the defaults, and saving adds the note as a row; an edit, saved
# or not, survives a restart. Screenshots of the notes and the workspaces page go to the
# artifacts folder.
#
#   notes.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: notes.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts notes)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log

draft_is() { [ "$(panel_default_string noteDraft)" = "$1" ]; }

panel_profile_layout balanced
panel_start
xdotool mousemove 960 10
panel_expect 620 378 5 "hover"
atspi_press "page tab" "Notizen" || panel_fail "the tab Notizen could not be pressed"
panel_expect 620 466 5 "the notes page"
atspi_wait label "GEDANKEN FESTHALTEN" 5 || panel_fail "the notes page did not show: $(atspi_names label)"

# The note field lies under the header, across the page.
xdotool mousemove 960 165 click 1
xdotool type --delay 60 "abc"
e2e_wait_for 5 draft_is "abc" || panel_fail "the draft is [$(panel_default_string noteDraft)] after typing abc"
xdotool key --delay 60 ctrl+z ctrl+z
e2e_wait_for 5 draft_is "a" || panel_fail "the draft is [$(panel_default_string noteDraft)] after two undos"
xdotool key ctrl+shift+z
e2e_wait_for 5 draft_is "ab" || panel_fail "the draft is [$(panel_default_string noteDraft)] after a redo"
echo "notes: Ctrl+Z twice and Ctrl+Shift+Z walk the note's own history"

xdotool type --delay 60 "x"
e2e_wait_for 5 draft_is "abx" || panel_fail "the draft is [$(panel_default_string noteDraft)] after typing x"
xdotool key ctrl+shift+z
sleep 0.3 # a redo that does nothing leaves nothing to wait for
draft_is "abx" || panel_fail "a new change did not end the redo list: [$(panel_default_string noteDraft)]"
echo "notes: a new change ends the redo list"

atspi_press "push button" "Notiz speichern" || panel_fail "the save button could not be pressed: $(atspi_names 'push button')"
atspi_wait "push button" "abx" 5 || panel_fail "no row for the saved note: $(atspi_names 'push button')"
e2e_wait_for 5 draft_is "" || panel_fail "the form was not emptied: [$(panel_default_string noteDraft)]"
echo "notes: saving adds the note as a row and empties the form"

# A note of four lines goes on top and shows three. (Typed in ASCII: xdotool types other
# characters through a keymap it changes under the running program, which loses some.)
atspi_click text "Notiztext" || panel_fail "no note field: $(atspi_tree)"
xdotool type --delay 40 "Zugvoegel zaehlen"
for line in "Kiebitz: 12" "Goldregenpfeifer: 3" "Brachvogel: 1"; do
  xdotool key Return
  xdotool type --delay 40 "$line"
done
# The defaults hold line breaks escaped.
e2e_wait_for 5 draft_is 'Zugvoegel zaehlen\nKiebitz: 12\nGoldregenpfeifer: 3\nBrachvogel: 1' ||
  panel_fail "the draft is [$(panel_default_string noteDraft)] after typing four lines"
atspi_press "push button" "Notiz speichern" || panel_fail "the save button could not be pressed"
atspi_wait "push button" "Zugvoegel zaehlen?Kiebitz: 12?Goldregenpfeifer: 3?Brachvogel: 1" 5 ||
  panel_fail "no row for the long note: $(atspi_names 'push button')"
order=$(atspi_names 'push button' | grep -oE '^(abx|Zugvoegel)' | paste -sd'|' -)
[ "$order" = "Zugvoegel|abx" ] || panel_fail "the newest note is not on top: $(atspi_names 'push button')"
panel_shot balanced-notes 620 466

atspi_press "page tab" "Bereiche" || panel_fail "the tab Bereiche could not be pressed"
atspi_wait label "0 Elemente" 5 || panel_fail "the workspaces page did not show: $(atspi_names label)"
panel_shot balanced-workspaces 620 466

# Opens the panel again on the notes page of a new kestrum.
restart_on_notes() {
  panel_stop
  panel_start
  xdotool mousemove 960 10
  panel_expect 620 378 5 "hover after the restart"
  atspi_press "page tab" "Notizen" || panel_fail "the tab Notizen could not be pressed after the restart"
  panel_expect 620 466 5 "the notes page after the restart"
}

# An edit half done survives a restart in its form: the mode, the note and the new text.
atspi_press "page tab" "Notizen" || panel_fail "the tab Notizen could not be pressed"
atspi_press "push button" "abx" || panel_fail "the note abx could not be pressed"
atspi_wait label "NOTIZ BEARBEITEN" 5 || panel_fail "pressing the note did not edit it: $(atspi_names label)"
e2e_wait_for 5 draft_is "abx" || panel_fail "the note was not loaded: [$(panel_default_string noteDraft)]"
atspi_click text "Notiztext" || panel_fail "no note field: $(atspi_tree)"
xdotool key ctrl+End
xdotool type --delay 60 " am Deich"
e2e_wait_for 5 draft_is "abx am Deich" || panel_fail "the draft is [$(panel_default_string noteDraft)] after editing"
restart_on_notes
atspi_wait label "NOTIZ BEARBEITEN" 5 || panel_fail "the edit mode is gone after the restart: $(atspi_names label)"
[ "$(atspi_text text Notiztext)" = "abx am Deich" ] ||
  panel_fail "the note field shows [$(atspi_text text Notiztext)] after the restart"
echo "notes: an unsaved edit survives a restart"
panel_shot balanced-notes-editing 620 466

atspi_press "push button" "Änderung speichern" || panel_fail "the change could not be saved: $(atspi_names 'push button')"
atspi_wait "push button" "abx am Deich" 5 || panel_fail "the note did not change: $(atspi_names 'push button')"
atspi_run absent "push button" "abx" || panel_fail "the old text is still listed: $(atspi_names 'push button')"
atspi_wait label "GEDANKEN FESTHALTEN" 5 || panel_fail "saving did not end the edit: $(atspi_names label)"
restart_on_notes
atspi_wait "push button" "abx am Deich" 5 || panel_fail "the edited note is gone after a restart: $(atspi_names 'push button')"
atspi_run absent "push button" "abx" || panel_fail "the old text is back after a restart"
atspi_find label "GEDANKEN FESTHALTEN" || panel_fail "the form is not empty after a restart: $(atspi_names label)"
draft_is "" || panel_fail "the draft is [$(panel_default_string noteDraft)] after a restart"
echo "notes: a saved and edited note survives a restart"
panel_shot balanced-notes-edited 620 466
panel_stop
