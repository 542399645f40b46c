"""A stand-in for the desktop's notification service on a given bus; it draws nothing.

    fake_notification_service.py <bus address>

Writes one JSON line to stdout for each call it receives ({"call": "Notify", ...}) and "ready"
once it owns the name. Reads commands from stdin, one per line:
    invoke <id> <action key>   emits ActivationToken and ActionInvoked for notification <id>
    close <id> <reason>        emits NotificationClosed
"""
import sys

from gi.repository import Gio, GLib

from fake_bus import connect, out, own_name

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
XML = f"""
<node><interface name="{NAME}">
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{{sv}}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="GetServerInformation">
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
  </method>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  <signal name="ActivationToken"><arg type="u"/><arg type="s"/></signal>
</interface></node>
"""


def main() -> None:
    bus = connect(sys.argv[1])
    loop = GLib.MainLoop()
    next_id = [0]
    # "--plain": a service that shows the body as plain text, without markup.
    capabilities = ["actions", "body"] if "--plain" in sys.argv[2:] else ["actions", "body", "body-markup"]

    def on_call(conn, sender, path, iface, method, params, invocation):
        args = params.unpack()
        if method == "Notify":
            next_id[0] += 1
            app_name, replaces, icon, summary, body, actions, hints, timeout = args
            out({"call": "Notify", "id": next_id[0], "app_name": app_name, "replaces_id": replaces,
                 "app_icon": icon, "summary": summary, "body": body, "actions": actions,
                 "hints": {k: str(v) for k, v in hints.items()}, "timeout": timeout})
            invocation.return_value(GLib.Variant("(u)", (next_id[0],)))
        elif method == "CloseNotification":
            out({"call": "CloseNotification", "id": args[0]})
            invocation.return_value(None)
            bus.emit_signal(None, PATH, NAME, "NotificationClosed", GLib.Variant("(uu)", (args[0], 3)))
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (capabilities,)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("fake", "nesk-tests", "1", "1.2")))

    node = Gio.DBusNodeInfo.new_for_xml(XML)
    bus.register_object(PATH, node.interfaces[0], on_call, None, None)

    def on_command(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        parts = line.split()
        if parts[0] == "invoke":
            bus.emit_signal(None, PATH, NAME, "ActivationToken", GLib.Variant("(us)", (int(parts[1]), "")))
            bus.emit_signal(None, PATH, NAME, "ActionInvoked", GLib.Variant("(us)", (int(parts[1]), parts[2])))
        elif parts[0] == "close":
            bus.emit_signal(None, PATH, NAME, "NotificationClosed",
                            GLib.Variant("(uu)", (int(parts[1]), int(parts[2]))))
        bus.flush_sync(None)
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_command)

    own_name(bus, NAME, loop)
    loop.run()


if __name__ == "__main__":
    main()
