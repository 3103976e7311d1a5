#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without a usable X display, kestrum and `scripts/run` say so in one line that points to
# `make demo`, and exit 1 instead of Qt's abort.
set -euo pipefail
KESTRUM=$(realpath "${1:?usage: no_display.sh PATH/TO/kestrum}")
run_script="$(dirname "$(realpath "$0")")/../../scripts/run"
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrum-e2e-nodisplay-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# case name | environment | expected line
cases=(
  "no DISPLAY|-u DISPLAY|kestrum: no X display (DISPLAY is not set); \`make demo\` shows Kestrum on a virtual display."
  "Wayland without XWayland|-u DISPLAY WAYLAND_DISPLAY=wayland-e2e|kestrum: no X display (DISPLAY is not set); \`make demo\` shows Kestrum on a virtual display."
  "unreachable display|DISPLAY=:2999|kestrum: the X display :2999 cannot be opened; \`make demo\` shows Kestrum on a virtual display."
)
for row in "${cases[@]}"; do
  IFS='|' read -r name environment expected <<<"$row"
  for how in binary script; do
    set +e
    if [ $how = binary ]; then
      # shellcheck disable=SC2086
      env $environment "$KESTRUM" >"$work/out" 2>"$work/err"
    else
      # shellcheck disable=SC2086
      env $environment "$run_script" "$KESTRUM" >"$work/out" 2>"$work/err"
    fi
    status=$?
    set -e
    [ "$status" = 1 ] || fail "$name ($how): exit status $status, expected 1"
    [ ! -s "$work/out" ] || fail "$name ($how): printed on stdout: $(head -c 200 "$work/out")"
    [ "$(cat "$work/err")" = "$expected" ] || fail "$name ($how): said [$(cat "$work/err")], expected [$expected]"
  done
done
echo "no display: ok"
