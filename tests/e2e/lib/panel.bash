# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for driving and looking at the notch panel on an X display; used by tests/e2e/panel.sh,
# scripts/demo and bench/idle.sh after tests/e2e/lib/common.bash has set up the session.

# The near-black ground of the panel, as 8-bit sRGB.
PANEL_GROUND="9 10 11"
# The desktop colour behind the panel, so edges and corners show against something.
DESKTOP_COLOUR="47 93 138"

# Writes the defaults of a profile whose onboarding is completed. Extra "key": {...} members of
# the values object may be given as the first argument (with a leading comma).
panel_profile_completed() {
  local extra=${1:-}
  mkdir -p "$XDG_CONFIG_HOME/Kestrum"
  chmod 700 "$XDG_CONFIG_HOME/Kestrum"
  cat >"$XDG_CONFIG_HOME/Kestrum/org.kestrum.Kestrum.json" <<EOF
{
    "format": "kestrum-defaults",
    "version": 1,
    "values": {
        "welcome.completed": { "type": "bool", "value": true }$extra
    }
}
EOF
}

# The items of an array default of strings, as the defaults files store them.
panel_json_strings() {
  local out="" s
  for s in "$@"; do out+="${out:+, }{ \"type\": \"string\", \"value\": \"$s\" }"; done
  echo "[ $out ]"
}

# The raw value of a string default of the standard suite (the files are written indented, one
# member per line), or nothing.
panel_default_string() {
  local file="$XDG_CONFIG_HOME/Kestrum/org.kestrum.Kestrum.json"
  [ -f "$file" ] || return 0
  grep -A2 "^        \"$1\": {" "$file" | sed -n 's/^ *"value": "\(.*\)"$/\1/p'
}

# The strings of an array default, one a line, or nothing when it is not set. An item that is
# not a string prints as "<not a string: TYPE>", so a comparison with the expected paths fails.
panel_default_strings() {
  local file="$XDG_CONFIG_HOME/Kestrum/org.kestrum.Kestrum.json"
  [ -f "$file" ] || return 0
  /usr/bin/python3 -c '
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    entry = json.load(f)["values"].get(sys.argv[2])
if entry is not None:
    if entry.get("type") != "array":
        sys.exit("%s is a %s, not an array" % (sys.argv[2], entry.get("type")))
    for item in entry["value"]:
        text = item["value"] if item.get("type") == "string" else "<not a string: %s>" % item.get("type")
        sys.stdout.buffer.write(text.encode("utf-8") + b"\n")
' "$file" "$1"
}

# Paints the root window in DESKTOP_COLOUR. `display` exits non-zero after setting the background.
# The server forgets the background when its last client leaves, so keep one connected.
panel_paint_desktop() {
  local png="$E2E_ROOT/desktop.png"
  convert -size 8x8 "xc:rgb(${DESKTOP_COLOUR// /,})" "$png"
  display -window root "$png" 2>/dev/null || true
}

# The id of the mapped panel window: a child of the root named "Kestrum" with class "kestrum".
panel_window() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Kestrum": ("kestrum" "Kestrum").*/\1/p'); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# Reads the panel's geometry into PANEL_W, PANEL_H, PANEL_X and PANEL_Y; fails when it is not
# mapped. The window id is remembered in PANEL_ID (clear it when a new kestrum starts), so a poll
# costs one xwininfo.
PANEL_ID=""
panel_read_geometry() {
  local info=""
  if [ -n "$PANEL_ID" ]; then
    info=$(xwininfo -id "$PANEL_ID" 2>/dev/null) || info=""
    [[ $info == *'"Kestrum"'* ]] || info=""
  fi
  if [ -z "$info" ]; then
    PANEL_ID=$(panel_window) || { PANEL_ID=""; return 1; }
    info=$(xwininfo -id "$PANEL_ID" 2>/dev/null) || return 1
  fi
  [[ $info == *'Map State: IsViewable'* ]] || return 1
  [[ $info =~ Absolute\ upper-left\ X:\ +(-?[0-9]+) ]] && PANEL_X=${BASH_REMATCH[1]}
  [[ $info =~ Absolute\ upper-left\ Y:\ +(-?[0-9]+) ]] && PANEL_Y=${BASH_REMATCH[1]}
  [[ $info =~ Width:\ +([0-9]+) ]] && PANEL_W=${BASH_REMATCH[1]}
  [[ $info =~ Height:\ +([0-9]+) ]] && PANEL_H=${BASH_REMATCH[1]}
}

# Geometry of the panel as "WxH+X+Y", or nothing when it is not mapped.
panel_geometry() {
  panel_read_geometry || return 1
  echo "${PANEL_W}x${PANEL_H}+${PANEL_X}+${PANEL_Y}"
}

# Succeeds when the panel is mapped at W x H, centred horizontally on a screen SCREEN_W wide and
# hanging from its top edge.
panel_is() {
  local screen=${3:-1920}
  panel_read_geometry || return 1
  [ "$PANEL_W" = "$1" ] && [ "$PANEL_H" = "$2" ] && [ "$PANEL_Y" = 0 ] && [ "$PANEL_X" = $(((screen - $1) / 2)) ]
}

# Milliseconds since the epoch, without a subprocess.
panel_now_ms() {
  # The decimal sign follows the locale.
  local t=${EPOCHREALTIME/[.,]/}
  echo $((t / 1000))
}

# Screenshot of the whole display into $1.
panel_screenshot() {
  import -window root "$1" 2>/dev/null
}

# "R G B" of the pixel at ($2, $3) of the image $1.
panel_pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# Succeeds when the colours "R G B" $1 and $2 differ by at most $3 in every channel.
panel_colour_near() {
  local -a a=($1) b=($2)
  local tolerance=${3:-3} i d
  [ ${#a[@]} = 3 ] && [ ${#b[@]} = 3 ] || return 1
  for i in 0 1 2; do
    d=$((a[i] - b[i]))
    [ "${d#-}" -le "$tolerance" ] || return 1
  done
}

# Waits up to $1 milliseconds for the command in the remaining arguments to succeed.
panel_wait_ms() {
  local deadline=$(($(panel_now_ms) + $1))
  shift
  until "$@"; do
    [ "$(panel_now_ms)" -ge "$deadline" ] && return 1
    sleep 0.02
  done
}

# Prints how many pixels of the W x H region at (X, Y) of image $1 are neither of the colours
# "R G B" $6 and $7 (within 3 per channel): edge artefacts where only those two should show.
panel_foreign_pixels() {
  local -a a=($6) b=($7)
  convert "$1" -crop "$2x$3+$4+$5" -depth 8 txt:- 2>/dev/null | awk -v ar="${a[0]}" -v ag="${a[1]}" -v ab="${a[2]}" \
    -v br="${b[0]}" -v bg="${b[1]}" -v bb="${b[2]}" '
    function near(r, g, b, R, G, B) { return (r - R) ^ 2 <= 9 && (g - G) ^ 2 <= 9 && (b - B) ^ 2 <= 9 }
    /^[0-9]+,[0-9]+:/ {
      line = $0
      sub(/^[^(]*\(/, "", line)
      split(line, c, /[,)]/)
      if (!near(c[1], c[2], c[3], ar, ag, ab) && !near(c[1], c[2], c[3], br, bg, bb)) n++
    }
    END { print n + 0 }'
}

# A child that has exited but was not reaped yet still has a /proc entry, in state Z.
panel_running() {
  [ -r "/proc/$1/status" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null
}
panel_stopped() { ! panel_running "$1"; }

# Waits up to $2 seconds for the child $1 to end and puts its exit status in PANEL_STATUS.
panel_await_exit() {
  e2e_wait_for "$2" panel_stopped "$1" || return 1
  set +e
  wait "$1"
  PANEL_STATUS=$?
  set -e
}

# --- For the page tests, which read the panel over the accessibility bus. PANEL_ARTIFACTS is the
# folder of their screenshots and log.

# Fails the test after keeping kestrum's log beside the screenshots.
panel_fail() {
  cp "$E2E_ROOT/kestrum.log" "$PANEL_ARTIFACTS/kestrum.log" 2>/dev/null || true
  [ -s "$E2E_ROOT/kestrum.log" ] && tail -n 20 "$E2E_ROOT/kestrum.log" >&2
  e2e_fail "$*"
}

# Waits up to $3 seconds for the panel at $1 x $2 on a 1920-wide screen; $4 says when.
panel_expect() {
  e2e_wait_for "$3" panel_is "$1" "$2" 1920 ||
    panel_fail "$4: expected the panel at $1x$2 at the top centre, it is [$(panel_geometry || echo not mapped)]"
}

# A screenshot of the panel ($2 x $3) with a margin of desktop, as $PANEL_ARTIFACTS/$1.png.
panel_shot() {
  local full="$E2E_ROOT/full.png" w=$(($2 + 40))
  sleep 0.2 # the page's first frame after the resize
  panel_screenshot "$full" || panel_fail "no screenshot $1"
  convert "$full" -crop "${w}x$(($3 + 20))+$(((1920 - w) / 2))+0" +repage "$PANEL_ARTIFACTS/$1.png"
}

# A completed profile with the layout $1 and no animation; extra members of the values object
# may follow as $2 (with a leading comma).
panel_profile_layout() {
  local prefs
  prefs=$(printf '{"layout":"%s","hover":true,"openDelay":0,"closeDelay":0.5,"animate":false,"rememberPage":false,"screenMain":false,"commands":true,"commandDelay":0.8,"shortcut":"controlV","historyLimit":60,"focusMinutes":25,"focusSound":true}' "$1" | base64 -w0)
  rm -rf "$XDG_CONFIG_HOME/Kestrum"
  panel_profile_completed ",
        \"preferences.v3\": { \"type\": \"data\", \"value\": \"$prefs\" }${2:-}"
}

# Starts kestrum with the pointer away from the notch and waits until it is collapsed and on
# the accessibility bus.
panel_start() {
  xdotool mousemove 200 700
  PANEL_ID=""
  e2e_start_kestrum
  panel_expect 160 24 10 "collapsed after start"
  e2e_wait_for 10 atspi_app >/dev/null || panel_fail "kestrum is not on the accessibility bus"
}

panel_stop() {
  kill -TERM "$KESTRUM_PID"
  panel_await_exit "$KESTRUM_PID" 10 || panel_fail "kestrum still runs 10 s after SIGTERM"
}

# Opens the panel with Super+V, its settings page and there the section $1.
panel_open_settings_section() {
  xdotool key super+v
  panel_expect 620 466 5 "Super+V"
  atspi_press "push button" "Einstellungen" || panel_fail "no settings button: $(atspi_names "push button")"
  atspi_wait "push button" "$1" 5 || panel_fail "the settings page did not open: $(atspi_tree)"
  atspi_press "push button" "$1" || panel_fail "no section $1"
}

# The selection tool holds the pointer: a grab of our own is refused.
panel_pointer_taken() {
  python3 - <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int,
                           ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
d = x.XOpenDisplay(None)
status = x.XGrabPointer(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)
if status == 0:
    x.XUngrabPointer(d, 0)
sys.exit(0 if status == 1 else 1)  # 1 = AlreadyGrabbed
PY
}
