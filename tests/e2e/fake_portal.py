"""A stand-in for the desktop portal on a given bus; it draws nothing.

    fake_portal.py <bus address> <uri>...

Owns org.freedesktop.portal.Desktop and serves, at /org/freedesktop/portal/desktop, what a program
running with GTK_USE_PORTAL=1 asks of it:
- org.freedesktop.portal.FileChooser, for the toolkit's file chooser. Every OpenFile is answered
  the way the real portal answers: the call returns the path of a Request object made from the
  caller's name and its "handle_token", and that object's Response signal, sent to the caller
  alone, carries the chosen <uri>s (or, with no <uri>, says the user cancelled).
- org.freedesktop.portal.ProxyResolver and org.freedesktop.portal.NetworkMonitor, which GLib's
  networking then uses: no proxy, and a network that is up. Without them no page would load.
Other portal interfaces are left out; their callers carry on without them.

Writes one JSON line to stdout for each file chooser call it receives ({"call": "OpenFile", ...})
and "ready" once it owns the name. Ends when stdin closes.
"""
import sys

from gi.repository import Gio, GLib

from fake_bus import connect, out, own_name, quit_when_stdin_closes

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
FILE_CHOOSER = "org.freedesktop.portal.FileChooser"
PROXY_RESOLVER = "org.freedesktop.portal.ProxyResolver"
NETWORK_MONITOR = "org.freedesktop.portal.NetworkMonitor"
REQUEST = "org.freedesktop.portal.Request"
CHOOSE = """
    <arg type="s" name="parent_window" direction="in"/><arg type="s" name="title" direction="in"/>
    <arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/>"""
XML = f"""
<node>
  <interface name="{FILE_CHOOSER}">
    <method name="OpenFile">{CHOOSE}</method>
    <method name="SaveFile">{CHOOSE}</method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="{PROXY_RESOLVER}">
    <method name="Lookup"><arg type="s" direction="in"/><arg type="as" direction="out"/></method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="{NETWORK_MONITOR}">
    <method name="GetAvailable"><arg type="b" direction="out"/></method>
    <method name="GetMetered"><arg type="b" direction="out"/></method>
    <method name="GetConnectivity"><arg type="u" direction="out"/></method>
    <method name="GetStatus"><arg type="a{{sv}}" direction="out"/></method>
    <signal name="changed"/>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""
# The interface versions whose calls are served here; the toolkit reads them to decide which
# calls and options it may use.
VERSIONS = {FILE_CHOOSER: 3, PROXY_RESOLVER: 1, NETWORK_MONITOR: 3}
RESPONSE_SUCCESS, RESPONSE_CANCELLED = 0, 1
CONNECTIVITY_FULL = 4


def request_path(sender: str, token: str) -> str:
    """Where the portal puts the Request of a call: the caller's unique name without its ":" and
    with "_" for ".", then the token the caller chose."""
    return f"{PATH}/request/{sender[1:].replace('.', '_')}/{token}"


def main() -> None:
    bus = connect(sys.argv[1])
    uris = sys.argv[2:]
    loop = GLib.MainLoop()
    next_token = [0]

    def choose(conn, sender, method, params, invocation):
        parent_window, title, options = params.unpack()
        token = options.get("handle_token")
        if not token:
            next_token[0] += 1
            token = f"fake{next_token[0]}"
        handle = request_path(sender, token)
        out({"call": method, "parent_window": parent_window, "title": title,
             "options": {k: v for k, v in options.items() if isinstance(v, (bool, int, str))}})
        invocation.return_value(GLib.Variant("(o)", (handle,)))
        results = {"uris": GLib.Variant("as", uris)} if uris else {}
        conn.emit_signal(sender, handle, REQUEST, "Response",
                         GLib.Variant("(ua{sv})", (RESPONSE_SUCCESS if uris else RESPONSE_CANCELLED, results)))
        conn.flush_sync(None)

    network = {
        "GetAvailable": GLib.Variant("(b)", (True,)),
        "GetMetered": GLib.Variant("(b)", (False,)),
        "GetConnectivity": GLib.Variant("(u)", (CONNECTIVITY_FULL,)),
        "GetStatus": GLib.Variant("(a{sv})", ({"available": GLib.Variant("b", True),
                                               "metered": GLib.Variant("b", False),
                                               "connectivity": GLib.Variant("u", CONNECTIVITY_FULL)},)),
    }

    def on_call(conn, sender, path, iface, method, params, invocation):
        if iface == FILE_CHOOSER:
            choose(conn, sender, method, params, invocation)
        elif iface == PROXY_RESOLVER:
            invocation.return_value(GLib.Variant("(as)", (["direct://"],)))
        else:
            invocation.return_value(network[method])

    def on_get_property(conn, sender, path, iface, prop):
        return GLib.Variant("u", VERSIONS[iface]) if prop == "version" else None

    for interface in Gio.DBusNodeInfo.new_for_xml(XML).interfaces:
        bus.register_object(PATH, interface, on_call, on_get_property, None)

    quit_when_stdin_closes(loop)

    own_name(bus, NAME, loop)
    loop.run()


if __name__ == "__main__":
    main()
