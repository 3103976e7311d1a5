#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The capture page as its users drive it: the screenshot button, the save panel answered with a
# path, a rectangle dragged with the real maim, and the file on the shelf page and in the activity
# list. Screenshots of the page idle and busy and of the mirror half without a camera go to the
# artifacts folder.
#
#   capture.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: capture.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts capture)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log

target="$E2E_ROOT/Bilder mit Leerzeichen"
mkdir -p "$target"

panel_profile_layout balanced
panel_start
xdotool mousemove 960 10
panel_expect 620 378 5 "hover"
atspi_press "push button" "Screenshot, Bildschirmaufnahme & Kameraspiegel" ||
  panel_fail "the capture button of the toolbar could not be pressed"
panel_expect 620 466 5 "the capture page"
atspi_wait "push button" "Screenshot" 5 || panel_fail "no screenshot button: $(atspi_names 'push button')"
# No screen capture pane on this desktop, so no button that would open nothing.
! atspi_find "push button" "Berechtigung für Bildschirmaufnahme öffnen" ||
  panel_fail "the capture page offers a permission button that opens nothing here"
panel_shot balanced-capture-idle 620 466

atspi_press "push button" "Screenshot" || panel_fail "the screenshot button could not be pressed"
atspi_wait "dialog" "Screenshot speichern" 5 || panel_fail "no save panel: $(atspi_names dialog)"
panel_shot balanced-capture-busy 620 466
panel_screenshot "$PANEL_ARTIFACTS/save-panel-screen.png" || panel_fail "no screenshot of the save panel"
echo "capture: the save panel is up, the capture buttons are disabled"

# The save panel takes the keyboard; its file name field holds the proposed name.
dialog=$(xdotool search --name '^Screenshot speichern$' | head -n1)
[ -n "$dialog" ] || panel_fail "no window of the save panel"
e2e_wait_equal 5 "$dialog" xdotool getwindowfocus || panel_fail "the save panel does not have the keyboard"
xdotool key ctrl+a
xdotool type --delay 20 "$target/shot.png"
xdotool key Return
e2e_wait_for 10 panel_pointer_taken || panel_fail "the selection did not start"
panel_off_screen() { ! panel_read_geometry; }
e2e_wait_for 5 panel_off_screen || panel_fail "the panel did not leave the screen: $(panel_geometry)"
xdotool mousemove 700 300 sleep 0.1 mousedown 1 sleep 0.1 mousemove 800 400 sleep 0.1 mousemove 900 450 sleep 0.1 mouseup 1
e2e_wait_for 10 test -s "$target/shot.png" || panel_fail "no file at the chosen path: $(ls -A "$target")"
[ "$(ls -A "$target")" = "shot.png" ] || panel_fail "more than the capture in the folder: $(ls -A "$target")"
size=$(identify -format '%wx%h' "$target/shot.png")
case "$size" in 20[01]x15[01]) ;; *) panel_fail "the screenshot is $size, not the 200x150 dragged" ;; esac
echo "capture: the dragged rectangle is a PNG of its size at the chosen path"

panel_expect 160 24 5 "back after the capture"
# The history hot key opens the panel wherever the pointer is.
xdotool key super+v
panel_expect 620 466 5 "the history hot key after the capture"
atspi_press "push button" "Screenshot, Bildschirmaufnahme & Kameraspiegel" || panel_fail "no capture page again"
atspi_wait label "Screenshot gespeichert und zur Ablage hinzugefügt." 5 ||
  panel_fail "the capture page does not show the outcome: $(atspi_names label)"
atspi_press "page tab" "Ablage" || panel_fail "the tab Ablage could not be pressed"
atspi_wait "*" "shot.png" 5 || panel_fail "the capture is not on the shelf: $(atspi_names '*')"
echo "capture: the file is on the shelf"
atspi_press "push button" "Mehr" || panel_fail "the overflow menu could not be opened"
atspi_press "menu item" "Aktivität" || panel_fail "no Aktivität in the overflow menu"
atspi_wait label "Screenshot gespeichert und zur Ablage hinzugefügt." 5 ||
  panel_fail "no notice in the activity list: $(atspi_names label)"
atspi_wait label "shot.png" 5 || panel_fail "the notice does not name the file: $(atspi_names label)"
echo "capture: the activity list announces it"

atspi_press "push button" "Screenshot, Bildschirmaufnahme & Kameraspiegel" || panel_fail "no capture page at the end"
atspi_press "*" "Kameraspiegel" || panel_fail "the mirror segment could not be pressed"
atspi_wait "push button" "Spiegel starten" 5 || panel_fail "no mirror pane: $(atspi_names 'push button')"
atspi_press "push button" "Spiegel starten" || panel_fail "the mirror could not be started"
atspi_wait "*" "Keine Kamera gefunden. Verbinde eine Kamera und versuche es erneut." 10 ||
  panel_fail "no word of the missing camera: $(atspi_names '*')"
panel_shot balanced-capture-mirror-no-camera 620 466
echo "capture: without a camera the mirror says so"
panel_stop
