"""How NESK ends and what it leaves: a terminal's Ctrl-C and hang-up end it as SIGTERM does, with
the page's last writes kept; more signals while it ends change nothing; relative XDG folders are
ignored; and the runtime, temporary and shared-memory folders are left as they were."""
import os
import signal
import time
import unittest

from harness import DEADLINE, NESK, REPORT_JS, NeskTestCase, wait_until

APP_ID = "chat.nesk-messenger.nesk"

# Reads what the run before wrote to local storage and IndexedDB, then writes a new stamp to both
# and reports once IndexedDB has committed it.
WRITING_PAGE = REPORT_JS + """<script>
function database() {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('nesk-ending', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('stamps');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
}
function stored(db) {
  return new Promise((resolve) => {
    const get = db.transaction('stamps').objectStore('stamps').get('last');
    get.onsuccess = () => resolve(get.result === undefined ? null : get.result);
    get.onerror = () => resolve('error');
  });
}
function store(db, stamp) {
  return new Promise((resolve) => {
    const tx = db.transaction('stamps', 'readwrite');
    tx.objectStore('stamps').put(stamp, 'last');
    tx.oncomplete = () => resolve();
  });
}
(async () => {
  const db = await database();
  const before = {local: localStorage.getItem('last'), indexed: await stored(db)};
  const stamp = String(Date.now()) + '-' + Math.random();
  localStorage.setItem('last', stamp);
  await store(db, stamp);
  report('written', {before, stamp});
})();
</script>"""

QUIET_PAGE = REPORT_JS + "<script>report('up', location.pathname);</script>"


def listing(folder: str) -> list[str]:
    """Every path under `folder`, relative to it (folders end with "/")."""
    found = []
    for root, dirs, files in os.walk(folder):
        rel = os.path.relpath(root, folder)
        for name in dirs:
            found.append(os.path.normpath(os.path.join(rel, name)) + "/")
        for name in files:
            found.append(os.path.normpath(os.path.join(rel, name)))
    return sorted(found)


class EndingTest(NeskTestCase):
    def test_ctrl_c_and_a_hang_up_end_nesk_with_0_and_the_last_writes_are_kept(self):
        # A terminal sends both to the whole foreground process group: NESK and the engine's
        # processes alike (the shell passes a hang-up on to its jobs the same way).
        self.site.route("/", WRITING_PAGE)
        expected = {"local": None, "indexed": None}
        for sig in (signal.SIGINT, signal.SIGHUP, None):
            with self.subTest(signal=sig and sig.name):
                run = self.start()
                written = self.site.wait_report("written")
                self.assertEqual(written["before"], expected, "what the run before wrote last")
                if sig is None:
                    run.key("ctrl+q")
                else:
                    os.killpg(run.proc.pid, sig)
                self.assertEqual(run.wait(), 0, run.stderr)
                expected = {"local": written["stamp"], "indexed": written["stamp"]}

    def test_more_signals_while_nesk_ends_still_end_it_with_0(self):
        self.site.route("/", QUIET_PAGE)
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sig.name):
                run = self.start()
                self.site.wait_report("up")
                # The first asks NESK to end; the rest come while it releases its window and the
                # engine's processes, until it has gone.
                deadline = time.monotonic() + DEADLINE
                while run.proc.poll() is None and time.monotonic() < deadline:
                    try:
                        os.kill(run.proc.pid, sig)
                    except ProcessLookupError:
                        break
                    time.sleep(0.005)
                self.assertEqual(run.wait(), 0, run.stderr)

    def test_relative_xdg_folders_are_ignored_and_nothing_lands_in_the_working_folder(self):
        self.site.route("/", WRITING_PAGE)
        started_in = os.path.join(self.home, "started-here")
        os.makedirs(started_in)
        relative = {
            "XDG_DATA_HOME": "data",
            "XDG_CACHE_HOME": "cache",
            "XDG_CONFIG_HOME": "config",
            "XDG_RUNTIME_DIR": "run",
        }
        wrapper = ["sh", "-c", 'cd "$1" && exec "$0"', NESK, started_in]
        run = self.start(extra_env=relative, argv=wrapper)
        self.assertEqual(self.site.wait_report("written")["before"], {"local": None, "indexed": None})
        run.key("ctrl+q")
        self.assertEqual(run.wait(), 0, run.stderr)
        self.assertEqual(listing(started_in), [], "NESK or its engine wrote below the folder it was started in")
        # The data went to the default data folder, so a run started elsewhere finds it.
        self.assertTrue(os.path.isdir(os.path.join(self.home, ".local", "share", APP_ID)))

        elsewhere = os.path.join(self.home, "started-elsewhere")
        os.makedirs(elsewhere)
        run = self.start(extra_env={"XDG_DATA_HOME": "data"}, argv=["sh", "-c", 'cd "$1" && exec "$0"', NESK, elsewhere])
        self.assertNotEqual(self.site.wait_report("written")["before"]["local"], None, "the data of the run before")
        run.key("ctrl+q")
        self.assertEqual(run.wait(), 0, run.stderr)
        self.assertEqual(listing(elsewhere), [])

    def test_the_runtime_temporary_and_shared_memory_folders_are_left_as_they_were(self):
        self.site.route("/", QUIET_PAGE)
        runtime = os.path.join(self.home, "run")
        temporary = os.path.join(self.home, "tmp")
        os.makedirs(temporary)
        # What another program left there stays: the same kind of folder under another process.
        foreign = os.path.join(runtime, ".flatpak", "webkit-1-1")
        os.makedirs(foreign)
        with open(os.path.join(foreign, "bwrapinfo.json"), "w") as f:
            f.write('{"child-pid": 2}\n')
        before = {"runtime": listing(runtime), "temporary": listing(temporary),
                  "shared memory": sorted(os.listdir("/dev/shm"))}

        for end in ("quit", "SIGTERM"):
            with self.subTest(end=end):
                run = self.start(extra_env={"TMPDIR": temporary})
                self.site.wait_report("up")
                own = f".flatpak/webkit-{run.proc.pid}-"
                wait_until(lambda: any(p.startswith(own) for p in listing(runtime)), what="the engine's sandbox files")
                if end == "quit":
                    run.key("ctrl+q")
                else:
                    run.proc.send_signal(signal.SIGTERM)
                self.assertEqual(run.wait(), 0, run.stderr)
                # The settings store's change flag is the desktop's, shared by every program that
                # reads settings in the session, and no leftover of NESK's. The engine's proxies
                # remove their sockets as they end, after NESK; their folder, which the engine in
                # every program shares, stays (empty).
                self.assertEqual(listing(os.path.join(runtime, "webkitgtk")), [])
                shared = ("dconf/", "webkitgtk/")
                after = {"runtime": [p for p in listing(runtime) if not p.startswith(shared)],
                         "temporary": listing(temporary),
                         "shared memory": sorted(os.listdir("/dev/shm"))}
                self.assertEqual(after, before)


if __name__ == "__main__":
    unittest.main()
