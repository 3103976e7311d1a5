#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A screen recording on a desktop with no tray host: no XEmbed tray owns the tray selection and no
# StatusNotifier watcher is on the bus. The recording is started from the capture page, a region
# is dragged with the real slop and ffmpeg records it; Kestrum's own "Aufnahme beenden" button
# shows at the top of the screen, a click on it ends the recording with a complete file, which
# then is on the shelf, and the button goes. The panel, which the tray's Kestrum item would
# toggle, opens with the hot key as before.
#
#   recording_stop.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: recording_stop.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts recording_stop)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log

no_watcher() {
  ! dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher | grep -q 'boolean true'
}
! e2e_selection_owned _NET_SYSTEM_TRAY_S0 || e2e_fail "an XEmbed tray runs on the test display"
no_watcher || e2e_fail "a StatusNotifier watcher is on the test bus"

stop_window() { xdotool search --onlyvisible --name '^Aufnahme beenden$' 2>/dev/null | head -n1; }
stop_shown() { [ -n "$(stop_window)" ]; }
stop_gone() { [ -z "$(stop_window)" ]; }
recording() { pgrep -x ffmpeg -P "$KESTRUM_PID" >/dev/null; }
not_recording() { ! recording; }

target="$E2E_ROOT/Videos"
mkdir -p "$target"
panel_profile_layout balanced
panel_start
xdotool mousemove 960 10
panel_expect 620 378 5 "hover"
atspi_press "push button" "Screenshot, Bildschirmaufnahme & Kameraspiegel" ||
  panel_fail "the capture button of the toolbar could not be pressed"
panel_expect 620 466 5 "the capture page"
atspi_press "push button" "Bildschirmaufnahme*" || panel_fail "no recording button: $(atspi_names 'push button')"
atspi_wait "dialog" "Bildschirmaufnahme speichern" 5 || panel_fail "no save panel: $(atspi_names dialog)"
dialog=$(xdotool search --name '^Bildschirmaufnahme speichern$' | head -n1)
[ -n "$dialog" ] || panel_fail "no window of the save panel"
e2e_wait_for 5 test "$(xdotool getwindowfocus)" = "$dialog" || panel_fail "the save panel does not have the keyboard"
xdotool key ctrl+a
xdotool type --delay 20 "$target/aufnahme.mov"
xdotool key Return

# slop takes the pointer; the region is dragged as a user drags it.
e2e_wait_for 10 panel_pointer_taken || panel_fail "the selection did not start"
xdotool mousemove 600 400 sleep 0.1 mousedown 1 sleep 0.1 mousemove 700 500 sleep 0.1 mousemove 800 550 sleep 0.1 mouseup 1
e2e_wait_for 10 recording || panel_fail "ffmpeg does not record"
e2e_wait_for 10 stop_shown || panel_fail "no \"Aufnahme beenden\" on a desktop without a tray host"
atspi_wait "push button" "Aufnahme beenden" 5 || panel_fail "the stop button is not on the accessibility bus"
panel_screenshot "$PANEL_ARTIFACTS/recording.png"
# Once ffmpeg's file (the last argument) has grown, a few frames are in it.
# It names it with the protocol prefix "file:".
ffmpeg_file() {
  tr '\0' '\n' <"/proc/$(pgrep -x ffmpeg -P "$KESTRUM_PID" | head -n1)/cmdline" 2>/dev/null | tail -n1 | sed 's/^file://'
}
ffmpeg_wrote() { local f; f=$(ffmpeg_file) && [ -n "$f" ] && [ -s "$f" ]; }
e2e_wait_for 10 ffmpeg_wrote || panel_fail "ffmpeg writes nothing to [$(ffmpeg_file)]"
echo "recording stop: ffmpeg records, \"Aufnahme beenden\" shows at the top of the screen"

# A click on it, as a user clicks: the recording ends with a file a player can read.
win=$(stop_window)
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
e2e_wait_for 15 not_recording || panel_fail "ffmpeg still records after the click on \"Aufnahme beenden\""
e2e_wait_for 5 stop_gone || panel_fail "\"Aufnahme beenden\" stays after the recording ended"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$target/aufnahme.mov") ||
  panel_fail "ffprobe cannot read the recording"
awk -v d="$duration" 'BEGIN { exit !(d > 0) }' || panel_fail "the recording lasts [$duration]"
echo "recording stop: the click ended the recording, the file lasts ${duration} s"

panel_expect 160 24 5 "back after the recording"
xdotool key super+v
panel_expect 620 466 5 "the history hot key after the recording"
atspi_press "page tab" "Ablage" || panel_fail "the tab Ablage could not be pressed"
atspi_wait "*" "aufnahme.mov" 5 || panel_fail "the recording is not on the shelf: $(atspi_names '*')"
echo "recording stop: the recording is on the shelf"
panel_stop
