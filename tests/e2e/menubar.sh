#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu bar apps page as its users drive it. Without a watcher on the bus the page finds
# nothing and says so. Then two other applications show tray icons (a fake tray process owns the
# desktop's watcher); the feature is switched on and both icons are chosen in the settings block.
# The page lists them as tiles under their applications' names; pressing the first activates it
# in its application, clicking the second shows its own menu, and a row of that menu reaches the
# application. Screenshots of the page, the block and the menu go to the artifacts folder.
#
#   menubar.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: menubar.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup

tray="$(dirname "$KESTRUM")/tests/fake_tray"
[ -x "$tray" ] || e2e_fail "no fake tray at $tray (build the fake_tray target)"
PANEL_ARTIFACTS=$(e2e_artifacts menubar)
rm -f "$PANEL_ARTIFACTS"/page-*.png "$PANEL_ARTIFACTS"/kestrum.log
atspi_setup

# The two applications, as the desktop knows them.
apps="$XDG_DATA_HOME/applications"
mkdir -p "$apps"
for app in Chat:Chat Mail:Mailbox; do
  id=org.example.${app%%:*}
  icon="$here/../menubar/fixtures/$(echo "${app%%:*}" | tr 'A-Z' 'a-z').svg"
  printf '[Desktop Entry]\nType=Application\nName=%s\nIcon=%s\nExec=true\n' "${app#*:}" "$(realpath "$icon")" >"$apps/$id.desktop"
done

# The feature on, both icons chosen, as the settings block stores them.
panel_profile_layout balanced ",
        \"menuApps.enabled\": { \"type\": \"bool\", \"value\": true },
        \"menuApps.selected\": { \"type\": \"array\", \"value\": $(panel_json_strings org.example.Chat:chat-status org.example.Mail:item-0) }"

open_page() {
  xdotool key super+v
  panel_expect 620 466 5 "Super+V"
  atspi_wait "push button" "Menüleisten-Apps" 5 || panel_fail "no menu bar apps button: $(atspi_tree)"
  atspi_press "push button" "Menüleisten-Apps" || panel_fail "the menu bar apps button could not be pressed"
}

# --- Without a watcher on the bus, the desktop has no tray: the page finds nothing and says so.
xdotool mousemove 200 700
PANEL_ID=""
e2e_start_kestrum
panel_expect 160 24 10 "collapsed after start"
e2e_wait_for 10 atspi_app >/dev/null || panel_fail "kestrum is not on the accessibility bus"
open_page
atspi_wait label "Keine bedienbaren Menüleistensymbole gefunden. Freigabe prüfen und erneut suchen." 10 ||
  panel_fail "without a watcher the page does not say that nothing was found: $(atspi_tree)"
atspi_find label "Wähle zuerst Apps unter Einstellungen*" || panel_fail "no hint without tiles: $(atspi_tree)"
panel_shot page-no-watcher 620 466
panel_stop
echo "menubar: without a watcher the page finds nothing and says so"

# --- Two applications with tray icons. The feature is switched on and both icons are chosen in
# the settings page's block, as a person does it.
GIO_LAUNCHED_DESKTOP_FILE="$apps/org.example.Chat.desktop" "$tray" --log "$E2E_ROOT/chat.log" --watcher \
  --item activate:chat-status:Chat >"$E2E_ROOT/tray.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 10 grep -qs ready "$E2E_ROOT/chat.log" || e2e_fail "the first fake tray did not come up"
GIO_LAUNCHED_DESKTOP_FILE="$apps/org.example.Mail.desktop" "$tray" --log "$E2E_ROOT/mail.log" \
  --item menu >>"$E2E_ROOT/tray.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 10 grep -qs ready "$E2E_ROOT/mail.log" || e2e_fail "the second fake tray did not come up"

panel_profile_layout balanced
panel_start
xdotool key super+v
panel_expect 620 466 5 "Super+V"
atspi_press "push button" "Einstellungen" || panel_fail "no settings button: $(atspi_names "push button")"
atspi_wait "push button" "Verbindungen" 5 || panel_fail "the settings page did not open: $(atspi_tree)"
atspi_press "push button" Menüleiste || panel_fail "no section Menüleiste"
atspi_wait "check box" "Menüleisten-Apps in Kestrum" 5 || panel_fail "no master switch: $(atspi_tree)"
atspi_find label "Apps neu suchen" && panel_fail "the feature is off, yet its buttons show"
atspi_press "check box" "Menüleisten-Apps in Kestrum" || panel_fail "the master switch could not be pressed"
atspi_wait "check box" "Mailbox" 10 || panel_fail "switching on lists no icons to choose: $(atspi_tree)"
selected() { panel_default_strings menuApps.selected | paste -sd'|' -; }
atspi_press "check box" "Chat" || panel_fail "the Chat row could not be switched"
e2e_wait_equal 5 "org.example.Chat:chat-status" selected || panel_fail "choosing Chat stored [$(selected)]"
atspi_press "check box" "Mailbox" || panel_fail "the Mailbox row could not be switched"
e2e_wait_equal 5 "org.example.Chat:chat-status|org.example.Mail:item-0" selected ||
  panel_fail "choosing Mailbox stored [$(selected)]"
atspi_wait label "2 bedienbare Symbole gefunden." 5 || panel_fail "the block shows no found text: $(atspi_tree)"
panel_shot settings-block 620 466
echo "menubar: the settings block switched the feature on and chose both icons"

# Kestrum's own tray items (the panel's item, the chevron and the separator) register with the
# watcher too; the page's scan must not list them among other apps' icons.
own_items() {
  local name pid n=0
  for name in $(sed -n 's/^registered \(:[0-9.]*\)$/\1/p' "$E2E_ROOT/chat.log"); do
    pid=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" | awk '{ print $2 }')
    [ "$pid" = "$KESTRUM_PID" ] && n=$((n + 1))
  done
  echo "$n"
}
e2e_wait_equal 10 3 own_items ||
  panel_fail "kestrum registered $(own_items) tray items with the watcher: $(cat "$E2E_ROOT/chat.log")"

tiles() { atspi_names "push button" | grep -E '^(Chat|Mailbox)$' | paste -sd'|' -; }
listed() { [ "$(tiles)" = "Chat|Mailbox" ]; }

atspi_press "push button" "Menüleisten-Apps" || panel_fail "the menu bar apps button could not be pressed"
e2e_wait_for 10 listed || panel_fail "the page lists [$(tiles)]: $(atspi_tree)"
atspi_wait label "2 bedienbare Symbole gefunden." 10 || panel_fail "no found text: $(atspi_tree)"
echo "menubar: the page lists the chosen icons under their applications' names, without kestrum's own three"
panel_shot page-tiles 620 466

atspi_press "push button" "Chat" || panel_fail "the Chat tile could not be pressed"
panel_expect 160 24 5 "after pressing a tile"
e2e_wait_for 10 grep -q '^Activate 0 ' "$E2E_ROOT/chat.log" || panel_fail "pressing Chat did not activate it: $(cat "$E2E_ROOT/chat.log")"
echo "menubar: pressing a tile collapsed the panel and activated the icon in its application"

open_page
e2e_wait_for 10 listed || panel_fail "the page lists [$(tiles)] the second time"
# Clicked with the pointer, as a person does: the menu opens where the click was.
extents=$(atspi_tree | awk -F'\t' '$1 ~ /push button$/ && $2 == "Mailbox" { print $4; exit }')
read -r tx ty tw th <<<"$extents"
[ -n "${th:-}" ] || panel_fail "no extents of the Mailbox tile: $(atspi_tree)"
xdotool mousemove $((tx + tw / 2)) $((ty + th / 2)) click 1
atspi_wait "menu item" "Quit" 10 || panel_fail "the Mailbox menu did not show: $(atspi_tree)"
grep -q '^GetLayout 0' "$E2E_ROOT/mail.log" || panel_fail "the menu was not read from the application"
sleep 0.3
panel_screenshot "$E2E_ROOT/full.png"
convert "$E2E_ROOT/full.png" -crop "700x500+$((tx + tw / 2 - 350))+0" +repage "$PANEL_ARTIFACTS/page-menu.png"
atspi_press "menu item" "Quit" || panel_fail "the menu row could not be pressed"
e2e_wait_for 10 grep -q '^Event 0 7 clicked' "$E2E_ROOT/mail.log" ||
  panel_fail "the menu row did not reach the application: $(cat "$E2E_ROOT/mail.log")"
if grep -q '^Activate' "$E2E_ROOT/mail.log"; then panel_fail "a menu-only icon was activated"; fi
echo "menubar: pressing a menu-only tile showed its menu, and its row reached the application"
panel_stop
echo "menubar: ok (screenshots in $PANEL_ARTIFACTS)"
