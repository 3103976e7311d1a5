# SPDX-License-Identifier: GPL-3.0-or-later
# Another client busy or hostile with its windows (build/tests/window_crowd, made from
# tests/e2e/tools/WindowCrowd.cpp) beside the running program. Source it after
# tests/e2e/lib/common.bash with CROWD set to the program.
#
#   crowd_start ARGS...   starts window_crowd ARGS and waits until its windows are up
#   crowd_stop            ends it; how often it raised itself goes to CROWD_RAISES
# Both fail (status 1) when window_crowd does not do as asked.

crowd_start() {
  "$CROWD" "$@" >"$E2E_ROOT/crowd.log" 2>&1 &
  CROWD_PID=$!
  E2E_PIDS+=("$CROWD_PID")
  e2e_wait_for 120 grep -q '^ready$' "$E2E_ROOT/crowd.log"
}

crowd_stop() {
  kill -TERM "$CROWD_PID"
  panel_await_exit "$CROWD_PID" 10 || return 1
  CROWD_RAISES=$(sed -n 's/^raised \([0-9]*\)$/\1/p' "$E2E_ROOT/crowd.log")
  [ -n "$CROWD_RAISES" ]
}
