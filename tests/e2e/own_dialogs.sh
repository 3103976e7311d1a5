#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Kestrum's own file panels show above the open notch panel under reparenting window managers:
# openbox, Mutter and KWin (both compositing here). The shelf's "Hinzufügen" and the capture's
# "Bildschirmaufnahme" open their panels over the expanded notch panel; where they overlap, the
# screen shows the file panel, not the notch panel, and once the file panel is cancelled the
# notch panel is whole again and still open.
#
#   own_dialogs.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: own_dialogs.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
source "$here/lib/wm.bash"
# Mutter reads its settings through GSettings: from memory, also in what the session bus starts,
# so no settings daemon outlives the run.
export GSETTINGS_BACKEND=memory
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts own_dialogs)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
WM_NAME=""
fail() {
  [ -n "$WM_NAME" ] && panel_screenshot "$PANEL_ARTIFACTS/failed-$WM_NAME.png"
  panel_fail "$WM_NAME: $*"
}

# The visible window of ours that is not the notch panel: the file panel.
dialog_window() {
  local w
  for w in $(xdotool search --onlyvisible --class '^kestrum$' 2>/dev/null); do
    [ "$(printf '0x%x' "$w")" != "$PANEL_ID" ] && [ "$(xdotool getwindowname "$w")" != Kestrum ] && { echo "$w"; return 0; }
  done
  return 1
}
dialog_up() { DIALOG=$(dialog_window); }
dialog_gone() { ! dialog_window >/dev/null; }

# The part of the file panel's window that the expanded notch panel (620 x 466 at the top
# centre) overlaps, less a margin, as "W H X Y"; fails when they do not overlap.
overlap() {
  local info x y w h left top right bottom
  info=$(xwininfo -id "$DIALOG") || return 1
  [[ $info =~ Absolute\ upper-left\ X:\ +(-?[0-9]+) ]] && x=${BASH_REMATCH[1]}
  [[ $info =~ Absolute\ upper-left\ Y:\ +(-?[0-9]+) ]] && y=${BASH_REMATCH[1]}
  [[ $info =~ Width:\ +([0-9]+) ]] && w=${BASH_REMATCH[1]}
  [[ $info =~ Height:\ +([0-9]+) ]] && h=${BASH_REMATCH[1]}
  left=$((x > 650 ? x : 650)) top=$((y > 0 ? y : 0))
  right=$((x + w < 1270 ? x + w : 1270)) bottom=$((y + h < 466 ? y + h : 466))
  left=$((left + 4)) top=$((top + 4)) right=$((right - 4)) bottom=$((bottom - 4))
  [ $right -gt $left ] && [ $bottom -gt $top ] || return 1
  echo "$((right - left)) $((bottom - top)) $left $top"
}
# Percent of the pixels of the region "W H X Y" that differ between the picture $2 (the notch
# panel before the file panel opened) and $3, by default the screen now.
changed_percent() {
  local now=${3:-$E2E_ROOT/now.png} w h x y count
  read -r w h x y <<<"$1"
  [ -n "${3:-}" ] || panel_screenshot "$now" || return 1
  count=$(compare -metric AE -fuzz 2% "$now[${w}x$h+$x+$y]" "$2[${w}x$h+$x+$y]" null: 2>&1) || true
  echo $((${count%%.*} * 100 / (w * h)))
}
# The notch panel's picture once it stopped changing (a page is drawn a moment after the window
# takes its size; a compositor shows it later still), as $BEFORE.
picture_settled() {
  local this="$E2E_ROOT/this.png" previous="$E2E_ROOT/previous.png"
  panel_screenshot "$this" || return 1
  if [ -f "$previous" ] && [ "$(changed_percent "620 426 650 40" "$previous" "$this")" = 0 ]; then
    mv "$this" "$BEFORE"
    return 0
  fi
  mv "$this" "$previous"
  return 1
}
file_panel_shows() { [ "$(changed_percent "$REGION" "$BEFORE")" -gt 50 ]; }
notch_panel_shows() { [ "$(changed_percent "$REGION" "$BEFORE")" -lt 5 ]; }

# Opens a file panel by pressing the button $1 (on the page the panel shows) and checks how it
# stacks; $2 names it in the screenshots.
check_file_panel() {
  BEFORE="$E2E_ROOT/before.png"
  rm -f "$E2E_ROOT/previous.png"
  e2e_wait_for 30 picture_settled || fail "$1: the notch panel's picture does not come to rest"
  atspi_press "push button" "$1" || fail "the button $1 could not be pressed"
  e2e_wait_for 10 dialog_up || fail "$1: no file panel showed"
  e2e_wait_for 5 overlap >/dev/null || fail "$1: the file panel does not overlap the open notch panel"
  REGION=$(overlap)
  e2e_wait_for 10 file_panel_shows ||
    fail "$1: where the panels overlap ($REGION) only $(changed_percent "$REGION" "$BEFORE") % of the notch panel gave way to the file panel"
  panel_screenshot "$PANEL_ARTIFACTS/$WM_NAME-$2.png"
  e2e_wait_equal 5 "$DIALOG" xdotool getwindowfocus || fail "$1: the file panel does not have the keyboard"
  xdotool key Escape
  e2e_wait_for 10 dialog_gone || fail "$1: the file panel did not close on Escape"
  e2e_wait_for 10 notch_panel_shows ||
    fail "$1: after the file panel closed, $(changed_percent "$REGION" "$BEFORE") % of its place differs from the notch panel before"
  panel_expect 620 466 5 "$WM_NAME: after the file panel of $1 closed"
  echo "own_dialogs: $WM_NAME: the file panel of $1 showed above the open notch panel, which came back whole"
}

xev -name kestrum-e2e-keeper -geometry 10x10+0+1000 >/dev/null 2>&1 &
E2E_PIDS+=($!)
panel_paint_desktop

runs=(
  "openbox|openbox --sm-disable"
  "mutter|mutter --x11 --replace --sm-disable"
  "kwin|kwin_x11 --replace"
)
for run in "${runs[@]}"; do
  IFS='|' read -r WM_NAME command <<<"$run"
  # shellcheck disable=SC2086
  start_wm $command
  panel_profile_layout balanced
  panel_start
  xdotool mousemove 960 10
  panel_expect 620 378 5 "$WM_NAME: hover"
  atspi_press "page tab" "Ablage" || fail "the tab Ablage could not be pressed"
  panel_expect 620 466 5 "$WM_NAME: the shelf page"
  check_file_panel "Hinzufügen" shelf
  atspi_press "push button" "Screenshot, Bildschirmaufnahme & Kameraspiegel" || fail "no capture page"
  panel_expect 620 466 5 "$WM_NAME: the capture page"
  check_file_panel "Bildschirmaufnahme" capture
  panel_stop
  stop_wm
done
echo "own_dialogs: ok (screenshots in $PANEL_ARTIFACTS)"
