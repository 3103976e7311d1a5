#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Kestrum's panel as a screen reader finds it on the accessibility bus: the application and its
# panel window, the collapsed notch's named target, the open panel's elements inside the window,
# and the target coming back when the panel collapses again.
#
#   atspi.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: atspi.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup

screen_w=1920
notch="Kestrum öffnen"
tree="$E2E_ROOT/tree.txt"

fail() {
  if [ -s "$tree" ]; then
    echo "--- last tree" >&2
    cat "$tree" >&2
  fi
  if [ -s "$E2E_ROOT/kestrum.log" ]; then
    echo "--- kestrum.log (last lines)" >&2
    tail -n 20 "$E2E_ROOT/kestrum.log" >&2
  fi
  e2e_fail "$*"
}

# Dumps the tree into $tree and succeeds when it holds the panel window "Kestrum" at the X
# geometry W x H + X + Y, at least one element inside it, and nothing outside it. A dump taken
# while a page is being rebuilt may miss elements, but the tool must never break.
tree_fits() { # W H X Y
  local status=0
  atspi_tree >"$tree" 2>"$E2E_ROOT/tree.err" || status=$?
  [ "$status" -le 1 ] || fail "atspi_tree ended with status $status: $(cat "$E2E_ROOT/tree.err")"
  [ "$status" = 0 ] || return 1
  awk -F'\t' -v w="$1" -v h="$2" -v x="$3" -v y="$4" '
    $1 !~ /^ / { windows++; if ($2 == "Kestrum" && $4 == x " " y " " w " " h) panel = 1; next }
    {
      inner++
      split($4, e, " ")
      if ($4 !~ /^-?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+$/ || e[1] < x || e[2] < y || e[1] + e[3] > x + w || e[2] + e[4] > y + h)
        outside++
    }
    END { exit !(windows == 1 && panel && inner > 0 && !outside) }' "$tree"
}
expect_tree() { # W H what
  local x=$(((screen_w - $1) / 2))
  e2e_wait_for 20 tree_fits "$1" "$2" "$x" 0 ||
    fail "$3: the tree does not show the panel window at $1x$2+$x+0 with its elements inside"
}

xdotool mousemove 100 500
panel_profile_completed
e2e_start_kestrum
e2e_wait_for 15 panel_is 160 24 "$screen_w" || fail "the collapsed panel did not show; it is [$(panel_geometry)]"

# The application, by name and by the pid of the process that was started.
atspi_wait filler "$notch" 20 || fail "the notch target '$notch' did not appear on the bus"
app=$(atspi_app) || fail "no application Kestrum on the bus"
[ "$app" = "Kestrum	$KESTRUM_PID" ] || fail "the application on the bus is [$app], expected Kestrum of pid $KESTRUM_PID"
echo "atspi: the application Kestrum (pid $KESTRUM_PID) is on the accessibility bus"

# Collapsed: the panel window and the notch's named target inside it, showing and enabled.
expect_tree 160 24 "collapsed"
grep -q "^  *filler	$notch	showing,enabled" "$tree" || fail "collapsed: the tree has no showing, enabled filler '$notch'"
text=$(atspi_text filler 'Kestrum ?*') || fail "atspi_text found no filler 'Kestrum ?*'"
[ "$text" = "$notch" ] || fail "atspi_text printed [$text], expected [$notch]"
atspi_names filler | grep -qx "$notch" || fail "atspi_names filler does not list '$notch'"
status=0
atspi_find filler "Kestrum schließen" || status=$?
[ "$status" = 1 ] || fail "atspi_find of a filler that does not exist ended with $status, expected 1"
# The target is a plain widget without an action: a press must say so instead of passing.
status=0
atspi_press filler "$notch" 2>"$E2E_ROOT/press.err" || status=$?
{ [ "$status" = 1 ] && grep -q "has no action" "$E2E_ROOT/press.err"; } ||
  fail "atspi_press on an element without an action ended with $status: $(cat "$E2E_ROOT/press.err")"
echo "atspi: collapsed, the panel window holds the filler '$notch'"

# Hover opens the home page; the tree follows the page rebuilt under it.
xdotool mousemove 960 10
expect_tree 620 378 "open"
atspi_wait_gone filler "$notch" 10 || fail "open: the notch target is still showing"
lines=$(wc -l <"$tree")
echo "atspi: open, the tree lists $lines elements inside the 620x378 panel"

# Away again: the panel collapses and the target comes back.
xdotool mousemove 100 500
atspi_wait filler "$notch" 20 || fail "collapsing: the notch target did not come back"
expect_tree 160 24 "collapsed again"
echo "atspi: ok"
