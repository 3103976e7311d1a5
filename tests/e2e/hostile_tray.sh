#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tray icons of a program that sets traps in the files Kestrum reads to name it. The program runs
# with a root of its own (a private mount namespace, as a sandbox has), whose .flatpak-info is a
# FIFO that no one writes: the tray is still scanned, the icon is listed under the application
# its launcher named, and SIGTERM ends Kestrum. Then a second one's .flatpak-info leads into a
# file system whose reads never answer, so the scan's worker is stuck in a read for good: SIGTERM,
# SIGINT and the end of the display (a logout) still end Kestrum, within its quit budget.
#
#   hostile_tray.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: hostile_tray.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup

PANEL_ARTIFACTS=$(e2e_artifacts hostile_tray)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
tray="$(dirname "$KESTRUM")/tests/fake_tray"
[ -x "$tray" ] || e2e_fail "no fake tray at $tray (build the fake_tray target)"
stuck_fs="$(dirname "$KESTRUM")/tests/stuck_fs"
[ -x "$stuck_fs" ] || e2e_fail "no stuck file system at $stuck_fs (build the stuck_fs target)"
command -v unshare >/dev/null || e2e_fail "unshare is missing (util-linux)"

apps="$XDG_DATA_HOME/applications"
mkdir -p "$apps"
printf '[Desktop Entry]\nType=Application\nName=Boxed\nExec=true\n' >"$apps/org.example.Boxed.desktop"

# Runs the command in the remaining arguments with the folder $1 as its root, in a mount namespace
# of its own where the top-level folders of / are bound into $1 beside what the caller put there.
# It takes the place of the shell, so run it in the background (its pid is then the program's).
jailed() {
  local root=$1
  shift
  exec unshare --map-root-user --mount sh -c '
    root=$1
    shift
    for entry in /*; do
      name=${entry#/}
      if [ -L "$entry" ]; then
        ln -sfn "$(readlink "$entry")" "$root/$name"
      elif [ -d "$entry" ]; then
        mkdir -p "$root/$name" && mount --rbind "$entry" "$root/$name" || exit 1
      fi
    done
    exec chroot "$root" "$@"
  ' sh "$root" "$@"
}

# --- A FIFO as the sandbox file.
jail="$E2E_ROOT/jail"
mkdir -p "$jail"
mkfifo "$jail/.flatpak-info"
GIO_LAUNCHED_DESKTOP_FILE="$apps/org.example.Boxed.desktop" jailed "$jail" "$tray" --log "$E2E_ROOT/boxed.log" \
  --watcher --item activate:boxed-status:Boxed >"$E2E_ROOT/tray.log" 2>&1 &
TRAY_PID=$!
E2E_PIDS+=($TRAY_PID)
e2e_wait_for 10 grep -qs ready "$E2E_ROOT/boxed.log" || e2e_fail "the jailed tray did not come up: $(cat "$E2E_ROOT/tray.log")"
[ -p "/proc/$TRAY_PID/root/.flatpak-info" ] || e2e_fail "the tray's root holds no FIFO"

panel_profile_layout balanced ',
        "menuApps.enabled": { "type": "bool", "value": true }'
panel_start
panel_open_settings_section Menüleiste
listed=yes
atspi_wait "check box" "Boxed" 10 || listed=no
panel_shot settings-block 620 466

kill -TERM "$KESTRUM_PID"
started=$(panel_now_ms)
panel_await_exit "$KESTRUM_PID" 10 || panel_fail "kestrum still runs 10 s after SIGTERM (the tray scan was listed: $listed)"
echo "hostile_tray: SIGTERM ended kestrum after $(($(panel_now_ms) - started)) ms with status $PANEL_STATUS"
[ "$PANEL_STATUS" = 0 ] || panel_fail "kestrum ended with status $PANEL_STATUS after SIGTERM"
[ "$listed" = yes ] || panel_fail "the tray behind a FIFO was not listed: $(atspi_names "check box")"
echo "hostile_tray: a tray owner whose root holds a FIFO is listed as its application"


# --- A worker stuck in a read that never returns. The file system is mounted here; the second
# tray's sandbox file is a link into it that resolves inside its root.
mkdir -p "$E2E_ROOT/stuck"
"$stuck_fs" "$E2E_ROOT/stuck.log" "$E2E_ROOT/stuck" >"$E2E_ROOT/stuck_fs.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 10 grep -qs ready "$E2E_ROOT/stuck.log" || e2e_fail "the stuck file system did not come up: $(cat "$E2E_ROOT/stuck_fs.log")"
jail2="$E2E_ROOT/jail2"
mkdir -p "$jail2"
ln -s "${E2E_ROOT#/}/stuck/info" "$jail2/.flatpak-info"
jailed "$jail2" "$tray" --log "$E2E_ROOT/stuck_tray.log" --item activate:stuck-status:Stuck >>"$E2E_ROOT/tray.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 10 grep -qs ready "$E2E_ROOT/stuck_tray.log" || e2e_fail "the second jailed tray did not come up"

reads() { grep -c '^read$' "$E2E_ROOT/stuck.log" || true; }
# Starts kestrum, waits until its scan is stuck in the file system, sends the signal $2 to kestrum
# (or with "display" as $3, to the X server) and checks that kestrum ended.
quit_while_stuck() {
  local what=$1 signal=$2 target=${3:-kestrum} before started
  before=$(reads)
  : >"$E2E_ROOT/kestrum.log"
  e2e_start_kestrum
  more_reads() { [ "$(reads)" -gt "$before" ]; }
  e2e_wait_for 20 more_reads || panel_fail "$what: the scan never reached the stuck file"
  if [ "$target" = display ]; then
    kill "-$signal" "${E2E_PIDS[0]}"
  else
    kill "-$signal" "$KESTRUM_PID"
  fi
  started=$(panel_now_ms)
  panel_await_exit "$KESTRUM_PID" 10 || panel_fail "$what: kestrum still runs 10 s later, with a worker stuck"
  echo "hostile_tray: $what ended kestrum after $(($(panel_now_ms) - started)) ms with status $PANEL_STATUS"
}

quit_while_stuck SIGTERM TERM
[ "$PANEL_STATUS" = 0 ] || panel_fail "SIGTERM: status $PANEL_STATUS"
grep -q 'a worker is stuck' "$E2E_ROOT/kestrum.log" || panel_fail "SIGTERM: the stuck worker is not in the log"
quit_while_stuck SIGINT INT
[ "$PANEL_STATUS" = 0 ] || panel_fail "SIGINT: status $PANEL_STATUS"
# At a logout the display goes away under every client (last: it takes the display along).
quit_while_stuck "the end of the display" TERM display

cp "$E2E_ROOT/kestrum.log" "$PANEL_ARTIFACTS/kestrum.log" 2>/dev/null || true
echo "hostile_tray: ok (screenshots in $PANEL_ARTIFACTS)"
