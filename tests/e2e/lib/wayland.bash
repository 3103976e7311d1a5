# SPDX-License-Identifier: GPL-3.0-or-later
# A Wayland session as Debian 12's GNOME starts one, for the end-to-end tests: Mutter headless
# with XWayland on a virtual monitor, a private session bus, PipeWire for screen casts, and real
# input through Mutter's remote-desktop interface. Source it after tests/e2e/lib/common.bash.
#
#   wayland_setup            the session; DISPLAY (XWayland) and WAYLAND_DISPLAY are exported
#   wl_input COMMAND...      one command of remote_input.py: move X Y, click, key ctrl down ...
#   wl_move X Y              the pointer to (X, Y) at once, and waits until Mutter has taken it
#   wl_glide X Y             the pointer to (X, Y) in small relative steps, as a mouse moves it;
#                            only such motion makes XWayland see the pointer leave its windows
#   wl_screen_width          the width of XWayland's output (Mutter rounds the monitor's)
#   wl_click_at X Y          glides there and clicks; atspi_click clicks with it (ATSPI_CLICK_AT)
#   wl_mousepad [FILE]       GTK's Mousepad as a native Wayland client, maximised; pid in WL_MOUSEPAD_PID
#   wl_x_pointer             "X Y" of the pointer as XWayland last saw it
#   wl_input shot FILE       a PNG of the monitor as Mutter composes it (XWayland's root shows
#                            none of it)
#
# WL_SCREEN is the monitor's size (1470x956, a 14-inch notebook's points).

WL_SCREEN=${WL_SCREEN:-1470x956}
WL_INPUT_TOOL="$(dirname "${BASH_SOURCE[0]}")/remote_input.py"
WL_INPUT_SOCKET=""

wayland_setup() {
  command -v mutter >/dev/null || e2e_fail "wayland: mutter is not installed (scripts/install-deps)"
  command -v Xwayland >/dev/null || e2e_fail "wayland: Xwayland is not installed (scripts/install-deps)"
  e2e_setup_home
  eval "$(dbus-launch --sh-syntax)"
  export DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
  # Settings of GTK apps in a file of the throw-away home, not in a dconf service of the machine.
  export GSETTINGS_BACKEND=keyfile
  # PipeWire carries screen casts: Mutter's for absolute pointer motion, the portal's for
  # recordings. Without it motion is relative and there are no casts.
  if command -v pipewire >/dev/null; then
    pipewire >>"$E2E_ROOT/pipewire.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_for 10 test -S "$XDG_RUNTIME_DIR/pipewire-0" || e2e_fail "wayland: pipewire did not start"
    if command -v wireplumber >/dev/null; then
      wireplumber >>"$E2E_ROOT/pipewire.log" 2>&1 &
      E2E_PIDS+=($!)
    fi
  fi
  # Mutter runs its child with the session's environment; the child tells it and stays, and
  # Mutter ends when the child is killed.
  local env_file="$E2E_ROOT/wayland.env"
  mutter --headless --wayland --virtual-monitor "$WL_SCREEN" -- \
    sh -c 'env | grep -E "^(DISPLAY|WAYLAND_DISPLAY|XAUTHORITY)=" >"$1.part"; echo "WL_CHILD=$$" >>"$1.part"; mv "$1.part" "$1"; exec sleep infinity' \
    wayland "$env_file" >>"$E2E_ROOT/mutter.log" 2>&1 &
  E2E_LATE_PIDS+=($!)
  e2e_wait_for 20 test -s "$env_file" || e2e_fail "wayland: mutter did not start [$(tail -n 5 "$E2E_ROOT/mutter.log")]"
  local line
  while IFS= read -r line; do
    case $line in
    DISPLAY=*) export DISPLAY=${line#DISPLAY=} ;;
    WAYLAND_DISPLAY=*) export WAYLAND_DISPLAY=${line#WAYLAND_DISPLAY=} ;;
    XAUTHORITY=*) export XAUTHORITY=${line#XAUTHORITY=} ;;
    # Its child first: Mutter then ends by itself, with XWayland.
    WL_CHILD=*) E2E_LATE_PIDS=("${line#WL_CHILD=}" "${E2E_LATE_PIDS[@]}") ;;
    esac
  done <"$env_file"
  e2e_wait_for 20 xdpyinfo >/dev/null 2>&1 || e2e_fail "wayland: XWayland on $DISPLAY does not answer"
  # What the bus starts (the desktop's portals) sees the session as GNOME's.
  export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
  dbus-update-activation-environment DISPLAY WAYLAND_DISPLAY XAUTHORITY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
    XDG_RUNTIME_DIR GSETTINGS_BACKEND HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME ||
    e2e_fail "wayland: the bus took no environment"
  # The desktop's portals, GNOME's first as in its session.
  local portal
  for portal in xdg-desktop-portal-gnome xdg-desktop-portal-gtk xdg-desktop-portal; do
    if [ -x "/usr/libexec/$portal" ]; then
      "/usr/libexec/$portal" >>"$E2E_ROOT/portal.log" 2>&1 &
      E2E_PIDS+=($!)
    fi
  done
  E2E_CLEANUP_HOOKS+=(wl_end_bus_services)
  WL_INPUT_SOCKET="$E2E_ROOT/input.sock"
  /usr/bin/python3 "$WL_INPUT_TOOL" serve "$WL_INPUT_SOCKET" >>"$E2E_ROOT/input.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_for 10 wl_input ping >/dev/null 2>&1 || e2e_fail "wayland: no remote-desktop session [$(tail -n 3 "$E2E_ROOT/input.log")]"
}

# The services the session bus started on demand (the portals' document and permission stores):
# they are this session's, found by their names on its bus.
wl_end_bus_services() {
  local name pid
  for name in org.freedesktop.portal.Documents org.freedesktop.impl.portal.PermissionStore \
    org.freedesktop.impl.portal.desktop.gnome org.freedesktop.impl.portal.desktop.gtk org.freedesktop.portal.Desktop; do
    pid=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null | awk '{ print $2 }')
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
  done
  return 0
}

wl_input() { /usr/bin/python3 "$WL_INPUT_TOOL" "$WL_INPUT_SOCKET" "$@"; }

wl_x_pointer() {
  xdotool getmouselocation 2>/dev/null | sed -n 's/^x:\([0-9-]*\) y:\([0-9-]*\) .*/\1 \2/p'
}

# Moves the pointer and gives Mutter a frame to pass it on: its virtual devices are read on its
# next cycle, so a command sent right after could overtake the motion.
wl_move() {
  wl_input move "$1" "$2"
  sleep 0.05
}

wl_glide() {
  wl_input glide "$1" "$2"
  sleep 0.05
}

wl_click_at() {
  wl_glide "$1" "$2"
  wl_input click
}
ATSPI_CLICK_AT=wl_click_at

wl_screen_width() {
  xrandr 2>/dev/null | sed -n 's/^XWAYLAND[0-9]* connected \(primary \)\{0,1\}\([0-9]*\)x.*/\2/p' | head -n1
}

wl_mousepad() {
  local keyfile="$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
  mkdir -p "$(dirname "$keyfile")"
  if ! grep -q '^\[org/xfce/mousepad/state/window\]' "$keyfile" 2>/dev/null; then
    printf '[org/xfce/mousepad/state/window]\nmaximized=true\n\n[org/xfce/mousepad/preferences/window]\nremember-state=true\n' >>"$keyfile"
  fi
  GDK_BACKEND=wayland mousepad "$@" >>"$E2E_ROOT/mousepad.log" 2>&1 &
  WL_MOUSEPAD_PID=$!
  E2E_PIDS+=("$WL_MOUSEPAD_PID")
}
