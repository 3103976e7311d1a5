#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A stand-in for the desktop's settings portal on the session bus: it owns
org.freedesktop.portal.Desktop and answers Settings.Read for org.gnome.desktop.interface
enable-animations with the value given as the first argument ("true" or "false").

    settings_portal.py false
"""

import sys

from gi.repository import Gio, GLib

XML = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
  </interface>
</node>
"""


def main():
    animations = sys.argv[1] == "true"
    node = Gio.DBusNodeInfo.new_for_xml(XML)

    def call(connection, sender, path, interface, method, params, invocation):
        namespace, key = params.unpack()
        if (namespace, key) != ("org.gnome.desktop.interface", "enable-animations"):
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")
            return
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("b", animations),)))

    def acquired(connection, name):
        print("ready", flush=True)

    def bus(connection, name):
        connection.register_object("/org/freedesktop/portal/desktop", node.interfaces[0], call, None, None)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE, bus,
                     acquired, lambda *_: sys.exit("could not own the portal's name"))
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
