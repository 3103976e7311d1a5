# SPDX-License-Identifier: GPL-3.0-or-later
# The real Orca screen reader in the test's private session, and what it speaks. Source it after
# tests/e2e/lib/atspi.bash; call orca_setup after atspi_setup.
#
#   orca_setup              a private speech-dispatcher with its dummy output module (no sound, no
#                           synthesis) and Orca on the accessibility bus, in German, with its debug
#                           file; returns once Orca has announced itself
#   orca_mark               remembers how much Orca has said so far (ORCA_MARK)
#   orca_said               prints what Orca said since the mark, one utterance a line
#   orca_all                prints everything Orca said in the run
#   orca_key KEY [TEXT]     marks, presses KEY (xdotool's names) and waits until Orca has said
#                           TEXT, or else the name of the control that then has the keyboard, and
#                           has finished saying it; ORCA_FOCUS is that control (ROLE<TAB>NAME<TAB>
#                           extents) and ORCA_HEARD what Orca said, one utterance a line
#   orca_heard_is PATTERN...  fails unless ORCA_HEARD is exactly these utterances (shell patterns)
#   orca_tab_to TEXT [KEY]  presses Tab (or KEY) until Orca says TEXT for the control it reaches
#   orca_walk FILE          walks Tab from where the keyboard is round to it again (Ctrl+Tab out
#                           of the note field, where Tab types a tab); every stop must be heard
#                           with its name; appends NAME<TAB>WHAT ORCA SAID (joined by |) to FILE
#   orca_spoke_plainly      fails when anything said in the run holds an entity, a symbol's or a
#                           program's identifier, or one of Orca's English role names
#
# Orca speaks through speech-dispatcher as it would to a user; the SPEECH OUTPUT entries of its
# debug file are what a blind user hears. Key echo is off, so only the answers to keys are heard.
# Every wait is for something said: a stop Orca keeps silent about fails the wait.

ORCA_TOOL="$(dirname "${BASH_SOURCE[0]}")/screen_reader.py"
ORCA_DEBUG=""
ORCA_MARK=0
ORCA_HEARD=""
ORCA_FOCUS=""

orca_setup() {
  local sd="$E2E_ROOT/speechd"
  mkdir -p "$sd/config" "$sd/log" "$sd/run"
  cat >"$sd/config/speechd.conf" <<'EOF'
LogLevel 3
DefaultLanguage "de"
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "libao"
EOF
  # The dummy module still opens a sound device: libao's null driver needs no hardware.
  printf 'default_driver=null\nquiet\n' >"$HOME/.libao"
  # In the foreground of its own: the test ends it, not a timer.
  speech-dispatcher --run-single --timeout 0 --communication-method unix_socket \
    --socket-path "$sd/run/speechd.sock" --config-dir "$sd/config" --log-dir "$sd/log" \
    --pid-file "$sd/run/speechd.pid" >>"$sd/log/stdout.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_for 10 test -S "$sd/run/speechd.sock" || e2e_fail "orca: speech-dispatcher did not come up"
  export SPEECHD_ADDRESS="unix_socket:$sd/run/speechd.sock"

  ORCA_DEBUG="$E2E_ROOT/orca.debug"
  mkdir -p "$E2E_ROOT/orca-prefs"
  # Orca's own texts and role names in German; its settings stay in memory and in its folder.
  LC_ALL=de_DE.UTF-8 LANGUAGE=de GSETTINGS_BACKEND=memory \
    "$ATSPI_PYTHON" "$ORCA_TOOL" launch --user-prefs "$E2E_ROOT/orca-prefs" --disable key-echo \
    --debug-file "$ORCA_DEBUG" >>"$E2E_ROOT/orca.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_for 20 orca_started || e2e_fail "orca: Orca did not announce itself: $(tail -n 5 "$E2E_ROOT/orca.log")"
  grep -q "SPEECH: Using speech server factory: speechdispatcherfactory" "$ORCA_DEBUG" ||
    e2e_fail "orca: Orca does not speak through speech-dispatcher: $(grep -m3 'SPEECH' "$ORCA_DEBUG")"
  orca_mark
}

orca_started() { orca_all 2>/dev/null | grep -qx "Bildschirmleser an."; }

orca_mark() { ORCA_MARK=$("$ATSPI_PYTHON" "$ORCA_TOOL" count "$ORCA_DEBUG"); }
orca_said() { "$ATSPI_PYTHON" "$ORCA_TOOL" speech "$ORCA_DEBUG" "$ORCA_MARK"; }
orca_all() { "$ATSPI_PYTHON" "$ORCA_TOOL" speech "$ORCA_DEBUG"; }

# Succeeds once Orca has said $1 since the mark and finished that event; ORCA_HEARD is all it said.
orca_heard() {
  local heard
  heard=$("$ATSPI_PYTHON" "$ORCA_TOOL" heard "$ORCA_DEBUG" "$ORCA_MARK" "$1") || return 1
  ORCA_HEARD=$heard
}

orca_focus_moved_from() {
  local now
  now=$(atspi_focused 2>/dev/null) || return 1
  [ -n "$now" ] && [ "$now" != "$1" ] && ORCA_FOCUS=$now
}

orca_key() {
  local before text=${2:-}
  before=$(atspi_focused 2>/dev/null || true)
  orca_mark
  ORCA_HEARD=""
  xdotool key "$1"
  if [ -z "$text" ]; then
    e2e_wait_for 10 orca_focus_moved_from "$before" ||
      panel_fail "$1 did not move the keyboard from [$before]; Orca said: $(orca_said | paste -sd'|')"
    text=$(cut -f2 <<<"$ORCA_FOCUS")
  else
    ORCA_FOCUS=$(atspi_focused 2>/dev/null || true)
  fi
  e2e_wait_for 10 orca_heard "$text" ||
    panel_fail "after $1 Orca did not say [$text] (keyboard on [$ORCA_FOCUS]); it said: $(orca_said | paste -sd'|')"
}

orca_heard_is() {
  local -a heard=()
  local line i
  while IFS= read -r line; do heard+=("$line"); done <<<"$ORCA_HEARD"
  [ "${#heard[@]}" = "$#" ] || panel_fail "Orca said [$(paste -sd'|' <<<"$ORCA_HEARD")], expected [$(IFS='|'; echo "$*")]"
  i=0
  for line in "$@"; do
    # shellcheck disable=SC2053 -- a pattern
    [[ ${heard[i]} == $line ]] ||
      panel_fail "Orca said [$(paste -sd'|' <<<"$ORCA_HEARD")], expected [$(IFS='|'; echo "$*")]"
    i=$((i + 1))
  done
}

orca_tab_to() {
  local i
  for i in $(seq 60); do
    orca_key "${2:-Tab}"
    grep -qF -- "$1" <<<"$ORCA_HEARD" && return 0
  done
  panel_fail "${2:-Tab} never brought Orca to say [$1]"
}

orca_walk() {
  local start key
  start=$(atspi_focused)
  for _ in $(seq 90); do
    key=Tab
    [[ $(atspi_focused) == "text"$'\t'"Notiztext"$'\t'* ]] && key=ctrl+Tab
    orca_key "$key"
    printf '%s\t%s\n' "$(cut -f2 <<<"$ORCA_FOCUS")" "$(paste -sd'|' <<<"$ORCA_HEARD")" >>"$1"
    [ "$ORCA_FOCUS" = "$start" ] && return 0
  done
  panel_fail "Tab did not come round within 90 stops: $(tail -n 90 "$1" | cut -f1 | paste -sd'|')"
}

orca_spoke_plainly() {
  "$ATSPI_PYTHON" - "$ORCA_DEBUG" "$ORCA_TOOL" <<'EOF' || panel_fail "Orca said something a user should not hear (above)"
import re, subprocess, sys
said = subprocess.run([sys.executable, sys.argv[2], "speech", sys.argv[1]], capture_output=True, text=True,
                      check=True).stdout.split("\n")
rules = [
    ("an HTML entity", re.compile(r"&(amp|lt|gt|quot|apos|#\d+);")),
    ("markup", re.compile(r"</?[a-z]+[ >/]")),
    # Symbol names ("pin.fill", "doc.on.clipboard"): dotted lower-case words, outside addresses.
    ("an identifier", re.compile(r"(?<![\w/@.:-])[a-z][a-z0-9]*(\.[a-z0-9]+)+(?![\w/@.-])")),
    ("a program's identifier", re.compile(r"::|\b[a-z]+[A-Z]\w*\b|\bQ[A-Z][a-z]+\w*\b|\bkestrum\b")),
    ("an English role name", re.compile(r"\b(push button|page tab|check box|combo box|radio button|toggle button"
                                        r"|slider|filler|label|frame|menu item|text field)\b", re.I)),
]
bad = [f"{what}: [{line}]" for line in said for what, rule in rules if rule.search(line)]
print("\n".join(bad), file=sys.stderr)
sys.exit(1 if bad else 0)
EOF
}
