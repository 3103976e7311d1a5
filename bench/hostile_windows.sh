#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The running program beside another client that is busy or hostile with its windows, on Xvfb:
# how soon hover opens the panel (median of several trials) at rest, beside 300 small windows
# mapped and unmapped without pause far from the notch, and beside a window over the notch's
# right end that raises itself whenever anything restacks (a raise war); and in that war, the
# program's CPU (share of one core) and the lines it writes to its log, against a stretch at
# rest. Goals: hover beside the churn within 3 times hover at rest and at most 1 s; in the war
# under 10 % of a core and at most a handful of log lines. Exit status 1 when a goal is missed.
#
#   bench/hostile_windows.sh PATH/TO/kestrum [seconds of each stretch, default 20]
KESTRUM=$(realpath "${1:?usage: bench/hostile_windows.sh PATH/TO/kestrum [seconds]}")
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
CROWD="$(dirname "$KESTRUM")/tests/window_crowd"
source "$root/tests/e2e/lib/common.bash"
source "$root/tests/e2e/lib/panel.bash"
source "$root/tests/e2e/lib/crowd.bash"
[ -x "$CROWD" ] || e2e_fail "no window_crowd at $CROWD (build the window_crowd target)"
e2e_setup
readonly trials=7 screen_w=1920 goal_ratio=3 goal_hover_ms=1000 goal_cpu_percent=10 goal_log_lines=10
readonly ticks_per_second=$(getconf CLK_TCK)

panel_profile_layout balanced

# Median of the milliseconds from the pointer's arrival on the notch at x = $1 to the open panel.
hover_median() {
  local times=() t0 trial
  for ((trial = 1; trial <= trials; trial++)); do
    xdotool mousemove 200 700
    e2e_wait_for 10 panel_is 160 24 "$screen_w" || e2e_fail "hover trial $trial: the panel did not close"
    sleep 0.5
    t0=$(panel_now_ms)
    xdotool mousemove "$1" 10
    until panel_is 620 378 "$screen_w"; do
      [ $(($(panel_now_ms) - t0)) -lt 20000 ] || e2e_fail "hover trial $trial: the panel did not open within 20 s"
    done
    times+=($(($(panel_now_ms) - t0)))
  done
  xdotool mousemove 200 700
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$((trials / 2 + 1))p"
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$KESTRUM_PID/stat"; }
log_lines() { wc -l <"$E2E_ROOT/kestrum.log"; }
# CPU ticks and log lines of a stretch of $seconds with the panel closed and the pointer away.
stretch() {
  local t0 l0
  t0=$(cpu_ticks) l0=$(log_lines)
  sleep "$seconds"
  STRETCH_TICKS=$(($(cpu_ticks) - t0)) STRETCH_LINES=$(($(log_lines) - l0))
}
start_crowd() { crowd_start "$@" || e2e_fail "window_crowd $* did not come up"; }
stop_crowd() { crowd_stop || e2e_fail "window_crowd did not end on SIGTERM, or did not say how often it raised itself"; }

xdotool mousemove 200 700
e2e_start_kestrum
e2e_wait_for 10 panel_is 160 24 "$screen_w" || e2e_fail "the collapsed panel did not appear"
sleep 2

quiet_ms=$(hover_median 900)
stretch
quiet_ticks=$STRETCH_TICKS quiet_lines=$STRETCH_LINES

start_crowd churn 300
churn_ms=$(hover_median 900)
stop_crowd

# The war starts as soon as the window is up; the stretch covers it from there.
start_crowd war 1000 0 400 120
stretch
war_ticks=$STRETCH_TICKS war_lines=$STRETCH_LINES
war_ms=$(hover_median 900)
stop_crowd
war_raises=$CROWD_RAISES
kill -TERM "$KESTRUM_PID"
panel_await_exit "$KESTRUM_PID" 10 || e2e_fail "kestrum did not end on SIGTERM"

status=0
percent() { awk -v t="$1" -v s="$seconds" -v hz="$ticks_per_second" 'BEGIN { printf "%.1f", 100 * t / hz / s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f x", a / b; else printf "rest took no measurable time:" }'; }
printf 'hover to open, median of %d: %d ms at rest; beside 300 churning windows %d ms (%s rest; goal: at most %d x and %d ms)\n' \
  "$trials" "$quiet_ms" "$churn_ms" "$(ratio "$churn_ms" "$quiet_ms")" "$goal_ratio" "$goal_hover_ms"
if [ "$churn_ms" -gt $((goal_ratio * quiet_ms)) ] || [ "$churn_ms" -gt "$goal_hover_ms" ]; then
  echo "  MISSED"
  status=1
fi
printf 'hover to open beside a raise war: %d ms (%s rest)\n' "$war_ms" "$(ratio "$war_ms" "$quiet_ms")"
printf 'CPU over %d s: %s %% of a core at rest, %s %% in a raise war (%d and %d clock ticks; goal: under %d %%)\n' \
  "$seconds" "$(percent "$quiet_ticks")" "$(percent "$war_ticks")" "$quiet_ticks" "$war_ticks" "$goal_cpu_percent"
[ "$((war_ticks * 100))" -lt $((goal_cpu_percent * ticks_per_second * seconds)) ] || { echo "  MISSED"; status=1; }
printf 'log lines over %d s: %d at rest, %d in a raise war (goal: at most %d); the other window raised itself %s times\n' \
  "$seconds" "$quiet_lines" "$war_lines" "$goal_log_lines" "${war_raises:-?}"
[ "$war_lines" -le "$goal_log_lines" ] || { echo "  MISSED"; status=1; }
exit $status
