#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program against a real music player from Debian: Audacious plays two songs on a private
# sound server with a null sink. Audacious gives every song the same track id, so only the
# song's own identity tells them apart. The card reads the first song; a click on the position
# slider moves the player there; with the panel closed, the next song is announced by the wing
# beside the notch, which goes again by itself. Screenshots of the card and the wing go to the
# artifacts folder.
#
#   real_player.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: real_player.sh PATH/TO/kestrum}")
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts real_player)
rm -f "$PANEL_ARTIFACTS"/*.png "$PANEL_ARTIFACTS"/kestrum.log
for program in audacious pulseaudio pactl ffmpeg; do
  command -v "$program" >/dev/null || e2e_fail "$program is not installed (scripts/install-deps)"
done

# A sound server of this run's own that plays into nothing.
mkdir -p "$E2E_ROOT/pulse"
export PULSE_SERVER="unix:$E2E_ROOT/pulse/native"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-target=stderr \
  --log-level=error -L "module-native-protocol-unix socket=$E2E_ROOT/pulse/native auth-anonymous=1" \
  -L "module-null-sink sink_name=nowhere" >"$E2E_ROOT/pulse.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 20 pactl info >/dev/null 2>&1 || e2e_fail "the sound server did not come up: $(cat "$E2E_ROOT/pulse.log")"

# Two songs of a minute with their tags.
song() {
  ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=$1:duration=60" -metadata title="$2" -metadata artist="$3" \
    -metadata album="Probe" "$E2E_ROOT/$4"
}
song 440 "Erstes Lied" "Testband" a.flac
song 660 "Zweites Lied" "Andere Band" b.flac

audacious --headless "$E2E_ROOT/a.flac" "$E2E_ROOT/b.flac" >"$E2E_ROOT/audacious.log" 2>&1 &
E2E_PIDS+=($!)
player() {
  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.audacious /org/mpris/MediaPlayer2 "$@"
}
player_property() {
  player org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player "string:$1" 2>/dev/null
}
playing() { player_property PlaybackStatus | grep -q '"Playing"'; }
e2e_wait_for 20 playing || e2e_fail "Audacious does not play: $(cat "$E2E_ROOT/audacious.log")"
player_property Metadata | grep -q 'object path "/org/mpris/MediaPlayer2/CurrentTrack"' ||
  e2e_fail "Audacious no longer keeps one track id; this run relies on it: $(player_property Metadata)"
# Whole seconds into the song.
position() { player_property Position | awk '/int64/ { print int($3 / 1000000) }'; }

panel_profile_layout balanced ',
        "mediaEnabled": { "type": "bool", "value": true }'
panel_start
xdotool mousemove 960 10
panel_expect 620 378 5 "hover"

# --- The card reads what Audacious plays.
atspi_wait label "Erstes Lied" 10 || panel_fail "the card does not show the song: $(atspi_names label)"
atspi_find label "Testband" || panel_fail "the card does not show the artist: $(atspi_names label)"
atspi_find label "MUSIC" || panel_fail "the card does not name the player: $(atspi_names label)"
echo "real_player: the card reads Audacious's song and artist"
panel_shot card 620 378

# --- A click on the position slider moves the song there.
extents=$(atspi_tree | awk -F'\t' '$1 ~ /slider$/ && $2 == "Songposition" { print $4; exit }')
read -r sx sy sw sh <<<"$extents"
[ -n "${sh:-}" ] || panel_fail "no extents of the position slider: $(atspi_tree)"
[ "$(position)" -lt 30 ] || panel_fail "the song is already past the middle: $(position) s"
xdotool mousemove $((sx + sw * 3 / 4)) $((sy + sh / 2)) click 1
moved() { p=$(position) && [ "$p" -ge 40 ] && [ "$p" -le 55 ]; }
e2e_wait_for 10 moved || panel_fail "a click at three quarters of the slider moved Audacious to $(position) s of 60"
echo "real_player: a click on the slider moved Audacious to $(position) s"

# --- With the panel closed, the next song is announced beside the notch.
xdotool mousemove 200 700
panel_expect 160 24 5 "closed"
wing_window() {
  xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Kestrum Einblendung".*/\1/p' | head -n1
}
wing_shows() {
  local id
  id=$(wing_window)
  [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'
}
wing_grown() { wing_shows && xwininfo -id "$(wing_window)" | grep -q 'Width: 230'; }
wing_hidden() { ! wing_shows; }
wing_hidden || panel_fail "the wing shows before the song changes"
player org.mpris.MediaPlayer2.Player.Next >/dev/null
e2e_wait_for 15 wing_grown || panel_fail "no wing after Audacious moved to the next song"
atspi_find "*" "Zweites Lied" || panel_fail "the wing does not read the new song: $(atspi_tree)"
panel_screenshot "$E2E_ROOT/full.png" && convert "$E2E_ROOT/full.png" -crop 720x40+600+0 +repage "$PANEL_ARTIFACTS/wing.png"
echo "real_player: the next song was announced beside the notch"
e2e_wait_for 20 wing_hidden || panel_fail "the wing stays"
echo "real_player: the wing went again by itself"

panel_stop
cp "$E2E_ROOT/kestrum.log" "$PANEL_ARTIFACTS/kestrum.log" 2>/dev/null || true
echo "real_player: ok (screenshots in $PANEL_ARTIFACTS)"
