"""The window and the lifecycle as a user meets them: opening, title, size, closing."""
import time
import unittest

from harness import REPORT_JS, NeskTestCase, close_window, window_info

SIZE_PAGE = REPORT_JS + """
<title>Page title that must not become the window title</title>
<script>
window.addEventListener('load', () => {
  document.title = 'Changed by the page';
  report('size', {w: window.innerWidth, h: window.innerHeight});
});
</script>
<p>size</p>
"""


class WindowTest(NeskTestCase):
    def test_opens_one_window_titled_nesk_with_the_page_filling_1080_by_780(self):
        self.site.route("/", SIZE_PAGE)
        run = self.start()
        size = self.site.wait_report("size")
        self.assertEqual(size, {"w": 1080, "h": 780})
        time.sleep(0.5)  # give a title change every chance to reach the window
        info = window_info(run)
        self.assertEqual(info["title"], "NESK")
        self.assertGreaterEqual(info["min_width"], 380)
        self.assertGreaterEqual(info["min_height"], 560)

    def test_closing_the_window_ends_the_process_with_status_0(self):
        self.site.route("/", SIZE_PAGE)
        run = self.start()
        self.site.wait_report("size")
        close_window(run)
        self.assertEqual(run.wait(timeout=30), 0, run.stderr)

    def test_runs_with_standard_streams_closed_and_ignores_arguments(self):
        self.site.route("/", SIZE_PAGE)
        import harness
        wrapper = ["sh", "-c", 'exec "$0" --unknown -x arguments 0<&- 1>&- 2>&-', harness.NESK]
        self.start(argv=wrapper)
        self.assertEqual(self.site.wait_report("size"), {"w": 1080, "h": 780})


if __name__ == "__main__":
    unittest.main()
