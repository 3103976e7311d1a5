#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu bar apps against a real tray program from Debian: KeePassXC shows its tray icon (a
# stand-in tray process owns the desktop's watcher). Started from a shell, its icon is listed
# under the application's own name and stored under the id of its desktop entry; started again
# from that entry, it is the same application: its tile is still the chosen one, and pressing it
# opens KeePassXC's own menu. Screenshots go to the artifacts folder.
#
#   real_tray.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: real_tray.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts real_tray)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
entry=/usr/share/applications/org.keepassxc.KeePassXC.desktop
command -v keepassxc >/dev/null && [ -f "$entry" ] || e2e_fail "KeePassXC is not installed (scripts/install-deps)"
tray="$(dirname "$KESTRUM")/tests/fake_tray"
[ -x "$tray" ] || e2e_fail "no fake tray at $tray (build the fake_tray target)"

"$tray" --log "$E2E_ROOT/watcher.log" --watcher >"$E2E_ROOT/tray.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 10 grep -qs ready "$E2E_ROOT/watcher.log" || e2e_fail "the watcher did not come up"

# KeePassXC in the tray, without its first-start questions.
mkdir -p "$XDG_CONFIG_HOME/keepassxc"
printf '[General]\nConfigVersion=2\nUpdateCheckMessageShown=true\n\n[GUI]\nShowTrayIcon=true\nMinimizeToTray=true\nMinimizeOnStartup=true\n' \
  >"$XDG_CONFIG_HOME/keepassxc/keepassxc.ini"
# Its single-instance lock lives in the temporary folder: one of this run's own.
mkdir -p "$E2E_ROOT/tmp"
registered() { grep -c '^registered ' "$E2E_ROOT/watcher.log" || true; }
# Starts KeePassXC with the command in the arguments and waits for its tray icon; KEEPASSXC_PID is
# then the process that owns the icon (a launcher may have started it and gone).
start_keepassxc() {
  local before name
  before=$(registered)
  TMPDIR="$E2E_ROOT/tmp" "$@" >>"$E2E_ROOT/keepassxc.log" 2>&1 &
  E2E_PIDS+=($!)
  more_icons() { [ "$(registered)" -gt "$before" ]; }
  e2e_wait_for 20 more_icons || e2e_fail "KeePassXC showed no tray icon: $(tail -n 5 "$E2E_ROOT/keepassxc.log")"
  name=$(sed -n 's/^registered \([^/]*\).*$/\1/p' "$E2E_ROOT/watcher.log" | tail -n1)
  KEEPASSXC_PID=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" | awk '{ print $2 }')
  [ -n "$KEEPASSXC_PID" ] || e2e_fail "no process owns the tray icon $name"
  E2E_PIDS+=($KEEPASSXC_PID)
}

# --- Started from a shell.
start_keepassxc keepassxc
panel_profile_layout balanced ',
        "menuApps.enabled": { "type": "bool", "value": true }'
panel_start
panel_open_settings_section Menüleiste
atspi_wait "check box" "KeePassXC" 10 ||
  panel_fail "KeePassXC is not listed under its name: $(atspi_names "check box")"
atspi_press "check box" "KeePassXC" || panel_fail "the KeePassXC row could not be switched"
id="org.keepassxc.KeePassXC:KeePassXC"
selected() { panel_default_strings menuApps.selected | paste -sd'|' -; }
stored() { [ "$(selected)" = "$id" ]; }
e2e_wait_for 5 stored || panel_fail "choosing KeePassXC stored [$(selected)]"
panel_shot settings-block 620 466
echo "real_tray: KeePassXC started from a shell is listed as KeePassXC and stored as $id"

# --- Started again from its desktop entry: the same application, still chosen.
kill "$KEEPASSXC_PID"
# Ended: no such process, or one that only waits to be reaped.
gone() { ! grep -qs '^State:[[:space:]]*[^Z]' "/proc/$KEEPASSXC_PID/status"; }
e2e_wait_for 10 gone || panel_fail "KeePassXC did not quit"
start_keepassxc gio launch "$entry"
atspi_press "push button" "Menüleisten-Apps" || panel_fail "the menu bar apps button could not be pressed"
e2e_wait_for 10 atspi_find "push button" "KeePassXC" ||
  panel_fail "the page has no KeePassXC tile after a start from its entry: $(atspi_names "push button")"
[ "$(selected)" = "$id" ] || panel_fail "the choice changed to [$(selected)]"
panel_shot page-tile 620 466
echo "real_tray: started from its entry, KeePassXC is the same chosen application"

# --- Pressing the tile opens KeePassXC's own menu, as the menu bar does; its icon is not
# activated (a tray's left click, which shows or hides its window).
stdbuf -oL dbus-monitor --session "type='method_call',interface='org.kde.StatusNotifierItem',member='Activate'" \
  >"$E2E_ROOT/monitor.log" 2>&1 &
E2E_PIDS+=($!)
monitoring() { [ -s "$E2E_ROOT/monitor.log" ]; }
e2e_wait_for 10 monitoring || panel_fail "the bus monitor did not start"
atspi_press "push button" "KeePassXC" || panel_fail "the KeePassXC tile could not be pressed"
panel_expect 160 24 5 "after pressing the tile"
atspi_wait "menu item" "*Quit*" 10 || atspi_wait "menu item" "*Beenden*" 1 ||
  panel_fail "pressing the tile showed no menu of KeePassXC: $(atspi_tree)"
xdotool key Escape
if grep -q 'member=Activate' "$E2E_ROOT/monitor.log"; then panel_fail "KeePassXC's icon was activated"; fi
echo "real_tray: pressing the tile opened KeePassXC's own menu"

panel_stop
cp "$E2E_ROOT/kestrum.log" "$PANEL_ARTIFACTS/kestrum.log" 2>/dev/null || true
echo "real_tray: ok (screenshots in $PANEL_ARTIFACTS)"
