#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two tasks by keys with the real Orca running: a menu command of another application is found on
# the commands page (Down from its search field to the first command, heard with its keys) and run
# with Return; a tray application's tile on the menu bar apps page is reached from the toolbar,
# heard by its application's name, and opened with Return. Nothing said holds an entity or an
# identifier.
#
#   screen_reader_tasks.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: screen_reader_tasks.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
source "$here/lib/orca.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

fixture="$(dirname "$KESTRUM")/tests/menu_fixture"
tray="$(dirname "$KESTRUM")/tests/fake_tray"
[ -x "$fixture" ] || e2e_fail "no menu fixture at $fixture (build the menu_fixture target)"
[ -x "$tray" ] || e2e_fail "no fake tray at $tray (build the fake_tray target)"
PANEL_ARTIFACTS=$(e2e_artifacts screen_reader_tasks)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log "$PANEL_ARTIFACTS"/orca.debug
trap 'cp "$ORCA_DEBUG" "$PANEL_ARTIFACTS/orca.debug" 2>/dev/null; e2e_cleanup' EXIT

# A tray application, as the desktop knows it, with the menu bar apps feature on and its icon chosen.
apps="$XDG_DATA_HOME/applications"
mkdir -p "$apps"
printf '[Desktop Entry]\nType=Application\nName=Chat & Co\nIcon=%s\nExec=true\n' \
  "$(realpath "$here/../menubar/fixtures/chat.svg")" >"$apps/org.example.Chat.desktop"
GIO_LAUNCHED_DESKTOP_FILE="$apps/org.example.Chat.desktop" "$tray" --log "$E2E_ROOT/chat.log" --watcher \
  --item activate:chat-status:Chat >"$E2E_ROOT/tray.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 10 grep -qs ready "$E2E_ROOT/chat.log" || e2e_fail "the fake tray did not come up"
panel_profile_layout balanced ',
        "menuApps.enabled": { "type": "bool", "value": true },
        "menuApps.selected": { "type": "array", "value": [ { "type": "string", "value": "org.example.Chat:chat-status" } ] }'

# The application whose menu commands are run.
markers="$E2E_ROOT/markers"
mkdir -p "$markers"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$fixture" "$markers" >"$E2E_ROOT/fixture.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 10 xdotool search --onlyvisible --classname '^menu_fixture$' >/dev/null ||
  panel_fail "the menu fixture did not show a window"
window=$(xdotool search --onlyvisible --classname '^menu_fixture$' | head -n1)

panel_start
orca_setup
xdotool windowfocus "$window"
e2e_wait_equal 5 "$window" xdotool getwindowfocus || panel_fail "could not focus the fixture"

# --- A menu command, found and run by keys.
orca_key super+v "Im Verlauf suchen"
orca_key shift+Tab "Befehle Seitenreiter"
orca_key space "ausgewählt"
entries() { atspi_names "push button" | grep -E '^Ablage › ' | paste -sd'|' -; }
listed() { [ "$(entries)" = "Ablage › Neu|Ablage › PDF|Ablage › Gesperrt" ]; }
e2e_wait_for 10 listed || panel_fail "the commands page lists [$(entries)]: $(atspi_tree)"
orca_key Tab "Erneut laden"
orca_key Tab "Befehl suchen"
orca_heard_is "Befehl suchen Text." "Befehl suchen …"
orca_key Down "Ablage › Neu"
orca_heard_is "Ablage › Neu Druckknopf." "⌘N."
panel_shot commands 620 466
xdotool key Return
e2e_wait_for 5 test -e "$markers/Neu" || panel_fail "Return on the command did not run it in the fixture"
panel_expect 160 24 5 "after running a command"
echo "screen_reader_tasks: a menu command is found by keys, heard with its keys, and run with Return"

# --- A tray application's tile, reached from the toolbar and opened by keys.
orca_key super+v "Im Verlauf suchen"
orca_tab_to "Menüleisten-Apps Druckknopf" shift+Tab
# The keyboard goes along to the page's first tile, kept there while the page scans again; were
# the tiles not found yet, it waits on the button and Tab goes on to them.
orca_mark
xdotool key Return
tiles() { atspi_names "push button" | grep -cx "Chat & Co"; }
e2e_wait_equal 10 1 tiles || panel_fail "the page shows no tile of Chat & Co: $(atspi_tree)"
focus_on() { [ "$(atspi_focused | cut -f2)" = "$1" ]; }
if focus_on "Chat & Co"; then
  e2e_wait_for 10 orca_heard "Chat & Co Druckknopf" || panel_fail "Orca did not hear the tile: $(orca_said | paste -sd'|')"
else
  focus_on "Menüleisten-Apps" || panel_fail "opening the page moved the keyboard to [$(atspi_focused)]"
  orca_tab_to "Chat & Co Druckknopf"
fi
panel_shot menu-apps 620 466
xdotool key Return
panel_expect 160 24 5 "after opening a tile"
e2e_wait_for 10 grep -q '^Activate 0 ' "$E2E_ROOT/chat.log" ||
  panel_fail "Return on the tile did not open it: $(cat "$E2E_ROOT/chat.log")"
echo "screen_reader_tasks: a tray application's tile is reached from the toolbar and opened with Return"

orca_spoke_plainly
echo "screen_reader_tasks: nothing Orca said holds an entity or an identifier"
echo "screen_reader_tasks: ok"
