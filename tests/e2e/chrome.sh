#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The open panel's chrome as a screen reader and a person see it: hover opens the overview, whose
# accessible tree lists the seven tabs, the title and the footer; pressing the tab "Verlauf" over
# the accessibility bus changes the title and the window's size; the overflow menu's "Aktivität"
# shows the notices. Screenshots of the overview and the activity page in each layout go to the
# artifacts folder.
#
#   chrome.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: chrome.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
# As its users see it: German dates and times.
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts chrome)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log

# A profile with a layout and three notices of the program's own, and kestrum started on it.
start() { # layout
  local notices now
  # Dates are seconds since 2001-01-01 UTC.
  now=$(($(date +%s) - 978307200))
  notices=$(printf '[{"id":"8B7E8F5A-1C0B-4C6E-9A53-0D2C4B1E7A01","title":"Fokus beendet","detail":"25 Minuten konzentriert gearbeitet.","date":%d},{"id":"8B7E8F5A-1C0B-4C6E-9A53-0D2C4B1E7A02","title":"Bildschirmfoto gesichert","detail":"Bildschirmfoto 2026-12-19 um 09.41.12.png liegt jetzt auf dem Schreibtisch.","date":%d},{"id":"8B7E8F5A-1C0B-4C6E-9A53-0D2C4B1E7A03","title":"Tastenkürzel belegt","detail":"⌃ V ist bereits belegt. Wähle in den Einstellungen ein anderes.","date":%d}]' \
    $((now - 60)) $((now - 3600)) $((now - 90000)) | base64 -w0)
  panel_profile_layout "$1" ",
        \"notices.v1\": { \"type\": \"data\", \"value\": \"$notices\" }"
  panel_start
}

open_activity() { # layout W H
  atspi_press "push button" "Mehr" || panel_fail "$1: the overflow button could not be pressed"
  atspi_wait "menu item" "Aktivität" 5 || panel_fail "$1: the overflow menu has no item Aktivität: $(atspi_tree)"
  atspi_press "menu item" "Aktivität" || panel_fail "$1: Aktivität could not be chosen"
  panel_expect "$2" "$3" 5 "$1: the activity page"
  atspi_wait label "Nichts verpassen." 5 || panel_fail "$1: the title did not change to Nichts verpassen."
}

# --- The balanced layout, read and driven over the accessibility bus.
start balanced
xdotool mousemove 960 10
panel_expect 620 378 5 "hover"
atspi_wait label "Alles an seinem Platz." 5 || panel_fail "no title label on the overview: $(atspi_tree)"
tabs=$(atspi_names "page tab" | paste -sd, -)
[ "$tabs" = "Übersicht,Suche,Ablage,Verlauf,Notizen,Bereiche,Befehle" ] ||
  panel_fail "the seven tabs are [$tabs]; the tree: $(atspi_tree)"
atspi_find label "⌃ V  Verlauf · ⌘ halten  Befehle" || panel_fail "no footer label: $(atspi_names label)"
atspi_find label "KESTRUM" || panel_fail "no brand label"
for help in "Screenshot, Bildschirmaufnahme & Kameraspiegel" "Einstellungen" "Mini-Modus" "Schließen · Escape"; do
  atspi_find "push button" "$help" || panel_fail "no toolbar button named [$help]: $(atspi_names 'push button')"
done
# The pin stands for a state: a check box to a screen reader.
atspi_find "check box" "Panel offen halten" || panel_fail "no pin named Panel offen halten: $(atspi_tree)"
echo "chrome: the overview's tree lists the seven tabs, the title, the footer and the toolbar's buttons"
panel_shot balanced-home 620 378

atspi_press "page tab" "Verlauf" || panel_fail "the tab Verlauf could not be pressed"
atspi_wait label "Schon kopiert." 5 || panel_fail "pressing Verlauf: the title did not change; labels: $(atspi_names label)"
panel_expect 620 466 5 "pressing Verlauf"
[ "$(panel_default_string lastPage)" = "Verlauf" ] || panel_fail "pressing Verlauf stored page [$(panel_default_string lastPage)]"
atspi_press "page tab" "Übersicht" || panel_fail "the tab Übersicht could not be pressed"
panel_expect 620 378 5 "back on the overview, the panel shrinks again"
atspi_press "page tab" "Verlauf" || panel_fail "the tab Verlauf could not be pressed again"
panel_expect 620 466 5 "pressing Verlauf again"
echo "chrome: pressing the tab Verlauf showed Schon kopiert. at 620x466; the overview shrank it back"

open_activity balanced 620 466
for title in "Fokus beendet" "Bildschirmfoto gesichert" "Tastenkürzel belegt"; do
  atspi_find label "$title" || panel_fail "the activity page does not list [$title]: $(atspi_names label)"
done
echo "chrome: the overflow menu's Aktivität lists the three notices"
panel_shot balanced-activity 620 466
panel_stop

# --- The other layouts, as pictures.
for spec in "wide 800 378 800 426" "tall 520 556 520 556"; do
  read -r layout hw hh aw ah <<<"$spec"
  start "$layout"
  xdotool mousemove 960 10
  panel_expect "$hw" "$hh" 5 "$layout: hover"
  atspi_wait label "Alles an seinem Platz." 5 || panel_fail "$layout: no overview title"
  panel_shot "$layout-home" "$hw" "$hh"
  open_activity "$layout" "$aw" "$ah"
  panel_shot "$layout-activity" "$aw" "$ah"
  panel_stop
  echo "chrome: $layout layout at ${hw}x${hh}, activity at ${aw}x${ah}"
done
cp "$E2E_ROOT/kestrum.log" "$PANEL_ARTIFACTS/kestrum.log" 2>/dev/null || true
echo "chrome: ok (screenshots in $PANEL_ARTIFACTS)"
