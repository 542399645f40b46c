"""End-to-end harness: a real NESK binary under Xvfb, loading pages from a loopback server.

The binary under test is built with its web origin set to http://127.0.0.1:<PORT>/ (see
CMakeLists.txt in this folder). Each test serves its own page at "/", starts NESK in a private
home (so the web data store is fresh unless a test reuses it), and waits for the page to POST
what it saw to /report/<name>.
"""
from __future__ import annotations

import contextlib
import glob
import http.server
import json
import os
import pathlib
import queue
import shutil
import signal
import socketserver
import sqlite3
import subprocess
import tempfile
import threading
import time
import unittest
import uuid

PORT = int(os.environ.get("NESK_E2E_PORT", "47831"))  # the port the binary under test was built for
ORIGIN = f"http://127.0.0.1:{PORT}"
NESK = os.environ.get("NESK_E2E_BINARY", "")
HERE = os.path.dirname(os.path.abspath(__file__))
# How long a test waits for what should come: enough for a machine busy with other work, where a
# sanitized program and its engine take many times longer to start than on an idle one.
DEADLINE = 60.0


def page(name: str) -> str:
    with open(os.path.join(HERE, "pages", name), encoding="utf-8") as f:
        return f.read()


class _Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class LoopbackSite:
    """Serves registered paths and collects reports posted by pages."""

    def __init__(self) -> None:
        self.routes: dict[str, tuple[str, bytes, dict[str, str], int]] = {}
        self.reports: "queue.Queue[tuple[str, object]]" = queue.Queue()
        self.requests: list[str] = []
        self.request_headers: list[tuple[str, dict[str, str]]] = []
        site = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):  # keep test output quiet
                pass

            def do_GET(self):
                site.requests.append(self.path)
                site.request_headers.append((self.path, dict(self.headers.items())))
                path = self.path.split("?", 1)[0]
                if path not in site.routes:
                    self.send_response(404)
                    self.end_headers()
                    return
                ctype, body, headers, status = site.routes[path]
                self.send_response(status)
                self.send_header("Content-Type", ctype)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                for k, v in headers.items():
                    self.send_header(k, v)
                self.end_headers()
                self.wfile.write(body)

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                data = self.rfile.read(length)
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()
                if self.path.startswith("/report/"):
                    name = self.path[len("/report/"):]
                    try:
                        value = json.loads(data.decode("utf-8"))
                    except ValueError:
                        value = data.decode("utf-8", "replace")
                    site.reports.put((name, value))

            def do_OPTIONS(self):
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Headers", "*")
                self.end_headers()

        self.server = _Server(("127.0.0.1", PORT), Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def route(self, path: str, body: str | bytes, ctype: str = "text/html; charset=utf-8",
              headers: dict[str, str] | None = None, status: int = 200) -> None:
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.routes[path] = (ctype, body, headers or {}, status)

    def wait_report(self, name: str, timeout: float = DEADLINE):
        """The next report named `name`; other reports are kept for later."""
        deadline = time.monotonic() + timeout
        held = []
        try:
            while True:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(f"no report {name!r} within {timeout}s")
                try:
                    got, value = self.reports.get(timeout=left)
                except queue.Empty:
                    continue
                if got == name:
                    return value
                held.append((got, value))
        finally:
            for item in held:
                self.reports.put(item)

    def close(self) -> None:
        self.server.shutdown()
        self.server.server_close()


class Display:
    """A private Xvfb display."""

    def __init__(self) -> None:
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"

    def close(self) -> None:
        self.proc.terminate()
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


def processes_tagged(tag: str) -> list[int]:
    """Every process whose environment carries `tag`: what a test started, and what those
    started in turn (services a bus daemon activated, the engine's helper processes)."""
    needle = f"NESK_E2E_TAG={tag}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if needle in f.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            pass
    return found


def end_tagged(tag: str) -> list[int]:
    """Kills what carries `tag` and returns what is still there a moment later (zombies of
    processes this one did not start are reaped by init and count as gone)."""
    for pid in processes_tagged(tag):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 30
    while True:
        left = [pid for pid in processes_tagged(tag) if not _zombie(pid)]
        if not left or time.monotonic() > deadline:
            return left
        time.sleep(0.05)


def _zombie(pid: int) -> bool:
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            return f.read().rsplit(b")", 1)[1].split()[0] == b"Z"
    except OSError:
        return True


class SessionBus:
    """A private session bus for one test, so nothing the program or the engine starts on the
    bus outlives the test (without one, the library would launch a bus bound to the display)."""

    def __init__(self, tag: str = "") -> None:
        # The socket goes in a folder of the bus's own, not where the session configuration puts
        # it (the shared temporary folder), so that nothing of it is left there whatever happens.
        self.folder = tempfile.mkdtemp(prefix="nesk-e2e-bus-")
        r, w = os.pipe()
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "NESK_E2E_TAG": tag}
        self.proc = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={w}",
             f"--address=unix:path={os.path.join(self.folder, 'bus')}"],
            pass_fds=(w,), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(w)
        with os.fdopen(r) as f:
            self.address = f.readline().strip()
        if not self.address:
            self.close()
            raise RuntimeError("dbus-daemon did not start")

    def close(self) -> None:
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


class Nesk:
    """One run of the binary."""

    def __init__(self, display: Display, home: str, extra_env: dict[str, str] | None = None,
                 stdin=subprocess.DEVNULL, argv: list[str] | None = None, bus: SessionBus | None = None,
                 tag: str = "") -> None:
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_CACHE_HOME": os.path.join(home, "cache"),
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_RUNTIME_DIR": os.path.join(home, "run"),
            "DISPLAY": display.name,
            "NO_AT_BRIDGE": "1",
            "GDK_BACKEND": "x11",
            "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "detect_leaks=0"),
            "UBSAN_OPTIONS": os.environ.get("UBSAN_OPTIONS", "print_stacktrace=1"),
        }
        if bus:
            env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        if tag:
            env["NESK_E2E_TAG"] = tag
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        env.update(extra_env or {})
        self.display = display
        self.env = env
        self.proc = subprocess.Popen(argv or [NESK], env=env, stdin=stdin, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, start_new_session=True)
        self._stderr: list[bytes] = []
        self._reader = threading.Thread(target=self._drain, daemon=True)
        self._reader.start()

    def _drain(self) -> None:
        with self.proc.stderr:
            for line in self.proc.stderr:
                self._stderr.append(line)

    @property
    def stderr(self) -> str:
        return b"".join(self._stderr).decode("utf-8", "replace")

    def xdotool(self, *args: str, check: bool = True) -> str:
        out = subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": self.display.name},
                             capture_output=True, text=True, timeout=20)
        if check and out.returncode != 0:
            raise AssertionError(f"xdotool {args}: {out.stderr}")
        return out.stdout.strip()

    def window(self, timeout: float = DEADLINE) -> str:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ids = self.xdotool("search", "--onlyvisible", "--name", "^NESK$", check=False).split()
            if ids:
                return ids[0]
            if self.proc.poll() is not None:
                raise AssertionError(f"nesk exited early ({self.proc.returncode}):\n{self.stderr}")
            time.sleep(0.2)
        raise AssertionError("no NESK window appeared")

    def key(self, combo: str) -> None:
        win = self.window()
        self.xdotool("windowfocus", "--sync", win, check=False)
        self.xdotool("key", "--clearmodifiers", combo)

    def wait(self, timeout: float = DEADLINE) -> int:
        try:
            return self.proc.wait(timeout=timeout)
        finally:
            self._reader.join(timeout=5)

    def stop(self) -> None:
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(timeout=10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                try:
                    os.killpg(self.proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.proc.wait()
        # The web and network processes run in the same session; make sure none survive.
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass


class NeskTestCase(unittest.TestCase):
    """Gives each test a display, a loopback site and a private home."""

    site: LoopbackSite
    display: Display

    @classmethod
    def setUpClass(cls) -> None:
        if not NESK or not os.path.exists(NESK):
            raise unittest.SkipTest("NESK_E2E_BINARY not set")
        cls.site = LoopbackSite()
        cls.display = Display()

    @classmethod
    def tearDownClass(cls) -> None:
        cls.site.close()
        cls.display.close()

    def setUp(self) -> None:
        self.home = tempfile.mkdtemp(prefix="nesk-e2e-")
        self.runs: list[Nesk] = []
        self.tag = uuid.uuid4().hex
        self.bus = SessionBus(self.tag)
        self.site.routes.clear()
        while not self.site.reports.empty():
            self.site.reports.get_nowait()

    def tearDown(self) -> None:
        for run in self.runs:
            run.stop()
        self.bus.close()
        left = end_tagged(self.tag)
        shutil.rmtree(self.home, ignore_errors=True)
        self.assertEqual(left, [], "processes the test started outlived it")

    def start(self, **kwargs) -> Nesk:
        kwargs.setdefault("bus", self.bus)
        kwargs.setdefault("tag", self.tag)
        run = Nesk(self.display, self.home, **kwargs)
        self.runs.append(run)
        return run


# Shared page helper: report(name, value) POSTs to the loopback site.
REPORT_JS = """
<script>
function report(name, value) {
  return fetch('/report/' + name, {method: 'POST', body: JSON.stringify(value)});
}
</script>
"""


def wait_until(done, timeout: float = DEADLINE, what: str = "the condition") -> None:
    """Polls `done` until it holds; a busy machine gets the whole `timeout`."""
    deadline = time.monotonic() + timeout
    while not done():
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} did not come within {timeout}s")
        time.sleep(0.05)


def wait_for_stored(folder: str, text: str, timeout: float = DEADLINE) -> None:
    """Waits until a file under `folder` holds `text`, in UTF-8 or UTF-16 as stores keep text:
    what a page wrote has reached the disk."""
    needles = [text.encode("utf-8"), text.encode("utf-16-le")]

    def stored() -> bool:
        for root, _dirs, files in os.walk(folder):
            for name in files:
                try:
                    with open(os.path.join(root, name), "rb") as f:
                        data = f.read()
                except OSError:
                    continue
                if any(n in data for n in needles):
                    return True
        return False

    wait_until(stored, timeout, f"{text!r} on disk under {folder}")


def local_storage_value(home: str, key: str) -> str | None:
    """What the engine has written to disk for `key` of a page's local storage in `home` (it
    writes a moment after the page sets it), or None."""
    for path in glob.glob(os.path.join(home, "data", "*", "localstorage", "*.localstorage")):
        try:
            db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
            try:
                row = db.execute("SELECT value FROM ItemTable WHERE key = ?", (key,)).fetchone()
            finally:
                db.close()
        except sqlite3.Error:
            continue
        if row:
            return bytes(row[0]).decode("utf-16-le")
    return None


def x_display(display: Display):
    from Xlib import display as xdisplay
    return xdisplay.Display(display.name)


def focused_toplevel(d) -> int:
    """The top-level window holding the X input focus on the Xlib display `d`."""
    window = d.get_input_focus().focus
    if isinstance(window, int):
        return window
    root = d.screen().root
    while True:
        tree = window.query_tree()
        if tree.parent is None or tree.parent.id == root.id:
            return window.id
        window = tree.parent


@contextlib.contextmanager
def focus_elsewhere(display: Display, nesk_window: int):
    """For the body's time, a window of the test's own holds the input focus (checked: NESK's
    window no longer does); yields a function that tells which top-level window holds it now."""
    d = x_display(display)
    try:
        other = d.screen().root.create_window(0, 0, 200, 200, 0, d.screen().root_depth)
        other.map()
        d.sync()
        other.set_input_focus(0, 0)  # RevertToNone, CurrentTime
        d.sync()
        if focused_toplevel(d) == nesk_window:
            raise AssertionError("NESK's window kept the focus")
        yield lambda: focused_toplevel(d)
        other.destroy()
        d.sync()
    finally:
        d.close()


def close_window(run: Nesk) -> None:
    """Asks the window to close the way a window manager's close button does."""
    from Xlib import X, protocol
    d = x_display(run.display)
    try:
        win = d.create_resource_object("window", int(run.window()))
        wm_protocols = d.intern_atom("WM_PROTOCOLS")
        wm_delete = d.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=win, client_type=wm_protocols,
                                             data=(32, [wm_delete, X.CurrentTime, 0, 0, 0]))
        win.send_event(event, event_mask=X.NoEventMask)
        # A round trip, not a flush: the server drops requests it has not read yet when the
        # connection closes, and on a busy machine it often has not.
        d.sync()
    finally:
        d.close()


def window_info(run: Nesk) -> dict:
    """Title, size and size hints of the NESK window as the X server sees them."""
    d = x_display(run.display)
    try:
        win = d.create_resource_object("window", int(run.window()))
        geom = win.get_geometry()
        hints = win.get_wm_normal_hints()
        name = win.get_full_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"))
        return {
            "title": name.value.decode("utf-8") if name else win.get_wm_name(),
            "width": geom.width,
            "height": geom.height,
            "min_width": hints.min_width if hints else None,
            "min_height": hints.min_height if hints else None,
            "max_width": hints.max_width if hints else None,
        }
    finally:
        d.close()


class _FakeService:
    """A stand-in service (a script in this folder) on `bus`: the calls it received, one JSON
    line each, and commands on its stdin. It ends when its stdin closes."""

    what = "the service"

    def __init__(self, script: str, bus: SessionBus, args: list[str]) -> None:
        self.proc = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(HERE, script), bus.address] + args,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.calls: "queue.Queue[dict]" = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        try:
            ready = self.next_call()
        except AssertionError:
            self.close()
            raise
        if ready["call"] != "ready":
            self.close()
            raise RuntimeError(f"{self.what} did not start: {ready}")

    def _read(self) -> None:
        for line in self.proc.stdout:
            self.calls.put(json.loads(line))

    def next_call(self, timeout: float = DEADLINE) -> dict:
        try:
            return self.calls.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError(f"no call to {self.what} within {timeout}s") from None

    def send(self, command: str) -> None:
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def close(self) -> None:
        try:
            self.proc.stdin.close()
            self.proc.wait(timeout=10)
        except (subprocess.TimeoutExpired, BrokenPipeError):
            self.proc.kill()
            self.proc.wait()
        self._reader.join(timeout=5)
        self.proc.stdout.close()


class FakeNotificationService(_FakeService):
    """fake_notification_service.py on `bus`."""

    what = "the notification service"

    def __init__(self, bus: SessionBus, plain_text: bool = False) -> None:
        super().__init__("fake_notification_service.py", bus, ["--plain"] if plain_text else [])


class FakePortal(_FakeService):
    """fake_portal.py on `bus`: a desktop portal whose file chooser answers every request with
    `chosen` (paths), or cancels with none. The toolkit uses it when the program runs with
    PORTAL_ENV."""

    what = "the portal"

    def __init__(self, bus: SessionBus, chosen: list[str]) -> None:
        super().__init__("fake_portal.py", bus, [pathlib.Path(p).as_uri() for p in chosen])


PORTAL_ENV = {"GTK_USE_PORTAL": "1"}


class FakeLauncherEntryListener(_FakeService):
    """fake_launcher_entry_listener.py on `bus`: the launcher-entry updates a dock would hear."""

    what = "the launcher-entry listener"

    def __init__(self, bus: SessionBus) -> None:
        super().__init__("fake_launcher_entry_listener.py", bus, [])

    def quiet_for(self, seconds: float) -> None:
        """Fails when an update arrives within `seconds`."""
        try:
            update = self.calls.get(timeout=seconds)
        except queue.Empty:
            return
        raise AssertionError(f"an unexpected launcher-entry update: {update}")


def web_processes(root_pid: int) -> list[int]:
    """The WebKit web content processes started by the program."""
    out = subprocess.run(["ps", "-e", "-o", "pid=,sid=,comm="], capture_output=True, text=True).stdout
    pids = []
    for line in out.splitlines():
        pid, sid, comm = line.split(None, 2)
        if int(sid) == root_pid and comm.startswith("WebKitWebProces"):
            pids.append(int(pid))
    return pids
