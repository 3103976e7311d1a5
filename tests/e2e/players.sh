#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program against a stand-in Spotify on the session bus: with the music connection on,
# its polls find the playing track, whose title the mini view shows; a track change in the player
# shows within a few polls; only reads reach the player, no command of its own. A screenshot of
# the mini view with the song goes to the artifacts folder.
#
#   players.sh PATH/TO/kestrum
KESTRUM=$(realpath "${1:?usage: players.sh PATH/TO/kestrum}")
FAKE_MPRIS="$(dirname "$KESTRUM")/tests/fake_mpris"
here=$(dirname "$(realpath "$0")")
source "$here/lib/common.bash"
source "$here/lib/panel.bash"
source "$here/lib/atspi.bash"
e2e_setup
atspi_setup
export LC_ALL=de_DE.UTF-8

PANEL_ARTIFACTS=$(e2e_artifacts players)
rm -f "$PANEL_ARTIFACTS"/*.png

[ -x "$FAKE_MPRIS" ] || e2e_fail "no stand-in player at $FAKE_MPRIS"
calls="$E2E_ROOT/spotify.log"
"$FAKE_MPRIS" --name spotify --log "$calls" --title "Über den Wolken" --artist "Testband" \
  --trackid /org/kestrum/track/1 --track "/org/kestrum/track/2|Zweites Lied|Andere Band|180000000|" &
E2E_PIDS+=($!)
e2e_wait_for 10 dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.spotify /org/mpris/MediaPlayer2 \
  org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player string:PlaybackStatus >/dev/null 2>&1 \
  || e2e_fail "the stand-in player did not come up"

panel_profile_layout wide ',
        "mediaEnabled": { "type": "bool", "value": true },
        "mini": { "type": "bool", "value": true }'
panel_start
xdotool mousemove 960 10
panel_expect 440 112 5 "hover on the mini view"
atspi_wait label "Über den Wolken" 10 || panel_fail "the mini view does not show the song: $(atspi_names label)"
echo "players: the mini view shows the title the player reports"
panel_shot mini-song 440 112

dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.spotify /org/mpris/MediaPlayer2 \
  org.mpris.MediaPlayer2.Player.Next >/dev/null
atspi_wait label "Zweites Lied" 10 || panel_fail "the track change did not show: $(atspi_names label)"
echo "players: a track change in the player shows in the mini view"

# The program only read the player; the one command is the script's own Next.
grep -q '^GetAll org.mpris.MediaPlayer2.Player$' "$calls" || e2e_fail "the player was never polled"
others=$(grep -v '^GetAll org.mpris.MediaPlayer2.Player$' "$calls" | grep -v '^Next$' | grep -v '^Get ' || true)
[ -z "$others" ] || e2e_fail "unexpected calls reached the player: $others"
echo "players: only polls reached the player"
panel_stop
