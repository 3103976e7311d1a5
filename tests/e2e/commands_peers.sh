#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The commands page over editors people really run: mousepad (GTK 3), whose menu bar sits deeper
# in its window than Qt's and whose entry names are padded with blanks, and featherpad (Qt 5),
# whose entries without a shortcut report their access key. Holding Ctrl over each lists its real
# shortcuts only, in menu order: no top-level menus, no access keys, names without padding.
# Pressing an entry runs it in mousepad. Screenshots of both lists go to the artifacts folder.
#
#   commands_peers.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: commands_peers.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup

for peer in mousepad featherpad; do
  command -v "$peer" >/dev/null || e2e_fail "$peer is missing (scripts/install-deps installs it)"
done
PANEL_ARTIFACTS=$(e2e_artifacts commands_peers)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
export LC_ALL=de_DE.UTF-8
atspi_setup
# Qt 5's bridge registers before it has connected unless the bus address is on the root window,
# where an X session's launcher puts it.
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$ATSPI_BUS"
panel_profile_layout balanced

release() { xdotool keyup ctrl; }
fail_held() {
  panel_shot failed 620 466 || true
  release
  panel_fail "$@"
}

# Starts the peer $1 with the rest of the arguments as its command line and waits until its
# window shows and its menu bar is on the accessibility bus; its window goes to PEER_WINDOW.
start_peer() {
  local class=$1
  shift
  # GTK loads its bridge unless told not to; a desktop session may tell it so.
  env -u GTK_MODULES -u NO_AT_BRIDGE "$@" >"$E2E_ROOT/$class.log" 2>&1 &
  E2E_PIDS+=($!)
  PEER_PID=$!
  e2e_wait_for 20 xdotool search --onlyvisible --classname "^$class\$" >/dev/null ||
    panel_fail "$class showed no window: $(tail -n 5 "$E2E_ROOT/$class.log")"
  PEER_WINDOW=$(xdotool search --onlyvisible --classname "^$class\$" | head -n1)
  ATSPI_APP="*" ATSPI_PID=$PEER_PID e2e_wait_for 20 atspi_find "menu bar" "*" ||
    panel_fail "$class has no menu bar on the accessibility bus"
}

# Holds Ctrl over the window $1 until the commands page shows $2 commands.
hold_ctrl_over() {
  xdotool windowfocus "$1"
  e2e_wait_equal 5 "$1" xdotool getwindowfocus || panel_fail "could not focus window $1"
  xdotool keydown ctrl
  panel_wait_ms 4000 panel_is 620 466 ||
    fail_held "holding Ctrl did not open the commands page: [$(panel_geometry || echo not mapped)]"
  e2e_wait_for 15 atspi_find label "$2 Menübefehle geladen." ||
    fail_held "the page does not say \"$2 Menübefehle geladen.\": $(atspi_names label | paste -sd'|' -)"
}

# The rows the page shows: the push buttons named by a top-level menu, alone or with an entry.
rows() { atspi_names "push button" | grep -E "^($1)( › |\$)" || true; }

# Succeeds when the rows shown are at least five and the first ones of the expected list $2, in
# its order.
rows_are_first_of() {
  local shown
  shown=$(rows "$1")
  [ "$(printf '%s\n' "$shown" | grep -c .)" -ge 5 ] &&
    [ "$shown" = "$(printf '%s\n' "$2" | head -n "$(printf '%s\n' "$shown" | wc -l)")" ]
}

# --- mousepad: every entry with an accelerator (GTK's third binding part), the disabled ones
# too, but none of the many with only an access key, named without the blanks GTK pads them
# with.
mousepad_menus='Datei|Bearbeiten|Suchen|Ansicht|Dokument|Navigation|Hilfe'
# GTK writes a narrow no-break space before an ellipsis.
nnbsp=$'\u202f'
mousepad_commands="Datei › Neu
Datei › Neues Fenster
Datei › Öffnen${nnbsp}…
Datei › Speichern
Datei › Speichern unter${nnbsp}…
Datei › Drucken${nnbsp}…
Datei › Reiter abtrennen
Datei › Reiter schließen
Datei › Fenster schließen
Datei › Beenden
Bearbeiten › Rückgängig
Bearbeiten › Wiederholen
Bearbeiten › Ausschneiden
Bearbeiten › Kopieren
Bearbeiten › Einfügen
Bearbeiten › Auswahl löschen
Bearbeiten › Zeile löschen
Bearbeiten › Alles auswählen
Bearbeiten › Groß-/Kleinbuchstaben vertauschen
Bearbeiten › Umstellen
Bearbeiten › Über die vorherige Zeile
Bearbeiten › Unter die folgende Zeile
Bearbeiten › Wort links
Bearbeiten › Wort rechts
Bearbeiten › Einzug erhöhen
Bearbeiten › Einzug verringern
Suchen › Suchen
Suchen › Nächstes suchen
Suchen › Vorheriges suchen
Suchen › Suchen und Ersetzen${nnbsp}…
Suchen › Gehen zu${nnbsp}…
Ansicht › Menüleiste
Ansicht › Vollbild
Dokument › Vorheriger Reiter
Dokument › Nächster Reiter
Hilfe › Inhalt"
start_peer mousepad mousepad
mousepad_window=$PEER_WINDOW
panel_start
hold_ctrl_over "$mousepad_window" "$(printf '%s\n' "$mousepad_commands" | wc -l)"
e2e_wait_for 10 rows_are_first_of "$mousepad_menus" "$mousepad_commands" ||
  fail_held "over mousepad the page shows [$(rows "$mousepad_menus" | paste -sd'|' -)]"
echo "commands_peers: holding Ctrl over mousepad lists its accelerators only"
panel_shot mousepad 620 466

# A press runs the entry in mousepad: a second document.
atspi_press "push button" "Datei › Neu" || fail_held "the entry Datei › Neu could not be pressed"
e2e_wait_for 10 sh -c "xdotool getwindowname $mousepad_window | grep -q '^Unbenannt 2'" ||
  fail_held "pressing Datei › Neu opened no document: $(xdotool getwindowname "$mousepad_window")"
panel_expect 160 24 5 "after running a command in mousepad"
release
echo "commands_peers: pressing Datei › Neu opened a document in mousepad"

# --- featherpad: only real shortcuts, also Alt with a key that is no character, but neither the
# top-level menus nor the many entries whose binding is their access key (Alt+C, Alt+E...).
featherpad_menus='File|Edit|Options|Search|Help'
featherpad_commands='File › New
File › Open
File › Save/Restore Session
File › Side-Pane
File › Run
File › Detach Tab
File › Last Active Tab
File › Next Tab
File › Previous Tab
File › Last Tab
File › First Tab
File › Reload
File › Save
File › Save As
File › Print
File › Document Properties
File › Close
File › Quit
Edit › Edit
Edit › Undo
Edit › Redo
Edit › Cut
Edit › Copy
Edit › Paste
Edit › Select All
Edit › To Upper Case
Edit › To Lower Case
Edit › Check Spelling
Edit › Paste Date and Time
Options › Line Numbers
Options › Wrap Lines
Options › Auto-Indentation
Options › Syntax Highlighting
Options › Preferences
Search › Find
Search › Replace
Search › Jump to
Help › Help'
start_peer featherpad featherpad
hold_ctrl_over "$PEER_WINDOW" "$(printf '%s\n' "$featherpad_commands" | wc -l)"
e2e_wait_for 10 rows_are_first_of "$featherpad_menus" "$featherpad_commands" ||
  fail_held "over featherpad the page shows [$(rows "$featherpad_menus" | paste -sd'|' -)]"
echo "commands_peers: holding Ctrl over featherpad lists its shortcuts only"
panel_shot featherpad 620 466
release
panel_expect 160 24 5 "after releasing Ctrl over featherpad"
panel_stop
echo "commands_peers: ok (screenshots in $PANEL_ARTIFACTS)"
