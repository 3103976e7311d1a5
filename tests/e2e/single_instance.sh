#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One running Kestrum per session bus: a second start hands over to the first and exits 0, the
# first keeps running; SIGTERM and SIGINT end the running instance with status 0, a second quit
# signal before the teardown is done ends it at once, and the tools it starts inherit none of its
# sockets. Each phase runs on its own private session bus, all on one private Xvfb display, with
# throw-away HOME and XDG folders.
#
#   single_instance.sh PATH/TO/kestrum
set -euo pipefail

readonly app_name=org.kestrum.Kestrum
readonly tag=single_instance

say() { echo "$tag: $*"; }
fail() {
    echo "$tag: FAIL: $*" >&2
    exit 1
}

# Bounded polling: up to $1 seconds, every 0.1 s, until the command in the remaining arguments
# succeeds.
poll() {
    local tries=$(($1 * 10)) i
    shift
    for ((i = 0; i < tries; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# A child that has exited but was not reaped yet still has a /proc entry, in state Z.
running() {
    [ -r "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null
}
stopped() { ! running "$1"; }

bus_call() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / "org.freedesktop.DBus.$1" \
        "string:$app_name" 2>/dev/null
}
name_owned() { bus_call NameHasOwner | grep -q 'boolean true'; }
name_free() { ! name_owned; }
owner_pid() { bus_call GetConnectionUnixProcessID | awk '/uint32/ { print $2 }'; }

# ---------------------------------------------------------------------------------------------
# Phases, each inside its own dbus-run-session (see the bottom of the file).

pids=()
phase_cleanup() {
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}

# Starts kestrum in the background with its output in $logs/$1.{out,err}; the pid is in $started.
start_kestrum() {
    "$binary" >"$logs/$1.out" 2>"$logs/$1.err" &
    started=$!
    pids+=("$started")
}

# Waits up to $2 seconds for pid $1 to end; its exit status is in $exit_status.
await_exit() {
    poll "$2" stopped "$1" || fail "pid $1 ($3) still runs after $2 s"
    set +e
    wait "$1"
    exit_status=$?
    set -e
}

await_name() {
    local pid=$1 label=$2
    for ((i = 0; i < 100; i++)); do
        name_owned && break
        running "$pid" || fail "$label exited before it took $app_name (see $label.err)"
        sleep 0.1
    done
    name_owned || fail "$app_name has no owner 10 s after $label started"
    local owner
    owner=$(owner_pid)
    [ "$owner" = "$pid" ] || fail "$app_name is owned by pid $owner, not by $label (pid $pid)"
}

phase_second_start() {
    start_kestrum first
    local first=$started
    await_name "$first" first
    say "first instance (pid $first) owns $app_name"

    dbus-monitor --session "type='method_call',interface='$app_name',member='Activate'" \
        >"$logs/monitor.out" 2>"$logs/monitor.err" &
    pids+=("$!")
    # Becoming a monitor drops the monitor's own unique name: from then on it sees the calls.
    poll 5 grep -q 'member=NameLost' "$logs/monitor.out" || fail "dbus-monitor did not start"

    start_kestrum second
    local second=$started
    await_exit "$second" 5 "second instance"
    [ "$exit_status" -eq 0 ] || fail "second instance exited with status $exit_status, expected 0"
    [ ! -s "$logs/second.out" ] || fail "second instance printed: $(head -c 300 "$logs/second.out")"
    poll 2 grep -q 'member=Activate' "$logs/monitor.out" ||
        fail "second instance did not call Activate on the first"
    running "$first" || fail "first instance ended when the second started"
    [ "$(owner_pid)" = "$first" ] || fail "first instance lost $app_name to the second start"
    say "second start asked the first to come forward and exited 0; the first still runs"

    kill -TERM "$first"
    await_exit "$first" 5 "first instance after SIGTERM"
    [ "$exit_status" -eq 0 ] || fail "SIGTERM: first instance exited with status $exit_status, expected 0"
    poll 2 name_free || fail "$app_name still has an owner after the first instance ended"
    say "SIGTERM: exit status 0, name released"
}

phase_interrupt() {
    start_kestrum fresh
    local fresh=$started
    await_name "$fresh" fresh
    kill -INT "$fresh"
    await_exit "$fresh" 5 "fresh instance after SIGINT"
    [ "$exit_status" -eq 0 ] || fail "SIGINT: fresh instance exited with status $exit_status, expected 0"
    poll 2 name_free || fail "$app_name still has an owner after SIGINT"
    say "SIGINT: exit status 0, name released"
}

# Every socket kestrum holds is close-on-exec, so the tools it starts inherit none; the socket
# pair that carries quit signals to the event loop among them.
check_sockets_close_on_exec() {
    local pid=$1 fd flags sockets=0
    for fd in /proc/"$pid"/fd/*; do
        [[ $(readlink "$fd") == socket:* ]] || continue
        sockets=$((sockets + 1))
        flags=$(awk '$1 == "flags:" { print $2 }' "/proc/$pid/fdinfo/${fd##*/}")
        # O_CLOEXEC is 02000000 (octal).
        (((8#$flags & 8#2000000) != 0)) || fail "socket fd ${fd##*/} of kestrum is not close-on-exec (flags $flags)"
    done
    [ "$sockets" -gt 0 ] || fail "kestrum holds no socket at all (expected its X and bus connections)"
    say "all $sockets sockets of kestrum are close-on-exec"
}

is_stopped() { grep -q '^State:[[:space:]]*T' "/proc/$1/status" 2>/dev/null; }

# A second quit signal while the first one's teardown has not finished ends kestrum at once with
# 128 + its number. The process is held stopped while both signals arrive, so when it goes on the
# second comes before the event loop can have seen the first.
phase_second_signal() {
    start_kestrum signals
    local pid=$started
    await_name "$pid" signals
    check_sockets_close_on_exec "$pid"
    kill -STOP "$pid"
    poll 5 is_stopped "$pid" || fail "kestrum did not stop on SIGSTOP"
    kill -TERM "$pid"
    kill -INT "$pid"
    kill -CONT "$pid"
    await_exit "$pid" 5 "kestrum after SIGTERM and SIGINT"
    # Pending signals are delivered in either order; the second one decides the status.
    [ "$exit_status" -eq $((128 + 2)) ] || [ "$exit_status" -eq $((128 + 15)) ] ||
        fail "after two quit signals kestrum exited with status $exit_status, expected 130 or 143"
    say "second quit signal: ended at once with status $exit_status"
}

# A bus whose policy refuses the name: there is no other instance to hand over to, so this one
# has to keep running rather than quit as if it had handed over.
phase_name_refused() {
    start_kestrum refused
    local refused=$started
    if poll 3 stopped "$refused"; then
        await_exit "$refused" 1 "refused"
        fail "with $app_name refused by the bus, kestrum ended (status $exit_status) instead of running"
    fi
    name_free || fail "the bus policy should have refused $app_name"
    kill -TERM "$refused"
    await_exit "$refused" 5 "refused instance after SIGTERM"
    [ "$exit_status" -eq 0 ] || fail "refused-name instance exited with status $exit_status after SIGTERM"
    say "name refused by the bus: kept running, SIGTERM exit 0"
}

if [ "${1:-}" = --phase ]; then
    phase=$2 binary=$3 logs=$4
    trap phase_cleanup EXIT
    [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no private session bus"
    "phase_$phase"
    exit 0
fi

# ---------------------------------------------------------------------------------------------
# Set-up: a throw-away home, a private display, then one private bus per phase.

binary=$(realpath "${1:?usage: single_instance.sh PATH/TO/kestrum}")
[ -x "$binary" ] || fail "$binary is not executable"
for tool in Xvfb dbus-run-session dbus-send dbus-monitor; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrum-e2e.XXXXXX")
logs=$work/logs
mkdir -p "$logs" "$work/home" "$work/config" "$work/data" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"
xvfb_pid=
outcome=failed

cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill -TERM "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [ "$outcome" != passed ]; then
        for f in "$logs"/*.err; do
            [ -s "$f" ] && { echo "--- $(basename "$f")"; tail -n 20 "$f"; } >&2
        done
        if [ -n "${KESTRUM_E2E_ARTIFACTS:-}" ]; then
            mkdir -p "$KESTRUM_E2E_ARTIFACTS/$tag"
            cp -r "$logs"/. "$KESTRUM_E2E_ARTIFACTS/$tag/" 2>/dev/null || true
            echo "$tag: logs kept in $KESTRUM_E2E_ARTIFACTS/$tag" >&2
        fi
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
export XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

# -displayfd picks a free display number and writes it once the server accepts clients.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$logs/xvfb.err" &
xvfb_pid=$!
has_display() { [ -s "$work/display" ]; }
poll 10 has_display || fail "Xvfb gave no display number within 10 s"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
say "Xvfb on $DISPLAY"

cat >"$work/refuse-name.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <include>/usr/share/dbus-1/session.conf</include>
  <policy context="mandatory">
    <deny own="$app_name"/>
  </policy>
</busconfig>
EOF

script=$(realpath "$0")
run_phase() {
    dbus-run-session "$@" -- bash "$script" --phase "$phase" "$binary" "$logs" 2>>"$logs/dbus.err"
}
for phase in second_start interrupt second_signal; do
    run_phase || fail "phase $phase failed"
done
phase=name_refused
run_phase --config-file="$work/refuse-name.conf" || fail "phase $phase failed"

outcome=passed
say "passed"
