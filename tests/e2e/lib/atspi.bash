# SPDX-License-Identifier: GPL-3.0-or-later
# Reading and driving Kestrum over the AT-SPI accessibility bus, as a screen reader does. Source it
# after tests/e2e/lib/common.bash; call atspi_setup after e2e_setup and before Kestrum starts.
#
#   atspi_setup                      accessibility bus of the private session, enabled and answering,
#                                    and the server of atspi.py that takes in menus as they pop up
#   atspi_app                        "NAME<TAB>PID" of the application; fails when it is not on the bus
#   atspi_tree                       one line per showing element of its windows and menus:
#                                    ROLE<TAB>NAME<TAB>STATES<TAB>X Y W H, ROLE indented two spaces
#                                    per level (windows and menus not at all), extents in screen pixels
#   atspi_find ROLE NAME             succeeds when a showing element matches
#   atspi_wait ROLE NAME [SECONDS]   waits (10 s by default) until one does
#   atspi_wait_gone ROLE NAME [SECONDS]  waits until none does (the application being on the bus)
#   atspi_press ROLE NAME [ACTION]   does the first match's default action (Press, Click, Toggle,
#                                    ShowMenu...) or the one named; wait for its effect afterwards
#   atspi_text ROLE NAME             prints the first match's text (a label's, a field's), else its name
#   atspi_names ROLE                 prints the names of all showing elements of ROLE in document order
#   atspi_click ROLE NAME            clicks the middle of the first showing element named exactly
#                                    NAME with the pointer, as a user does (gives it the keyboard),
#                                    through xdotool or the command $ATSPI_CLICK_AT X Y
#   atspi_description ROLE NAME      prints the first match's accessible description (its help text)
#   atspi_focused                    prints ROLE<TAB>NAME<TAB>X Y W H of the element that has the
#                                    keyboard; fails when none has
#   atspi_set_text ROLE NAME TEXT    writes the first match's text through EditableText, as
#                                    assistive input does (no key is typed)
#
# ROLE is an AT-SPI role name: "push button", "label", "page tab", "check box", "menu item",
# "filler"... ROLE and NAME are shell patterns ("*" for any); an exact name matches itself. Tabs
# and line breaks in names print as \t and \n. The application is found by its name
# ($ATSPI_APP, "Kestrum") and by $ATSPI_PID, else $KESTRUM_PID, when set. Statuses: 0 done,
# 1 not found or not in time, 2 and up a fault of the bus or of the tool.

ATSPI_TOOL="$(dirname "${BASH_SOURCE[0]}")/atspi.py"
# pyatspi is a Debian package: the system interpreter, whatever python3 comes first on PATH.
ATSPI_PYTHON=${ATSPI_PYTHON:-/usr/bin/python3}
ATSPI_APP=${ATSPI_APP:-Kestrum}
ATSPI_SOCKET=""
# The address of the accessibility bus, once atspi_setup has it.
ATSPI_BUS=""

atspi_setup() {
  "$ATSPI_PYTHON" -c 'import pyatspi' 2>/dev/null ||
    e2e_fail "atspi: $ATSPI_PYTHON cannot import pyatspi (scripts/install-deps installs python3-pyatspi)"
  # Its own accessibility bus daemon is its child and ends with it.
  /usr/libexec/at-spi-bus-launcher --launch-immediately >>"$E2E_ROOT/atspi.log" 2>&1 &
  E2E_PIDS+=($!)
  # Only once the launcher owns the name: asking earlier would have the session bus start another
  # one by activation.
  e2e_wait_for 10 atspi_launcher_up || e2e_fail "atspi: the accessibility bus launcher did not come up"
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null ||
    e2e_fail "atspi: could not enable accessibility"
  local address
  address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress) ||
    e2e_fail "atspi: the launcher gave no bus address"
  address=${address//[[:space:]]/}
  [ -n "$address" ] || e2e_fail "atspi: the launcher gave an empty bus address"
  ATSPI_BUS=$address
  e2e_wait_for 10 dbus-send --bus="$address" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetId >/dev/null 2>&1 || e2e_fail "atspi: the accessibility bus at $address does not answer"
  # The server takes in the popups as they show and answers the commands. The bus address goes
  # to it only: Qt 6.4's bridge never comes up when it is handed the bus this way.
  ATSPI_SOCKET="$E2E_ROOT/atspi.sock"
  AT_SPI_BUS_ADDRESS=$address "$ATSPI_PYTHON" "$ATSPI_TOOL" serve "$ATSPI_SOCKET" >>"$E2E_ROOT/atspi.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_for 10 atspi_run ping 2>/dev/null || e2e_fail "atspi: the server did not come up"
  # Qt's bridge would otherwise wait for a screen reader to announce itself.
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
}

atspi_launcher_up() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true
}

atspi_run() {
  local pid=${ATSPI_PID:-${KESTRUM_PID:-}}
  ATSPI_SOCKET=$ATSPI_SOCKET "$ATSPI_PYTHON" "$ATSPI_TOOL" --app "$ATSPI_APP" ${pid:+--pid "$pid"} "$@"
}

atspi_app() { atspi_run app; }
atspi_tree() { atspi_run tree; }
atspi_find() { atspi_run find "$1" "$2"; }
atspi_wait() { atspi_run wait "$1" "$2" "${3:-10}"; }
atspi_wait_gone() { atspi_run gone "$1" "$2" "${3:-10}"; }
atspi_press() { atspi_run press "$@"; }
atspi_text() { atspi_run text "$1" "$2"; }
atspi_names() { atspi_run names "$1"; }

atspi_click() {
  local extents
  extents=$(atspi_tree | awk -F'\t' -v role="$1" -v name="$2" \
    '{ r = $1; sub(/^ +/, "", r) } r == role && $2 == name { print $4; exit }')
  [ -n "$extents" ] || return 1
  local -a e=($extents)
  ${ATSPI_CLICK_AT:-atspi_xdotool_click} $((e[0] + e[2] / 2)) $((e[1] + e[3] / 2))
}
atspi_xdotool_click() { xdotool mousemove "$1" "$2" click 1; }
atspi_description() { atspi_run description "$1" "$2"; }
atspi_focused() { atspi_run focused; }
atspi_set_text() { atspi_run settext "$1" "$2" "$3"; }
