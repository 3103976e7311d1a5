# SPDX-License-Identifier: GPL-3.0-or-later
# A desktop of the test's own for the page tests: applications, default applications and a file
# index, so that finding and opening are proved without the machine's programs. Source it after
# tests/e2e/lib/common.bash; call fixture_desktop after e2e_setup and before Kestrum starts.
#
#   fixture_desktop                  the fixture's application folder comes first in XDG_DATA_DIRS
#                                    (the system's stays behind it for icons and file types)
#   fixture_app ID NAME [LINE...]    an application ID.desktop named NAME whose start writes its
#                                    arguments, one a line, to the mark ID; LINEs are added to
#                                    the entry ("Name[de]=...", "MimeType=text/plain;" ...)
#   fixture_default_app TYPE ID      the application ID opens files of the MIME TYPE
#   fixture_mark ID                  prints the mark ID; fails while the application never started
#   fixture_index FOLDER             plocate's database of FOLDER, read through LOCATE_PATH
#   fixture_clips COUNT DATABASE     COUNT clips of mixed kinds, a minute apart, into the history
#                                    DATABASE (made when missing)

fixture_desktop() {
  FIXTURE="$E2E_ROOT/fixture"
  mkdir -p "$FIXTURE/share/applications" "$FIXTURE/bin" "$FIXTURE/marks"
  export XDG_DATA_DIRS="$FIXTURE/share:/usr/share"
}

fixture_app() {
  local id=$1 name=$2
  shift 2
  local program="$FIXTURE/bin/$id"
  # Written aside and moved, so a waiter never reads half a mark.
  cat >"$program" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$FIXTURE/marks/$id.tmp"
mv "$FIXTURE/marks/$id.tmp" "$FIXTURE/marks/$id"
EOF
  chmod +x "$program"
  {
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec="%s" %%F\n' "$name" "$program"
    local line
    for line in "$@"; do
      printf '%s\n' "$line"
    done
  } >"$FIXTURE/share/applications/$id.desktop"
}

fixture_default_app() {
  local list="$XDG_CONFIG_HOME/mimeapps.list"
  [ -f "$list" ] || printf '[Default Applications]\n' >"$list"
  printf '%s=%s.desktop\n' "$1" "$2" >>"$list"
}

fixture_mark() {
  cat "$FIXTURE/marks/$1" 2>/dev/null
}

fixture_index() {
  local database="$FIXTURE/files.db"
  # Nothing of the folder is pruned, wherever the temporary folder lies.
  updatedb --require-visibility no --database-root "$1" --output "$database" \
    --prunepaths '' --prunenames '' --prunefs '' ||
    e2e_fail "fixture: updatedb could not index $1 (scripts/install-deps installs plocate)"
  export LOCATE_PATH="$database"
}

fixture_clips() {
  local kinds=("Einkaufsliste %d: Milch, Brot, Äpfel" "https://example.org/artikel/%d" "team%d@example.org" "+49 30 555 %04d"
    "%d,50" "/home/anna/Dokumente/Bericht-%d.pdf" "#%06X" "const total = items.reduce((a, b) => a + b, %d);"
    "Ein längerer Absatz Nummer %d, der über mehrere Zeilen läuft und deshalb nach der dritten Zeile mit Auslassungspunkten endet, weil er einfach immer weiter geht und nicht aufhört.")
  local i text fresh=0
  [ -f "$2" ] || fresh=1
  mkdir -p "$(dirname "$2")"
  chmod 700 "$(dirname "$2")"
  {
    echo "CREATE TABLE IF NOT EXISTS clips (id TEXT PRIMARY KEY, text TEXT NOT NULL UNIQUE, date REAL NOT NULL);"
    echo "BEGIN;"
    for i in $(seq 1 "$1"); do
      # shellcheck disable=SC2059
      text=$(printf "${kinds[$((i % ${#kinds[@]}))]}" "$((i * 7919 % 65536))")
      printf "INSERT OR IGNORE INTO clips VALUES ('%s', '%s', %d);\n" "$(tr a-z A-Z </proc/sys/kernel/random/uuid)" \
        "${text//\'/\'\'}" $(($(date +%s) - 978307200 - i * 60))
    done
    echo "COMMIT;"
  } | sqlite3 -cmd '.timeout 5000' "$2" || e2e_fail "fixture: could not fill the history $2"
  [ $fresh = 0 ] || chmod 600 "$2"
}
