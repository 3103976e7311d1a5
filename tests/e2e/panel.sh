#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The notch panel as a person sees it on a bare X server: the intro and the onboarding of a first
# start; then, on a profile whose onboarding is done, the collapsed notch, opening by hover and
# closing after the close delay, the history hot key and Escape, holding Ctrl over another client,
# a second start and SIGTERM. Screenshots go to the artifacts folder.
#
#   panel.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: panel.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
e2e_setup

screen_w=1920
artifacts=$(e2e_artifacts panel)
rm -f "$artifacts"/*.png "$artifacts"/kestrum.log

fail() {
  cp "$E2E_ROOT/kestrum.log" "$artifacts/kestrum.log" 2>/dev/null || true
  if [ -s "$E2E_ROOT/kestrum.log" ]; then
    echo "--- kestrum.log (last lines)" >&2
    tail -n 20 "$E2E_ROOT/kestrum.log" >&2
  fi
  e2e_fail "$*"
}
expect_panel() { # W H seconds what
  e2e_wait_for "$3" panel_is "$1" "$2" "$screen_w" ||
    fail "$4: expected the panel at $1x$2 at the top centre, it is [$(panel_geometry || echo not mapped)]"
}
shot() {
  panel_screenshot "$artifacts/$1.png" || fail "no screenshot $1"
  echo "$artifacts/$1.png"
}
pixel_is() { # image x y colour what
  local got
  got=$(panel_pixel "$1" "$2" "$3")
  panel_colour_near "$got" "$4" || fail "$5: pixel ($2, $3) is [$got], expected about [$4]"
}
last_page_is() { [ "$(panel_default_string lastPage)" = "$1" ]; }
focused_window() { printf '0x%x' "$(xdotool getwindowfocus 2>/dev/null)"; }
stop_kestrum() { # what
  kill -TERM "$KESTRUM_PID"
  panel_await_exit "$KESTRUM_PID" 10 || fail "$1: kestrum still runs 10 s after SIGTERM"
  [ "$PANEL_STATUS" = 0 ] || fail "$1: kestrum ended with status $PANEL_STATUS after SIGTERM, expected 0"
}

# The dark panel on a coloured desktop; only the two colours may show around a rounded bottom
# corner. Arguments: image, panel W, H, radius, what.
check_panel_look() {
  local img=$1 w=$2 h=$3 r=$4 what=$5
  local x0=$(((screen_w - w) / 2)) bottom=$(($3 - 1))
  local right=$((x0 + w - 1)) in=$((r / 2)) out=$((r / 6))
  pixel_is "$img" $((x0 + w / 2)) $((h / 2)) "$PANEL_GROUND" "$what: inside the panel"
  pixel_is "$img" $((x0 + w / 2)) $((h + 2)) "$DESKTOP_COLOUR" "$what: below the panel"
  pixel_is "$img" "$x0" 0 "$PANEL_GROUND" "$what: square top-left corner"
  pixel_is "$img" "$right" 0 "$PANEL_GROUND" "$what: square top-right corner"
  local side x
  for side in left right; do
    if [ $side = left ]; then x=$x0; else x=$right; fi
    local sign=1
    [ $side = right ] && sign=-1
    pixel_is "$img" "$x" "$bottom" "$DESKTOP_COLOUR" "$what: bottom-$side corner pixel"
    pixel_is "$img" $((x + sign * out)) $((bottom - out)) "$DESKTOP_COLOUR" "$what: just inside the bottom-$side corner"
    pixel_is "$img" $((x + sign * in)) $((bottom - in)) "$PANEL_GROUND" "$what: a few points into the bottom-$side corner"
    # The corner square, less what the content may cover: it keeps 16 points from the sides
    # and 14 from the bottom.
    local n bw=$((r < 16 ? r : 16)) bh=$((r < 14 ? r : 14)) cx=$x0 sx=$x0
    [ $side = right ] && cx=$((right - r + 1)) && sx=$((right - bw + 1))
    n=$(($(panel_foreign_pixels "$img" "$bw" "$r" "$sx" $((h - r)) "$PANEL_GROUND" "$DESKTOP_COLOUR") +
      $(panel_foreign_pixels "$img" "$r" "$bh" "$cx" $((h - bh)) "$PANEL_GROUND" "$DESKTOP_COLOUR")))
    [ "$n" = 0 ] || fail "$what: $n pixels of other colours at the bottom-$side corner (edge artefacts)"
  done
}

# A screenshot as $artifacts/$1.png once it has the panel's look (check_panel_look with the
# remaining arguments). The page's first frame after a resize comes a moment after the window has
# its new size, later the more the page holds: look again until it has come, for up to 5 s.
settled_shot() { # name W H radius what
  local deadline=$((SECONDS + 5)) img
  while :; do
    img=$(shot "$1")
    (check_panel_look "$img" "$2" "$3" "$4" "$5") >/dev/null 2>&1 && return 0
    [ $SECONDS -ge $deadline ] && break
    sleep 0.1
  done
  check_panel_look "$img" "$2" "$3" "$4" "$5"
}

# Another X client for the whole run: the Ctrl gesture needs one, and it keeps the server from
# resetting (and forgetting the desktop colour) between the two starts of kestrum.
xev -name kestrum-e2e-other -geometry 300x200+100+600 >/dev/null 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 5 xdotool search --onlyvisible --name '^kestrum-e2e-other$' >/dev/null ||
  fail "the other X client did not show up"
other=$(printf '0x%x' "$(xdotool search --onlyvisible --name '^kestrum-e2e-other$' | head -n1)")
xdotool mousemove 100 500
panel_paint_desktop
panel_screenshot "$E2E_ROOT/desktop-check.png"
pixel_is "$E2E_ROOT/desktop-check.png" 500 500 "$DESKTOP_COLOUR" "the desktop behind the panel"

# --- (a) First start: the glow around the notch, then the onboarding page.
started=$(panel_now_ms)
e2e_start_kestrum
PANEL_ID=""
expect_panel 184 40 10 "intro"
shot intro >/dev/null
expect_panel 640 528 10 "onboarding after the intro"
elapsed=$(($(panel_now_ms) - started))
[ "$elapsed" -ge 2200 ] || fail "the onboarding opened ${elapsed} ms after the start, before the 2.2 s intro ended"
settled_shot onboarding 640 528 28 "onboarding"
stop_kestrum "first start"
echo "panel: first start played the intro (184x40) and opened the onboarding (640x528) after ${elapsed} ms"

# --- (b) A profile whose onboarding is completed.
rm -rf "$XDG_CONFIG_HOME/Kestrum"
panel_profile_completed
e2e_start_kestrum
PANEL_ID=""
expect_panel 160 24 10 "collapsed after start"
# Nothing opens by itself: no intro on a completed profile.
sleep 0.5
panel_is 160 24 "$screen_w" || fail "the collapsed panel changed to [$(panel_geometry)] without input"
settled_shot collapsed 160 24 16 "collapsed"
echo "panel: collapsed at 160x24, top centre, rounded 16"

# Hover: onto the notch, and the home page (the only page of that height) opens within half a
# second.
xdotool mousemove 960 10
moved=$(panel_now_ms)
panel_wait_ms 3000 panel_is 620 378 "$screen_w" ||
  fail "hover: the panel did not open to 620x378; it is [$(panel_geometry)]"
elapsed=$(($(panel_now_ms) - moved))
[ "$elapsed" -le 500 ] || fail "hover: the panel took ${elapsed} ms to open, more than 0.5 s"
settled_shot home 620 378 28 "home"
echo "panel: hover opened the home page at 620x378 in ${elapsed} ms"

# Away again: the panel stays for the close delay, then collapses.
xdotool mousemove 100 500
moved=$(panel_now_ms)
sleep 0.3
panel_is 620 378 "$screen_w" || fail "leaving: the panel closed before the 0.5 s close delay"
panel_wait_ms 3000 panel_is 160 24 "$screen_w" || fail "leaving: the panel did not collapse; it is [$(panel_geometry)]"
elapsed=$(($(panel_now_ms) - moved))
[ "$elapsed" -ge 500 ] || fail "leaving: the panel collapsed after ${elapsed} ms, before the close delay"
echo "panel: collapsed ${elapsed} ms after the pointer left"

# The history hot key opens the clipboard page with the keyboard; Escape closes it.
xdotool key super+v
expect_panel 620 466 3 "Super+V"
e2e_wait_for 2 last_page_is "Verlauf" || fail "Super+V opened page [$(panel_default_string lastPage)]"
panel_id=$(panel_window)
[ "$(focused_window)" = "$panel_id" ] ||
  fail "Super+V: the keyboard is on $(focused_window), not on the panel $panel_id"
shot clipboard >/dev/null
xdotool key Escape
expect_panel 160 24 3 "Escape after Super+V"
echo "panel: Super+V opened the clipboard page at 620x466 with the keyboard; Escape collapsed it"

# Holding Ctrl alone over another client opens its commands page; letting go closes it.
xdotool mousemove 250 700
xdotool windowfocus "$other"
e2e_wait_equal 2 "$other" focused_window || fail "could not focus the other client"
xdotool keydown ctrl
pressed=$(panel_now_ms)
sleep 0.4
panel_is 160 24 "$screen_w" || fail "holding Ctrl: the panel opened before the 0.8 s delay"
panel_wait_ms 3000 panel_is 620 466 "$screen_w" || {
  xdotool keyup ctrl
  fail "holding Ctrl: the commands page did not open; the panel is [$(panel_geometry)]"
}
elapsed=$(($(panel_now_ms) - pressed))
shot commands >/dev/null
e2e_wait_for 2 last_page_is "Befehle" || { xdotool keyup ctrl; fail "holding Ctrl opened page [$(panel_default_string lastPage)]"; }
xdotool keyup ctrl
expect_panel 160 24 3 "releasing Ctrl"
e2e_wait_equal 2 "$other" focused_window ||
  fail "after the gesture the keyboard is on $(focused_window), not back on the other client $other"
[ "$elapsed" -ge 800 ] || fail "holding Ctrl: the commands page opened after ${elapsed} ms, before the 0.8 s delay"
echo "panel: holding Ctrl opened the commands page at 620x466 after ${elapsed} ms; releasing closed it"

# A second start hands over to the first, which comes forward, and exits 0.
"$KESTRUM" >"$E2E_ROOT/second.log" 2>&1 &
second=$!
E2E_PIDS+=("$second")
panel_await_exit "$second" 10 || fail "the second kestrum still runs after 10 s"
[ "$PANEL_STATUS" = 0 ] || fail "the second kestrum ended with status $PANEL_STATUS, expected 0"
panel_running "$KESTRUM_PID" || fail "the first kestrum ended when the second started"
expect_panel 620 466 3 "the first instance coming forward after the second start"
echo "panel: a second start exited 0; the first opened its panel"

# SIGTERM ends the first one normally, and the panel goes with it.
stop_kestrum "SIGTERM"
panel_window >/dev/null && fail "the panel is still mapped after kestrum ended"
cp "$E2E_ROOT/kestrum.log" "$artifacts/kestrum.log" 2>/dev/null || true
echo "panel: ok (screenshots in $artifacts)"
