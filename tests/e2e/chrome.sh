#!/usr/bin/env bash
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

screen_w=1920
artifacts=$(e2e_artifacts chrome)
rm -f "$artifacts"/*.png "$artifacts"/kestrum.log

fail() {
  cp "$E2E_ROOT/kestrum.log" "$artifacts/kestrum.log" 2>/dev/null || true
  [ -s "$E2E_ROOT/kestrum.log" ] && tail -n 20 "$E2E_ROOT/kestrum.log" >&2
  e2e_fail "$*"
}
expect_panel() { # W H seconds what
  e2e_wait_for "$3" panel_is "$1" "$2" "$screen_w" ||
    fail "$4: expected the panel at $1x$2 at the top centre, it is [$(panel_geometry || echo not mapped)]"
}
# The panel and a margin of desktop around it.
shot() { # name W H
  local full="$E2E_ROOT/full.png" w=$(($2 + 40))
  sleep 0.2 # the page's first frame after the resize
  panel_screenshot "$full" || fail "no screenshot $1"
  convert "$full" -crop "${w}x$(($3 + 20))+$(((screen_w - w) / 2))+0" +repage "$artifacts/$1.png"
}

# A profile with the onboarding done, a layout, and three notices of the program's own.
profile() { # layout
  local prefs notices now
  prefs=$(printf '{"layout":"%s","hover":true,"openDelay":0,"closeDelay":0.5,"animate":false,"rememberPage":false,"screenMain":false,"commands":true,"commandDelay":0.8,"shortcut":"controlV","historyLimit":60,"focusMinutes":25,"focusSound":true}' "$1" | base64 -w0)
  # Dates are seconds since 2001-01-01 UTC.
  now=$(($(date +%s) - 978307200))
  notices=$(printf '[{"id":"8B7E8F5A-1C0B-4C6E-9A53-0D2C4B1E7A01","title":"Fokus beendet","detail":"25 Minuten konzentriert gearbeitet.","date":%d},{"id":"8B7E8F5A-1C0B-4C6E-9A53-0D2C4B1E7A02","title":"Bildschirmfoto gesichert","detail":"Bildschirmfoto 2026-12-19 um 09.41.12.png liegt jetzt auf dem Schreibtisch.","date":%d},{"id":"8B7E8F5A-1C0B-4C6E-9A53-0D2C4B1E7A03","title":"Tastenkürzel belegt","detail":"⌃ V ist bereits belegt. Wähle in den Einstellungen ein anderes.","date":%d}]' \
    $((now - 60)) $((now - 3600)) $((now - 90000)) | base64 -w0)
  panel_profile_completed ",
        \"preferences.v3\": { \"type\": \"data\", \"value\": \"$prefs\" },
        \"notices.v1\": { \"type\": \"data\", \"value\": \"$notices\" }"
}

start() { # layout
  rm -rf "$XDG_CONFIG_HOME/Kestrum"
  profile "$1"
  xdotool mousemove 200 700
  PANEL_ID=""
  e2e_start_kestrum
  expect_panel 160 24 10 "$1: collapsed after start"
  e2e_wait_for 10 atspi_app >/dev/null || fail "$1: kestrum is not on the accessibility bus"
}

stop() {
  kill -TERM "$KESTRUM_PID"
  panel_await_exit "$KESTRUM_PID" 10 || fail "kestrum still runs 10 s after SIGTERM"
}

open_activity() { # layout W H
  atspi_press "push button" "Mehr" || fail "$1: the overflow button could not be pressed"
  atspi_wait "menu item" "Aktivität" 5 || fail "$1: the overflow menu has no item Aktivität: $(atspi_tree)"
  atspi_press "menu item" "Aktivität" || fail "$1: Aktivität could not be chosen"
  expect_panel "$2" "$3" 5 "$1: the activity page"
  atspi_wait label "Nichts verpassen." 5 || fail "$1: the title did not change to Nichts verpassen."
}

# --- The balanced layout, read and driven over the accessibility bus.
start balanced
xdotool mousemove 960 10
expect_panel 620 378 5 "hover"
atspi_wait label "Alles an seinem Platz." 5 || fail "no title label on the overview: $(atspi_tree)"
tabs=$(atspi_names "page tab" | paste -sd, -)
[ "$tabs" = "Übersicht,Suche,Ablage,Verlauf,Notizen,Bereiche,Befehle" ] ||
  fail "the seven tabs are [$tabs]; the tree: $(atspi_tree)"
atspi_find label "⌃ V  Verlauf · ⌘ halten  Befehle" || fail "no footer label: $(atspi_names label)"
atspi_find label "KESTRUM" || fail "no brand label"
for help in "Panel offen halten" "Screenshot, Bildschirmaufnahme & Kameraspiegel" "Einstellungen" "Mini-Modus" \
  "Schließen · Escape"; do
  atspi_find "push button" "$help" || fail "no toolbar button named [$help]: $(atspi_names 'push button')"
done
echo "chrome: the overview's tree lists the seven tabs, the title, the footer and the toolbar's buttons"
shot balanced-home 620 378

atspi_press "page tab" "Verlauf" || fail "the tab Verlauf could not be pressed"
atspi_wait label "Schon kopiert." 5 || fail "pressing Verlauf: the title did not change; labels: $(atspi_names label)"
expect_panel 620 466 5 "pressing Verlauf"
[ "$(panel_default_string lastPage)" = "Verlauf" ] || fail "pressing Verlauf stored page [$(panel_default_string lastPage)]"
atspi_press "page tab" "Übersicht" || fail "the tab Übersicht could not be pressed"
expect_panel 620 378 5 "back on the overview, the panel shrinks again"
atspi_press "page tab" "Verlauf" || fail "the tab Verlauf could not be pressed again"
expect_panel 620 466 5 "pressing Verlauf again"
echo "chrome: pressing the tab Verlauf showed Schon kopiert. at 620x466; the overview shrank it back"

open_activity balanced 620 466
for title in "Fokus beendet" "Bildschirmfoto gesichert" "Tastenkürzel belegt"; do
  atspi_find label "$title" || fail "the activity page does not list [$title]: $(atspi_names label)"
done
echo "chrome: the overflow menu's Aktivität lists the three notices"
shot balanced-activity 620 466
stop

# --- The other layouts, as pictures.
for spec in "wide 800 378 800 426" "tall 520 556 520 556"; do
  read -r layout hw hh aw ah <<<"$spec"
  start "$layout"
  xdotool mousemove 960 10
  expect_panel "$hw" "$hh" 5 "$layout: hover"
  atspi_wait label "Alles an seinem Platz." 5 || fail "$layout: no overview title"
  shot "$layout-home" "$hw" "$hh"
  open_activity "$layout" "$aw" "$ah"
  shot "$layout-activity" "$aw" "$ah"
  stop
  echo "chrome: $layout layout at ${hw}x${hh}, activity at ${aw}x${ah}"
done
cp "$E2E_ROOT/kestrum.log" "$artifacts/kestrum.log" 2>/dev/null || true
echo "chrome: ok (screenshots in $artifacts)"
