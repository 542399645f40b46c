#!/usr/bin/env python3
"""What the web content sandbox costs at start: time from starting NESK until its page has
loaded and reported, and the memory (PSS) of the helper processes the sandbox adds (bubblewrap
parents and the D-Bus filtering proxy), confined and unconfined, each in a fresh home.

Unconfined runs hide /usr/bin/bwrap in a mount namespace of their own and set
NESK_ALLOW_UNCONFINED=1 (needs root or unprivileged user namespaces).

    NESK_E2E_BINARY=build/release/nesk_e2e /usr/bin/python3 bench/sandbox_startup.py [runs]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402

HELPERS = ("bwrap", "xdg-dbus-proxy")


def session_processes(session: int) -> list[tuple[str, int]]:
    """Name and proportional set size (KiB: shared pages split among their users) of every
    process in the session."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
            with open(f"/proc/{entry}/smaps_rollup") as f:
                pss = next((int(line.split()[1]) for line in f if line.startswith("Pss:")), 0)
        except (OSError, StopIteration):
            continue
        if int(stat[stat.rindex(")") + 2:].split()[3]) == session:
            found.append((stat[stat.index("(") + 1:stat.rindex(")")], pss))
    return found


def one_run(site, display, confined: bool) -> tuple[float, int, int]:
    home = tempfile.mkdtemp(prefix="nesk-bench-")
    argv, env = None, {}
    if not confined:
        argv = ["unshare", "--mount"] + ([] if os.geteuid() == 0 else ["--map-root-user"]) + [
            "--", "sh", "-c", 'mount --bind /dev/null /usr/bin/bwrap && exec "$0"', harness.NESK]
        env = {"NESK_ALLOW_UNCONFINED": "1"}
    start = time.monotonic()
    run = harness.Nesk(display, home, extra_env=env, argv=argv)
    try:
        site.wait_report("loaded", timeout=60)
        elapsed = time.monotonic() - start
        time.sleep(0.5)
        procs = session_processes(run.proc.pid)
        helpers = [pss for name, pss in procs if name in HELPERS]
        return elapsed, len(helpers), sum(helpers)
    finally:
        run.stop()
        shutil.rmtree(home, ignore_errors=True)


def main() -> None:
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    site, display = harness.LoopbackSite(), harness.Display()
    site.route("/", harness.REPORT_JS + "<script>addEventListener('load', () => report('loaded', {}))</script>")
    try:
        one_run(site, display, True)  # warm the disk caches
        for confined in (True, False):
            results = [one_run(site, display, confined) for _ in range(runs)]
            times = [r[0] * 1000 for r in results]
            label = "confined" if confined else "unconfined"
            print(f"{label:10s} start to loaded page: median {statistics.median(times):6.0f} ms "
                  f"(min {min(times):.0f}, max {max(times):.0f}); sandbox helper processes: "
                  f"{results[-1][1]}, {results[-1][2] / 1024:.1f} MiB (PSS)")
    finally:
        site.close()
        display.close()


if __name__ == "__main__":
    main()
