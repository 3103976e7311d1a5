#!/usr/bin/env bash
# What the running program costs a machine: the time from exec to the collapsed panel being mapped
# (median of several starts), its resident memory after start, and the CPU it uses over a stretch
# with the pointer at rest. All on Xvfb, with a throw-away profile whose onboarding is done.
# Exit status 1 when a goal is missed or a measurement fails.
#
#   bench/idle.sh PATH/TO/kestrum [idle seconds, default 30] [starts, default 7]
KESTRUM=$(realpath "${1:?usage: bench/idle.sh PATH/TO/kestrum [idle seconds] [starts]}")
idle_seconds=${2:-30}
starts=${3:-7}
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/e2e/lib/common.bash"
source "$root/tests/e2e/lib/panel.bash"
for tool in Xvfb dbus-launch xdotool xwininfo xev stdbuf; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/install-deps installs it)"
done
e2e_setup
readonly goal_start_ms=300 goal_rss_kb=$((60 * 1024)) goal_cpu_permille=2 # 0.2 % of one core
readonly screen_w=1920

panel_profile_completed
xdotool mousemove 200 700

# A watcher of the root window's children, connected for the whole run (so the server never
# resets between starts); it reports every window that gets mapped.
coproc WATCH { exec stdbuf -oL xev -root -event substructure; }
E2E_PIDS+=("$WATCH_PID")
# Waits up to $1 seconds for the watcher to report a mapped window; the time it was read is in
# MAPPED_AT (microseconds since the epoch).
await_map() {
  local line deadline=$((SECONDS + $1))
  while [ $SECONDS -le $deadline ]; do
    read -r -t 1 line <&"${WATCH[0]}" || continue
    if [[ $line == MapNotify* ]]; then
      MAPPED_AT=${EPOCHREALTIME/./}
      return 0
    fi
  done
  return 1
}
# Wait until it listens: a window made and mapped by another client shows up.
for ((try = 0; ; try++)); do
  [ $try -lt 10 ] || e2e_fail "the root window watcher does not answer"
  xev -name kestrum-bench-sync -geometry 1x1+0+0 >/dev/null 2>&1 &
  sync_pid=$!
  await_map 2 && seen=1 || seen=0
  kill "$sync_pid"
  wait "$sync_pid" 2>/dev/null || true
  [ $seen = 1 ] && break
done

# Drops whatever the watcher reported so far.
drain_watch() {
  while read -r -t 0.05 line <&"${WATCH[0]}"; do :; done
}

stop_kestrum() {
  kill -TERM "$KESTRUM_PID"
  panel_await_exit "$KESTRUM_PID" 10 || e2e_fail "kestrum did not end on SIGTERM"
  [ "$PANEL_STATUS" = 0 ] || e2e_fail "kestrum ended with status $PANEL_STATUS"
}

# --- Start-up: exec to the MapNotify of the collapsed panel.
times=()
for ((run = 1; run <= starts; run++)); do
  drain_watch
  t0=${EPOCHREALTIME/./}
  e2e_start_kestrum
  await_map 10 || e2e_fail "start $run: no window was mapped within 10 s (see $E2E_ROOT/kestrum.log)"
  t1=$MAPPED_AT
  PANEL_ID=""
  e2e_wait_for 5 panel_is 160 24 "$screen_w" ||
    e2e_fail "start $run: the mapped window is not the collapsed panel [$(panel_geometry || echo not mapped)]"
  times+=($(((t1 - t0) / 1000)))
  stop_kestrum
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=${sorted[$((${#sorted[@]} / 2))]}

# --- Memory and idle CPU of one running program.
drain_watch
e2e_start_kestrum
PANEL_ID=""
e2e_wait_for 10 panel_is 160 24 "$screen_w" || e2e_fail "the collapsed panel did not appear"
sleep 3 # start-up work (services, first refreshes) is not idle time
rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$KESTRUM_PID/status")
# Open the panel once by hover and let it close: its chrome and a page are built, then dropped.
xdotool mousemove $((screen_w / 2)) 10
e2e_wait_for 5 panel_is 620 378 "$screen_w" || e2e_fail "the panel did not open on hover"
sleep 0.5
opened_rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$KESTRUM_PID/status")
xdotool mousemove 200 700
e2e_wait_for 5 panel_is 160 24 "$screen_w" || e2e_fail "the panel did not close after the pointer left"
sleep 2
closed_rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$KESTRUM_PID/status")
hwm_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$KESTRUM_PID/status")

# utime + stime of all threads, in clock ticks; and the scheduler's nanoseconds on CPU of the
# threads alive now, for a finer figure.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$KESTRUM_PID/stat"; }
cpu_ns() { cat /proc/"$KESTRUM_PID"/task/*/schedstat | awk '{ s += $1 } END { printf "%d", s }'; }
hz=$(getconf CLK_TCK)
ticks0=$(cpu_ticks) ns0=$(cpu_ns) wall0=${EPOCHREALTIME/./}
sleep "$idle_seconds"
ticks1=$(cpu_ticks) ns1=$(cpu_ns) wall1=${EPOCHREALTIME/./}
wall_us=$((wall1 - wall0))
panel_is 160 24 "$screen_w" || e2e_fail "the panel did not stay collapsed while idle"
stop_kestrum

# --- The open overview with a running focus timer: the clock, the timer text and the card
# redraw every second while the pointer rests on the panel.
deadline=$(($(date +%s) - 978307200 + 1500))
panel_profile_completed ",
        \"focus.savedDuration\": { \"type\": \"int\", \"value\": \"1500\" },
        \"focus.savedSeconds\": { \"type\": \"int\", \"value\": \"1500\" },
        \"focus.savedDeadline\": { \"type\": \"date\", \"value\": $deadline }"
drain_watch
e2e_start_kestrum
PANEL_ID=""
e2e_wait_for 10 panel_is 160 24 "$screen_w" || e2e_fail "the collapsed panel did not appear"
xdotool mousemove $((screen_w / 2)) 10
e2e_wait_for 5 panel_is 620 378 "$screen_w" || e2e_fail "the panel did not open on hover"
sleep 2
open_seconds=10
oticks0=$(cpu_ticks) owall0=${EPOCHREALTIME/./}
sleep "$open_seconds"
oticks1=$(cpu_ticks) owall1=${EPOCHREALTIME/./}
panel_is 620 378 "$screen_w" || e2e_fail "the open panel closed while the pointer rested on it"
stop_kestrum
open_wall_us=$((owall1 - owall0))

# Percent of one core with two decimals, in integer arithmetic.
percent() { # numerator denominator (same unit)
  local hundredths=$(((100 * 100 * $1 + $2 / 2) / $2))
  printf '%d.%02d' $((hundredths / 100)) $((hundredths % 100))
}
cpu_stat=$(percent $(((ticks1 - ticks0) * 1000000 / hz)) "$wall_us")
cpu_sched=$(percent $(((ns1 - ns0) / 1000)) "$wall_us")

missed=0
# Sets v to the verdict of the test in the arguments.
verdict() {
  if "$@"; then v=ok; else
    v=MISSED
    missed=1
  fi
}
le() { [ "$1" -le "$2" ]; }

echo "Kestrum on Xvfb ${screen_w}x1080, onboarding completed, pointer at rest after the panel was opened once"
verdict le "$median" "$goal_start_ms"
printf '  %-46s %6s ms  (goal <= %d ms)  %s\n' "exec to collapsed panel mapped, median" "$median" "$goal_start_ms" "$v"
printf '  %-46s %s\n' "  all $starts starts, ms" "${times[*]}"
verdict le "$rss_kb" "$goal_rss_kb"
printf '  %-46s %6s MB  (goal <= 60 MB)   %s\n' "resident memory after start (VmRSS)" "$(percent "$rss_kb" $((100 * 1024)))" "$v"
verdict le "$opened_rss_kb" "$goal_rss_kb"
printf '  %-46s %6s MB  (goal <= 60 MB)   %s\n' "  with the panel open (chrome built)" "$(percent "$opened_rss_kb" $((100 * 1024)))" "$v"
verdict le "$closed_rss_kb" "$goal_rss_kb"
printf '  %-46s %6s MB  (goal <= 60 MB)   %s\n' "  after it closed again" "$(percent "$closed_rss_kb" $((100 * 1024)))" "$v"
printf '  %-46s %6s MB\n' "  peak so far (VmHWM)" "$(percent "$hwm_kb" $((100 * 1024)))"
# 0.2 % of one core over the stretch, in clock ticks of utime + stime.
verdict le $((ticks1 - ticks0)) $((goal_cpu_permille * hz * wall_us / 1000000000))
printf '  %-46s %6s %%   (goal <= 0.20 %%)  %s\n' "CPU over ${idle_seconds} s at rest (utime+stime)" "$cpu_stat" "$v"
printf '  %-46s %6s %%\n' "  the same from the threads' scheduler time" "$cpu_sched"
# 1 % of one core with the overview open and its timer running.
verdict le $((oticks1 - oticks0)) $((10 * hz * open_wall_us / 1000000000))
printf '  %-46s %6s %%   (goal <= 1.00 %%)  %s\n' "CPU over ${open_seconds} s, overview open, timer running" \
  "$(percent $(((oticks1 - oticks0) * 1000000 / hz)) "$open_wall_us")" "$v"
exit $missed
