#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shelf's default favourites on a new profile are this desktop's own programs, as installed
# desktop entries: the handler of web links and of plain text as `gio mime` sets them and the
# terminal x-terminal-emulator runs. Where one cannot be found it is left out, and no tile stands
# for a program that is not there.
#
#   favourites.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: favourites.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup

PANEL_ARTIFACTS=$(e2e_artifacts favourites)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
apps=/usr/share/applications
for entry in dillo.desktop org.xfce.mousepad.desktop debian-xterm.desktop; do
  [ -f "$apps/$entry" ] || e2e_fail "no $apps/$entry (scripts/install-deps installs dillo, mousepad and xterm)"
done

# The favourites as the shelf stores them: opening the app chooser and cancelling it stores the
# shelf as it stands.
stored_favourites() {
  atspi_press "push button" "App hinzufügen" || panel_fail "\"App hinzufügen\" could not be pressed"
  atspi_wait dialog "*" 5 || panel_fail "no file dialog: $(atspi_names dialog)"
  xdotool key Escape
  e2e_wait_for 5 grep -q '"apps"' "$XDG_CONFIG_HOME/Kestrum/org.kestrum.Kestrum.json" || panel_fail "the shelf was not stored"
  panel_default_strings apps
}
open_shelf() {
  xdotool mousemove 960 10
  panel_expect 620 378 5 "hover"
  atspi_press "page tab" "Ablage" || panel_fail "the tab Ablage could not be pressed"
  atspi_wait "push button" "App hinzufügen" 5 || panel_fail "no shelf page: $(atspi_names 'push button')"
}

# --- A desktop that names its browser, editor and terminal.
gio mime x-scheme-handler/https dillo.desktop >/dev/null
gio mime text/plain org.xfce.mousepad.desktop >/dev/null
bin="$E2E_ROOT/bin"
mkdir -p "$bin"
ln -s /usr/bin/xterm "$bin/x-terminal-emulator"
export PATH="$bin:$PATH"
panel_profile_completed
panel_start
open_shelf
for name in Dillo Mousepad XTerm; do
  atspi_find "push button" "$name" || panel_fail "no tile $name: $(atspi_names 'push button')"
done
panel_shot shelf-with-defaults 620 466
got=$(stored_favourites | paste -sd ' ')
want="$apps/dillo.desktop $apps/org.xfce.mousepad.desktop $apps/debian-xterm.desktop"
[ "$got" = "$want" ] || panel_fail "the default favourites are [$got], expected [$want]"
panel_stop
echo "favourites: the desktop's browser, editor and terminal: $got"

# --- No browser for web links, a terminal alternative that no desktop entry starts, no editor
# chosen: the editor GIO falls back to, and nothing else.
rm -f "$XDG_CONFIG_HOME/mimeapps.list"
rm -rf "$XDG_CONFIG_HOME/Kestrum"
ln -sf /bin/true "$bin/x-terminal-emulator"
panel_profile_completed
panel_start
open_shelf
got=$(stored_favourites)
[ "$(printf '%s\n' "$got" | grep -c .)" = 1 ] || panel_fail "expected one favourite, the editor; the shelf has [$got]"
grep -q '^MimeType=.*text/plain' "$got" || panel_fail "the one favourite $got does not open plain text"
for name in firefox-esr org.gnome.TextEditor org.gnome.Terminal Dillo XTerm; do
  ! atspi_find "push button" "$name" || panel_fail "a tile $name for a default that is not this desktop's"
done
panel_shot shelf-editor-only 620 466
panel_stop
echo "favourites: without a browser or a terminal only the editor: $got"
