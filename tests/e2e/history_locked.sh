#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Another program holds the history database (a real sqlite3 in a transaction, as a database
# browser or a backup tool does) while texts are copied in another client: each copy shows on
# the open history page at once, and once the lock is gone every one of them is in the database,
# newest first. A copy made under a lock just before a quit is in the database after the quit.
# The history page under the lock goes to the artifacts folder.
#
#   history_locked.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: history_locked.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

db="$XDG_DATA_HOME/Kestrum/clipboard.sqlite"
PANEL_ARTIFACTS=$(e2e_artifacts history_locked)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log

# The test's own reads may meet one of Kestrum's writes and wait that out; none of them runs while
# sqlite3 holds the file exclusively.
texts_in_db() { sqlite3 -cmd '.timeout 5000' "$db" 'SELECT text FROM clips ORDER BY date DESC, rowid DESC'; }
has_text() { [ "$(sqlite3 -cmd '.timeout 5000' "$db" "SELECT count(*) FROM clips WHERE text = '$1'" 2>/dev/null)" = 1 ]; }
# xclip stays as the owner of the selection: it must not keep the holder's pipe open.
copy() { printf '%s' "$1" | xclip -selection clipboard 5>&-; }
shows_row() { atspi_names "push button" | grep -qxF "$1"; }
# Without waiting: fails while another connection holds the file.
db_readable() { sqlite3 "$db" 'SELECT count(*) FROM clips' >/dev/null 2>&1; }

# A real sqlite3 reading its statements from a pipe holds the file from BEGIN to COMMIT. Its BEGIN
# may meet one of Kestrum's writes (which never wait) and waits that out; the line after it
# tells that it holds the file.
HOLDER_PID=""
HOLDER_LOG=""
holder_holds() { grep -qx gesperrt "$HOLDER_LOG" && ! grep -q -i error "$HOLDER_LOG"; }
hold_db() {
  local pipe="$E2E_ROOT/holder.in"
  HOLDER_LOG="$E2E_ROOT/holder-$1.log"
  rm -f "$pipe"
  mkfifo "$pipe"
  sqlite3 -cmd '.timeout 5000' "$db" <"$pipe" >"$HOLDER_LOG" 2>&1 &
  HOLDER_PID=$!
  E2E_PIDS+=("$HOLDER_PID")
  exec 5>"$pipe"
  printf "BEGIN %s;\nSELECT 'gesperrt';\n" "$1" >&5
  e2e_wait_for 10 holder_holds || panel_fail "sqlite3 did not take the lock: $(cat "$HOLDER_LOG")"
}
release_db() {
  printf 'COMMIT;\n.quit\n' >&5
  exec 5>&-
  panel_await_exit "$HOLDER_PID" 10 || panel_fail "sqlite3 did not end after COMMIT"
}

panel_profile_layout balanced
panel_start
copy "Vor der Sperre"
e2e_wait_for 10 has_text "Vor der Sperre" || panel_fail "the first copy was not recorded"

# --- Four copies while sqlite3 holds the file exclusively.
hold_db EXCLUSIVE
xdotool key super+v
panel_expect 620 466 5 "Super+V under the lock"
e2e_wait_for 10 shows_row "Vor der Sperre" || panel_fail "the history page does not show the earlier copy"
texts=("Erste Kopie unter Sperre" "Zweite Kopie unter Sperre" "Dritte Kopie unter Sperre" "Vierte Kopie unter Sperre")
for t in "${texts[@]}"; do
  copy "$t"
  e2e_wait_for 5 shows_row "$t" || panel_fail "the copy [$t] made under the lock does not show: $(atspi_names 'push button')"
done
db_readable && panel_fail "the database became readable while sqlite3 held it"
panel_shot history-under-lock 620 466
echo "history locked: four copies under an exclusive lock show on the history page at once"

release_db
expected=$(printf '%s\n' "Vierte Kopie unter Sperre" "Dritte Kopie unter Sperre" "Zweite Kopie unter Sperre" \
  "Erste Kopie unter Sperre" "Vor der Sperre")
e2e_wait_equal 10 "$expected" texts_in_db ||
  panel_fail "once the lock is gone the database holds [$(texts_in_db | paste -sd'|' -)]"
echo "history locked: once the lock is gone the four copies are in the database, newest first"

# --- A copy under a write lock, then the quit right after the lock is gone.
hold_db IMMEDIATE
copy "Kopie vor dem Beenden"
e2e_wait_for 5 shows_row "Kopie vor dem Beenden" || panel_fail "the copy under the write lock does not show"
has_text "Kopie vor dem Beenden" && panel_fail "the copy was written while sqlite3 held the file"
release_db
panel_stop
has_text "Kopie vor dem Beenden" || panel_fail "the copy made under the lock is not in the database after the quit"
[ "$(sqlite3 "$db" 'PRAGMA integrity_check')" = ok ] || panel_fail "the database is damaged"
echo "history locked: a copy made under a write lock is in the database after the quit"
