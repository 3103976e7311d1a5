#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Holding Ctrl over an application with a long menu, on the running program: the menu fixture
# with 100, 1,000 and 10,000 further entries in one menu. For each size a fresh program first
# lists the menus of a fixture with 100 entries, so that what any first opening of the page with
# such rows costs is paid; then Ctrl is held over the long one. Printed: the CPU time of the main thread and of the whole
# process from the hold until the commands are listed, how long after the hold they were listed,
# and the resident memory before the hold, while the list shows and after the page closed. All
# on Xvfb with a private session and accessibility bus, no screen reader listening. Goals at
# 10,000 entries: listed within 500 ms of the hold, and the memory after the page closed within
# 2 MB of that before the hold. Exit status 1 when a goal is missed or a measurement fails.
#
#   bench/menu_commands.sh PATH/TO/kestrum [sizes, default "100 1000 10000"]
KESTRUM=$(realpath "${1:?usage: bench/menu_commands.sh PATH/TO/kestrum [sizes]}")
sizes=${2:-100 1000 10000}
root=$(cd "$(dirname "$0")/.." && pwd)
FIXTURE="$(dirname "$KESTRUM")/tests/menu_fixture"
source "$root/tests/e2e/lib/common.bash"
source "$root/tests/e2e/lib/panel.bash"
[ -x "$FIXTURE" ] || e2e_fail "no menu fixture at $FIXTURE (build the menu_fixture target)"
e2e_setup
readonly goal_listed_ms=500 goal_kept_kb=$((2 * 1024)) goal_size=10000 screen_w=1920

# The accessibility bus alone: a screen reader's listener would have every program report each
# change of its widgets, which is not what is measured here.
/usr/libexec/at-spi-bus-launcher --launch-immediately >>"$E2E_ROOT/atspi.log" 2>&1 &
E2E_PIDS+=($!)
launcher_up() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}
e2e_wait_for 10 launcher_up || e2e_fail "the accessibility bus launcher did not come up"
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null || e2e_fail "could not enable accessibility"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1

# The hold reads at once, so the time after the hold is the time after the key went down.
prefs=$(printf '{"layout":"balanced","hover":true,"openDelay":0,"closeDelay":0.5,"animate":false,"rememberPage":false,"screenMain":false,"commands":true,"commandDelay":0,"shortcut":"controlV","historyLimit":60,"focusMinutes":25,"focusSound":true}' | base64 -w0)
panel_profile_completed ",
        \"preferences.v3\": { \"type\": \"data\", \"value\": \"$prefs\" }"
export QT_LOGGING_RULES="kestrum.core.debug=true"

# Nanoseconds on a CPU: of the main thread, of all threads.
main_ns() { awk '{ print $1 }' "/proc/$KESTRUM_PID/task/$KESTRUM_PID/schedstat"; }
process_ns() { cat /proc/"$KESTRUM_PID"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$KESTRUM_PID/status"; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }
listings() { grep -c 'menu commands: .* listed' "$E2E_ROOT/kestrum.log" || true; }

# Starts the fixture with $1 further entries; its pid goes to FIXTURE_PID, its window to
# FIXTURE_WINDOW.
start_fixture() {
  "$FIXTURE" "$E2E_ROOT/markers" "$1" >>"$E2E_ROOT/fixture.log" 2>&1 &
  FIXTURE_PID=$!
  E2E_PIDS+=("$FIXTURE_PID")
  e2e_wait_for 20 xdotool search --onlyvisible --pid "$FIXTURE_PID" >/dev/null ||
    e2e_fail "the fixture with $1 entries showed no window"
  FIXTURE_WINDOW=$(xdotool search --onlyvisible --pid "$FIXTURE_PID" | head -n1)
}

# Holds Ctrl over window $1 until a listing is logged, waiting up to $3 seconds; the line goes to
# LISTED_LINE and its number of commands to LISTED. Fails unless that is $2. The key stays down.
hold_until_listed() {
  local before deadline=$((SECONDS + $3))
  xdotool windowfocus "$1"
  e2e_wait_equal 5 "$1" xdotool getwindowfocus || e2e_fail "could not focus window $1"
  before=$(listings)
  HOLD_MAIN=$(main_ns) HOLD_PROCESS=$(process_ns) HOLD_RSS=$(rss_kb)
  xdotool keydown ctrl
  until [ "$(listings)" -gt "$before" ]; do
    [ $SECONDS -lt $deadline ] || { xdotool keyup ctrl; return 1; }
    sleep 0.005
  done
  LISTED_MAIN=$(main_ns) LISTED_PROCESS=$(process_ns)
  LISTED_LINE=$(grep 'menu commands: .* listed' "$E2E_ROOT/kestrum.log" | tail -n1)
  LISTED=$(sed -E 's/.*menu commands: ([0-9]+) listed.*/\1/' <<<"$LISTED_LINE")
  [ "$LISTED" -eq "$2" ]
}

release() {
  xdotool keyup ctrl
  panel_expect 160 24 5 "after Ctrl was released"
}

status=0
LISTED_LINE="" LISTED=""
mkdir -p "$E2E_ROOT/markers"
for size in $sizes; do
  start_fixture 100
  small_pid=$FIXTURE_PID small_window=$FIXTURE_WINDOW
  start_fixture "$size"
  big_pid=$FIXTURE_PID big_window=$FIXTURE_WINDOW
  expected=$((size + 3 < 400 ? size + 3 : 400))
  xdotool mousemove 200 700
  PANEL_ID=""
  e2e_start_kestrum
  panel_expect 160 24 10 "collapsed after start"
  # The small application's menus, until its accessibility bridge has come up.
  deadline=$((SECONDS + 30))
  until hold_until_listed "$small_window" 103 10; do
    release
    [ $SECONDS -lt $deadline ] || e2e_fail "the small fixture's menus were not listed: $LISTED_LINE"
    sleep 0.5
  done
  release
  sleep 1
  if ! hold_until_listed "$big_window" "$expected" 20; then
    [ -n "${LISTED:-}" ] || { release; e2e_fail "$size entries: nothing was listed"; }
    echo "  MISSED: $LISTED commands listed instead of $expected"
    status=1
  fi
  sleep 0.3
  listed_rss=$(rss_kb)
  release
  sleep 1.5
  after_rss=$(rss_kb)
  listed_ms=$(sed -E 's/.* listed ([0-9.]+) ms .*/\1/' <<<"$LISTED_LINE")
  printf '%6d entries: %d listed %s ms after the hold; CPU until then %d ms on the main thread, %d ms in all; RSS %s MB before, %s MB listed, %s MB after the page closed\n' \
    "$size" "$LISTED" "$listed_ms" $(((LISTED_MAIN - HOLD_MAIN) / 1000000)) \
    $(((LISTED_PROCESS - HOLD_PROCESS) / 1000000)) "$(mb "$HOLD_RSS")" "$(mb "$listed_rss")" "$(mb "$after_rss")"
  if [ "$size" -eq "$goal_size" ]; then
    if [ "${listed_ms%.*}" -gt "$goal_listed_ms" ]; then
      echo "  MISSED: listed later than $goal_listed_ms ms after the hold"
      status=1
    fi
    if [ $((after_rss - HOLD_RSS)) -gt "$goal_kept_kb" ]; then
      echo "  MISSED: the closed page keeps more than $((goal_kept_kb / 1024)) MB"
      status=1
    fi
  fi
  panel_stop
  kill "$small_pid" "$big_pid"
  wait "$small_pid" "$big_pid" 2>/dev/null || true
done
exit $status
