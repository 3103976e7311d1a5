#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The running program beside players that are hostile or merely careless: a stand-in Spotify
# whose title is 50 MB, and a stand-in music player whose songs change every 3 s, each with a
# 5000 x 5000 cover. Measured on Xvfb with a private session bus: how soon hover opens the
# panel (median of several trials) without the players and with them, and the program's
# resident memory, sampled while the players run and at its peak. Goals: hover with the players
# within 30 ms of hover without them, memory under 120 MB. Exit status 1 when a goal is missed.
#
#   bench/hostile_player.sh PATH/TO/kestrum [seconds with the players, default 30]
KESTRUM=$(realpath "${1:?usage: bench/hostile_player.sh PATH/TO/kestrum [seconds]}")
seconds=${2:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
FAKE_MPRIS="$(dirname "$KESTRUM")/tests/fake_mpris"
source "$root/tests/e2e/lib/common.bash"
source "$root/tests/e2e/lib/panel.bash"
[ -x "$FAKE_MPRIS" ] || e2e_fail "no stand-in player at $FAKE_MPRIS"
e2e_setup
readonly goal_rss_kb=$((120 * 1024)) goal_hover_extra_ms=30 trials=7 screen_w=1920

panel_profile_layout balanced ',
        "mediaEnabled": { "type": "bool", "value": true }'

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
# Median of the milliseconds from the pointer's arrival on the notch to the open panel.
hover_median() {
  local times=() t0 trial
  for ((trial = 1; trial <= trials; trial++)); do
    xdotool mousemove 200 700
    e2e_wait_for 5 panel_is 160 24 "$screen_w" || e2e_fail "hover trial $trial: the panel did not close"
    sleep 1
    t0=$(now_ms)
    xdotool mousemove $((screen_w / 2)) 10
    until panel_is 620 378 "$screen_w"; do
      [ $(($(now_ms) - t0)) -lt 10000 ] || e2e_fail "hover trial $trial: the panel did not open within 10 s"
    done
    times+=($(($(now_ms) - t0)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$((trials / 2 + 1))p"
}
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$KESTRUM_PID/status"; }

panel_start_plain() {
  xdotool mousemove 200 700
  PANEL_ID=""
  e2e_start_kestrum
  e2e_wait_for 10 panel_is 160 24 "$screen_w" || e2e_fail "the collapsed panel did not appear"
}

# --- Without players.
panel_start_plain
sleep 2
calm_ms=$(hover_median)
calm_rss=$(rss_kb)
panel_stop

# --- With them.
convert -size 5000x5000 gradient:red-blue "$E2E_ROOT/cover.jpg"
tracks=()
for i in $(seq 2 30); do
  tracks+=(--track "/org/kestrum/track/$i|Lied $i|Band|180000000|file://$E2E_ROOT/cover.jpg")
done
"$FAKE_MPRIS" --name spotify --title-chars 50000000 >"$E2E_ROOT/spotify.log" 2>&1 &
E2E_PIDS+=($!)
"$FAKE_MPRIS" --name rhythmbox --title "Lied 1" --art "file://$E2E_ROOT/cover.jpg" "${tracks[@]}" --every 3000 \
  >"$E2E_ROOT/music.log" 2>&1 &
E2E_PIDS+=($!)
on_bus() {
  dbus-send --session --print-reply --dest="org.mpris.MediaPlayer2.$1" /org/mpris/MediaPlayer2 \
    org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2.Player string:PlaybackStatus >/dev/null 2>&1
}
e2e_wait_for 30 on_bus spotify || e2e_fail "the stand-in Spotify did not come up"
e2e_wait_for 10 on_bus rhythmbox || e2e_fail "the stand-in music player did not come up"
panel_start_plain
peak_sampled=0
deadline=$((SECONDS + seconds))
while [ $SECONDS -lt $deadline ]; do
  r=$(rss_kb)
  [ "$r" -gt "$peak_sampled" ] && peak_sampled=$r
  sleep 0.5
done
busy_ms=$(hover_median)
r=$(rss_kb)
[ "$r" -gt "$peak_sampled" ] && peak_sampled=$r
hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$KESTRUM_PID/status")
panel_stop

status=0
printf 'hover to open, median of %d: %d ms without the players, %d ms with them (goal: at most %d ms more)\n' \
  "$trials" "$calm_ms" "$busy_ms" "$goal_hover_extra_ms"
[ "$busy_ms" -le $((calm_ms + goal_hover_extra_ms)) ] || { echo "  MISSED"; status=1; }
printf 'resident memory: %d MB at rest without players; with them, %d MB at most in %d s, peak %d MB (goal: under %d MB)\n' \
  $((calm_rss / 1024)) $((peak_sampled / 1024)) "$seconds" $((hwm / 1024)) $((goal_rss_kb / 1024))
[ "$hwm" -lt "$goal_rss_kb" ] || { echo "  MISSED"; status=1; }
exit $status
