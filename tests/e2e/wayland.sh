#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Kestrum in a Wayland session as Debian 12's GNOME starts one: Mutter with XWayland, a native
# Wayland Mousepad beside Kestrum, with real input through Mutter's remote-desktop interface.
#   - the panel opened by hover closes when the pointer leaves onto the Wayland window, where X
#     cannot follow it, also when it clicks there;
#   - with the Wayland application in front (X names no active window) the commands page lists
#     its menus, read over the accessibility bus, and an entry clicked runs there;
#   - holding Ctrl over an X application (FeatherPad through XWayland) opens its commands page
#     without taking its keyboard, another window taking the keyboard meanwhile leaves the page
#     open (XWayland lets go of the key and presses it again), and the release closes it;
#   - a screenshot goes through the desktop's portal (GNOME's, whose dialog is answered), and
#     what it does not take ends with the capture's failure text, with no file written; a
#     recording is the ScreenCast portal's stream, recorded until the stop button.
#
#   wayland.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: wayland.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
source "$here/lib/wayland.bash"
wayland_setup
atspi_setup

PANEL_ARTIFACTS=$(e2e_artifacts wayland)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/*.log
trap 'wl_input key ctrl up >/dev/null 2>&1 || true; cp "$E2E_ROOT"/*.log "$PANEL_ARTIFACTS/" 2>/dev/null || true; e2e_cleanup' EXIT
width=$(wl_screen_width)
[ -n "$width" ] || e2e_fail "no XWayland output"
# The panel at W x H, at the top centre of XWayland's output.
at() { panel_is "$1" "$2" "$width"; }
expect() {
  e2e_wait_for "$3" at "$1" "$2" ||
    panel_fail "$4: expected the panel at $1x$2 at the top centre, it is [$(panel_geometry || echo not mapped)]"
}
centre=$((width / 2))
# The panel ($2 x $3) and a margin around it as the compositor shows them, as $PANEL_ARTIFACTS/$1.png.
shot() {
  local full="$E2E_ROOT/full.png" w=$(($2 + 40))
  sleep 0.2
  wl_input shot "$full" || panel_fail "no screenshot $1"
  convert "$full" -crop "${w}x$(($3 + 20))+$(((width - w) / 2))+0" +repage "$PANEL_ARTIFACTS/$1.png"
}
focused_window() { printf '0x%x' "$(xdotool getwindowfocus 2>/dev/null)"; }
# The active X window; 0x0 also when the window manager does not set it.
active_window() {
  local id
  id=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
  echo "${id:-0x0}"
}

# --- The native Wayland application, maximised, in front.
wl_mousepad
mousepad_on_bus() { ATSPI_APP=Mousepad ATSPI_PID=$WL_MOUSEPAD_PID atspi_find "menu bar" "*"; }
e2e_wait_for 20 mousepad_on_bus || panel_fail "the Wayland Mousepad is not on the accessibility bus"
[ -z "$(xdotool search --pid "$WL_MOUSEPAD_PID" 2>/dev/null)" ] || panel_fail "Mousepad runs through XWayland"

panel_profile_layout balanced
wl_move $((centre - 300)) 600
PANEL_ID=""
e2e_start_kestrum
expect 160 24 10 "collapsed after start"
e2e_wait_for 10 atspi_app >/dev/null || panel_fail "kestrum is not on the accessibility bus"

# --- 1. Hover opens; leaving onto the Wayland window closes after the close delay (0.5 s).
wl_glide "$centre" 10
expect 620 378 3 "the pointer on the notch"
wl_glide "$centre" 150
wl_glide "$centre" 700
# X still puts the pointer where it last saw it, on the panel: what it reports is no help here.
last=$(wl_x_pointer)
read -r _ last_y <<<"$last"
[ "${last_y:-999}" -lt 378 ] || panel_fail "X followed the pointer off the panel to [$last]"
expect 160 24 3 "the pointer on the Wayland window (X last saw it at $last)"
echo "wayland: leaving the panel onto the Wayland window closed it (X last saw the pointer at $last)"
# Back on the notch it opens again; out and a click there closes it as well.
wl_glide "$centre" 10
expect 620 378 3 "the pointer back on the notch"
wl_glide $((centre + 400)) 500 4
wl_input click
expect 160 24 3 "a click on the Wayland window"
shot closed-after-click 160 24
echo "wayland: a click on the Wayland window closed the panel"

entries() { atspi_names "push button" | grep -E '^File › ' | head -n 3 | paste -sd'|' -; }
test_entries() { [ -n "$(entries)" ]; }

# --- 3. With the Wayland application in front, the commands page lists its menus.
[ "$(active_window)" = 0x0 ] || panel_fail "an X window is active with the Wayland Mousepad in front: $(active_window)"
wl_glide "$centre" 10
expect 620 378 3 "the pointer on the notch over the Wayland Mousepad"
atspi_click "page tab" "Befehle" || panel_fail "no tab Befehle: $(atspi_tree | head -n 40)"
expect 620 466 5 "the commands tab"
e2e_wait_for 10 test_entries || panel_fail "the commands page lists none of Mousepad's menus: $(atspi_tree | head -n 60)"
echo "wayland: with the Wayland Mousepad in front the commands page lists [$(entries)]"
shot commands-wayland 620 466
# A click on an entry runs it in the application in front, which X cannot raise but need not.
atspi_click "push button" "File › New" || panel_fail "no entry File › New"
expect 160 24 3 "running File › New"
second_tab() { ATSPI_APP="*" ATSPI_PID=$WL_MOUSEPAD_PID atspi_find frame "Untitled 2 - Mousepad"; }
e2e_wait_for 10 second_tab || panel_fail "File › New did not open a tab in Mousepad: $(ATSPI_APP="*" ATSPI_PID=$WL_MOUSEPAD_PID atspi_tree | head -n 2)"
echo "wayland: clicking File › New opened a tab in the Wayland Mousepad"

# --- 2. Holding Ctrl over an X application: the page opens, the keyboard stays with it.
# Qt 5's bridge registers before it has connected unless the bus address is on the root window,
# where an X session's launcher puts it.
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$ATSPI_BUS"
QT_QPA_PLATFORM=xcb featherpad "$E2E_ROOT/notes.txt" >>"$E2E_ROOT/featherpad.log" 2>&1 &
E2E_PIDS+=($!)
featherpad=$!
featherpad_shown() { xdotool search --onlyvisible --pid "$featherpad" >/dev/null 2>&1; }
e2e_wait_for 20 featherpad_shown || panel_fail "FeatherPad did not show a window"
window=$(printf '0x%x' "$(xdotool search --onlyvisible --pid "$featherpad" | tail -n1)")
e2e_wait_equal 10 "$window" focused_window || panel_fail "FeatherPad does not have the keyboard: $(focused_window)"
featherpad_on_bus() { ATSPI_APP="*" ATSPI_PID=$featherpad atspi_find "menu bar" "*"; }
e2e_wait_for 20 featherpad_on_bus || panel_fail "FeatherPad is not on the accessibility bus"
wl_input key ctrl down
e2e_wait_for 3 at 620 466 || panel_fail "holding Ctrl over FeatherPad did not open the commands page [$(panel_geometry)]"
# It stays: nothing can be waited for here but time.
sleep 1
at 620 466 || panel_fail "the commands page did not stay while Ctrl was held [$(panel_geometry)]"
[ "$(focused_window)" = "$window" ] || panel_fail "the commands page took the keyboard from FeatherPad: $(focused_window)"
e2e_wait_for 10 test_entries || panel_fail "the commands page lists none of FeatherPad's menus: $(atspi_tree | head -n 60)"
echo "wayland: holding Ctrl over FeatherPad lists [$(entries)]"
shot commands-held 620 466
# A window that takes the keyboard while Ctrl is held: XWayland lets go of the key for the old
# window and presses it again for the new one. The key is still held, the page stays.
xev -name kestrum-e2e-focus -geometry 300x200+100+500 >/dev/null 2>&1 &
E2E_PIDS+=($!)
other_shown() { xdotool search --onlyvisible --name '^kestrum-e2e-focus$' >/dev/null 2>&1; }
e2e_wait_for 10 other_shown || panel_fail "the second X window did not show"
other=$(printf '0x%x' "$(xdotool search --onlyvisible --name '^kestrum-e2e-focus$' | head -n1)")
e2e_wait_equal 5 "$other" focused_window || panel_fail "the second X window did not take the keyboard: $(focused_window)"
# Well past the 0.15 s for which a modifier change without a key is held back.
sleep 0.5
at 620 466 || panel_fail "the focus moving to another X window closed the commands page [$(panel_geometry)]"
window=$other
wl_input key ctrl up
expect 160 24 3 "the release of Ctrl"
[ "$(focused_window)" = "$window" ] || panel_fail "the X window lost the keyboard: $(focused_window)"
echo "wayland: holding Ctrl over FeatherPad opened its commands page and left it the keyboard; a window taking the keyboard meanwhile did not close it"

# --- 4. A screenshot: X shows none of the desktop (maim reads a black picture there), so the
# desktop's portal takes it, asking in its own dialog. GNOME's portal cannot take the picture
# without GNOME Shell and then leaves the request unanswered, so the dialog is cancelled here;
# what a portal refuses or lacks is the stand-in portal's test (PortalCaptureToolTest).
portal_pid() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.impl.portal.desktop.gnome 2>/dev/null |
    awk '{ print $2 }'
}
# The size "W H" of the portal's dialog titled $1; GTK 4 tells no position under Wayland, and
# Mutter centres the dialog on the monitor.
portal_dialog_size() {
  ATSPI_APP="*" ATSPI_PID=$(portal_pid) atspi_tree 2>/dev/null |
    awk -F'\t' -v title="$1" '$1 == "frame" && $2 == title { split($4, e, " "); print e[3], e[4]; exit }'
}
portal_dialog_shown() { [ -n "$(portal_dialog_size "$1")" ]; }
# Clicks a button in the title bar of the portal's dialog $1, GNOME's layout: $2 points from its
# left edge, or from its right edge when negative.
portal_click() {
  local -a size=($(portal_dialog_size "$1"))
  local monitor=${WL_SCREEN%x*} height=${WL_SCREEN#*x} x=$2
  local left=$(((monitor - size[0]) / 2)) top=$(((height - size[1]) / 2))
  [ "$x" -lt 0 ] && x=$((size[0] + x))
  wl_glide $((left + x)) $((top + 22))
  wl_input click
}
pictures="$E2E_ROOT/Bilder"
mkdir -p "$pictures"
# Takes a screenshot through the capture page into the folder above, answering the portal's
# dialog with its button at $1 (see portal_click); $2 is the status the page shows afterwards.
screenshot_answered() {
  wl_glide "$centre" 10
  expect 620 378 3 "the pointer on the notch for a screenshot"
  atspi_press "push button" "Screenshot, Bildschirmaufnahme & Kameraspiegel" || panel_fail "no capture button"
  expect 620 466 5 "the capture page"
  atspi_wait "push button" "Screenshot" 5 || panel_fail "no screenshot button: $(atspi_names 'push button')"
  atspi_press "push button" "Screenshot" || panel_fail "the screenshot button could not be pressed"
  atspi_wait "dialog" "Screenshot speichern" 5 || panel_fail "no save panel: $(atspi_names dialog)"
  atspi_set_text text "*" "$pictures/shot.png" || panel_fail "the save panel's name field could not be written"
  atspi_press "push button" "Save" || atspi_press "push button" "Speichern" || panel_fail "the save panel could not be confirmed"
  e2e_wait_for 10 portal_dialog_shown Screenshot || panel_fail "the portal showed no dialog"
  sleep 0.5
  wl_input shot "$PANEL_ARTIFACTS/portal-screenshot.png" || true
  portal_click Screenshot "$1"
  expect 160 24 10 "back after the portal's answer"
  # Closed with the pointer on the notch, the panel opens again once the pointer has left it.
  wl_glide "$centre" 500
  wl_glide "$centre" 10
  expect 620 378 3 "the pointer on the notch after the screenshot"
  atspi_press "push button" "Screenshot, Bildschirmaufnahme & Kameraspiegel" || panel_fail "no capture button afterwards"
  atspi_wait label "$2" 5 || panel_fail "the capture page does not say \"$2\": $(atspi_names label | paste -sd'|' -)"
  [ -z "$(ls -A "$pictures")" ] || panel_fail "the capture left files: $(ls -A "$pictures")"
  wl_glide "$centre" 800
  expect 160 24 3 "leaving the capture page"
}
# Cancel, at the dialog's left end.
screenshot_answered 45 "Auswahl abgebrochen oder keine Datei erstellt."
echo "wayland: the screenshot asked GNOME's portal; cancelling its dialog cancelled it, no file written"

# --- 5. A recording: the ScreenCast portal lets the user choose the screen in its dialog, Mutter
# casts it over PipeWire and GStreamer records the stream until the stop button.
wl_glide "$centre" 10
expect 620 378 3 "the pointer on the notch for a recording"
atspi_press "push button" "Screenshot, Bildschirmaufnahme & Kameraspiegel" || panel_fail "no capture button"
expect 620 466 5 "the capture page"
atspi_press "push button" "Bildschirmaufnahme" || panel_fail "no recording button: $(atspi_names 'push button')"
atspi_wait "dialog" "Bildschirmaufnahme speichern" 5 || panel_fail "no save panel: $(atspi_names dialog)"
atspi_set_text text "*" "$pictures/clip.mov" || panel_fail "the save panel's name field could not be written"
atspi_press "push button" "Save" || atspi_press "push button" "Speichern" || panel_fail "the save panel could not be confirmed"
e2e_wait_for 10 portal_dialog_shown "Screen Share" || panel_fail "the ScreenCast portal showed no dialog"
sleep 0.5
wl_input shot "$PANEL_ARTIFACTS/portal-screencast.png" || true
# Share, at the right end; the monitor is chosen already.
portal_click "Screen Share" -48
atspi_wait "push button" "Aufnahme beenden" 10 || panel_fail "no stop button while recording: $(atspi_names 'push button')"
# Something to record: the pointer moves over Mousepad for a while.
for x in 300 600 900 1200; do wl_glide "$x" 600 5; sleep 0.3; done
atspi_press "push button" "Aufnahme beenden" || panel_fail "the stop button could not be pressed"
e2e_wait_for 15 test -s "$pictures/clip.mov" || panel_fail "no recording at the chosen path: $(ls -A "$pictures")"
frames=$(ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=codec_name,width,nb_read_frames \
  -of csv=p=0 "$pictures/clip.mov") || panel_fail "the recording does not read as a movie"
case $frames in mjpeg,1470,*) ;; *) panel_fail "the recording is [$frames], not a motion JPEG of the monitor" ;; esac
wl_glide "$centre" 500
wl_glide "$centre" 10
expect 620 378 3 "the pointer on the notch after the recording"
atspi_press "push button" "Screenshot, Bildschirmaufnahme & Kameraspiegel" || panel_fail "no capture button afterwards"
atspi_wait label "Bildschirmaufnahme gespeichert und zur Ablage hinzugefügt." 5 ||
  panel_fail "the capture page does not report the recording: $(atspi_names label | paste -sd'|' -)"
echo "wayland: a recording through the ScreenCast portal is a movie of the screen [$frames] at the chosen path"

panel_stop
echo "wayland: ok (screenshots in $PANEL_ARTIFACTS)"
