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
