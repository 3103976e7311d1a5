#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Files dropped onto the collapsed notch the way a file manager drops them, over XDND: the panel
# opens on the shelf and the files land on it in drop order, a file already there is not added
# twice, a plain text is refused and changes nothing, and the shelf survives a restart.
#
#   shelf_drop.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: shelf_drop.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
e2e_setup

drag_tool="$(dirname "$KESTRUM")/tests/xdnd_source"
[ -x "$drag_tool" ] || e2e_fail "no drag source at $drag_tool (build the xdnd_source target)"
PANEL_ARTIFACTS=$(e2e_artifacts shelf_drop)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log "$PANEL_ARTIFACTS"/drags.log

# The middle of the collapsed notch (x 880..1040, y 0..24 on a 1920-wide screen).
notch_x=960 notch_y=12

# Drags the files (or --text STRING) onto the notch; $1 is the drag source's expected status
# (0 dropped, 3 refused), $2 says what.
drag() {
  local want=$1 what=$2 status=0
  shift 2
  echo "--- $what" >>"$E2E_ROOT/drags.log"
  "$drag_tool" --at "$notch_x" "$notch_y" "$@" >>"$E2E_ROOT/drags.log" 2>&1 || status=$?
  cp "$E2E_ROOT/drags.log" "$PANEL_ARTIFACTS/drags.log"
  [ "$status" = "$want" ] ||
    panel_fail "$what: the drag source ended with status $status, expected $want: $(tail -n 6 "$E2E_ROOT/drags.log")"
}

shelf_files() { panel_default_strings files; }
shelf_holds() { [ "$(shelf_files)" = "$(printf '%s\n' "$@")" ]; }
# Waits up to $1 seconds for the shelf to hold exactly the paths that follow, in that order.
expect_shelf() {
  local seconds=$1 what=$2
  shift 2
  e2e_wait_for "$seconds" shelf_holds "$@" ||
    panel_fail "$what: the shelf holds [$(shelf_files | paste -sd '|')], expected [$(printf '%s|' "$@" | sed 's/|$//')]"
}
on_shelf_page() { [ "$(panel_default_string lastPage)" = Ablage ] && panel_is 620 466; }

start() { # what
  xdotool mousemove 200 700
  PANEL_ID=""
  e2e_start_kestrum
  panel_expect 160 24 10 "$1: collapsed after start"
}

# Names a file manager hands over percent-encoded: a blank, a non-ASCII letter and "#", a "%".
fixtures="$E2E_ROOT/Dateien"
mkdir -p "$fixtures"
first="$fixtures/Notiz vom Mai.txt"
second="$fixtures/bericht.pdf"
third="$fixtures/Übersicht #3.md"
fourth="$fixtures/100% fertig.txt"
for f in "$first" "$second" "$third" "$fourth"; do
  printf 'Inhalt von %s\n' "$(basename "$f")" >"$f"
done
first=$(realpath "$first") second=$(realpath "$second") third=$(realpath "$third") fourth=$(realpath "$fourth")

panel_profile_completed
start "first start"
[ -z "$(shelf_files)" ] || panel_fail "a new profile's shelf holds [$(shelf_files)]"

# Two files in one drag: the panel opens on the shelf, the files are on it in drop order.
drag 0 "dropping two files" "$first" "$second"
e2e_wait_for 5 on_shelf_page ||
  panel_fail "after the drop the panel is [$(panel_geometry || echo not mapped)] on page [$(panel_default_string lastPage)], expected the shelf at 620x466"
expect_shelf 5 "after dropping two files" "$first" "$second"
panel_shot shelf 620 466
echo "shelf drop: two files dropped on the notch opened the shelf and are on it in drop order"

# The first file again, then a plain text, which the target refuses at once. A third file
# dropped after both is the sync point: once it is on the shelf, both earlier drags have been
# handled, and the exact list shows that neither added anything.
drag 0 "dropping the first file again" "$first"
shelf_holds "$first" "$second" || panel_fail "after dropping the first file again the shelf holds [$(shelf_files | paste -sd '|')]"
drag 3 "dragging a plain text" --text "Nur ein Text"
on_shelf_page || panel_fail "the refused text drag moved the panel to [$(panel_geometry || echo not mapped)] on [$(panel_default_string lastPage)]"
drag 0 "dropping a third file" "$third"
expect_shelf 5 "after the repeated file, the refused text and a third file" "$first" "$second" "$third"
echo "shelf drop: a file already on the shelf is not added twice; a plain text is refused and changes nothing"

# A restart keeps the shelf: on disk, and in the running program, which adds to what it read.
kill -TERM "$KESTRUM_PID"
panel_await_exit "$KESTRUM_PID" 10 || panel_fail "kestrum still runs 10 s after SIGTERM"
[ "$PANEL_STATUS" = 0 ] || panel_fail "kestrum ended with status $PANEL_STATUS after SIGTERM, expected 0"
expect_shelf 0 "after SIGTERM" "$first" "$second" "$third"
start "restart"
expect_shelf 0 "after the restart" "$first" "$second" "$third"
drag 0 "dropping a known and a new file after the restart" "$second" "$fourth"
e2e_wait_for 5 on_shelf_page || panel_fail "after the drop following the restart the panel is [$(panel_geometry || echo not mapped)]"
expect_shelf 5 "after the drop following the restart" "$first" "$second" "$third" "$fourth"
echo "shelf drop: the shelf survived the restart and the next drop added to it"
panel_shot shelf-after-restart 620 466
echo "shelf drop: ok (screenshots in $PANEL_ARTIFACTS)"
