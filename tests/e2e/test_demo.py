"""The demo web client (demo/) that scripts/run shows: in the real program it shows the bridge's
refusal, the granted notification permission, the origin of the real build, the theme and
counters that go up from run to run."""
import json
import os
import time

from harness import ORIGIN, REPORT_JS, NeskTestCase, local_storage_value

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "demo")
RELEASE_ORIGIN = "https://web-client.example/"

# Reports what each section shows once the page has settled.
PROBE = REPORT_JS + """<script>
  const text = (id) => document.getElementById(id).textContent;
  const settled = () => text('bridge-out') && text('real-origin') !== '(unknown)';
  (function wait() {
    if (!settled()) return setTimeout(wait, 50);
    const ids = ['here', 'real-origin', 'bridge-out', 'notification-permission', 'drag-out',
                 'persistence-out', 'theme-out'];
    report('demo', Object.fromEntries(ids.map((id) => [id, text(id)])));
  })();
</script>"""


def demo_file(name: str) -> str:
    with open(os.path.join(DEMO, name), encoding="utf-8") as f:
        return f.read()


class DemoTest(NeskTestCase):
    def setUp(self) -> None:
        super().setUp()
        self.site.route("/", demo_file("index.html").replace("</body>", PROBE + "</body>"))
        self.site.route("/demo.js", demo_file("demo.js"), ctype="text/javascript")
        self.site.route("/build.json", json.dumps({"releaseOrigin": RELEASE_ORIGIN}), ctype="application/json")

    def test_the_page_shows_what_the_shell_gives_it_and_keeps_its_counters_between_runs(self):
        first = self.start()
        shown = self.site.wait_report("demo")
        self.assertEqual(shown, {
            "here": ORIGIN + "/",
            "real-origin": RELEASE_ORIGIN,
            "bridge-out": "invoke('plugin:app|version')\n→ refused: Command plugin:app|version not allowed by ACL",
            "notification-permission": "granted",
            "drag-out": "Drag events the page received: 0",
            "persistence-out": "Local storage: loaded once\nCookie: loaded once\n"
                               "Quit NESK (Ctrl+Q) and run it again: both go up.",
            "theme-out": "The desktop prefers: light",
        })
        deadline = time.monotonic() + 30
        while local_storage_value(self.home, "nesk-demo-loads") != "1":
            self.assertLess(time.monotonic(), deadline, "local storage never reached the disk")
            time.sleep(0.05)
        first.key("ctrl+q")
        self.assertEqual(first.wait(), 0, first.stderr)

        self.start()
        self.assertEqual(self.site.wait_report("demo")["persistence-out"],
                         "Local storage: loaded 2 times\nCookie: loaded 2 times\nKept from the runs before.")
