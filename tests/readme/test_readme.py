"""The commands the README gives a user, run as it writes them.

Each class is one ctest entry (tests/readme/CMakeLists.txt): it builds a preset or runs a script
exactly as a reader of the README would, from the project's root, and fails when the command
fails or does not do what the README says it does. A window that a command opens is found under
Xvfb, quit with the menu's shortcut, and has to end with status 0.
"""
from __future__ import annotations

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import harness  # noqa: E402

# A cold build of a preset on two cores takes many minutes; a script's own run a few.
BUILD_TIMEOUT = 3000
RUN_TIMEOUT = 900
SHARED_PERF = os.environ.get("NESK_PERF_REFERENCE", os.path.join(os.path.dirname(ROOT), "shared", "perf"))


def sh(*argv: str, env: dict[str, str] | None = None, timeout: float = RUN_TIMEOUT) -> str:
    """Runs one README command from the project's root; its output on failure, in the message."""
    out = subprocess.run(argv, cwd=ROOT, env={**os.environ, **(env or {})}, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=timeout,
                         start_new_session=True)
    if out.returncode != 0:
        raise AssertionError(f"{' '.join(argv)} ended with {out.returncode}:\n{out.stdout[-6000:]}")
    return out.stdout


def png_size(path: str) -> tuple[int, int]:
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    width, height = size.stdout.split()
    return int(width), int(height)


class WindowRun(unittest.TestCase):
    """A display, a session bus and a private home for a command that opens NESK's window."""

    def setUp(self) -> None:
        self.home = tempfile.mkdtemp(prefix="nesk-readme-")
        self.tag = uuid.uuid4().hex
        self.display = harness.Display()
        self.bus = harness.SessionBus(self.tag)
        self.addCleanup(shutil.rmtree, self.home, True)
        self.addCleanup(self.display.close)
        self.addCleanup(self.bus.close)
        self.addCleanup(harness.end_tagged, self.tag)

    def start(self, *argv: str, env: dict[str, str] | None = None) -> harness.Nesk:
        run = harness.Nesk(self.display, self.home, argv=list(argv), bus=self.bus, tag=self.tag, extra_env=env)
        self.addCleanup(run.stop)
        return run

    def assert_quits_cleanly(self, run: harness.Nesk) -> None:
        run.window()
        run.key("ctrl+q")
        self.assertEqual(run.wait(), 0, run.stderr)


class Bench(unittest.TestCase):
    def test_scripts_bench_builds_and_runs_every_benchmark(self):
        out = sh("scripts/bench", "--benchmark_min_time=0.01", timeout=BUILD_TIMEOUT)
        binaries = [n for n in os.listdir(os.path.join(ROOT, "build", "bench", "bench")) if n.endswith("_bench")]
        self.assertTrue(binaries)
        for name in binaries:
            self.assertIn(f"== {name}", out)
        self.assertIn("BM_SchemeRequestRefusedByAcl", out)


class Fuzz(unittest.TestCase):
    def test_scripts_fuzz_builds_and_runs_every_target(self):
        out = sh("scripts/fuzz", "2", timeout=BUILD_TIMEOUT)
        targets = sorted(n for n in os.listdir(os.path.join(ROOT, "build", "fuzz", "fuzz")) if n.startswith("fuzz_"))
        self.assertTrue(targets)
        for name in targets:
            self.assertIn(f"== {name} for 2s", out)
        self.assertEqual(out.count("stat::number_of_executed_units"), len(targets), out)


class Release(WindowRun):
    """`cmake --preset release`, its build, the program, `cmake --install` and the scripts that
    measure the release build's nesk_e2e."""

    @classmethod
    def setUpClass(cls) -> None:
        sh("cmake", "--preset", "release")
        sh("cmake", "--build", "--preset", "release", timeout=BUILD_TIMEOUT)

    def test_program_opens_its_window_and_quits(self):
        self.assert_quits_cleanly(self.start(os.path.join(ROOT, "build", "release", "nesk")))

    def test_install_lays_out_the_program_for_one_user(self):
        prefix = os.path.join(self.home, "local")
        sh("cmake", "--install", "build/release", "--prefix", prefix)
        self.assertTrue(os.access(os.path.join(prefix, "bin", "nesk"), os.X_OK))
        self.assertTrue(os.path.exists(os.path.join(prefix, "share", "applications",
                                                    "chat.nesk-messenger.nesk.desktop")))

    def test_page_benchmarks_run_on_the_release_program(self):
        env = {"NESK_E2E_BINARY": os.path.join(ROOT, "build", "release", "nesk_e2e")}
        rates = sh("/usr/bin/python3", "bench/invoke_rate.py", "1", env=env)
        self.assertIn("NESK invoke / plain fetch", rates)
        sandbox = sh("/usr/bin/python3", "bench/sandbox_startup.py", "1", env=env)
        self.assertIn("confined", sandbox)

    def test_side_by_side_benchmarks_run_where_the_reference_is(self):
        if not os.path.exists(os.path.join(SHARED_PERF, "run")):
            self.skipTest(f"no performance reference at {SHARED_PERF}")
        out = sh(os.path.join(SHARED_PERF, "run"), "1", timeout=BUILD_TIMEOUT)
        self.assertIn("start-up and memory (NESK / bare shell)", out)
        self.assertIn("bridge", out.split("bridge round trips", 1)[1])
        bisect = sh("/usr/bin/python3", "bench/engine_bisect.py", "1", "0", "1", timeout=BUILD_TIMEOUT)
        self.assertIn("NESK", bisect)


class Run(WindowRun):
    """scripts/run, around the demo web client and for a given origin."""

    def test_runs_nesk_around_the_demo_web_client(self):
        sh("cmake", "--preset", "demo")
        sh("cmake", "--build", "--preset", "demo", timeout=BUILD_TIMEOUT)
        run = self.start(os.path.join(ROOT, "scripts", "run"))
        # The demo page counts its loads in local storage: the served page ran in the window.
        harness.wait_until(lambda: harness.local_storage_value(self.home, "nesk-demo-loads") == "1",
                           what="the demo page's first load")
        self.assert_quits_cleanly(run)

    def test_runs_nesk_for_a_given_origin_without_touching_the_release_build(self):
        origin = {"NESK_WEB_ORIGIN": "https://app.nesk-messenger.chat/"}
        cache = os.path.join(ROOT, "build", "release", "CMakeCache.txt")
        before = open(cache).read() if os.path.exists(cache) else None
        sh("cmake", "--preset", "release", "-B", "build/origin", "-DNESK_WEB_ORIGIN=" + origin["NESK_WEB_ORIGIN"])
        sh("cmake", "--build", "build/origin", "--target", "nesk", timeout=BUILD_TIMEOUT)
        self.assert_quits_cleanly(self.start(os.path.join(ROOT, "scripts", "run"), env=origin))
        self.assertEqual(open(cache).read() if os.path.exists(cache) else None, before)


class Screenshots(unittest.TestCase):
    """The README's pictures, made again into a folder of the test's own (docs/ stays as it is)."""

    def test_each_script_draws_its_picture(self):
        folder = tempfile.mkdtemp(prefix="nesk-shots-")
        self.addCleanup(shutil.rmtree, folder, True)
        env = {"NESK_SCREENSHOT_DIR": folder}
        for script, picture in (("screenshot", "window.png"), ("screenshot-notification", "notification.png"),
                                ("screenshot-badge", "badge.png"), ("screenshot-demo", "demo.png")):
            with self.subTest(script=script):
                sh(f"scripts/{script}", env=env, timeout=BUILD_TIMEOUT)
                # The same picture as the README's: the window, the screen, or the dock below it.
                self.assertEqual(png_size(os.path.join(folder, picture)),
                                 png_size(os.path.join(ROOT, "docs", picture)), picture)


if __name__ == "__main__":
    unittest.main()
