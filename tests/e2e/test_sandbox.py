"""Web content confined: what the web content process can see of the user's files, that the page
still works inside the sandbox, and what NESK does where the sandbox cannot start."""
import os
import signal
import subprocess
import unittest

from harness import NESK, PORTAL_ENV, REPORT_JS, FakePortal, NeskTestCase, wait_for_stored

APP_ID = "chat.nesk-messenger.nesk"
OPT_OUT = "NESK_ALLOW_UNCONFINED"

STORAGE_PAGE = REPORT_JS + """<script>
  const before = localStorage.getItem('nesk-sandbox');
  localStorage.setItem('nesk-sandbox', 'kept');
  report('storage', {before});
</script>"""


def process_stat(pid: int) -> tuple[str, int, int]:
    """Name, parent and session of a process."""
    with open(f"/proc/{pid}/stat") as f:
        stat = f.read()
    fields = stat[stat.rindex(")") + 2:].split()
    return stat[stat.index("(") + 1:stat.rindex(")")], int(fields[1]), int(fields[3])


def web_content_processes(session: int) -> list[int]:
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            name, _parent, sid = process_stat(int(entry))
        except (OSError, ValueError):
            continue
        if sid == session and name.startswith("WebKitWebProces"):
            found.append(int(entry))
    return found


def parent_name(pid: int) -> str:
    return process_stat(process_stat(pid)[1])[0]


def in_own_mount_namespace(*command: str) -> list[str]:
    return ["unshare", "--mount"] + ([] if os.geteuid() == 0 else ["--map-root-user"]) + ["--", *command]


def hidden_bubblewrap_argv(stand_in: str) -> list[str]:
    """NESK started in a mount namespace of its own whose /usr/bin/bwrap is `stand_in`."""
    return in_own_mount_namespace("sh", "-c", 'mount --bind "$0" /usr/bin/bwrap && exec "$1"', stand_in, NESK)


class ConfinedTest(NeskTestCase):
    def setUp(self) -> None:
        super().setUp()
        # Things of the user's that a page must never reach, next to the folders NESK uses.
        self.secrets = [os.path.join(self.home, "secret.txt")]
        for xdg in ("data", "cache", "config"):
            self.secrets.append(os.path.join(self.home, xdg, "other-app", "secret.txt"))
        for path in self.secrets:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write("not for web pages")

    def assert_confined(self, run) -> None:
        pids = web_content_processes(run.proc.pid)
        self.assertTrue(pids, "no web content process found")
        for pid in pids:
            self.assertEqual(parent_name(pid), "bwrap")
            root = f"/proc/{pid}/root"
            for path in self.secrets:
                self.assertFalse(os.path.exists(root + path), path)
            self.assertFalse(os.path.exists(root + os.path.join(self.home, "cache", "other-app")))
            # And the view is one: it holds the engine's libraries and the folder opened for it.
            self.assertTrue(os.path.isdir(root + "/usr/lib"))
            self.assertTrue(os.path.isdir(root + os.path.join(self.home, "cache", APP_ID, "web-content")))

    def test_web_content_sees_none_of_the_users_files_and_the_page_keeps_its_data(self):
        self.site.route("/", STORAGE_PAGE)
        first = self.start()
        self.assertEqual(self.site.wait_report("storage"), {"before": None})
        self.assert_confined(first)
        wait_for_stored(os.path.join(self.home, "data"), "kept")  # written back asynchronously
        first.key("ctrl+q")
        self.assertEqual(first.wait(), 0, first.stderr)

        second = self.start()
        self.assertEqual(self.site.wait_report("storage"), {"before": "kept"})
        self.assert_confined(second)
        self.assertNotIn(OPT_OUT, second.stderr)

    def test_a_file_chosen_by_the_user_reaches_the_page(self):
        chosen = os.path.join(self.home, "chosen.txt")
        with open(chosen, "w") as f:
            f.write("picked by the user")
        self.site.route("/", REPORT_JS + """
          <style>html, body { margin: 0; height: 100% } #f { display: block; width: 100%; height: 100% }</style>
          <input type="file" id="f"><script>
            const input = document.getElementById('f');
            input.addEventListener('change', async () => {
              const file = input.files[0];
              let text;
              try { text = await file.text(); } catch (e) { text = 'failed: ' + e; }
              report('chosen', {name: file.name, text});
            });
            window.addEventListener('load', () => report('ready', {}));
          </script>""")
        # The desktop's file chooser is a portal on the session bus (the path portal-based
        # desktops take), which answers with the file the user picked.
        portal = FakePortal(self.bus, [chosen])
        self.addCleanup(portal.close)
        run = self.start(extra_env=PORTAL_ENV)
        self.site.wait_report("ready")
        win = run.window()
        run.xdotool("mousemove", "--window", win, "300", "300", "click", "1")  # only a user gesture opens it
        call = portal.next_call()
        self.assertEqual((call["call"], call["parent_window"], call["options"].get("modal")),
                         ("OpenFile", f"x11:{int(win):x}", True), "asked for one file, on top of NESK's window")
        chosen_report = self.site.wait_report("chosen")
        self.assertEqual(chosen_report, {"name": "chosen.txt", "text": "picked by the user"})
        self.assert_confined(run)


class WithoutSandboxTest(NeskTestCase):
    @classmethod
    def setUpClass(cls) -> None:
        super().setUpClass()
        probe = in_own_mount_namespace("mount", "--bind", "/dev/null", "/usr/bin/bwrap")
        if subprocess.run(probe, capture_output=True).returncode != 0:
            cls.tearDownClass()
            raise unittest.SkipTest("cannot make a mount namespace to hide bubblewrap in")

    def failing_bubblewrap(self) -> str:
        """A bubblewrap that cannot make namespaces, as on a kernel that forbids them."""
        path = os.path.join(self.home, "bwrap")
        with open(path, "w") as f:
            f.write("#!/bin/sh\necho 'bwrap: No permissions to creating new namespace' >&2\nexit 1\n")
        os.chmod(path, 0o755)
        return path

    def test_nesk_refuses_to_run_unconfined_with_one_line_naming_the_way_out(self):
        self.site.route("/", STORAGE_PAGE)
        cases = [
            ("/dev/null", "bubblewrap is not installed (/usr/bin/bwrap)"),
            (self.failing_bubblewrap(),
             "bubblewrap cannot create a sandbox on this system (bwrap: No permissions to creating new namespace)"),
        ]
        for stand_in, reason in cases:
            with self.subTest(reason=reason):
                run = self.start(argv=hidden_bubblewrap_argv(stand_in))
                self.assertEqual(run.wait(), -signal.SIGABRT, run.stderr)
                lines = [line for line in run.stderr.splitlines() if OPT_OUT in line]
                self.assertEqual(lines, [
                    f"Failed to setup app: web content cannot be confined: {reason}; set {OPT_OUT}=1 to run "
                    "NESK without the sandbox that keeps pages away from your files"])
        self.assertEqual(self.site.requests, [], "a page was loaded although NESK refused to run")

    def test_the_opt_out_runs_web_content_unconfined_and_says_so_once(self):
        with open(os.path.join(self.home, "secret.txt"), "w") as f:
            f.write("reachable without the sandbox")
        self.site.route("/", STORAGE_PAGE)
        run = self.start(argv=hidden_bubblewrap_argv("/dev/null"), extra_env={OPT_OUT: "1"})
        self.assertEqual(self.site.wait_report("storage"), {"before": None})
        pids = web_content_processes(run.proc.pid)
        self.assertTrue(pids, "no web content process found")
        for pid in pids:
            self.assertNotEqual(parent_name(pid), "bwrap")
            self.assertTrue(os.path.exists(f"/proc/{pid}/root" + os.path.join(self.home, "secret.txt")))
        lines = [line for line in run.stderr.splitlines() if OPT_OUT in line]
        self.assertEqual(lines, [
            "NESK: web content runs unconfined, without the sandbox that keeps pages away from your files: "
            f"bubblewrap is not installed (/usr/bin/bwrap) (allowed by {OPT_OUT}=1)"])


if __name__ == "__main__":
    unittest.main()
