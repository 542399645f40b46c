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


def quit_when_stdin_closes(loop: GLib.MainLoop) -> None:
    """Ends `loop` once standard input closes; lines read before that are ignored."""
    def on_stdin(source, condition):
        if not sys.stdin.readline():
            loop.quit()
            return False
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_stdin)


def own_name(bus: Gio.DBusConnection, name: str, loop: GLib.MainLoop) -> None:
    """Asks for `name` on `bus`; writes "ready" once it is ours and ends `loop` if it is lost."""
    Gio.bus_own_name_on_connection(bus, name, Gio.BusNameOwnerFlags.NONE,
                                   lambda conn, n: out({"call": "ready"}), lambda conn, n: loop.quit())
