"""A stand-in for a dock on a given bus: it hears launcher-entry updates and draws nothing.

    fake_launcher_entry_listener.py <bus address>

Writes "ready" as one JSON line once it listens, then one JSON line for each Update signal of
com.canonical.Unity.LauncherEntry: {"call": "Update", "path", "app_uri", "properties"}.
Ends when its standard input closes.
"""
import sys

from gi.repository import Gio, GLib

from fake_bus import connect, out, quit_when_stdin_closes

INTERFACE = "com.canonical.Unity.LauncherEntry"


def main() -> None:
    bus = connect(sys.argv[1])
    loop = GLib.MainLoop()

    def on_update(conn, sender, path, iface, signal, params):
        if not params.is_of_type(GLib.VariantType.new("(sa{sv})")):
            out({"call": "Update", "path": path, "malformed": params.get_type_string()})
            return
        app_uri, properties = params.unpack()
        # The value types too: a dock reads "count" as a 64-bit integer and the flags as booleans.
        dictionary = params.get_child_value(1)
        types = {k: dictionary.lookup_value(k, None).get_type_string() for k in properties}
        out({"call": "Update", "path": path, "app_uri": app_uri, "properties": properties, "types": types})

    bus.signal_subscribe(None, INTERFACE, "Update", None, None, Gio.DBusSignalFlags.NONE, on_update)
    # The bus has the match rule once it has answered a later call.
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
                  None, None, Gio.DBusCallFlags.NONE, -1, None)
    out({"call": "ready"})

    quit_when_stdin_closes(loop)
    loop.run()


if __name__ == "__main__":
    main()
