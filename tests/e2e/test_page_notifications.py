"""NESK's page script of the web's Notification API (the one a Mac runs) in the real engine, with
the engine's own API switched off, against a fake notification service on a private bus."""
import os
import signal
import unittest

from harness import PORT, REPORT_JS, FakeNotificationService, NeskTestCase, focus_elsewhere

# Only the end-to-end program reads it: the page script's API instead of the engine's.
PAGE_SCRIPT = {"NESK_E2E_PAGE_NOTIFICATIONS": "1"}

SHOW_JS = """
<script>
function watch(name, n) {
  n.onshow = () => report(name + '-shown', true);
  n.addEventListener('click', function (e) {
    report(name + '-clicked', {same: this === n, type: e.type, cancelable: e.cancelable});
  });
  n.onclose = () => report(name + '-closed', true);
  n.onerror = () => report(name + '-error', true);
  return n;
}
</script>
"""


class PageScriptNotificationTest(NeskTestCase):
    def setUp(self) -> None:
        super().setUp()
        self.service = FakeNotificationService(self.bus)

    def tearDown(self) -> None:
        self.service.close()
        super().tearDown()

    def start_script_path(self):
        return self.start(extra_env=PAGE_SCRIPT)

    def next_call(self, name: str, timeout: float = 60) -> dict:
        call = self.service.next_call(timeout=timeout)
        self.assertEqual(call["call"], name, call)
        return call

    def assert_no_call(self) -> None:
        with self.assertRaises(AssertionError):
            call = self.service.next_call(timeout=3)
            self.fail(f"the service was called: {call}")

    def test_permission_show_click_tag_replacement_and_close(self):
        self.site.route("/", REPORT_JS + SHOW_JS + """<script>
(async () => {
  await report('api', {kind: typeof Notification, engine: String(Notification).includes('[native code]')});
  await report('permission', Notification.permission);
  await report('asked', await Notification.requestPermission());
  await report('asked-by-callback', await new Promise(r => Notification.requestPermission(r)));
  window.first = watch('first', new Notification('Ann', {body: 'Lunch? <b>1 & 2</b>', tag: 'chat-1', silent: true}));
})();
addEventListener('keydown', e => {
  if (e.key === 'r') window.second = watch('second', new Notification('Ann', {body: '2 new', tag: 'chat-1'}));
  if (e.key === 'c') window.second.close();
});
</script>""")
        run = self.start_script_path()
        self.assertEqual(self.site.wait_report("api"), {"kind": "function", "engine": False},
                         "the page script's API, not the engine's")
        self.assertEqual(self.site.wait_report("permission"), "granted", "granted from the first load on")
        self.assertEqual(self.site.wait_report("asked"), "granted")
        self.assertEqual(self.site.wait_report("asked-by-callback"), "granted")

        first = self.next_call("Notify")
        self.assertEqual(first["app_name"], "NESK")
        self.assertEqual(first["summary"], "Ann")
        self.assertEqual(first["body"], "Lunch? &lt;b&gt;1 &amp; 2&lt;/b&gt;")
        self.assertEqual(first["replaces_id"], 0)
        self.assertEqual(first["hints"].get("suppress-sound"), "True", "a silent notification makes no sound")
        self.assertIs(self.site.wait_report("first-shown"), True)

        # Another window takes the focus; the click brings NESK forward, then reaches the page.
        nesk_window = int(run.window())
        with focus_elsewhere(self.display, nesk_window) as focused:
            self.service.send(f"invoke {first['id']} default")
            clicked = self.site.wait_report("first-clicked")
            self.assertEqual(clicked, {"same": True, "type": "click", "cancelable": True})
            self.assertEqual(focused(), nesk_window)

        # The same tag: shown in the first one's place, which the page hears close.
        run.key("r")
        second = self.next_call("Notify")
        self.assertEqual(second["replaces_id"], first["id"])
        self.assertEqual(second["body"], "2 new")
        self.assertNotIn("suppress-sound", second["hints"])
        self.assertIs(self.site.wait_report("first-closed"), True)
        self.assertIs(self.site.wait_report("second-shown"), True)

        # close() withdraws it from the desktop.
        run.key("c")
        self.assertEqual(self.next_call("CloseNotification")["id"], second["id"])
        self.assertIs(self.site.wait_report("second-closed"), True)

    def test_other_origins_and_frames_get_nothing(self):
        other = f"http://localhost:{PORT}"
        # What each document has: the page script's API, or at most the engine's switched-off one.
        probe = """<script>
          function probe(name) {
            const api = typeof Notification !== 'function' ? 'none'
              : String(Notification).includes('[native code]') ? 'engine' : 'script';
            if (api !== 'none') { try { new Notification('Eve', {body: 'from ' + name}); } catch (e) {} }
            // What the top frame's relay would carry, sent from here: only the top frame's relay
            // hears it, and the shell ignores another origin.
            dispatchEvent(new CustomEvent('__nesk_notification__', {detail: JSON.stringify(
              {kind: 'show', document: 'x', number: 1, title: 'forged', body: '', tag: '', icon: '', silent: false})}));
            return report(name, api);
          }
        </script>"""
        self.site.route("/", REPORT_JS + probe + f"""<body>
          <iframe src="/frame"></iframe><iframe src="{other}/frame"></iframe>
          <script>
            report('top', typeof Notification === 'function' && !String(Notification).includes('[native code]'));
            addEventListener('keydown', () => {{ location.href = '{other}/page'; }});
          </script>""")
        self.site.route("/frame", REPORT_JS + probe + "<script>probe('frame-' + location.hostname);</script>")
        self.site.route("/page", REPORT_JS + probe + "<script>probe('other-top');</script>")
        run = self.start_script_path()
        self.assertIs(self.site.wait_report("top"), True, "the web client's top frame has the page script's API")
        self.assertNotEqual(self.site.wait_report("frame-127.0.0.1"), "script", "a frame of the web client's origin")
        self.assertNotEqual(self.site.wait_report("frame-localhost"), "script", "a frame of another origin")
        run.key("n")  # on to another origin's page
        self.assertNotEqual(self.site.wait_report("other-top"), "script", "another origin in the top frame")
        self.assert_no_call()

    def test_navigation_and_quit_withdraw_what_the_page_showed(self):
        self.site.route("/", REPORT_JS + SHOW_JS + """<script>
          const n = watch('gone', new Notification('Bob', {body: 'still here?'}));
          n.addEventListener('show', () => { location.href = '/next'; });
        </script>""")
        self.site.route("/next", REPORT_JS + SHOW_JS + """<script>
          watch('kept', new Notification('Cy', {body: 'until quit'}));
        </script>""")
        run = self.start_script_path()
        gone = self.next_call("Notify")
        self.assertEqual(self.next_call("CloseNotification")["id"], gone["id"], "withdrawn when its page goes")
        kept = self.next_call("Notify")
        self.assertEqual(kept["summary"], "Cy")
        self.assertIs(self.site.wait_report("kept-shown"), True)

        # Quit as the session's end does: the notification goes with NESK.
        os.kill(run.proc.pid, signal.SIGTERM)
        self.assertEqual(run.wait(), 0)
        self.assertEqual(self.next_call("CloseNotification")["id"], kept["id"])


if __name__ == "__main__":
    unittest.main()
