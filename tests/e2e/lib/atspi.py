#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads and drives an application over the AT-SPI accessibility bus, as a screen reader does.

Called through the wrappers in atspi.bash; see there for the commands. Only elements that are
showing are walked: a hidden page and everything under it is left out. Elements are matched by
their role name as AT-SPI spells it ("push button", "page tab", "menu item"...) and by their
accessible name; both are shell patterns ("*" for any), so an exact name matches itself.

Qt leaves popups (menus) out of an application's windows: a screen reader learns of them from
the event sent when they show. So `serve SOCKET` runs a server that listens for those events
for the whole test and answers the commands of clients started with ATSPI_SOCKET set; without
it a command runs in its own process and sees no menus.

`focused` prints ROLE, NAME and extents of the element that has the keyboard; `settext` writes a
field's text through its EditableText interface, as assistive input does.

Exit status: 0 done, 1 not found (or the condition did not come in time), 2 bad use or no bus,
3 the walk ran out of time, 4 a fault of this tool (with a traceback).
"""

import argparse
import collections
import fnmatch
import io
import json
import os
import socket
import sys
import time
import traceback
import warnings

# Loaded only where the bus is read: a client of the server needs none of it.
Atspi = GLib = None
# What a call to an element that went away raises, once loaded.
GONE = ()

# More than any sane tree of a panel and its menus; stops a runaway list.
MAX_ELEMENTS = 20000
# The default actions, most specific first: buttons and tabs press, check boxes toggle, a button
# that only carries a menu shows it. (Qt 6.4 offers ShowMenu on a tool button whose menu pops up
# at once, but does nothing on it.)
DEFAULT_ACTIONS = ("press", "click", "activate", "toggle", "showmenu", "jump")
STATES_OF_INTEREST = ("showing", "enabled", "focused", "checked", "selected", "pressed", "expanded")
# Roles of the popups the server keeps once they have shown.
POPUP_ROLES = ("popup menu", "menu")
# How many elements that showed the server keeps to look at, and how many it looks at in a go.
MAX_SHOWN, SIFT_HELPING = 2000, 20
# Calls wait this long for an answer even on a loaded machine; an application that starts up is
# given longer.
CALL_TIMEOUT_MS, STARTUP_TIMEOUT_MS = 5000, 15000
# An action is taken when the application gets the call; one that opens a modal loop (a menu's
# exec) answers only when that loop ends, so its answer is not waited for long.
ACTION_TIMEOUT_MS = 1000


def load_atspi():
    global Atspi, GLib, GONE
    try:
        import gi

        gi.require_version("Atspi", "2.0")
        import pyatspi  # noqa: F401 -- sets up the registry the way a screen reader's does
        from gi.repository import Atspi as atspi, GLib as glib
    except (ImportError, ValueError) as error:
        print(f"atspi: pyatspi is missing ({error}); scripts/install-deps installs python3-pyatspi", file=sys.stderr)
        sys.exit(2)
    Atspi, GLib = atspi, glib
    # Its replacement, atspi_action_get_name, is not in the bindings of this libatspi.
    warnings.filterwarnings("ignore", "Atspi.Action.get_action_name is deprecated", DeprecationWarning)
    # A call to an element that went away, or to a bus that is still coming up.
    GONE = (GLib.Error, RuntimeError)
    Atspi.set_timeout(CALL_TIMEOUT_MS, STARTUP_TIMEOUT_MS)


class OutOfTime(Exception):
    pass


class Element:
    """What the walk read of one element; the accessible is kept for actions."""

    def __init__(self, accessible, depth, role, name, states, extents, interfaces):
        self.accessible = accessible
        self.depth = depth
        self.role = role
        self.name = name
        self.states = states
        self.extents = extents
        self.interfaces = interfaces

    def line(self):
        extents = " ".join(str(v) for v in self.extents) if self.extents else "- - - -"
        return "\t".join(("  " * self.depth + self.role, clean(self.name), ",".join(self.states) or "-", extents))


def clean(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def check(deadline):
    if time.monotonic() > deadline:
        raise OutOfTime()


def find_application(name, pid, deadline):
    """The application called NAME (of PID, when given); failing that, the one of PID."""
    desktop = Atspi.get_desktop(0)
    named, of_pid = [], []
    for i in range(desktop.get_child_count()):
        check(deadline)
        try:
            app = desktop.get_child_at_index(i)
            if app is None:
                continue
            app_pid = app.get_process_id()
            app_name = app.get_name()
        except GONE:
            continue
        if pid is not None and app_pid != pid:
            continue
        if app_name == name:
            named.append(app)
        elif pid is not None:
            of_pid.append(app)
    found = named or of_pid
    # libatspi caches nothing while its own main loop does not run (set_cache_mask would turn
    # caching on), so every read asks the application itself.
    return found[0] if found else None


def read(accessible, depth):
    """The element, or None when it is not showing or went away while being read."""
    try:
        states = accessible.get_state_set()
        if states.contains(Atspi.StateType.DEFUNCT) or not states.contains(Atspi.StateType.SHOWING):
            return None
        role = accessible.get_role_name()
        name = accessible.get_name() or ""
        interfaces = accessible.get_interfaces()
    except GONE:
        return None
    extents = None
    if "Component" in interfaces:
        try:
            e = accessible.get_extents(Atspi.CoordType.SCREEN)
            extents = (e.x, e.y, e.width, e.height)
        except GONE:
            pass
    shown = [n for n in STATES_OF_INTEREST if states.contains(getattr(Atspi.StateType, n.upper()))]
    return Element(accessible, depth, role, name, shown, extents, interfaces)


def walk(roots, deadline):
    """The showing elements under the roots (windows, popups), depth first in document order.
    Elements that go away under the walk (a page rebuilt) are left out; the rest stays valid."""
    elements = []
    # libatspi hands out one object per element, so an element reached twice shows as a repeat.
    seen = set(roots)
    stack = [(root, 0) for root in reversed(roots)]
    while stack:
        check(deadline)
        accessible, depth = stack.pop()
        element = read(accessible, depth)
        if element is None:
            continue
        elements.append(element)
        if len(elements) >= MAX_ELEMENTS:
            break
        try:
            count = accessible.get_child_count()
        except GONE:
            continue
        children = []
        for i in range(count):
            try:
                child = accessible.get_child_at_index(i)
            except GONE:
                continue
            if child is not None and child not in seen:
                seen.add(child)
                children.append((child, depth + 1))
        stack.extend(reversed(children))
    return elements


def windows(app, deadline):
    found = []
    try:
        count = app.get_child_count()
    except GONE:
        return found
    for i in range(count):
        check(deadline)
        try:
            child = app.get_child_at_index(i)
        except GONE:
            continue
        if child is not None:
            found.append(child)
    return found


def popups_of(app, popups):
    """The popups that showed, of this application; the ones gone are forgotten."""
    try:
        pid = app.get_process_id()
    except GONE:
        return []
    mine = []
    for popup in list(popups):
        try:
            popup.get_role()
            if popup.get_process_id() == pid:
                mine.append(popup)
        except GONE:
            popups.remove(popup)
    return mine


def matches(element, role, name):
    return fnmatch.fnmatchcase(element.role, role) and fnmatch.fnmatchcase(element.name, name)


def text_of(element):
    """The text of an element that has one (a label, a field), else its name."""
    if "Text" in element.interfaces:
        try:
            count = element.accessible.get_character_count()
            text = element.accessible.get_text(0, count) if count > 0 else ""
            if text:
                return text
        except GONE:
            pass
    return element.name


def do_action(element, wanted, err):
    accessible = element.accessible
    what = f"{element.role} '{element.name}'"
    try:
        names = [accessible.get_action_name(i) for i in range(accessible.get_n_actions())]
    except GONE:
        names = []
    index = None
    for choice in [wanted] if wanted else DEFAULT_ACTIONS:
        key = choice.lower().replace(" ", "")
        index = next((i for i, n in enumerate(names) if n.lower().replace(" ", "") == key), None)
        if index is not None:
            break
    if index is None:
        print(f"atspi: {what} has no action {wanted or '/'.join(DEFAULT_ACTIONS)}; it offers [{', '.join(names)}]", file=err)
        return 1
    # No startup grace here: libatspi would stretch the wait for an application that came lately.
    Atspi.set_timeout(ACTION_TIMEOUT_MS, 0)
    try:
        done = accessible.do_action(index)
    except GLib.Error as error:
        if "timeout" not in str(error).lower() and "noreply" not in str(error).lower():
            print(f"atspi: {names[index]} on {what} failed: {error}", file=err)
            return 1
        # Taken, not answered yet (a modal loop): the caller waits for its effect anyway.
        done = True
    finally:
        Atspi.set_timeout(CALL_TIMEOUT_MS, STARTUP_TIMEOUT_MS)
    if not done:
        print(f"atspi: the application refused {names[index]} on {what}", file=err)
        return 1
    return 0


def parser():
    p = argparse.ArgumentParser(prog="atspi.py", description="Read and drive an application over AT-SPI.")
    p.add_argument("--app", default="Kestrum", help="the application's accessible name")
    p.add_argument("--pid", type=int, help="the application's process id")
    p.add_argument("--time", type=float, default=20.0, help="seconds a single walk may take")
    sub = p.add_subparsers(dest="command", required=True)
    sub.add_parser("serve").add_argument("socket")
    sub.add_parser("ping")
    sub.add_parser("app")
    sub.add_parser("tree")
    for command in ("find", "absent", "text", "description", "press", "wait", "gone"):
        c = sub.add_parser(command)
        c.add_argument("role")
        c.add_argument("name")
        if command == "press":
            c.add_argument("action", nargs="?")
        if command in ("wait", "gone"):
            c.add_argument("timeout", nargs="?", type=float, default=10.0)
    sub.add_parser("names").add_argument("role")
    sub.add_parser("focused")
    c = sub.add_parser("settext")
    c.add_argument("role")
    c.add_argument("name")
    c.add_argument("text")
    return p


def execute(args, popups, out, err):
    """One look at the bus: the status of a command other than wait, gone and serve."""
    if args.command == "ping":
        return 0
    deadline = time.monotonic() + args.time
    try:
        app = find_application(args.app, args.pid, deadline)
        if app is None:
            print(f"atspi: no application '{args.app}' on the accessibility bus", file=err)
            return 1
        if args.command == "app":
            print(f"{app.get_name()}\t{app.get_process_id()}", file=out)
            return 0
        roots = windows(app, deadline)
        roots += [p for p in popups_of(app, popups) if p not in roots]
        elements = walk(roots, deadline)
    except OutOfTime:
        print(f"atspi: the walk took longer than {args.time:g} s", file=err)
        return 3
    except GONE as error:
        print(f"atspi: the bus did not answer: {error}", file=err)
        return 1
    if args.command == "tree":
        for e in elements:
            print(e.line(), file=out)
        return 0 if elements else 1
    if args.command == "names":
        for e in elements:
            if fnmatch.fnmatchcase(e.role, args.role):
                print(clean(e.name), file=out)
        return 0
    if args.command == "focused":
        focused = next((e for e in elements if "focused" in e.states), None)
        if focused is None:
            return 1
        extents = " ".join(str(v) for v in focused.extents) if focused.extents else "- - - -"
        print("\t".join((focused.role, clean(focused.name), extents)), file=out)
        return 0
    found = next((e for e in elements if matches(e, args.role, args.name)), None)
    if args.command == "absent":
        return 1 if found else 0
    if found is None:
        if args.command != "find":
            print(f"atspi: no showing {args.role} '{args.name}'", file=err)
        return 1
    if args.command == "text":
        print(clean(text_of(found)), file=out)
        return 0
    if args.command == "description":
        try:
            print(clean(found.accessible.get_description() or ""), file=out)
        except GONE:
            return 1
        return 0
    if args.command == "press":
        return do_action(found, args.action, err)
    if args.command == "settext":
        # As assistive input writes: the whole text at once through EditableText, no key typed.
        if "EditableText" not in found.interfaces:
            print(f"atspi: {found.role} '{found.name}' has no editable text", file=err)
            return 1
        try:
            done = found.accessible.set_text_contents(args.text)
        except GONE as error:
            print(f"atspi: setting the text of '{found.name}' failed: {error}", file=err)
            return 1
        return 0 if done else 1
    return 0


def guarded(run):
    try:
        return run()
    except Exception:  # noqa: BLE001 -- told apart from "not found" for the callers
        traceback.print_exc()
        return 4


def serve(path):
    """Listens for popups showing and answers one command per connection, between events."""
    load_atspi()
    popups = []
    # Everything that showed lately, newest last, not yet asked for its role. A page rebuilt
    # shows many elements at once: they are looked at in small helpings when nothing else is to
    # be done, newest first, and the oldest are forgotten when too many pile up, so the commands
    # are answered whatever the application does.
    shown = collections.OrderedDict()
    sifting = [False]

    def sift():
        for _ in range(SIFT_HELPING):
            if not shown:
                sifting[0] = False
                return False
            source, _ = shown.popitem()
            try:
                if source not in popups and source.get_role_name() in POPUP_ROLES:
                    popups.append(source)
            except GONE:
                pass
        return True

    def on_event(event):
        source = event.source
        if not event.detail1 or source is None:
            return
        shown.pop(source, None)
        shown[source] = None
        while len(shown) > MAX_SHOWN:
            shown.popitem(last=False)
        if not sifting[0]:
            sifting[0] = True
            GLib.idle_add(sift, priority=GLib.PRIORITY_LOW)

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:state-changed:showing")

    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    if os.path.exists(path):
        os.unlink(path)
    server.bind(path)
    server.listen(8)

    def answer(connection):
        connection.settimeout(10)
        request = b""
        while not request.endswith(b"\n"):
            chunk = connection.recv(65536)
            if not chunk:
                break
            request += chunk
        out, err = io.StringIO(), io.StringIO()
        try:
            status = execute(parser().parse_args(json.loads(request)), popups, out, err)
        except SystemExit as stop:  # a bad command line
            status = stop.code if isinstance(stop.code, int) else 2
        except Exception:  # noqa: BLE001 -- the server outlives a fault in one command
            err.write(traceback.format_exc())
            status = 4
        reply = {"status": status, "out": out.getvalue(), "err": err.getvalue()}
        connection.sendall(json.dumps(reply).encode() + b"\n")

    def on_client(*_):
        try:
            connection, _ = server.accept()
            with connection:
                answer(connection)
        except OSError as error:  # a client that gave up; the next one is answered all the same
            print(f"atspi: a client went away: {error}", file=sys.stderr)
        # Keeps the watch.
        return True

    GLib.io_add_watch(server.fileno(), GLib.PRIORITY_HIGH, GLib.IO_IN, on_client)
    # Not atspi_event_main: with its loop running, libatspi would answer from a stale cache.
    GLib.MainLoop().run()


def ask(path, argv, wait):
    """The answer of the server to one command: status, out, err."""
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    client.settimeout(wait)
    try:
        client.connect(path)
        client.sendall(json.dumps(argv).encode() + b"\n")
        reply = b""
        while not reply.endswith(b"\n"):
            chunk = client.recv(65536)
            if not chunk:
                break
            reply += chunk
    except OSError as error:
        return 2, "", f"atspi: the server at {path} did not answer: {error}\n"
    finally:
        client.close()
    try:
        answer = json.loads(reply)
    except ValueError:
        return 2, "", f"atspi: the server at {path} gave no answer\n"
    return answer["status"], answer["out"], answer["err"]


def main(argv):
    args = parser().parse_args(argv)
    if args.command == "serve":
        serve(args.socket)
        return 0
    path = os.environ.get("ATSPI_SOCKET")
    if path:

        def once(a):
            return ask(path, a, args.time + 10)

    else:
        load_atspi()

        def once(a):
            out, err = io.StringIO(), io.StringIO()
            status = guarded(lambda: execute(parser().parse_args(a), [], out, err))
            return status, out.getvalue(), err.getvalue()

    if args.command not in ("wait", "gone"):
        status, out, err = once(argv)
        sys.stdout.write(out)
        sys.stderr.write(err)
        return status

    # Waiting is a look every tenth of a second: between them the server takes in events. Each
    # look may take a whole walk's time, also past the timeout: a big page read under load can
    # take longer than the wait, and a walk cut short would never see what is already there.
    head = ["--app", args.app] + (["--pid", str(args.pid)] if args.pid is not None else [])
    look = "find" if args.command == "wait" else "absent"
    end = time.monotonic() + args.timeout
    while True:
        status, _, err = once(head + ["--time", str(args.time), look, args.role, args.name])
        if status == 0:
            return 0
        if status not in (1, 3):
            sys.stderr.write(err)
            return status
        if time.monotonic() >= end:
            sys.stderr.write(err)
            what = "appear" if args.command == "wait" else "go away"
            print(f"atspi: {args.role} '{args.name}' did not {what} within {args.timeout:g} s", file=sys.stderr)
            return 1
        time.sleep(0.1)


if __name__ == "__main__":
    sys.exit(guarded(lambda: main(sys.argv[1:])))
