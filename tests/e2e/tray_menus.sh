#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tiles of real tray programs from Debian open the programs' own menus: CopyQ and VLC both
# export a menu beside a left click that shows or hides their windows (a stand-in tray process
# owns the desktop's watcher). Pressing CopyQ's tile shows CopyQ's menu, not its window; pressing
# VLC's tile shows VLC's menu, whose "Quit" ends VLC.
# Neither icon is activated. Screenshots of both menus go to the artifacts folder.
#
#   tray_menus.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: tray_menus.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
# VLC refuses to run as root: it joins the bus as a user of its own.
export E2E_BUS_CONFIG="$here/lib/any_user_bus.conf"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts tray_menus)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
for program in copyq vlc setpriv; do
  command -v "$program" >/dev/null || e2e_fail "$program is not installed (scripts/install-deps)"
done
tray="$(dirname "$KESTRUM")/tests/fake_tray"
[ -x "$tray" ] || e2e_fail "no fake tray at $tray (build the fake_tray target)"

"$tray" --log "$E2E_ROOT/watcher.log" --watcher >"$E2E_ROOT/tray.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 10 grep -qs ready "$E2E_ROOT/watcher.log" || e2e_fail "the watcher did not come up"
registered() { grep -c '^registered ' "$E2E_ROOT/watcher.log" || true; }
icons() { [ "$(registered)" -ge "$1" ]; }

# The programs speak English here, so their rows have known names.
LC_ALL=C copyq >"$E2E_ROOT/copyq.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 20 icons 1 || e2e_fail "CopyQ showed no tray icon: $(tail -n 5 "$E2E_ROOT/copyq.log")"
vlc_home="$E2E_ROOT/vlc"
mkdir -p "$vlc_home"
chown nobody "$vlc_home"
chmod 711 "$E2E_ROOT"
setpriv --reuid=nobody --regid=nogroup --clear-groups env LC_ALL=C HOME="$vlc_home" TMPDIR="$vlc_home" \
  XDG_RUNTIME_DIR= NO_AT_BRIDGE=1 vlc --no-qt-privacy-ask --qt-system-tray >"$E2E_ROOT/vlc.log" 2>&1 &
VLC_PID=$!
E2E_PIDS+=($VLC_PID)
e2e_wait_for 30 icons 2 || e2e_fail "VLC showed no tray icon: $(tail -n 5 "$E2E_ROOT/vlc.log")"

# Every Activate on the bus, which is what a tray's left click sends.
stdbuf -oL dbus-monitor --session "type='method_call',member='Activate'" >"$E2E_ROOT/monitor.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 10 test -s "$E2E_ROOT/monitor.log" || e2e_fail "the bus monitor did not start"
activated() { grep -q 'member=Activate' "$E2E_ROOT/monitor.log"; }

panel_profile_layout balanced ",
        \"menuApps.enabled\": { \"type\": \"bool\", \"value\": true },
        \"menuApps.selected\": { \"type\": \"array\", \"value\": $(panel_json_strings com.github.hluk.copyq:CopyQ_copyq vlc:vlc) }"
panel_start

open_page() {
  xdotool key super+v
  panel_expect 620 466 5 "Super+V"
  atspi_press "push button" "Menüleisten-Apps" || panel_fail "the menu bar apps button could not be pressed"
  e2e_wait_for 10 atspi_find "push button" "$1" || panel_fail "the page has no tile $1: $(atspi_names "push button")"
}
copyq_window() { xdotool search --onlyvisible --class '^copyq$' 2>/dev/null | head -n1; }
[ -z "$(copyq_window)" ] || e2e_fail "CopyQ shows a window before its tile was pressed"
menu_shot() {
  sleep 0.3 # the menu's first frame
  panel_screenshot "$PANEL_ARTIFACTS/$1.png" || panel_fail "no screenshot $1"
}

# --- CopyQ: its own menu, not its window.
open_page CopyQ
atspi_press "push button" "CopyQ" || panel_fail "the CopyQ tile could not be pressed"
panel_expect 160 24 5 "after pressing the CopyQ tile"
atspi_wait "menu item" "Show/Hide" 10 || panel_fail "CopyQ's menu did not show: $(atspi_tree)"
atspi_find "menu item" "Exit" || panel_fail "the menu is not CopyQ's: $(atspi_names "menu item")"
menu_shot copyq-menu
[ -z "$(copyq_window)" ] || panel_fail "pressing the tile showed CopyQ's window"
xdotool key Escape
atspi_wait_gone "menu item" "Show/Hide" 5 || panel_fail "CopyQ's menu did not close"
echo "tray_menus: pressing CopyQ's tile showed CopyQ's menu and no window"

# --- VLC: its own menu, whose row reaches VLC.
open_page "VLC*"
atspi_press "push button" "VLC*" || panel_fail "the VLC tile could not be pressed: $(atspi_names "push button")"
panel_expect 160 24 5 "after pressing the VLC tile"
atspi_wait "menu item" "Quit" 10 || panel_fail "VLC's menu did not show: $(atspi_tree)"
atspi_find "menu item" "Play" || panel_fail "the menu is not VLC's: $(atspi_names "menu item")"
menu_shot vlc-menu
atspi_press "menu item" "Quit" || panel_fail "VLC's Quit could not be chosen"
e2e_wait_for 15 panel_stopped "$VLC_PID" || panel_fail "choosing Quit in VLC's menu did not end VLC"
echo "tray_menus: pressing VLC's tile showed VLC's menu, and its Quit ended VLC"

! activated || panel_fail "an icon with a menu was activated: $(grep -A2 'member=Activate' "$E2E_ROOT/monitor.log")"
panel_stop
cp "$E2E_ROOT/kestrum.log" "$PANEL_ARTIFACTS/kestrum.log" 2>/dev/null || true
echo "tray_menus: ok (screenshots in $PANEL_ARTIFACTS)"
