"""A stand-in for a dock on a given bus: it hears launcher-entry updates and draws nothing.

    fake_launcher_entry_listener.py <bus address>

Writes "ready" as one JSON line once it listens, then one JSON line for each Update signal of
com.canonical.Unity.LauncherEntry: {"call": "Update", "path", "app_uri", "properties"}.
The line "query" on its standard input makes it do what a dock that starts late does: ask every
launcher-entry object on the bus for its properties with Query, one JSON line each
({"call": "Query", "path", "properties", "types"}), then {"call": "queried"}.
Ends when its standard input closes.
"""
import sys

from gi.repository import Gio, GLib

from fake_bus import connect, out, quit_when_stdin_closes

INTERFACE = "com.canonical.Unity.LauncherEntry"
ENTRIES = "/com/canonical/unity/launcherentry"


def query_all(bus: Gio.DBusConnection) -> None:
    """Every launcher-entry object of every connection on the bus, asked with Query."""
    names = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                          None, GLib.VariantType.new("(as)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    for name in sorted(n for n in names if n.startswith(":") and n != bus.get_unique_name()):
        try:
            xml = bus.call_sync(name, ENTRIES, "org.freedesktop.DBus.Introspectable", "Introspect", None,
                                GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        except GLib.Error:
            continue
        for node in Gio.DBusNodeInfo.new_for_xml(xml).nodes:
            path = f"{ENTRIES}/{node.path}"
            try:
                reply = bus.call_sync(name, path, INTERFACE, "Query", None, None, Gio.DBusCallFlags.NONE, 5000, None)
            except GLib.Error as e:
                out({"call": "Query", "path": path, "error": e.message})
                continue
            if not reply.is_of_type(GLib.VariantType.new("(a{sv})")):
                out({"call": "Query", "path": path, "malformed": reply.get_type_string()})
                continue
            dictionary = reply.get_child_value(0)
            properties = dictionary.unpack()
            types = {k: dictionary.lookup_value(k, None).get_type_string() for k in properties}
            out({"call": "Query", "path": path, "properties": properties, "types": types})
    out({"call": "queried"})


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

    quit_when_stdin_closes(loop, lambda line: query_all(bus) if line == "query" else None)
    loop.run()


if __name__ == "__main__":
    main()
