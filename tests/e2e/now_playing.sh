#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The player and the views together, as a user meets them: a stand-in music player plays a song
# with a cover; the home page's music card reads its title and artist and shows the cover, the
# mini view shows the cover too; the card's play/pause button reaches the player and the card then
# shows it paused; a track change while the panel is closed shows the wing beside the notch with
# the new title and its cover (a 5000 x 5000 JPEG), which goes again by itself. Screenshots of the
# card, the mini view and the wing go to the artifacts folder.
#
#   now_playing.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: now_playing.sh PATH/TO/kestrum}")
FAKE_MPRIS="$(dirname "$KESTRUM")/tests/fake_mpris"
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts now_playing)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
[ -x "$FAKE_MPRIS" ] || e2e_fail "no stand-in player at $FAKE_MPRIS"

# Covers of one plain colour each, so a pixel tells which one shows; the second is a 5000 x 5000
# JPEG, as big album covers come.
COVER1="230 60 40" COVER2="40 120 230"
convert -size 300x300 "xc:rgb(${COVER1// /,})" "$E2E_ROOT/cover1.png"
convert -size 5000x5000 "xc:rgb(${COVER2// /,})" -quality 90 "$E2E_ROOT/cover2.jpg"

calls="$E2E_ROOT/player.log"
"$FAKE_MPRIS" --name rhythmbox --log "$calls" --title "Über den Wolken" --artist "Testband" \
  --trackid /org/kestrum/track/1 --art "file://$E2E_ROOT/cover1.png" \
  --track "/org/kestrum/track/2|Zweites Lied|Andere Band|180000000|file://$E2E_ROOT/cover2.jpg" &
E2E_PIDS+=($!)
player() {
  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.rhythmbox /org/mpris/MediaPlayer2 "$@"
}
e2e_wait_for 10 player org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player \
  string:PlaybackStatus >/dev/null 2>&1 || e2e_fail "the stand-in player did not come up"

# "X Y W H" of the first showing element ROLE named NAME.
extents_of() {
  atspi_tree | awk -F'\t' -v role="$1" -v name="$2" \
    '{ r = $1; sub(/^ +/, "", r) } r == role && $2 == name { print $4; exit }'
}
# The colour at the middle of the element ROLE NAME on screen.
shot="$E2E_ROOT/screen.png"
middle_colour() {
  local -a e
  e=($(extents_of "$1" "$2"))
  [ ${#e[@]} = 4 ] || return 1
  panel_screenshot "$shot" || return 1
  panel_pixel "$shot" $((e[0] + e[2] / 2)) $((e[1] + e[3] / 2))
}
middle_near() {
  local colour
  colour=$(middle_colour "$1" "$2") || return 1
  panel_colour_near "$colour" "$3" 12
}
# The play/pause symbol: a triangle covers its middle, the pause bars leave a gap there.
ACCENT="179 232 122"
shows_paused() { middle_near "push button" "Wiedergabe / Pause" "$ACCENT"; }
shows_playing() { ! shows_paused; }

panel_profile_layout balanced ',
        "mediaEnabled": { "type": "bool", "value": true }'
panel_start
# A desktop colour of its own, so the wing's outline shows against it (kestrum keeps the server up).
panel_paint_desktop
xdotool mousemove 960 10
panel_expect 620 378 5 "hover"

# --- The music card shows what plays, with its cover.
atspi_wait label "Über den Wolken" 10 || panel_fail "the card does not show the title: $(atspi_names label)"
atspi_find label "Testband" || panel_fail "the card does not show the artist: $(atspi_names label)"
atspi_wait filler "Songcover" 10 || panel_fail "the card shows no cover: $(atspi_tree)"
e2e_wait_for 5 middle_near filler "Songcover" "$COVER1" ||
  panel_fail "the card's cover is not the player's picture: $(middle_colour filler "Songcover")"
e2e_wait_for 5 shows_playing || panel_fail "the card does not show the song playing"
echo "now_playing: the card reads the player's title and artist and shows its cover"
panel_shot music-playing 620 378

# --- Its pause button reaches the player, and the card shows the pause.
atspi_press "push button" "Wiedergabe / Pause" || panel_fail "the play/pause button could not be pressed"
e2e_wait_for 10 grep -qx PlayPause "$calls" || panel_fail "PlayPause never reached the player: $(sort -u "$calls")"
e2e_wait_for 10 shows_paused || panel_fail "the card does not show the pause: $(middle_colour "push button" "Wiedergabe / Pause")"
[ "$(grep -cx PlayPause "$calls")" = 1 ] || panel_fail "one press sent $(grep -cx PlayPause "$calls") PlayPause calls"
echo "now_playing: the pause button reached the player and the card shows it paused"
panel_shot music-paused 620 378

# --- The mini view shows the cover too.
atspi_press "push button" "Mini-Modus" || panel_fail "the mini button could not be pressed"
panel_expect 440 112 5 "mini mode"
atspi_wait filler "Songcover" 5 || panel_fail "the mini view shows no cover: $(atspi_tree)"
e2e_wait_for 5 middle_near filler "Songcover" "$COVER1" ||
  panel_fail "the mini view's cover is not the player's picture: $(middle_colour filler "Songcover")"
echo "now_playing: the mini view shows the cover"
panel_shot mini-artwork 440 112

# --- A track change while the panel is closed shows the wing beside the notch.
player org.mpris.MediaPlayer2.Player.Play >/dev/null
atspi_wait label "Über den Wolken" 5 || panel_fail "the mini view lost the song"
# The panel learns of the play again before it closes, so the next change is one of a playing song.
e2e_wait_for 10 grep -qx Play "$calls" || panel_fail "Play never reached the player"
polls_since() { [ "$(sed -n '/^Play$/,$p' "$calls" | grep -c '^GetAll org.mpris.MediaPlayer2.Player$')" -ge 2 ]; }
e2e_wait_for 10 polls_since || panel_fail "the panel stopped polling the player"
xdotool mousemove 200 700
panel_expect 160 24 5 "closed"

# The wing: the program's other window, "Kestrum Einblendung".
wing_window() {
  xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Kestrum Einblendung".*/\1/p' | head -n1
}
wing_geometry() {
  local id info
  id=$(wing_window)
  [ -n "$id" ] || return 1
  info=$(xwininfo -id "$id" 2>/dev/null) || return 1
  [[ $info == *'Map State: IsViewable'* ]] || return 1
  [[ $info =~ Absolute\ upper-left\ X:\ +(-?[0-9]+) ]] && WING_X=${BASH_REMATCH[1]}
  [[ $info =~ Absolute\ upper-left\ Y:\ +(-?[0-9]+) ]] && WING_Y=${BASH_REMATCH[1]}
  [[ $info =~ Width:\ +([0-9]+) ]] && WING_W=${BASH_REMATCH[1]}
  [[ $info =~ Height:\ +([0-9]+) ]] && WING_H=${BASH_REMATCH[1]}
}
# Grown out of the notch (160 x 24 at 880, 0): 230 wide, its right edge 2 px into the notch.
wing_grown() { wing_geometry && [ "$WING_W" = 230 ]; }
wing_hidden() { ! wing_geometry; }
wing_hidden || panel_fail "the wing shows before any track change"

player org.mpris.MediaPlayer2.Player.Next >/dev/null
e2e_wait_for 10 wing_grown || panel_fail "no wing after the track change [$(wing_geometry && echo "${WING_W}x${WING_H}+${WING_X}+${WING_Y}")]"
[ "$WING_Y" = 0 ] && [ "$WING_H" = 24 ] && [ $((WING_X + WING_W)) = 882 ] ||
  panel_fail "the wing is not beside the closed notch: ${WING_W}x${WING_H}+${WING_X}+${WING_Y}"
panel_is 160 24 || panel_fail "the notch moved while the wing shows: $(panel_geometry)"
atspi_find "*" "Zweites Lied" || panel_fail "the wing does not read the new title: $(atspi_tree)"
wing_cover() {
  panel_screenshot "$shot" && panel_colour_near "$(panel_pixel "$shot" $((WING_X + 10 + 9)) 12)" "$COVER2" 12
}
e2e_wait_for 3 wing_cover || panel_fail "the wing does not show the new song's cover"
# Wing and notch read as one shape: where they meet, no desktop shows through a corner.
seam=$(panel_foreign_pixels "$shot" 30 24 866 0 "$PANEL_GROUND" "$PANEL_GROUND")
[ "$seam" = 0 ] || panel_fail "$seam pixels of other colours where the wing meets the notch"
convert "$shot" -crop 720x40+600+0 +repage "$PANEL_ARTIFACTS/wing.png"
echo "now_playing: the track change showed the wing beside the notch with the new title"
e2e_wait_for 20 wing_hidden || panel_fail "the wing stays"
panel_is 160 24 || panel_fail "the notch changed with the wing: $(panel_geometry)"
corner_round() { panel_screenshot "$shot" && panel_colour_near "$(panel_pixel "$shot" 880 23)" "$DESKTOP_COLOUR" 3; }
e2e_wait_for 5 corner_round || panel_fail "the notch did not get its rounded corner back after the wing"
echo "now_playing: the wing went again by itself"

panel_stop
cp "$E2E_ROOT/kestrum.log" "$PANEL_ARTIFACTS/kestrum.log" 2>/dev/null || true
echo "now_playing: ok (screenshots in $PANEL_ARTIFACTS)"
