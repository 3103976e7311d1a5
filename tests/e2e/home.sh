#!/usr/bin/env bash
# The overview as its users drive it over the accessibility bus: a preset and start make the
# focus time run in the status row; the mini button shrinks the panel to the mini view and its
# expand button restores the overview. Screenshots of the overview with a running timer in each
# layout and of the mini view go to the artifacts folder.
#
#   home.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: home.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

screen_w=1920
artifacts=$(e2e_artifacts home)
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
shot() { # name W H
  local full="$E2E_ROOT/full.png" w=$(($2 + 40))
  sleep 0.2 # the first frame after the resize
  panel_screenshot "$full" || fail "no screenshot $1"
  convert "$full" -crop "${w}x$(($3 + 20))+$(((screen_w - w) / 2))+0" +repage "$artifacts/$1.png"
}
profile() { # layout
  local prefs
  prefs=$(printf '{"layout":"%s","hover":true,"openDelay":0,"closeDelay":0.5,"animate":false,"rememberPage":false,"screenMain":false,"commands":true,"commandDelay":0.8,"shortcut":"controlV","historyLimit":60,"focusMinutes":25,"focusSound":true}' "$1" | base64 -w0)
  rm -rf "$XDG_CONFIG_HOME/Kestrum"
  panel_profile_completed ",
        \"preferences.v3\": { \"type\": \"data\", \"value\": \"$prefs\" }"
}
start() { # layout W H
  profile "$1"
  xdotool mousemove 200 700
  PANEL_ID=""
  e2e_start_kestrum
  expect_panel 160 24 10 "$1: collapsed after start"
  e2e_wait_for 10 atspi_app >/dev/null || fail "$1: kestrum is not on the accessibility bus"
  xdotool mousemove 960 10
  expect_panel "$2" "$3" 5 "$1: hover"
  atspi_wait label "FOKUSZEIT" 5 || fail "$1: the overview shows no focus card: $(atspi_tree)"
}
stop() {
  kill -TERM "$KESTRUM_PID"
  panel_await_exit "$KESTRUM_PID" 10 || fail "kestrum still runs 10 s after SIGTERM"
}

# --- Wide: the running time shows in the status row.
start wide 800 378
atspi_press "push button" "30 Min" || fail "the preset 30 Min could not be pressed"
atspi_wait label "30:00" 5 || fail "after the preset the card does not read 30:00: $(atspi_names label)"
atspi_press "push button" "Timer starten / pausieren" || fail "start could not be pressed"
atspi_wait label "Zeit für deinen Flow." 5 || fail "the timer did not start: $(atspi_names label)"
# The card and the status row both show the running time, which moves below 30:00.
running() { [ "$(atspi_names label | grep -cE '^29:[0-9]{2}$')" -ge 2 ]; }
e2e_wait_for 5 running || fail "the running time is not in the card and the status row: $(atspi_names label)"
echo "home: a preset and start show the running time in the card and the status row"
shot wide-running 800 378

# Mini mode and back.
atspi_press "push button" "Mini-Modus" || fail "the mini button could not be pressed"
expect_panel 440 112 5 "mini mode"
atspi_wait "push button" "Übersicht ausklappen" 5 || fail "the mini view has no expand button: $(atspi_tree)"
atspi_find label "Kestrum" || fail "the mini view's title is not Kestrum: $(atspi_names label)"
shot mini 440 112
atspi_press "push button" "Übersicht ausklappen" || fail "expand could not be pressed"
expect_panel 800 378 5 "expanding the mini view"
atspi_wait label "FOKUSZEIT" 5 || fail "expanding did not bring back the overview"
echo "home: the mini button shrank the panel to 440x112 and expand restored 800x378"
stop

# --- The other layouts with a running timer.
for spec in "balanced 620 378" "tall 520 556"; do
  read -r layout w h <<<"$spec"
  start "$layout" "$w" "$h"
  atspi_press "push button" "Timer starten / pausieren" || fail "$layout: start could not be pressed"
  atspi_wait label "Zeit für deinen Flow." 5 || fail "$layout: the timer did not start"
  shot "$layout-running" "$w" "$h"
  stop
  echo "home: $layout layout at ${w}x${h} with a running timer"
done
cp "$E2E_ROOT/kestrum.log" "$artifacts/kestrum.log" 2>/dev/null || true
echo "home: ok (screenshots in $artifacts)"
