#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Real input for a headless Mutter through its remote-desktop interface.

    remote_input.py serve SOCKET       holds one remote-desktop session (with a screen cast of the
                                       monitor when PipeWire runs, which absolute motion needs)
                                       and answers the commands below on SOCKET
    remote_input.py SOCKET COMMAND...  sends one command and prints the answer

Commands:
    ping                  "absolute" or "relative": how `move` reaches its point
    move X Y              the pointer to (X, Y) in pixels of the monitor
    by DX DY              the pointer by (DX, DY)
    glide X Y [STEPS]     the pointer to (X, Y) from the point of the last move or glide, in
                          STEPS (10) relative motions, as a mouse moves it
    button NAME down|up   left, middle, right
    click [NAME]          down and up, left by default
    key NAME down|up      an evdev key: ctrl, shift, alt, super, escape, return, a..z, 0..9,
                          up, down, left, right, tab, space, or a number (an evdev code)
    shot FILE             a PNG of the monitor as Mutter composes it, through the screen cast
    tap NAME...           each key down and up in turn
    chord NAME...         the keys down in order, then up in reverse order

The events enter Mutter's input stack as a virtual device: Wayland and X clients get them as they
would a person's.
"""
import json
import os
import socket
import subprocess
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

RD = "org.gnome.Mutter.RemoteDesktop"
SC = "org.gnome.Mutter.ScreenCast"
BUTTONS = {"left": 0x110, "right": 0x111, "middle": 0x112}
KEYS = {
    "escape": 1, "tab": 15, "return": 28, "ctrl": 29, "shift": 42, "alt": 56, "space": 57,
    "super": 125, "up": 103, "left": 105, "right": 106, "down": 108, "backspace": 14,
}
for i, row in enumerate(["qwertyuiop", "asdfghjkl", "zxcvbnm"]):
    for j, c in enumerate(row):
        KEYS[c] = (16, 30, 44)[i] + j
for j, c in enumerate("1234567890"):
    KEYS[c] = 2 + j


def keycode(name):
    name = name.lower()
    if name.isdigit() and len(name) > 1:
        return int(name)
    if name not in KEYS:
        raise ValueError("unknown key %r" % name)
    return KEYS[name]


class Session:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.stream = None
        self.node = None
        self.position = None
        # With a screen cast of the monitor, motion can be absolute; without PipeWire the cast
        # cannot start, and neither can a session tied to it.
        try:
            self.open(cast=True)
        except GLib.Error as e:
            print("remote_input: no screen cast (%s); motion is relative" % e.message, file=sys.stderr)
            self.stream = None
            self.open(cast=False)
        # Mutter gives the seat a keyboard with the first key of the virtual device; until then no
        # window has the keyboard focus, and toolkits announce none as active.
        self.key("shift", True)
        self.key("shift", False)

    def call(self, name, path, iface, method, args=None, reply=None):
        return self.bus.call_sync(name, path, iface, method, args, reply and GLib.VariantType(reply),
                                  Gio.DBusCallFlags.NONE, 5000, None)

    def open(self, cast):
        (self.path,) = self.call(RD, "/org/gnome/Mutter/RemoteDesktop", RD, "CreateSession", None, "(o)").unpack()
        if cast:
            (sid,) = self.call(RD, self.path, "org.freedesktop.DBus.Properties", "Get",
                               GLib.Variant("(ss)", (RD + ".Session", "SessionId")), "(v)").unpack()
            (cast_path,) = self.call(SC, "/org/gnome/Mutter/ScreenCast", SC, "CreateSession",
                                     GLib.Variant("(a{sv})", ({"remote-desktop-session-id": GLib.Variant("s", sid)},)),
                                     "(o)").unpack()
            (self.stream,) = self.call(SC, cast_path, SC + ".Session", "RecordMonitor",
                                       GLib.Variant("(sa{sv})", ("", {})), "(o)").unpack()
            self.bus.signal_subscribe(SC, SC + ".Stream", "PipeWireStreamAdded", self.stream, None,
                                      Gio.DBusSignalFlags.NONE, self.added)
        self.session("Start")
        deadline = time.monotonic() + 5
        context = GLib.MainContext.default()
        while cast and self.node is None and time.monotonic() < deadline:
            context.iteration(False) or time.sleep(0.01)

    def added(self, _bus, _sender, _path, _iface, _signal, params):
        (self.node,) = params.unpack()

    def shot(self, path):
        if self.node is None:
            raise ValueError("no screen cast to take a picture from")
        subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", "path=%d" % self.node, "num-buffers=1",
                        "!", "videoconvert", "!", "pngenc", "!", "filesink", "location=" + path],
                       check=True, timeout=20, stdout=subprocess.DEVNULL)

    def session(self, method, fmt=None, *args):
        self.call(RD, self.path, RD + ".Session", method, GLib.Variant(fmt, args) if fmt else None)

    def move(self, x, y):
        if self.stream:
            self.session("NotifyPointerMotionAbsolute", "(sdd)", self.stream, float(x), float(y))
        else:
            # From the top left corner, where any motion ends that goes far enough up and left.
            self.session("NotifyPointerMotionRelative", "(dd)", -100000.0, -100000.0)
            self.session("NotifyPointerMotionRelative", "(dd)", float(x), float(y))
        self.position = (float(x), float(y))

    def by(self, dx, dy):
        self.session("NotifyPointerMotionRelative", "(dd)", float(dx), float(dy))

    def button(self, name, state):
        self.session("NotifyPointerButton", "(ib)", BUTTONS[name], state)

    def key(self, name, state):
        self.session("NotifyKeyboardKeycode", "(ub)", keycode(name), state)

    def run(self, argv):
        cmd, args = argv[0], argv[1:]
        if cmd == "ping":
            return "absolute" if self.stream else "relative"
        if cmd == "move":
            self.move(*map(float, args))
        elif cmd == "by":
            self.by(*map(float, args))
        elif cmd == "glide":
            if self.position is None:
                raise ValueError("glide needs a move first")
            x, y = float(args[0]), float(args[1])
            steps = int(args[2]) if len(args) > 2 else 10
            dx, dy = (x - self.position[0]) / steps, (y - self.position[1]) / steps
            for _ in range(steps):
                self.by(dx, dy)
                time.sleep(0.015)
            self.position = (x, y)
        elif cmd == "button":
            self.button(args[0], args[1] == "down")
        elif cmd == "click":
            name = args[0] if args else "left"
            self.button(name, True)
            time.sleep(0.03)
            self.button(name, False)
        elif cmd == "shot":
            self.shot(args[0])
        elif cmd == "key":
            self.key(args[0], args[1] == "down")
        elif cmd == "tap":
            for name in args:
                self.key(name, True)
                time.sleep(0.02)
                self.key(name, False)
        elif cmd == "chord":
            for name in args:
                self.key(name, True)
                time.sleep(0.02)
            for name in reversed(args):
                self.key(name, False)
        else:
            raise ValueError("unknown command %r" % cmd)
        return ""


def serve(path):
    session = Session()
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    if os.path.exists(path):
        os.unlink(path)
    server.bind(path)
    server.listen(4)
    while True:
        conn, _ = server.accept()
        with conn:
            data = b""
            while not data.endswith(b"\n"):
                chunk = conn.recv(4096)
                if not chunk:
                    break
                data += chunk
            try:
                answer = {"ok": True, "out": session.run(json.loads(data))}
            except (ValueError, TypeError, IndexError, KeyError, GLib.Error, OSError, subprocess.SubprocessError) as e:
                answer = {"ok": False, "out": str(e)}
            conn.sendall(json.dumps(answer).encode() + b"\n")


def ask(path, argv):
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    client.connect(path)
    client.sendall(json.dumps(argv).encode() + b"\n")
    data = b""
    while not data.endswith(b"\n"):
        chunk = client.recv(4096)
        if not chunk:
            break
        data += chunk
    answer = json.loads(data)
    if answer["out"]:
        print(answer["out"], file=sys.stdout if answer["ok"] else sys.stderr)
    return 0 if answer["ok"] else 2


def main(argv):
    if len(argv) == 2 and argv[0] == "serve":
        serve(argv[1])
        return 0
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    return ask(argv[0], argv[1:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
