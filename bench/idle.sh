#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the running program costs a machine: the time from exec to the collapsed panel being mapped
# (median of several starts), its resident memory after start, how soon hover opens the panel once
# the pointer is on the notch, and what it costs at rest with the panel closed: the wake-ups
# (context switches of all its threads) and the CPU, with media control off, with it on, and with
# a focus timer running. All on Xvfb with a private session bus and sound server, and a
# throw-away profile whose onboarding is done. Exit status 1 when a goal is missed or a
# measurement fails.
#
#   bench/idle.sh PATH/TO/kestrum [seconds of each stretch at rest, at least 60, default 120] [starts, default 7]
KESTRUM=$(realpath "${1:?usage: bench/idle.sh PATH/TO/kestrum [rest seconds] [starts]}")
idle_seconds=${2:-120}
starts=${3:-7}
# CPU is counted in whole clock ticks (0.03 % of 120 s is 3.6 of them); shorter stretches make one
# tick more or less look like a miss.
[ "$idle_seconds" -ge 60 ] || { echo "bench/idle.sh: a stretch at rest lasts at least 60 s" >&2; exit 1; }
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/e2e/lib/common.bash"
source "$root/tests/e2e/lib/panel.bash"
for tool in Xvfb dbus-launch xdotool xwininfo xev stdbuf pulseaudio pactl; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing (scripts/install-deps installs it)"
done
e2e_setup
readonly goal_start_ms=300 goal_rss_kb=$((60 * 1024))
# At rest: wake-ups per second in hundredths, CPU in ten-thousandths of one core (0.03 %).
readonly goal_wakeups_centi=150 goal_rest_cpu=3
# From the pointer's arrival on the notch to the panel's first change of size: a poll (1/30 s)
# and the opening itself.
readonly goal_hover_ms=100
readonly screen_w=1920

# A desktop's sound server, on the socket libpulse looks for first.
mkdir -p "$XDG_RUNTIME_DIR/pulse"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-target=stderr \
  --log-level=error -L "module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse/native auth-anonymous=1" \
  -L "module-null-source source_name=mic description=Mikrofon" 2>>"$E2E_ROOT/pulse.log" &
E2E_PIDS+=($!)
e2e_wait_for 20 pactl info >/dev/null 2>&1 || e2e_fail "the sound server did not start (see $E2E_ROOT/pulse.log)"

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

# --- What one resting stretch costs: context switches of every thread and CPU of the process.

# "tid switches name" of every thread alive now; switches are voluntary plus involuntary ones.
thread_switches() {
  local task
  for task in /proc/"$KESTRUM_PID"/task/*; do
    awk -v tid="${task##*/}" -v name="$(cat "$task/comm" 2>/dev/null)" \
      '/^(nonvoluntary|voluntary)_ctxt_switches:/ { s += $2 } END { print tid, s, name }' "$task/status" 2>/dev/null
  done
}
# utime + stime of all threads, ended ones included, in clock ticks; and the scheduler's
# nanoseconds on CPU of each thread alive now ("tid ns"), for a finer figure.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$KESTRUM_PID/stat"; }
cpu_ns() {
  local task
  for task in /proc/"$KESTRUM_PID"/task/*; do
    awk -v tid="${task##*/}" '{ print tid, $1 }' "$task/schedstat" 2>/dev/null
  done
}
# The nanoseconds on CPU between two cpu_ns listings of the threads alive at the end (threads
# that started meanwhile count whole).
ns_between() { awk 'NR == FNR { was[$1] = $2; next } { s += $2 - ($1 in was ? was[$1] : 0) } END { printf "%d", s }' <(echo "$1") <(echo "$2"); }
hz=$(getconf CLK_TCK)

# Measures $1 seconds with the panel closed and the pointer at rest. Sets REST_SWITCHES (all
# threads), REST_THREADS (switches per thread, busiest first), REST_ENDED (how many threads of
# which name ended meanwhile; their switches are lost), REST_TICKS, REST_NS and REST_WALL_US.
rest_stretch() {
  local before after ticks0 ns0 wall0
  before=$(thread_switches) ticks0=$(cpu_ticks) ns0=$(cpu_ns) wall0=${EPOCHREALTIME/./}
  sleep "$1"
  after=$(thread_switches) REST_TICKS=$(($(cpu_ticks) - ticks0)) REST_NS=$(ns_between "$ns0" "$(cpu_ns)")
  REST_WALL_US=$((${EPOCHREALTIME/./} - wall0))
  panel_is 160 24 "$screen_w" || e2e_fail "the panel did not stay collapsed at rest"
  local counts
  # The total first, then "switches name" per thread; a thread that started meanwhile counts whole.
  counts=$(awk 'NR == FNR { was[$1] = $2; next }
    { d = $2 - ($1 in was ? was[$1] : 0); total += d; $1 = ""; $2 = ""; sub(/^ +/, ""); line[n++] = d " " $0 }
    END { print total; for (i = 0; i < n; i++) print line[i] }' <(echo "$before") <(echo "$after"))
  REST_SWITCHES=$(head -n1 <<<"$counts")
  REST_THREADS=$(tail -n +2 <<<"$counts" | sort -rn | awk '$1 > 0 { printf "%s%s %d", sep, $2, $1; sep = ", " }')
  REST_ENDED=$(awk 'NR == FNR { alive[$1] = 1; next } !($1 in alive) { $1 = ""; $2 = ""; sub(/^ +/, ""); n[$0]++ }
    END { for (name in n) { printf "%s%d %s", sep, n[name], name; sep = ", " } }' <(echo "$after") <(echo "$before"))
}

# --- Memory, hover and rest with media control off.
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

# Hover: the pointer rests away from the notch long enough for any slowed or stopped poll, then
# arrives on it. A warp (as a window manager or `xdotool mousemove` moves it) lands on the notch
# itself; a motion (as a mouse moves it, through the input devices) ends on the activation strip
# just below it. The time runs to the panel's first ConfigureNotify with another size.
exec {panel_events}< <(exec stdbuf -oL xev -id "$PANEL_ID" -event structure)
panel_watch_pid=$!
E2E_PIDS+=("$panel_watch_pid")
sleep 0.5
# Sets OPENED_AT (microseconds since the epoch) when the panel changes size within $1 seconds.
await_resize() {
  local line deadline=$((SECONDS + $1)) configure=0
  while [ $SECONDS -le $deadline ]; do
    read -r -t 1 line <&"$panel_events" || continue
    if [[ $line == ConfigureNotify* ]]; then
      configure=1
    elif [ $configure = 1 ]; then
      configure=0
      if [[ $line =~ width\ ([0-9]+),\ height\ ([0-9]+) ]] &&
        [ "${BASH_REMATCH[1]}x${BASH_REMATCH[2]}" != 160x24 ]; then
        OPENED_AT=${EPOCHREALTIME/./}
        return 0
      fi
    fi
  done
  return 1
}
hover_trials=5
warp_ms=() motion_ms=()
for ((trial = 1; trial <= hover_trials; trial++)); do
  for how in warp motion; do
    xdotool mousemove $((screen_w / 2)) 300
    sleep 1.2
    while read -r -t 0.05 line <&"$panel_events"; do :; done
    t0=${EPOCHREALTIME/./}
    if [ $how = warp ]; then
      xdotool mousemove $((screen_w / 2)) 10
    else
      xdotool mousemove_relative -- 0 -273
    fi
    await_resize 5 || e2e_fail "hover trial $trial ($how): the panel did not open"
    if [ $how = warp ]; then
      warp_ms+=($(((OPENED_AT - t0) / 1000)))
    else
      motion_ms+=($(((OPENED_AT - t0) / 1000)))
    fi
    xdotool mousemove 200 700
    e2e_wait_for 5 panel_is 160 24 "$screen_w" || e2e_fail "hover trial $trial: the panel did not close"
  done
done
kill "$panel_watch_pid" 2>/dev/null || true
exec {panel_events}<&-
median_of() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
warp_median=$(median_of "${warp_ms[@]}")
motion_median=$(median_of "${motion_ms[@]}")

sleep 2
rest_stretch "$idle_seconds"
off=("$REST_SWITCHES" "$REST_THREADS" "$REST_ENDED" "$REST_TICKS" "$REST_NS" "$REST_WALL_US")
stop_kestrum

# --- Rest with media control on, and with a focus timer running in the closed panel.
rest_run() { # extra defaults for the profile
  panel_profile_completed "$1"
  drain_watch
  e2e_start_kestrum
  PANEL_ID=""
  e2e_wait_for 10 panel_is 160 24 "$screen_w" || e2e_fail "the collapsed panel did not appear"
  sleep 3
  rest_stretch "$idle_seconds"
  stop_kestrum
}
rest_run ",
        \"mediaEnabled\": { \"type\": \"bool\", \"value\": true }"
media=("$REST_SWITCHES" "$REST_THREADS" "$REST_ENDED" "$REST_TICKS" "$REST_NS" "$REST_WALL_US")
deadline=$(($(date +%s) - 978307200 + 3600))
rest_run ",
        \"focus.savedDuration\": { \"type\": \"int\", \"value\": \"3600\" },
        \"focus.savedSeconds\": { \"type\": \"int\", \"value\": \"3600\" },
        \"focus.savedDeadline\": { \"type\": \"date\", \"value\": $deadline }"
timer=("$REST_SWITCHES" "$REST_THREADS" "$REST_ENDED" "$REST_TICKS" "$REST_NS" "$REST_WALL_US")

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
# The same with three decimals.
percent3() {
  local thousandths=$(((1000 * 100 * $1 + $2 / 2) / $2))
  printf '%d.%03d' $((thousandths / 1000)) $((thousandths % 1000))
}
missed=0
# Sets v to the verdict of the test in the arguments.
verdict() {
  if "$@"; then v=ok; else
    v=MISSED
    missed=1
  fi
}
le() { [ "$1" -le "$2" ]; }

echo "Kestrum on Xvfb ${screen_w}x1080, onboarding completed, panel closed and pointer at rest after it was opened by hover"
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
verdict le "$warp_median" "$goal_hover_ms"
printf '  %-46s %6s ms  (goal <= %d ms)  %s\n' "hover: warp onto the notch to opening, median" "$warp_median" \
  "$goal_hover_ms" "$v"
printf '  %-46s %s\n' "  all $hover_trials, ms" "${warp_ms[*]}"
verdict le "$motion_median" "$goal_hover_ms"
printf '  %-46s %6s ms  (goal <= %d ms)  %s\n' "hover: motion onto the strip to opening, median" "$motion_median" \
  "$goal_hover_ms" "$v"
printf '  %-46s %s\n' "  all $hover_trials, ms" "${motion_ms[*]}"
# Switches per second in hundredths, and CPU in ten-thousandths of a core, in integer arithmetic.
report_rest() { # label switches threads ended ticks ns wall_us
  local label=$1 switches=$2 threads=$3 ended=$4 ticks=$5 ns=$6 wall_us=$7
  local rate=$(((100 * 1000000 * switches + wall_us / 2) / wall_us))
  verdict le $((100 * 1000000 * switches)) $((goal_wakeups_centi * wall_us))
  printf '  %-46s %3d.%02d /s  (goal <= 1.50 /s)  %s\n' "wake-ups at rest, $label" $((rate / 100)) $((rate % 100)) "$v"
  printf '  %-46s %s\n' "  switches per thread over $((wall_us / 1000000)) s" "${threads:-none}"
  [ -z "$ended" ] || printf '  %-46s %s\n' "  threads that ended meanwhile (not counted)" "$ended"
  verdict le $((10000 * 1000000 * ticks)) $((goal_rest_cpu * hz * wall_us))
  printf '  %-46s %6s %%  (goal <= 0.030 %%) %s\n' "  CPU (utime+stime)" \
    "$(percent3 $((ticks * 1000000 / hz)) "$wall_us")" "$v"
  printf '  %-46s %6s %%\n' "  the same from the scheduler (threads alive)" "$(percent3 $((ns / 1000)) "$wall_us")"
}
report_rest "media control off" "${off[@]}"
report_rest "media control on" "${media[@]}"
report_rest "focus timer running" "${timer[@]}"
# 1 % of one core with the overview open and its timer running.
verdict le $((oticks1 - oticks0)) $((10 * hz * open_wall_us / 1000000000))
printf '  %-46s %6s %%   (goal <= 1.00 %%)  %s\n' "CPU over ${open_seconds} s, overview open, timer running" \
  "$(percent $(((oticks1 - oticks0) * 1000000 / hz)) "$open_wall_us")" "$v"
exit $missed
