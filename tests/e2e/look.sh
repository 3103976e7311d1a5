#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The dark look on every page, as a person sees it: in each layout (wide, balanced, tall), filled
# with data (40 clips, 14 favourites, a six-line note, a workspace, the commands of a small
# application with a menu bar), every page is photographed and scanned for light areas that
# Qt's default look would draw (white scroll bars, light menus and popups, white hover squares).
# In the balanced layout the text field's context menu, a choice's popup, the workspace row's
# "…" button under the pointer and its menu, and the open panel are scanned too, and every step of
# a new profile's onboarding. Screenshots of every page go to the artifacts folder.
#
#   look.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: look.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
source "$here/lib/fixtures.bash"
e2e_setup
atspi_setup
fixture_desktop
export LC_ALL=de_DE.UTF-8

menu_fixture="$(dirname "$KESTRUM")/tests/menu_fixture"
[ -x "$menu_fixture" ] || e2e_fail "no menu fixture at $menu_fixture (build the menu_fixture target)"
PANEL_ARTIFACTS=$(e2e_artifacts look)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
FAULTS=()

# --- The data: fourteen favourite applications, a workspace of one of them and a folder, a note
# of six lines, forty clips of mixed kinds, the menu bar apps page switched on.
apps_json=""
for i in $(seq 1 14); do
  fixture_app "org.example.Vogel$i" "Vogel $i"
  apps_json+="${apps_json:+, }{ \"type\": \"string\", \"value\": \"$FIXTURE/share/applications/org.example.Vogel$i.desktop\" }"
done
mkdir -p "$HOME/Dokumente"
workspace=$(printf '[{"id":"5F0C7B1E-2D4A-4E8B-9C3F-1A2B3C4D5E6F","name":"Vogelzug","paths":["%s","%s"]}]' \
  "$FIXTURE/share/applications/org.example.Vogel1.desktop" "$HOME/Dokumente" | base64 -w0)
note=$(printf 'Zugvoegel zaehlen\\nKiebitz: 12\\nGoldregenpfeifer: 3\\nBrachvogel: 1\\nKraniche am Abend\\nMorgen wieder am Deich')
DATA=",
        \"apps\": { \"type\": \"array\", \"value\": [ $apps_json ] },
        \"productivity.workspaces\": { \"type\": \"data\", \"value\": \"$workspace\" },
        \"noteDraft\": { \"type\": \"string\", \"value\": \"$note\" },
        \"menuApps.enabled\": { \"type\": \"bool\", \"value\": true }"

fixture_clips 40 "$XDG_DATA_HOME/Kestrum/clipboard.sqlite"

# The application in front, whose menu entries the commands page lists.
markers="$E2E_ROOT/markers"
mkdir -p "$markers"
"$menu_fixture" "$markers" >"$E2E_ROOT/fixture.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 10 xdotool search --onlyvisible --classname '^menu_fixture$' >/dev/null ||
  e2e_fail "the menu fixture did not show a window"
FIXTURE_WINDOW=$(xdotool search --onlyvisible --classname '^menu_fixture$' | head -n1)

# --- Looking.

# "X,Y,W,H" of every showing element of role $1 whose name matches the pattern $2, relative to
# the shot's origin ($3, $4): content that may be light (application icons).
known_rects() {
  atspi_tree | awk -F'\t' -v role="$1" -v pattern="$2" -v ox="$3" -v oy="$4" '
    { r = $1; sub(/^ +/, "", r) }
    r == role && $2 ~ pattern { split($4, e, " "); printf "--known=%d,%d,%d,%d\n", e[1] - ox, e[2] - oy, e[3], e[4] }'
}

# The screen once two screenshots in a row agree (the page has drawn its frame), cropped to the
# panel ($2 x $3) with a margin, or to the region $4 when given, as $PANEL_ARTIFACTS/$1.png.
# SHOT_X and SHOT_Y are the crop's origin on the screen.
look_shot() {
  local name=$1 w=$(($2 + 40)) h=$(($3 + 20)) region=${4:-}
  [ -n "$region" ] || region="${w}x${h}+$(((1920 - w) / 2))+0"
  [[ $region =~ ^[0-9]+x[0-9]+\+([0-9]+)\+([0-9]+)$ ]] || panel_fail "bad region $region"
  SHOT_X=${BASH_REMATCH[1]} SHOT_Y=${BASH_REMATCH[2]}
  local full="$E2E_ROOT/full.png" now="$E2E_ROOT/now.rgb" last="$E2E_ROOT/last.rgb"
  rm -f "$last"
  local deadline=$((SECONDS + 5))
  while :; do
    panel_screenshot "$full" || panel_fail "no screenshot $name"
    convert "$full" -crop "$region" +repage -depth 8 "rgb:$now"
    if [ -f "$last" ] && cmp -s "$now" "$last"; then
      break
    fi
    # A page that keeps moving (a spinner) is taken as it is after five seconds.
    [ $SECONDS -ge $deadline ] && break
    mv "$now" "$last"
  done
  convert "$full" -crop "$region" +repage "$PANEL_ARTIFACTS/$name.png"
}

# Scans the shot $1 for light areas; the further arguments are --known rectangles. A finding is
# kept in FAULTS, so one run names every page that is wrong.
look_scan() {
  local name=$1 found status=0
  shift
  found=$(python3 "$here/lib/light_areas.py" "$PANEL_ARTIFACTS/$name.png" "$@") || status=$?
  case $status in
  0) ;;
  1) FAULTS+=("$name: light areas at $(echo "$found" | paste -sd';' - | sed 's/;/; /g')") ;;
  *) panel_fail "$name: the scan could not read the screenshot" ;;
  esac
}

# Photographs and scans the panel ($2 x $3) as $1; the favourites' icons are known content.
look_page() {
  look_shot "$1" "$2" "$3"
  local -a known
  mapfile -t known < <(known_rects "push button" '^Vogel [0-9]+$' "$SHOT_X" "$SHOT_Y")
  look_scan "$1" "${known[@]}"
}

tab() { # layout W H TAB TITLE
  atspi_press "page tab" "$4" || panel_fail "$1: the tab $4 could not be pressed"
  atspi_wait label "$5" 5 || panel_fail "$1: the tab $4 did not show [$5]: $(atspi_names label)"
  panel_expect "$2" "$3" 5 "$1: the tab $4"
}

toolbar() { # layout W H BUTTON ROLE NAME
  atspi_press "push button" "$4" || panel_fail "$1: no toolbar button $4: $(atspi_names 'push button')"
  atspi_wait "$5" "$6" 5 || panel_fail "$1: $4 did not show $5 [$6]: $(atspi_tree)"
  panel_expect "$2" "$3" 5 "$1: $4"
}

# The menu, popup or panel that shows beside the panel: the screen's top half, centred.
popup_shot() { # name
  look_shot "$1" 0 0 "1200x700+360+0"
  look_scan "$1"
}

popups() { # W H
  local at
  # The history's search field: its context menu.
  tab balanced "$1" "$2" Verlauf "Schon kopiert."
  at=$(atspi_tree | awk -F'\t' '$1 ~ /text$/ && $2 == "Im Verlauf suchen" { split($4, e, " "); print int(e[1] + e[3] / 2), int(e[2] + e[4] / 2); exit }')
  [ -n "$at" ] || panel_fail "no history search field: $(atspi_tree)"
  read -r x y <<<"$at"
  xdotool mousemove "$x" "$y" click 3
  # Found by its key, whatever the language.
  atspi_wait "menu item" "*+A" 5 || panel_fail "the field's context menu did not open: $(atspi_tree)"
  atspi_find "menu item" "Alles auswählen*" ||
    FAULTS+=("the field's context menu is not German: $(atspi_names 'menu item' | paste -sd'|' -)")
  popup_shot balanced-field-menu
  xdotool key Escape
  atspi_wait_gone "menu item" "*+A" 5 || panel_fail "the context menu did not close"
  xdotool mousemove 960 10

  # The popup of a choice in the settings.
  toolbar balanced "$1" "$2" Einstellungen "push button" Verbindungen
  atspi_press "push button" Bedienung || panel_fail "no section Bedienung"
  atspi_wait label "Copy-Verlauf" 5 || panel_fail "the section Bedienung shows no Copy-Verlauf: $(atspi_tree)"
  at=$(atspi_tree | awk -F'\t' '{ r = $1; sub(/^ +/, "", r) } r == "combo box" { split($4, e, " "); print int(e[1] + e[3] / 2), int(e[2] + e[4] / 2); exit }')
  [ -n "$at" ] || panel_fail "no choice in the section Bedienung: $(atspi_tree)"
  read -r x y <<<"$at"
  xdotool mousemove "$x" "$y" click 1
  atspi_wait "list item" "*" 5 || panel_fail "the choice did not pop up: $(atspi_tree)"
  popup_shot balanced-choice-popup
  xdotool key Escape
  atspi_wait_gone "list item" "*" 5 || panel_fail "the choice's popup did not close"
  xdotool mousemove 960 10

  # The workspace row's "…" under the pointer, then its menu.
  tab balanced "$1" "$2" Bereiche "Deine Arbeitsbereiche"
  at=$(atspi_tree | awk -F'\t' '{ r = $1; sub(/^ +/, "", r) } r == "push button" && $2 == "Mehr" { split($4, e, " "); if (e[2] > 150) { print int(e[1] + e[3] / 2), int(e[2] + e[4] / 2); exit } }')
  [ -n "$at" ] || panel_fail "no workspace row menu button: $(atspi_tree)"
  read -r x y <<<"$at"
  xdotool mousemove "$x" "$y"
  look_page balanced-workspace-more-hover "$1" "$2"
  xdotool click 1
  atspi_wait "menu item" "Entfernen" 5 || panel_fail "the row's menu did not open: $(atspi_tree)"
  popup_shot balanced-workspace-menu
  xdotool key Escape
  atspi_wait_gone "menu item" "Entfernen" 5 || panel_fail "the row's menu did not close"
  xdotool mousemove 960 10

  # The open panel, over the whole screen.
  atspi_press "push button" "Apps / Dateien wählen" || panel_fail "the choose button could not be pressed"
  atspi_wait "push button" "Öffnen" 10 || panel_fail "no open panel, or not in German: $(atspi_tree)"
  look_shot balanced-open-panel 0 0 "1920x1080+0+0"
  # The fixture's window is another program's, in Qt's own look; the file list shows white
  # file icons.
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$FIXTURE_WINDOW" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  look_scan balanced-open-panel "--known=$X,$Y,$WIDTH,$HEIGHT" --icons=16
  xdotool key Escape
  atspi_wait_gone "push button" "Öffnen" 10 || panel_fail "the open panel did not close"
}

for spec in "wide 800 378 800 426" "balanced 620 378 620 466" "tall 520 556 520 556"; do
  read -r layout hw hh w h <<<"$spec"
  panel_profile_layout "$layout" "$DATA"
  xdotool windowfocus "$FIXTURE_WINDOW"
  panel_start
  xdotool mousemove 960 10
  panel_expect "$hw" "$hh" 5 "$layout: hover"
  atspi_wait label "Alles an seinem Platz." 5 || panel_fail "$layout: no overview"
  look_page "$layout-home" "$hw" "$hh"

  tab "$layout" "$w" "$h" Suche "Auf deinem Mac suchen"
  look_page "$layout-search" "$w" "$h"
  tab "$layout" "$w" "$h" Ablage "Kurz hier ablegen."
  atspi_wait "push button" "Vogel 14" 5 || panel_fail "$layout: the shelf lists no favourite Vogel 14: $(atspi_names 'push button')"
  look_page "$layout-shelf" "$w" "$h"
  tab "$layout" "$w" "$h" Verlauf "Schon kopiert."
  look_page "$layout-history" "$w" "$h"
  tab "$layout" "$w" "$h" Notizen "Schnellnotizen"
  look_page "$layout-notes" "$w" "$h"
  tab "$layout" "$w" "$h" Bereiche "Deine Arbeitsbereiche"
  atspi_wait filler "Vogelzug" 5 || panel_fail "$layout: no workspace row: $(atspi_tree)"
  look_page "$layout-workspaces" "$w" "$h"
  tab "$layout" "$w" "$h" Befehle "MenuFixture"
  atspi_wait label "3 Menübefehle geladen." 5 || panel_fail "$layout: the commands page lists no commands: $(atspi_names label)"
  look_page "$layout-commands" "$w" "$h"

  toolbar "$layout" "$w" "$h" Einstellungen "push button" Verbindungen
  # Each section by name, file name, and a role and name that only it shows.
  for section in "Menüleiste|menueleiste|*|Menüleisten-Apps in Kestrum" "Ansicht|ansicht|radio button|Kompakt" \
    "Bedienung|bedienung|label|Bei der Anmeldung automatisch starten" \
    "Fokus & Daten|fokus-daten|label|Standard-Fokus: 25 Minuten" \
    "Verbindungen|verbindungen|push button|Ort & Wetter einrichten"; do
    IFS='|' read -r name slug role marker <<<"$section"
    atspi_press "push button" "$name" || panel_fail "$layout: no settings section $name"
    atspi_wait "$role" "$marker" 5 || panel_fail "$layout: the section $name shows no $role [$marker]: $(atspi_tree)"
    look_page "$layout-settings-$slug" "$w" "$h"
  done
  toolbar "$layout" "$w" "$h" "Screenshot, Bildschirmaufnahme & Kameraspiegel" label "Festhalten und teilen."
  look_page "$layout-capture" "$w" "$h"
  toolbar "$layout" "$w" "$h" "Menüleisten-Apps" label "Deine Menüleisten-Apps"
  look_page "$layout-menu-apps" "$w" "$h"
  atspi_press "push button" "Mehr" || panel_fail "$layout: no overflow button"
  atspi_wait "menu item" "Aktivität" 5 || panel_fail "$layout: the overflow menu has no Aktivität: $(atspi_tree)"
  popup_shot "$layout-overflow-menu"
  atspi_press "menu item" "Aktivität" || panel_fail "$layout: Aktivität could not be chosen"
  atspi_wait label "Nichts verpassen." 5 || panel_fail "$layout: the activity page did not show"
  panel_expect "$w" "$h" 5 "$layout: the activity page"
  look_page "$layout-activity" "$w" "$h"
  toolbar "$layout" "$w" "$h" "Ort und Wetter öffnen" label "Dein Ort. Dein Wetter."
  look_page "$layout-weather" "$w" "$h"

  [ "$layout" = balanced ] && popups "$w" "$h"

  tab "$layout" "$hw" "$hh" Übersicht "Alles an seinem Platz."
  atspi_press "push button" "Mini-Modus" || panel_fail "$layout: no mini button"
  panel_expect 440 112 5 "$layout: the mini view"
  look_page "$layout-mini" 440 112
  atspi_press "push button" "Übersicht ausklappen" || panel_fail "$layout: the mini view cannot expand"
  panel_expect "$hw" "$hh" 5 "$layout: out of the mini view"
  panel_stop
  echo "look: $layout layout photographed and scanned"
done

# The onboarding of a new profile, every step; its size is the same in every layout.
rm -rf "$XDG_CONFIG_HOME/Kestrum"
xdotool mousemove 200 700
PANEL_ID=""
e2e_start_kestrum
panel_expect 640 528 15 "the onboarding of a new profile"
primaries=("Los geht’s" "Weiter" "Weiter" "Weiter" "Weiter")
for n in 1 2 3 4 5 6; do
  atspi_wait label "$n / 6" 5 || panel_fail "onboarding: step $n did not show: $(atspi_names label)"
  look_page "onboarding-step-$n" 640 528
  [ $n -lt 6 ] || break
  atspi_press "push button" "${primaries[$((n - 1))]}" || panel_fail "onboarding: step $n cannot go on"
done
panel_stop
echo "look: the onboarding photographed and scanned"

cp "$E2E_ROOT/kestrum.log" "$PANEL_ARTIFACTS/kestrum.log" 2>/dev/null || true
if [ ${#FAULTS[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${FAULTS[@]}" >&2
  e2e_fail "${#FAULTS[@]} screenshots show light areas (see $PANEL_ARTIFACTS)"
fi
echo "look: ok, no light areas on any page (screenshots in $PANEL_ARTIFACTS)"
