"""Page notifications reach the desktop's notification service (a fake one on a private bus)."""
import unittest

from harness import ORIGIN, PORT, REPORT_JS, FakeNotificationService, NeskTestCase, focus_elsewhere

IDENTIFIER = "chat.nesk-messenger.nesk"

SHOW_JS = """
<script>
async function show(title, body) {
  await report('permission', Notification.permission);
  await report('asked', await Notification.requestPermission());
  const n = new Notification(title, {body: body});
  n.onshow = () => report('shown', true);
  n.onclick = () => report('clicked', true);
  n.onclose = () => report('closed', true);
  n.onerror = () => report('error', true);
  return n;
}
</script>
"""


class NotificationTest(NeskTestCase):
    def setUp(self) -> None:
        super().setUp()  # every test has a private session bus: the fake service joins it
        self.service = FakeNotificationService(self.bus)

    def tearDown(self) -> None:
        self.service.close()
        super().tearDown()

    def start_on_bus(self):
        return self.start()

    def next_notify(self) -> dict:
        call = self.service.next_call()
        self.assertEqual(call["call"], "Notify", call)
        return call

    def test_the_web_client_is_granted_and_a_click_focuses_the_window_and_reaches_the_page(self):
        self.site.route("/", REPORT_JS + SHOW_JS + "<script>show('Ann', 'Lunch? <b>1 & 2</b>');</script>")
        run = self.start_on_bus()
        self.assertEqual(self.site.wait_report("permission"), "granted", "granted from the first load on")
        self.assertEqual(self.site.wait_report("asked"), "granted", "asking again keeps it")
        call = self.next_notify()
        self.assertEqual(call["app_name"], "NESK")
        self.assertEqual(call["app_icon"], IDENTIFIER)
        self.assertEqual(call["hints"].get("desktop-entry"), IDENTIFIER)
        self.assertEqual(call["summary"], "Ann")
        # The service reads markup: the page's text stays text.
        self.assertEqual(call["body"], "Lunch? &lt;b&gt;1 &amp; 2&lt;/b&gt;")
        self.assertIn("default", call["actions"][0::2])
        self.assertIs(self.site.wait_report("shown"), True)

        # Another window takes the focus; the click on the notification brings NESK back.
        nesk_window = int(run.window())
        with focus_elsewhere(self.display, nesk_window) as focused:
            self.service.send(f"invoke {call['id']} default")
            self.assertIs(self.site.wait_report("clicked"), True)
            self.assertEqual(focused(), nesk_window)

        self.service.send(f"close {call['id']} 2")
        self.assertIs(self.site.wait_report("closed"), True)

    def test_notifications_are_withdrawn_when_the_page_goes(self):
        self.site.route("/", REPORT_JS + SHOW_JS + """<script>
          show('Bob', 'still here?').then(n => { n.onshow = () => { location.href = '/next'; }; });
        </script>""")
        self.site.route("/next", REPORT_JS + "<script>report('next', location.pathname);</script>")
        self.start_on_bus()
        call = self.next_notify()
        self.assertEqual(self.site.wait_report("next"), "/next")
        closed = self.service.next_call()
        self.assertEqual(closed, {"call": "CloseNotification", "id": call["id"]})

    def test_another_origin_is_denied_and_shows_nothing(self):
        other = f"http://localhost:{PORT}"
        self.site.route("/", f"<script>location.href = '{other}/other';</script>")
        # Asked from a click, so the engine hands the request to the shell's decision.
        self.site.route("/other", REPORT_JS + SHOW_JS + """<body style="height: 100vh"><script>
          document.onclick = () => show('Eve', 'phish').then(() => report('done', location.origin));
          report('ready', true);
        </script>""")
        run = self.start_on_bus()
        self.site.wait_report("ready")
        run.xdotool("mousemove", "--window", run.window(), "300", "300", "click", "1")
        self.assertEqual(self.site.wait_report("permission"), "default")
        self.assertEqual(self.site.wait_report("asked"), "denied")
        self.assertEqual(self.site.wait_report("done"), other)
        with self.assertRaises(AssertionError):
            call = self.service.next_call(timeout=3)
            self.fail(f"the service was called: {call}")

    def test_a_frame_of_another_origin_is_refused_and_the_web_client_keeps_its_grant(self):
        other = f"http://localhost:{PORT}"
        self.site.route("/", REPORT_JS + f"""<body style="margin:0;height:100vh">
          <iframe src="{other}/frame" style="position:absolute;left:0;top:100px;width:500px;height:400px;border:0">
          </iframe><script>
          document.onclick = async () => {{
            await report('top-asked', await Notification.requestPermission());
            await report('top-permission', Notification.permission);
          }};
        </script>""")
        self.site.route("/frame", REPORT_JS + SHOW_JS + """<body style="height:100vh;margin:0"><script>
          document.onclick = () => show('Eve', 'from a frame').then(() => report('frame-done', true));
          report('frame-ready', true);
        </script>""")
        run = self.start_on_bus()
        self.site.wait_report("frame-ready")
        window = run.window()
        # Both asks come from clicks, so the engine passes them on instead of refusing outright.
        run.xdotool("mousemove", "--window", window, "250", "350", "click", "1")
        self.assertEqual(self.site.wait_report("asked"), "denied")
        self.site.wait_report("frame-done")
        run.xdotool("mousemove", "--window", window, "800", "600", "click", "1")
        self.assertEqual(self.site.wait_report("top-asked"), "granted")
        self.assertEqual(self.site.wait_report("top-permission"), "granted")
        with self.assertRaises(AssertionError):
            call = self.service.next_call(timeout=3)
            self.fail(f"the service was called: {call}")


class LateServiceTest(NeskTestCase):
    def test_a_service_that_starts_after_nesk_is_asked_what_it_reads_when_the_first_notification_comes(self):
        self.site.route("/", REPORT_JS + SHOW_JS + """<script>
addEventListener('keydown', () => show('Ann', 'Lunch? <b>1 & 2</b>'), {once: true});
report('ready', true);
</script>""")
        run = self.start()
        self.assertIs(self.site.wait_report("ready"), True)
        run.window()
        # Nothing served notifications when NESK started; this one reads plain text.
        service = FakeNotificationService(self.bus, plain_text=True)
        self.addCleanup(service.close)
        run.key("a")
        call = service.next_call()
        self.assertEqual(call["call"], "Notify", call)
        self.assertEqual(call["body"], "Lunch? <b>1 & 2</b>", "plain text goes as it is")
        self.assertIs(self.site.wait_report("shown"), True)


if __name__ == "__main__":
    unittest.main()
