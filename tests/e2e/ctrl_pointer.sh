#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Ctrl held with the pointer over another client: Ctrl+click (multi-select) and Ctrl+wheel (zoom)
# are gestures of their own, so the commands page does not open after the delay; Ctrl held alone
# still opens it, in the same session.
#
#   ctrl_pointer.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: ctrl_pointer.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
e2e_setup

artifacts=$(e2e_artifacts ctrl_pointer)
rm -f "$artifacts"/kestrum.log
fail() {
  xdotool keyup ctrl 2>/dev/null || true
  cp "$E2E_ROOT/kestrum.log" "$artifacts/kestrum.log" 2>/dev/null || true
  e2e_fail "$*"
}
focused_window() { printf '0x%x' "$(xdotool getwindowfocus 2>/dev/null)"; }

xev -name kestrum-e2e-other -geometry 600x400+100+500 >/dev/null 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 5 xdotool search --onlyvisible --name '^kestrum-e2e-other$' >/dev/null || fail "the other X client did not show up"
other=$(printf '0x%x' "$(xdotool search --onlyvisible --name '^kestrum-e2e-other$' | head -n1)")
panel_profile_completed
xdotool mousemove 300 700
e2e_start_kestrum
e2e_wait_for 10 panel_is 160 24 1920 || fail "kestrum did not show its notch [$(panel_geometry || echo not mapped)]"
xdotool windowfocus "$other"
e2e_wait_for 2 test "$(focused_window)" = "$other" || fail "could not focus the other client"

# Ctrl alone: the commands page opens after the 0.8 s delay, and closes with the release.
xdotool keydown ctrl
panel_wait_ms 3000 panel_is 620 466 1920 || fail "holding Ctrl alone did not open the commands page [$(panel_geometry)]"
xdotool keyup ctrl
e2e_wait_for 3 panel_is 160 24 1920 || fail "releasing Ctrl did not close the commands page [$(panel_geometry)]"
e2e_wait_for 2 test "$(focused_window)" = "$other" || fail "the keyboard did not go back to the other client"
echo "ctrl pointer: Ctrl alone opened the commands page; releasing closed it"

# Ctrl with a click or a wheel step (buttons 4 and 5) while armed: still closed at twice the delay.
for button in 1 4 5; do
  xdotool keydown ctrl
  xdotool click "$button"
  pressed=$(panel_now_ms)
  while [ $(($(panel_now_ms) - pressed)) -lt 1600 ]; do
    panel_is 160 24 1920 || fail "Ctrl with button $button: the panel opened [$(panel_geometry)]"
    sleep 0.1
  done
  xdotool keyup ctrl
  panel_is 160 24 1920 || fail "Ctrl with button $button: the panel is [$(panel_geometry)] after the release"
  echo "ctrl pointer: Ctrl with button $button left the panel closed"
done

kill -TERM "$KESTRUM_PID"
panel_await_exit "$KESTRUM_PID" 10 || fail "kestrum still runs 10 s after SIGTERM"
echo "ctrl pointer: ok"
