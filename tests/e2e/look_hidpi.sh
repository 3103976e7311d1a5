#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shelf at scale 2, as a person with a high-density screen sees it: on a 3840 x 2160 screen
# with QT_SCALE_FACTOR=2, four files lie on the shelf, one with a name longer than its row. The
# shelf page in the tall layout is photographed and its rows read by their pixels: the long name
# ends in "…" inside its label, with the row's spacing left before the folder symbol; the short
# names show whole. The page is scanned for light areas too. The screenshot goes to the artifacts
# folder.
#
#   look_hidpi.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: look_hidpi.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
SCALE=2 SCREEN_W=3840 SCREEN_H=2160
E2E_SCREEN=${SCREEN_W}x$SCREEN_H
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8 QT_SCALE_FACTOR=$SCALE
PANEL_ARTIFACTS=$(e2e_artifacts look_hidpi)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log

long="Vertrag_Mietwohnung_Köln_Ehrenfeld_unterschrieben.pdf"
short=("Notiz.txt" "Urlaub 2024.jpg" "Bericht.odt")
mkdir -p "$HOME/Dokumente"
files=()
for name in "$long" "${short[@]}"; do
  printf 'Inhalt von %s\n' "$name" >"$HOME/Dokumente/$name"
  files+=("$HOME/Dokumente/$name")
done
# No favourites: their icons are other programs' pictures, which may be light.
panel_profile_layout tall ",
        \"apps\": { \"type\": \"array\", \"value\": [] },
        \"files\": { \"type\": \"array\", \"value\": $(panel_json_strings "${files[@]}") }"
panel_paint_desktop

# The panel at W x H points, centred at the top of the screen, in the screen's pixels.
expect_panel() { # W H SECONDS WHEN
  e2e_wait_for "$3" panel_is $(($1 * SCALE)) $(($2 * SCALE)) "$SCREEN_W" ||
    panel_fail "$4: expected the panel at $(($1 * SCALE))x$(($2 * SCALE)) at the top centre, it is [$(panel_geometry || echo not mapped)]"
}

xdotool mousemove 400 1400
e2e_start_kestrum
expect_panel 160 24 10 "collapsed after start"
e2e_wait_for 10 atspi_app >/dev/null || panel_fail "kestrum is not on the accessibility bus"
xdotool mousemove $((SCREEN_W / 2)) 10
expect_panel 520 556 5 "hover"
atspi_press "page tab" Ablage || panel_fail "the tab Ablage could not be pressed"
atspi_wait label "Kurz hier ablegen." 5 || panel_fail "the shelf did not show: $(atspi_names label)"
atspi_wait label "$long" 5 || panel_fail "the shelf shows no row of the long name: $(atspi_names label)"

# The screen once two screenshots in a row agree (the page has drawn its frame).
full="$E2E_ROOT/full.png"
shot_settled() {
  local last="$E2E_ROOT/last.rgb" now="$E2E_ROOT/now.rgb"
  rm -f "$last"
  local deadline=$((SECONDS + 5))
  while :; do
    panel_screenshot "$full" || panel_fail "no screenshot"
    convert "$full" -depth 8 "rgb:$now"
    [ -f "$last" ] && cmp -s "$now" "$last" && return 0
    [ $SECONDS -ge $deadline ] && return 0
    mv "$now" "$last"
  done
}
shot_settled
read -r px py pw ph <<<"$PANEL_X $PANEL_Y $PANEL_W $PANEL_H"
convert "$full" -crop "${pw}x$ph+$px+$py" +repage "$PANEL_ARTIFACTS/tall-shelf.png"

# The extents AT-SPI gives are in points: "X,Y,W,H" in the screen's pixels of the first showing
# element of role $1 named $2 whose top is $3 (any when not given).
pixels_of() {
  atspi_tree | awk -F'\t' -v role="$1" -v name="$2" -v top="${3:-}" -v s="$SCALE" '
    { r = $1; sub(/^ +/, "", r); split($4, e, " ") }
    r == role && $2 == name && (top == "" || e[2] == top) { printf "%d,%d,%d,%d\n", e[1] * s, e[2] * s, e[3] * s, e[4] * s; exit }'
}

FAULTS=()
check_row() { # NAME EXPECT
  local label symbol found status=0
  label=$(pixels_of label "$1")
  [ -n "$label" ] || panel_fail "no label [$1]: $(atspi_tree)"
  # The folder button of the same row stands at the label's top.
  symbol=$(pixels_of "push button" "Im Ordner zeigen" "$(atspi_tree | awk -F'\t' -v name="$1" '
    { r = $1; sub(/^ +/, "", r) } r == "label" && $2 == name { split($4, e, " "); print e[2]; exit }')")
  [ -n "$symbol" ] || panel_fail "no folder button in the row of [$1]: $(atspi_tree)"
  found=$(python3 "$here/lib/name_end.py" "$full" --name "$label" --symbol "$symbol" --expect "$2" \
    --spacing $((8 * SCALE))) || status=$?
  case $status in
  0) echo "look hidpi: [$1] $found" ;;
  1) FAULTS+=("[$1] should end in $([ "$2" = ellipsis ] && echo "…" || echo "its own last letter"): it $found") ;;
  *) panel_fail "the row of [$1] could not be read from the screenshot" ;;
  esac
}
check_row "$long" ellipsis
for name in "${short[@]}"; do
  check_row "$name" whole
done

# The files' icons are pictures of their types, white documents among them.
known=()
mapfile -t known < <(atspi_tree | awk -F'\t' -v s="$SCALE" -v ox="$px" -v oy="$py" '
  { r = $1; sub(/^ +/, "", r) }
  r == "image" { split($4, e, " "); if (e[3] == 25) printf "--known=%d,%d,%d,%d\n", e[1] * s - ox, e[2] * s - oy, e[3] * s, e[4] * s }')
[ ${#known[@]} -eq 4 ] || panel_fail "expected the icons of four files, found ${#known[@]}: $(atspi_tree)"
status=0
found=$(python3 "$here/lib/light_areas.py" "$PANEL_ARTIFACTS/tall-shelf.png" "${known[@]}") || status=$?
case $status in
0) ;;
1) FAULTS+=("light areas at $(echo "$found" | paste -sd';' - | sed 's/;/; /g')") ;;
*) panel_fail "the scan could not read the screenshot" ;;
esac

panel_stop
cp "$E2E_ROOT/kestrum.log" "$PANEL_ARTIFACTS/kestrum.log" 2>/dev/null || true
if [ ${#FAULTS[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${FAULTS[@]}" >&2
  e2e_fail "${#FAULTS[@]} faults on the shelf at scale $SCALE (see $PANEL_ARTIFACTS/tall-shelf.png)"
fi
echo "look hidpi: ok, the long name ends in … before the folder symbol and the short names show whole at scale $SCALE"
