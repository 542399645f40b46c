"""What the tests' stand-in desktop services share: their bus connection, the JSON lines they
write for the test, and their end when the test closes their standard input."""
import json
import sys

from gi.repository import Gio, GLib


def out(record: dict) -> None:
    """One JSON line on standard output, flushed at once: the test reads it as it comes."""
    sys.stdout.write(json.dumps(record) + "\n")
    sys.stdout.flush()


def connect(address: str) -> Gio.DBusConnection:
    """A connection to the test's private message bus at `address`."""
    return Gio.DBusConnection.new_for_address_sync(
        address,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


def quit_when_stdin_closes(loop: GLib.MainLoop, on_line=None) -> None:
    """Ends `loop` once standard input closes; each line read before that goes to `on_line`
    (without its line end), or is ignored when there is none."""
    def on_stdin(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        if on_line:
            on_line(line.rstrip("\n"))
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_stdin)


def own_name(bus: Gio.DBusConnection, name: str, loop: GLib.MainLoop) -> None:
    """Asks for `name` on `bus`; writes "ready" once it is ours and ends `loop` if it is lost."""
    Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE,
                                   lambda conn, n: out({"call": "ready"}), lambda conn, n: loop.quit())
