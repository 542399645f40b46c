"""The layer check holds on the tree and refuses includes that run back up."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]


class LayerCheck(unittest.TestCase):
    def check_one(self, path, text):
        with tempfile.TemporaryDirectory() as root:
            file = pathlib.Path(root, path)
            file.parent.mkdir(parents=True)
            file.write_text(text)
            return check_layers.check(root)

    def test_the_tree_keeps_the_order(self):
        self.assertEqual(check_layers.check(ROOT), [])

    def test_the_table_has_no_circle(self):
        # Every allowed edge points at a folder of the table, and following the edges never
        # comes back to where it started.
        order = []
        state = {}

        def visit(folder, trail):
            self.assertNotIn(folder, trail, f"circle: {' -> '.join(trail + [folder])}")
            if state.get(folder) == "done":
                return
            for lower in check_layers.LAYERS[folder]:
                self.assertIn(lower, check_layers.LAYERS)
                visit(lower, trail + [folder])
            state[folder] = "done"
            order.append(folder)

        for folder in check_layers.LAYERS:
            visit(folder, [])
        self.assertEqual(set(order), set(check_layers.LAYERS))

    def test_includes_that_run_back_up_fail(self):
        cases = [
            ("bridge/bridge.hpp", '#include "shell/app/event_loop.hpp"\n'),
            ("base/http.hpp", '#include "config/window_spec.hpp"\n'),
            ("access/grant_table.hpp", '#include "bridge/module.hpp"\n'),
            ("port/web_view_port.hpp", '#include "shell/app/units.hpp"\n'),
            ("shell/policy/app_badge.hpp", '#include "shell/app/event_loop.hpp"\n'),
            ("shell/app/event_loop.cpp", '#include "shell/linux/menu_linux.hpp"\n'),
            # An adapter reaches the core through shell/app, never the decisions behind it.
            ("shell/gtk/web_view.cpp", '#include "shell/policy/navigation_policy.hpp"\n'),
            ("shell/macos/web_view.mm", '#import <shell/policy/app_badge.hpp>\n'),
            ("shell/gtk/application.cpp", '#include "bridge/dispatcher.hpp"\n'),
            ("shell/linux/spelling.cpp", '#include "shell/apple/about_panel.hpp"\n'),
            ("shell/apple/about_panel.cpp", '#include "shell/linux/menu_linux.hpp"\n'),
            ("shell/macos/menu.mm", '#import "shell/gtk/menu.hpp"\n'),
            ("assets/asset_table.cpp", '  #  include "config/app_context.hpp"\n'),
            ("bridge/dispatcher.cpp", '#include <shell/app/event_loop.hpp>\n'),
        ]
        for path, text in cases:
            with self.subTest(path=path, text=text):
                problems = self.check_one(path, text)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn("may not include", problems[0])
                self.assertTrue(problems[0].startswith(path + ":"), problems[0])

    def test_a_folder_without_a_layer_fails(self):
        problems = self.check_one("shell/extras/thing.cpp", '#include "base/http.hpp"\n')
        self.assertEqual(len(problems), 1)
        self.assertIn("no place in the layer table", problems[0])

    def test_includes_downward_and_within_a_folder_pass(self):
        text = '#include "shell/app/units.hpp"\n#include "shell/app/event_loop.hpp"\n#include <gtk/gtk.h>\n'
        self.assertEqual(self.check_one("shell/gtk/window.cpp", text), [])
        self.assertEqual(self.check_one("bridge/x.cpp", '#include "bridge/module.hpp"\n'), [])


if __name__ == "__main__":
    unittest.main()
