"""The web client's badge (navigator.setAppBadge) reaches the launcher entry that Linux docks
read; a fake listener on the test's private bus hears what a dock would."""
import os
import signal
import unittest

from harness import PORT, REPORT_JS, FakeLauncherEntryListener, NeskTestCase, close_window, web_processes

OTHER_ORIGIN = f"http://localhost:{PORT}"
APP_URI = "application://chat.nesk-messenger.nesk.desktop"
TYPES = {"count": "x", "count-visible": "b", "urgent": "b"}

SHOWN_3 = {"count": 3, "count-visible": True, "urgent": False}
MARK = {"count": 0, "count-visible": False, "urgent": True}
NOTHING = {"count": 0, "count-visible": False, "urgent": False}


class AppBadgeTest(NeskTestCase):
    def setUp(self) -> None:
        super().setUp()
        self.listener = FakeLauncherEntryListener(self.bus)

    def tearDown(self) -> None:
        self.listener.close()
        super().tearDown()

    def next_update(self) -> dict:
        update = self.listener.next_call()
        self.assertEqual(update["call"], "Update", update)
        self.assertEqual(update["app_uri"], APP_URI, update)
        self.assertTrue(update["path"].startswith("/com/canonical/unity/launcherentry/"), update)
        self.assertEqual(update["types"], TYPES, update)
        return update["properties"]

    def test_a_count_a_mark_and_zero_reach_the_launcher_entry_in_order(self):
        self.site.route("/", REPORT_JS + """<script>
          (async () => {
            const settled = [];
            for (const args of [[3], [], [0]]) settled.push(await navigator.setAppBadge(...args));
            report('set', settled.map((value) => value === undefined));
          })();
        </script>""")
        self.start()
        self.assertEqual(self.site.wait_report("set"), [True, True, True], "each promise resolves with nothing")
        self.assertEqual(self.next_update(), SHOWN_3)
        self.assertEqual(self.next_update(), MARK)
        self.assertEqual(self.next_update(), NOTHING)

    def test_bad_counts_reject_and_only_the_web_clients_top_frame_has_the_api(self):
        self.site.route("/", REPORT_JS + f"""<script>
          const framed = new Promise((resolve) => addEventListener('message', (e) => resolve(e.data)));
          (async () => {{
            const outcome = {{}};
            for (const [name, value] of [['negative', -1], ['nan', NaN], ['infinite', Infinity],
                                         ['text', 'three'], ['too-large', 2 ** 53], ['fraction', 2.9]]) {{
              outcome[name] = await navigator.setAppBadge(value).then(
                  () => 'resolved', (e) => e instanceof TypeError ? 'TypeError' : String(e));
            }}
            await report('outcome', outcome);
            await report('frame', await framed);
            location.href = '{OTHER_ORIGIN}/other';
          }})();
        </script>
        <iframe src="/frame"></iframe>""")
        self.site.route("/frame", """<script>
          parent.postMessage({set: typeof navigator.setAppBadge, clear: typeof navigator.clearAppBadge}, '*');
        </script>""")
        self.site.route("/other", REPORT_JS + """<script>
          // Another origin, even one that knows the channel's event, sets nothing.
          dispatchEvent(new CustomEvent('__nesk_app_badge__', {detail: '9'}));
          report('other', {set: 'setAppBadge' in navigator, clear: 'clearAppBadge' in navigator});
        </script>""")
        self.start()
        self.assertEqual(self.site.wait_report("outcome"), {
            "negative": "TypeError", "nan": "TypeError", "infinite": "TypeError", "text": "TypeError",
            "too-large": "TypeError", "fraction": "resolved"})
        self.assertEqual(self.site.wait_report("frame"), {"set": "undefined", "clear": "undefined"},
                         "a frame of the web client's own origin has no badge API either")
        # The fraction is cut to its integer part; the rejected counts sent nothing.
        self.assertEqual(self.next_update(), {"count": 2, "count-visible": True, "urgent": False})
        self.assertEqual(self.site.wait_report("other"), {"set": False, "clear": False})
        self.listener.quiet_for(2)

    def kill_web_content(self, run) -> None:
        """Kills the web content process, which the shell answers with a reload."""
        pids = web_processes(run.proc.pid)
        self.assertTrue(pids, "no web content process found")
        for pid in pids:
            os.kill(pid, signal.SIGKILL)

    def test_the_badge_stays_through_navigation_and_a_crash_and_goes_when_nesk_closes(self):
        self.site.route("/", REPORT_JS + """<script>
          navigator.setAppBadge(7).then(() => { location.href = '/next'; });
        </script>""")
        self.site.route("/next", REPORT_JS + "<script>report('next', location.pathname);</script>")
        run = self.start()
        self.assertEqual(self.next_update(), {"count": 7, "count-visible": True, "urgent": False})
        self.assertEqual(self.site.wait_report("next"), "/next")
        # After the crash the engine reloads the last page this program's process had heard of: on
        # a busy machine the kill can come before it has heard of "/next", and the reload then
        # starts from "/" again. From now on "/" only goes on, so no page sets a badge twice.
        self.site.route("/", REPORT_JS + "<script>location.href = '/next';</script>")
        # The content process dies; the shell reloads the page, which sets nothing.
        self.kill_web_content(run)
        self.assertEqual(self.site.wait_report("next"), "/next")
        self.listener.quiet_for(2)

        close_window(run)
        self.assertEqual(run.wait(), 0, run.stderr)
        self.assertEqual(self.next_update(), NOTHING)

    def test_a_dock_that_starts_later_asks_and_gets_the_badge_shown_now(self):
        self.site.route("/", REPORT_JS + """<script>
          navigator.setAppBadge(4).then(() => navigator.setAppBadge(9)).then(() => report('set', true));
        </script>""")
        run = self.start()
        self.site.wait_report("set")
        self.assertEqual(self.next_update(), {"count": 4, "count-visible": True, "urgent": False})
        self.assertEqual(self.next_update(), {"count": 9, "count-visible": True, "urgent": False})
        path = None
        late = FakeLauncherEntryListener(self.bus)
        try:
            late.send("query")
            answer = late.next_call()
            self.assertEqual(answer.get("call"), "Query", answer)
            self.assertTrue(answer["path"].startswith("/com/canonical/unity/launcherentry/"), answer)
            self.assertEqual(answer["properties"], {"count": 9, "count-visible": True, "urgent": False})
            self.assertEqual(answer["types"], TYPES)
            self.assertEqual(late.next_call(), {"call": "queried"}, "one entry, NESK's")
            path = answer["path"]

            # Once NESK has gone, the badge is taken away and nothing answers for the entry.
            close_window(run)
            self.assertEqual(run.wait(), 0, run.stderr)
            self.assertEqual(self.next_update(), NOTHING)
            update = late.next_call()
            self.assertEqual((update["call"], update["path"], update["properties"]), ("Update", path, NOTHING))
            late.send("query")
            self.assertEqual(late.next_call(), {"call": "queried"})
        finally:
            late.close()


if __name__ == "__main__":
    unittest.main()
