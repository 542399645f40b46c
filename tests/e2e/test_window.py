"""The window and the lifecycle as a user meets them: opening, title, size, closing."""
import signal
import time
import unittest

from harness import REPORT_JS, NeskTestCase, close_window, window_info, x_display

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


RESIZE_PAGE = REPORT_JS + """
<script>
window.addEventListener('load', () => report('size', {w: innerWidth, h: innerHeight}));
window.addEventListener('resize', () => report('resized', {w: innerWidth, h: innerHeight}));
</script>
"""


def root_geometry(run) -> dict:
    """Where the window sits on the screen, and the screen's size."""
    d = x_display(run.display)
    try:
        win = d.create_resource_object("window", int(run.window()))
        geom = win.get_geometry()
        pos = win.translate_coords(d.screen().root, 0, 0)
        return {"x": -pos.x, "y": -pos.y, "width": geom.width, "height": geom.height,
                "screen_width": d.screen().width_in_pixels, "screen_height": d.screen().height_in_pixels}
    finally:
        d.close()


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

    def test_opens_centred_on_the_screen(self):
        self.site.route("/", SIZE_PAGE)
        run = self.start()
        self.site.wait_report("size")
        g = root_geometry(run)
        self.assertLessEqual(abs(g["x"] - (g["screen_width"] - g["width"]) // 2), 1, g)
        self.assertLessEqual(abs(g["y"] - (g["screen_height"] - g["height"]) // 2), 1, g)

    def test_the_page_shrinks_to_380_by_560_and_no_further(self):
        self.site.route("/", RESIZE_PAGE)
        run = self.start()
        self.assertEqual(self.site.wait_report("size"), {"w": 1080, "h": 780})
        info = window_info(run)
        # The window's minimum is the page's plus exactly what the window adds around the page
        # (its borders, title and menu bar): nothing else holds it wider or taller.
        self.assertEqual(info["min_width"] - 380, info["width"] - 1080, info)
        self.assertEqual(info["min_height"] - 560, info["height"] - 780, info)
        run.xdotool("windowsize", run.window(), str(info["min_width"]), str(info["min_height"]))
        self.assertEqual(self.site.wait_report("resized"), {"w": 380, "h": 560})

    def test_sigterm_ends_the_program_like_quit_with_status_0(self):
        self.site.route("/", SIZE_PAGE)
        run = self.start()
        self.site.wait_report("size")
        run.proc.send_signal(signal.SIGTERM)
        self.assertEqual(run.wait(), 0, run.stderr)

    def test_closing_the_window_ends_the_process_with_status_0(self):
        self.site.route("/", SIZE_PAGE)
        run = self.start()
        self.site.wait_report("size")
        close_window(run)
        self.assertEqual(run.wait(), 0, run.stderr)

    def test_runs_with_standard_streams_closed_and_ignores_arguments(self):
        self.site.route("/", SIZE_PAGE)
        import harness
        wrapper = ["sh", "-c", 'exec "$0" --unknown -x arguments 0<&- 1>&- 2>&-', harness.NESK]
        self.start(argv=wrapper)
        self.assertEqual(self.site.wait_report("size"), {"w": 1080, "h": 780})


if __name__ == "__main__":
    unittest.main()
