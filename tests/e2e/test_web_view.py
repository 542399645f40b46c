"""Web view policies in the real engine: storage, downloads, pop-ups, dialogs, navigation,
content-process crashes and the keyboard shortcuts."""
import glob
import os
import re
import signal
import time
import unittest

from harness import ORIGIN, PORT, REPORT_JS, NeskTestCase, wait_for_stored, web_processes

OTHER_ORIGIN = f"http://localhost:{PORT}"
APP_ID = "chat.nesk-messenger.nesk"


class StorageTest(NeskTestCase):
    def test_local_storage_written_in_one_run_is_read_back_in_the_next(self):
        self.site.route("/", REPORT_JS + """<script>
          const before = localStorage.getItem('nesk-e2e');
          localStorage.setItem('nesk-e2e', 'kept');
          report('storage', {before});
        </script>""")
        first = self.start()
        self.assertEqual(self.site.wait_report("storage"), {"before": None})
        wait_for_stored(os.path.join(self.home, "data"), "kept")  # written back asynchronously
        first.key("ctrl+q")
        self.assertEqual(first.wait(), 0, first.stderr)

        self.start()
        self.assertEqual(self.site.wait_report("storage"), {"before": "kept"})

    def sign_in_and_quit(self):
        """A run in which the origin sets a session cookie that the page sees, ended by Quit."""
        self.site.route("/", REPORT_JS + "<script>report('cookie', document.cookie)</script>",
                        headers={"Set-Cookie": "session=signed-in; Max-Age=31536000; Path=/; SameSite=Lax"})
        first = self.start()
        self.assertEqual(self.site.wait_report("cookie"), "session=signed-in")
        first.key("ctrl+q")
        self.assertEqual(first.wait(), 0, first.stderr)
        return first

    def start_and_expect_the_cookie_sent_back(self):
        """The next run: the page's request carries the session cookie of the run before."""
        self.site.request_headers.clear()
        run = self.start()
        self.site.wait_report("cookie")
        sent = [headers.get("Cookie") for path, headers in self.site.request_headers if path == "/"]
        self.assertEqual(sent, ["session=signed-in"])
        return run

    def test_a_cookie_set_by_the_origin_in_one_run_is_sent_back_in_the_next(self):
        self.sign_in_and_quit()
        self.start_and_expect_the_cookie_sent_back()

    def test_a_cookie_store_that_is_no_database_is_set_aside_and_the_next_sign_in_is_kept(self):
        data = os.path.join(self.home, "data", APP_ID)
        os.makedirs(data)
        store = os.path.join(data, "cookies.sqlite")
        garbage = b"not a database\n" * 300
        for name, content in (("cookies.sqlite", garbage), ("cookies.sqlite-journal", b"journal\n")):
            with open(os.path.join(data, name), "wb") as f:
                f.write(content)
        first = self.sign_in_and_quit()
        lines = [line for line in first.stderr.splitlines() if "cookie" in line or "database" in line]
        self.assertEqual(len(lines), 1, first.stderr)
        said = re.fullmatch(re.escape(f"NESK: the cookie store {store} cannot be opened (file is not a database); "
                                      f"it is set aside as {store}.unreadable-") + r"(\d{4}-\d\d-\d\d)" +
                            re.escape(" and a new one is made"), lines[0])
        self.assertTrue(said, lines[0])
        aside = f"{store}.unreadable-{said.group(1)}"
        with open(aside, "rb") as f:
            self.assertEqual(f.read(), garbage, "the old store is kept as it was")
        with open(aside + "-journal", "rb") as f:
            self.assertEqual(f.read(), b"journal\n", "its journal moves with it")

        second = self.start_and_expect_the_cookie_sent_back()
        second.key("ctrl+q")
        self.assertEqual(second.wait(), 0, second.stderr)
        self.assertNotIn("cookie", second.stderr)
        self.assertNotIn("database", second.stderr)


class UnusableFolderTest(NeskTestCase):
    def test_a_file_where_a_folder_should_be_stops_nesk_with_one_line_naming_the_folder(self):
        self.site.route("/", "<p>never loaded</p>")
        cases = [
            # The standard places under the home folder ("" leaves the variable unset for GLib).
            ("XDG_DATA_HOME", ".local", ".local/share", "data"),
            ("XDG_CACHE_HOME", ".cache", ".cache", "cache"),
        ]
        for variable, blocker, base, role in cases:
            with self.subTest(role=role):
                blocking = os.path.join(self.home, blocker)
                with open(blocking, "w") as f:
                    f.write("a file, not a folder\n")
                run = self.start(extra_env={variable: ""})
                self.assertEqual(run.wait(), -signal.SIGABRT, run.stderr)
                folder = os.path.join(self.home, base, APP_ID)
                self.assertEqual(run.stderr.splitlines(), [
                    "fatal error on thread 'main':",
                    f"Failed to setup app: NESK cannot use its {role} folder {folder}: {blocking} is a file, "
                    "not a folder"])
                os.remove(blocking)
        self.assertEqual(self.site.requests, [], "a page was loaded although NESK stopped")


class NothingShownTest(NeskTestCase):
    def test_an_authentication_challenge_asks_nothing_and_the_frame_gets_the_answer(self):
        self.site.route("/private", "<p id=t>denied</p>", status=401,
                        headers={"WWW-Authenticate": 'Basic realm="nesk"'})
        self.site.route("/", REPORT_JS + """<iframe id=f src="/private"></iframe><script>
          document.getElementById('f').addEventListener('load', (e) => {
            report('frame', e.target.contentDocument.getElementById('t').textContent);
          });
        </script>""")
        run = self.start()
        self.assertEqual(self.site.wait_report("frame"), "denied")
        self.assertEqual(self.site.requests.count("/private"), 1, "no second try with credentials")
        self.assertEqual(run.xdotool("search", "--onlyvisible", "--name", ".", check=False).split(),
                         [run.window()], "no window but NESK's")

    def test_print_from_a_frame_prints_nothing_and_shows_no_dialog(self):
        self.site.route("/frame", """<script>
          print();
          parent.postMessage('printed', '*');
        </script>""")
        self.site.route("/", REPORT_JS + """<script>
          window.addEventListener('message', (e) => report('print', e.data));
        </script><iframe src="/frame"></iframe>""")
        run = self.start()
        self.assertEqual(self.site.wait_report("print"), "printed")
        self.assertEqual(run.xdotool("search", "--onlyvisible", "--name", ".", check=False).split(),
                         [run.window()], "no print dialog")


class PolicyTest(NeskTestCase):
    def test_downloads_write_no_file(self):
        self.site.route("/file.bin", b"\x00\x01payload", ctype="application/octet-stream",
                        headers={"Content-Disposition": "attachment; filename=file.bin"})
        self.site.route("/", REPORT_JS + """<script>
          window.addEventListener('load', async () => {
            const a = document.createElement('a');
            a.href = '/file.bin'; a.download = 'link.bin'; document.body.appendChild(a); a.click();
            const blob = new Blob(['blob payload'], {type: 'application/octet-stream'});
            const b = document.createElement('a');
            b.href = URL.createObjectURL(blob); b.download = 'blob.bin'; document.body.appendChild(b); b.click();
            setTimeout(() => report('downloads', {still: location.href}), 1500);
          });
        </script>""")
        self.start()
        self.assertEqual(self.site.wait_report("downloads"), {"still": ORIGIN + "/"})
        time.sleep(1.0)
        written = [p for p in glob.glob(os.path.join(self.home, "**", "*.bin"), recursive=True)]
        self.assertEqual(written, [])
        self.assertFalse(os.path.exists(os.path.join(self.home, "Downloads")) and
                         os.listdir(os.path.join(self.home, "Downloads")))

    def test_pop_ups_are_refused_and_dialogs_answer_without_showing(self):
        self.site.route("/", REPORT_JS + """<a id="blank" target="_blank" href="/elsewhere">x</a><script>
          window.addEventListener('load', () => {
            const opened = window.open('/elsewhere');
            document.getElementById('blank').click();
            const t0 = Date.now();
            const a = alert('hello');
            const c = confirm('sure?');
            const p = prompt('name?', 'default');
            setTimeout(() => report('policies', {
              opened: opened === null, alert: a === undefined, confirm: c, prompt: p,
              quick: Date.now() - t0 < 5000, href: location.href}), 500);
          });
        </script>""")
        self.start()
        got = self.site.wait_report("policies")
        self.assertEqual(got, {"opened": True, "alert": True, "confirm": False, "prompt": None,
                               "quick": True, "href": ORIGIN + "/"})
        self.assertNotIn("/elsewhere", self.site.requests)

    def test_other_origins_load_in_place_in_frames_and_top_level(self):
        self.site.route("/frame", REPORT_JS + """<script>
          report('frame', {origin: location.origin, framed: window.top !== window});
        </script>""")
        self.site.route("/other", REPORT_JS + """<script>
          report('other', {origin: location.origin, history: history.length});
        </script>""")
        self.site.route("/", REPORT_JS + f"""<iframe src="{OTHER_ORIGIN}/frame"></iframe>
          <a id="away" href="{OTHER_ORIGIN}/other">away</a>
          <script>
            window.addEventListener('message', () => {{}});
            setTimeout(() => document.getElementById('away').click(), 1500);
          </script>""")
        self.start()
        self.assertEqual(self.site.wait_report("frame"), {"origin": OTHER_ORIGIN, "framed": True})
        other = self.site.wait_report("other")
        self.assertEqual(other["origin"], OTHER_ORIGIN)

    def test_a_killed_web_content_process_brings_the_page_back(self):
        self.site.route("/", REPORT_JS + """<script>report('loaded', {t: Date.now()});</script>""")
        run = self.start()
        self.site.wait_report("loaded")
        pids = web_processes(run.proc.pid)
        self.assertTrue(pids, "no web content process found")
        for pid in pids:
            os.kill(pid, signal.SIGKILL)
        self.site.wait_report("loaded")
        # And again: recovery is not a one-off.
        for pid in web_processes(run.proc.pid):
            os.kill(pid, signal.SIGKILL)
        self.site.wait_report("loaded")
        self.assertIsNone(run.proc.poll())


class PackagedAssetTest(NeskTestCase):
    def test_the_page_reaches_the_packaged_placeholder_through_the_shell_scheme(self):
        self.site.route("/", REPORT_JS + """<script>
          const get = async (url) => { const r = await fetch(url);
            const body = await r.text();
            return {status: r.status, type: r.headers.get('Content-Type'), tolv: body.includes('TOLV')}; };
          window.addEventListener('load', async () => report('shell', {
            root: await get('shell://localhost/'),
            svg: await get('shell://localhost/deep/icon.svg?x=1#y'),
          }).catch(e => report('shell', String(e))));
        </script>""")
        self.start()
        self.assertEqual(self.site.wait_report("shell"), {
            "root": {"status": 200, "type": "text/html", "tolv": True},
            "svg": {"status": 200, "type": "image/svg+xml", "tolv": True},
        })


class ShortcutTest(NeskTestCase):
    PAGE = REPORT_JS + """<script>
      document.title = 'Not the window title';
      window.addEventListener('load', () => report('ready', {}));
    </script>"""

    def press_on_a_loaded_page_and_expect_exit_0(self, key):
        self.site.route("/", self.PAGE)
        run = self.start()
        self.site.wait_report("ready")
        run.key(key)
        self.assertEqual(run.wait(), 0, run.stderr)

    def test_ctrl_w_closes_the_window_and_the_process_exits_0(self):
        self.press_on_a_loaded_page_and_expect_exit_0("ctrl+w")

    def test_ctrl_q_quits_with_status_0(self):
        self.press_on_a_loaded_page_and_expect_exit_0("ctrl+q")

    def test_the_page_sees_a_shortcut_first_and_can_keep_it(self):
        self.site.route("/", REPORT_JS + """<input id="i" autofocus><script>
          let seen = 0;
          document.addEventListener('keydown', e => {
            if (e.ctrlKey && e.key === 'w') { e.preventDefault(); seen++; report('kept', {seen}); }
            else if (e.key === 'a') report('next', {seen});
          });
          window.addEventListener('load', () => { document.getElementById('i').focus(); report('ready', {}); });
        </script>""")
        run = self.start()
        self.site.wait_report("ready")
        run.key("ctrl+w")
        self.assertEqual(self.site.wait_report("kept"), {"seen": 1})
        # The engine hands the page one key at a time, the next once the window is done with the
        # one before: had the shortcut gone on to the menu, the window would have closed before
        # this key reached the page.
        run.key("a")
        self.assertEqual(self.site.wait_report("next"), {"seen": 1})
        self.assertIsNone(run.proc.poll(), "a shortcut the page handled still reached the menu")


if __name__ == "__main__":
    unittest.main()
