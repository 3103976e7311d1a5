# SPDX-License-Identifier: GPL-3.0-or-later
# Starting and stopping a window manager on the test's display; source it after
# tests/e2e/lib/common.bash. WM_PID is the running manager's pid, empty without one. A test that
# sources this defines fail() (its own report of a fault) before calling these.
WM_PID=""

# The window the manager names on the root as its own, if that window exists.
wm_check_window() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$id" ] && xwininfo -id "$id" >/dev/null 2>&1 && echo "$id"
}
wm_changed_from() { local now; now=$(wm_check_window) && [ "$now" != "$1" ]; }

start_wm() { # command...
  local before
  before=$(wm_check_window || true)
  "$@" >"$E2E_ROOT/wm.log" 2>&1 &
  WM_PID=$!
  E2E_PIDS+=("$WM_PID")
  e2e_wait_for 15 wm_changed_from "$before" || fail "the window manager did not start: $(tail -n 3 "$E2E_ROOT/wm.log")"
}
gone() { [ ! -e "/proc/$1" ]; }
stop_wm() {
  [ -n "$WM_PID" ] || return 0
  kill "$WM_PID"
  panel_await_exit "$WM_PID" 10 || fail "the window manager still runs 10 s after SIGTERM"
  WM_PID=""
  # xfwm4 has the session bus start its settings daemon, which writes into the scratch home as
  # it ends; it goes before the next run, and before the home is removed.
  local daemon
  daemon=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.xfce.Xfconf 2>/dev/null | awk '/uint32/ { print $2 }' || true)
  if [ -n "$daemon" ]; then
    kill "$daemon"
    e2e_wait_for 10 gone "$daemon" || fail "the settings daemon $daemon still runs 10 s after SIGTERM"
  fi
}
