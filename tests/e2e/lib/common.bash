# SPDX-License-Identifier: GPL-3.0-or-later
# Shared set-up of the end-to-end tests: a throw-away HOME, a private Xvfb display and a private
# session bus, and clean-up of everything started. Source it, then call e2e_setup.
set -euo pipefail

E2E_PIDS=()
# Ended after the others, in order, each killed outright when it has not ended 5 s after SIGTERM
# (a compositor whose clients are gone).
E2E_LATE_PIDS=()
E2E_ROOT=""

e2e_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Commands run first at clean-up, in order (a session's bus-started services to end).
E2E_CLEANUP_HOOKS=()

e2e_cleanup() {
  local pid hook
  for hook in "${E2E_CLEANUP_HOOKS[@]}"; do
    "$hook" || true
  done
  for pid in "${E2E_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${E2E_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  local tries
  for pid in "${E2E_LATE_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || continue
    for ((tries = 0; tries < 50; tries++)); do
      [ -d "/proc/$pid" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$pid/status" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  # A GTK peer has the bus start the document portal, whose file system sits in the runtime
  # folder; it leaves with the bus, a moment later.
  local doc="${XDG_RUNTIME_DIR:-}/doc" tries=0
  while [ -n "$E2E_ROOT" ] && mountpoint -q "$doc" 2>/dev/null && [ $tries -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  mountpoint -q "$doc" 2>/dev/null && fusermount3 -u -z "$doc" 2>/dev/null || true
  [ -n "$E2E_ROOT" ] && rm -rf "$E2E_ROOT"
}

# Waits up to $1 seconds for the command in the remaining arguments to succeed.
e2e_wait_for() {
  local timeout=$1
  shift
  local deadline=$((SECONDS + timeout))
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

# Waits until a command prints the expected text; the command runs anew on every try (a
# "$(command)" argument would be read once, before the waiting starts).
e2e_wait_equal() {
  local seconds=$1 expected=$2
  shift 2
  e2e_wait_for "$seconds" e2e_prints "$expected" "$@"
}

e2e_prints() {
  local expected=$1
  shift
  [ "$("$@" 2>/dev/null)" = "$expected" ]
}

# The throw-away HOME, XDG folders and temporary folder of a run, without a display.
e2e_setup_home() {
  trap e2e_cleanup EXIT
  E2E_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/kestrum-e2e-XXXXXX")
  export HOME="$E2E_ROOT/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  export XDG_RUNTIME_DIR="$E2E_ROOT/runtime"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  # Programs that keep single-instance locks or sockets in the temporary folder (peers such as
  # KeePassXC) must not meet those of a run beside this one.
  export TMPDIR="$E2E_ROOT/tmp"
  mkdir -p "$TMPDIR"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER
  export LC_ALL=C.UTF-8
}

e2e_setup() {
  e2e_setup_home
  local fd_file="$E2E_ROOT/display"
  # E2E_SCREEN: the size of the virtual screen, for tests that lay out monitors on it.
  Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN:-1920x1080}x24" -nolisten tcp 3>"$fd_file" >"$E2E_ROOT/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_for 10 test -s "$fd_file" || e2e_fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fd_file")"

  # E2E_BUS_CONFIG: a bus configuration of the run's own (peers that join as another user).
  if [ -n "${E2E_BUS_CONFIG:-}" ]; then
    eval "$(dbus-launch --sh-syntax --config-file="$E2E_BUS_CONFIG")"
  else
    eval "$(dbus-launch --sh-syntax)"
  fi
  export DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
}

# Succeeds when some client owns the X selection $1 (a tray's _NET_SYSTEM_TRAY_S0, a compositing
# manager's _NET_WM_CM_S0).
e2e_selection_owned() {
  python3 -c '
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XGetSelectionOwner.restype = ctypes.c_ulong
d = ctypes.c_void_p(x.XOpenDisplay(None))
sys.exit(0 if x.XGetSelectionOwner(d, ctypes.c_ulong(x.XInternAtom(d, sys.argv[1].encode(), 0))) else 1)' "$1"
}

# Artifacts (screenshots) that outlive the run.
e2e_artifacts() {
  local dir="${KESTRUM_E2E_ARTIFACTS:-$E2E_ROOT/artifacts}/$1"
  mkdir -p "$dir"
  echo "$dir"
}

# Starts kestrum in the background; its pid goes to KESTRUM_PID.
e2e_start_kestrum() {
  "$KESTRUM" >>"$E2E_ROOT/kestrum.log" 2>&1 &
  KESTRUM_PID=$!
  E2E_PIDS+=("$KESTRUM_PID")
}
