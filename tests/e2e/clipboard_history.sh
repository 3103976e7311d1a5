#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copies made in other X11 clients land in the history database; secret copies do not; a kill in
# the middle of a burst of copies leaves a sound database with every clip saved before it.
KESTRUM=$(realpath "$1")
source "$(dirname "$0")/lib/common.bash"
e2e_setup

db="$XDG_DATA_HOME/Kestrum/clipboard.sqlite"
owner_tool="$(dirname "$KESTRUM")/tests/clipboard_owner"

count_rows() { sqlite3 -cmd '.timeout 5000' "$db" 'SELECT count(*) FROM clips' 2>/dev/null || echo 0; }
has_text() { [ "$(sqlite3 -cmd '.timeout 5000' "$db" "SELECT count(*) FROM clips WHERE text = '$1'" 2>/dev/null)" = 1 ]; }
copy() { printf '%s' "$1" | xclip -selection clipboard; }

e2e_start_kestrum
e2e_wait_for 10 test -f "$db" || e2e_fail "the history database was not created"

# Case 1: three copies, the middle one marked secret by a password manager.
copy "Erster Text"
e2e_wait_for 5 has_text "Erster Text" || e2e_fail "the first copy was not recorded"
printf 'Geheimes Passwort' >"$E2E_ROOT/secret.txt"
"$owner_tool" --hint secret "$E2E_ROOT/secret.txt" &
secret_pid=$!
E2E_PIDS+=("$secret_pid")
sleep 2.5 # two heartbeats with the secret copy on the clipboard
copy "Dritter Text"
e2e_wait_for 5 has_text "Dritter Text" || e2e_fail "the third copy was not recorded"
rows=$(sqlite3 -cmd '.timeout 5000' "$db" 'SELECT text FROM clips ORDER BY date DESC, rowid DESC')
expected=$'Dritter Text\nErster Text'
[ "$rows" = "$expected" ] || e2e_fail "history holds [$rows], expected [$expected]"

# Case 2: SIGKILL in the middle of a burst of 200 copies.
for i in $(seq 1 200); do
  printf 'Burst %03d' "$i" | xclip -selection clipboard
  sleep 0.03
  if [ "$i" = 150 ]; then
    before=$(sqlite3 -cmd '.timeout 5000' "$db" "SELECT text FROM clips WHERE text LIKE 'Burst %' ORDER BY text")
    kill -KILL "$KESTRUM_PID"
  fi
done
wait "$KESTRUM_PID" 2>/dev/null || true
[ -n "$before" ] || e2e_fail "no copy of the burst was recorded before the kill"
[ "$(sqlite3 -cmd '.timeout 5000' "$db" 'PRAGMA integrity_check')" = ok ] || e2e_fail "the database is damaged after the kill"
after=$(sqlite3 -cmd '.timeout 5000' "$db" "SELECT text FROM clips WHERE text LIKE 'Burst %' ORDER BY text")
missing=$(comm -23 <(echo "$before") <(echo "$after"))
[ -z "$missing" ] || e2e_fail "clips saved before the kill are gone: $missing"
echo "clipboard history: ok ($(count_rows) rows)"
