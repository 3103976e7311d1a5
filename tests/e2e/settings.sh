#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The settings page as its users drive it: choosing the wide layout resizes the open panel at once
# and the choice survives a restart; switching the history shortcut to "⌥ V" makes Alt+V open the
# history and Super+V no longer, at once and after a restart; launch at login off removes the
# autostart entry and on writes one that desktop-file-validate accepts. Screenshots of each
# section (and of the lower part of the long ones) go to the artifacts folder.
#
#   settings.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: settings.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts settings)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
autostart="$XDG_CONFIG_HOME/autostart/org.kestrum.Kestrum.desktop"

# One field of the stored preference record, as JSON text ("wide", "optionV", 0.5 ...).
pref() {
  /usr/bin/python3 -c '
import base64, json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    entry = json.load(f)["values"].get("preferences.v3")
print(json.dumps(json.loads(base64.b64decode(entry["value"]))[sys.argv[2]]) if entry else "")
' "$XDG_CONFIG_HOME/Kestrum/org.kestrum.Kestrum.json" "$1"
}
pref_is() { [ "$(pref "$1")" = "$2" ]; }

# Opens the panel on the history with the hot key $1 and goes to the settings; $2 x $3 is the
# size of both pages in the layout in force.
open_settings() {
  xdotool key "$1"
  panel_expect "$2" "$3" 5 "$1"
  atspi_press "push button" "Einstellungen" || panel_fail "no settings button: $(atspi_names "push button")"
  atspi_wait "push button" "Verbindungen" 5 || panel_fail "the settings page did not open: $(atspi_tree)"
}

section() {
  atspi_press "push button" "$1" || panel_fail "no section $1: $(atspi_names "push button")"
  atspi_wait "$2" "$3" 5 || panel_fail "the section $1 shows no $2 [$3]: $(atspi_tree)"
}

# The centre of the first showing element with role $1 and name $2, as "X Y".
centre_of() {
  atspi_tree | awk -F'\t' -v role="$1" -v name="$2" '{ r = $1; sub(/^ */, "", r) }
    r == role && $2 == name { split($4, e, " "); print int(e[1] + e[3] / 2), int(e[2] + e[4] / 2); exit }'
}

# Scrolls the settings' scrolling area to its end with the wheel.
scroll_down() {
  xdotool mousemove "$1" 300
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do xdotool click 5; done
}

# --- The sections, in the default layout.
panel_profile_layout balanced
panel_start
e2e_wait_for 5 test -f "$autostart" || panel_fail "the first start registered no login item"
open_settings super+v 620 466
atspi_wait "radio button" "Kompakt" 5 || panel_fail "no layout tiles: $(atspi_tree)"
panel_shot ansicht 620 466
section Bedienung label "Bei der Anmeldung automatisch starten"
panel_shot bedienung 620 466
scroll_down 960
panel_shot bedienung-unten 620 466
section "Fokus & Daten" label "Standard-Fokus: 25 Minuten"
panel_shot fokus-daten 620 466
section Verbindungen "push button" "Ort & Wetter einrichten"
panel_shot verbindungen 620 466
no_automation_button() {
  ! atspi_find "push button" "Automation-Einstellungen öffnen" ||
    panel_fail "the connections offer \"Automation-Einstellungen öffnen\", which opens nothing here"
}
no_automation_button
scroll_down 960
no_automation_button
panel_shot verbindungen-unten 620 466
# The menu bar's block is the menu bar subsystem's own; the connections giving way to it is enough.
atspi_press "push button" Menüleiste || panel_fail "no section Menüleiste"
atspi_wait_gone "push button" "Ort & Wetter einrichten" 5 || panel_fail "the section Menüleiste did not show"
panel_shot menueleiste 620 466
echo "settings: each section shows"

# --- Launch at login: off removes the autostart entry, on writes a valid one.
section Bedienung label "Aktiv · Kestrum startet nach der Anmeldung automatisch."
atspi_press "check box" "Bei der Anmeldung automatisch starten" || panel_fail "no login switch"
e2e_wait_for 5 test ! -e "$autostart" || panel_fail "switching launch at login off left $autostart"
atspi_wait label "Automatischer Start ist ausgeschaltet." 5 || panel_fail "the status line did not follow: $(atspi_names label)"
atspi_press "check box" "Bei der Anmeldung automatisch starten" || panel_fail "no login switch"
e2e_wait_for 5 test -f "$autostart" || panel_fail "switching launch at login on wrote no $autostart"
atspi_wait label "Aktiv · Kestrum startet nach der Anmeldung automatisch." 5 ||
  panel_fail "the status line did not follow: $(atspi_names label)"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$autostart" || panel_fail "desktop-file-validate rejects $(cat "$autostart")"
fi
grep -qxF "Exec=\"$KESTRUM\"" "$autostart" || panel_fail "the entry does not start $KESTRUM: $(cat "$autostart")"
echo "settings: launch at login off removed the autostart entry, on wrote a valid one"

# --- The wide layout resizes the open panel at once.
section Ansicht "radio button" Breit
atspi_press "radio button" Breit || panel_fail "no tile Breit"
panel_expect 800 426 2 "after choosing Breit"
e2e_wait_for 5 pref_is layout '"wide"' || panel_fail "the layout stored is $(pref layout)"
panel_shot ansicht-breit 800 426
echo "settings: choosing Breit resized the open panel at once"

# --- The history shortcut: "⌥ V" takes over from Super+V at once.
# A screen reader names the picker by its current choice.
section Bedienung "combo box" "⌃ V"
scroll_down 1000
read -r cx cy < <(centre_of "combo box" "⌃ V")
[ -n "${cy:-}" ] || panel_fail "the shortcut picker is not on the bus: $(atspi_tree)"
xdotool mousemove "$cx" "$cy" click 1
# The list opens on the current choice, "⌃ V"; "⌥ V" is two below.
xdotool key --delay 80 Down Down Return
e2e_wait_for 5 pref_is shortcut '"optionV"' || panel_fail "the shortcut stored is $(pref shortcut)"
atspi_wait label "⌥ V ist aktiv. Eintrag wählen, dann mit ⌘ V einfügen." 5 ||
  panel_fail "the hot key status did not follow: $(atspi_names label)"
panel_shot bedienung-kurzbefehl 800 426
atspi_press "push button" "Schließen · Escape" || panel_fail "no close button"
xdotool mousemove 200 700
panel_expect 160 24 5 "after closing"

shortcut_swapped() {
  xdotool key super+v
  sleep 1 # a window for a wrong opening to show
  panel_is 160 24 || panel_fail "$1: Super+V still opens the panel [$(panel_geometry)]"
  xdotool key alt+v
  panel_expect 800 426 5 "$1: Alt+V"
  atspi_wait text "Im Verlauf suchen" 5 || panel_fail "$1: Alt+V did not open the history: $(atspi_tree)"
}
shortcut_swapped "at once"
echo "settings: after choosing ⌥ V, Alt+V opens the history and Super+V no longer"

# --- Both choices survive a restart.
panel_stop
panel_start
shortcut_swapped "after a restart"
atspi_press "push button" "Einstellungen" || panel_fail "no settings button"
panel_expect 800 426 5 "the settings page after a restart"
atspi_tree | grep -qP '^\s*radio button\tBreit\t[^\t]*checked' ||
  panel_fail "the tile Breit is not the chosen one after a restart: $(atspi_tree | grep "radio button")"
echo "settings: the wide layout and the shortcut survive a restart"
panel_stop
