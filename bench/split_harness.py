#!/usr/bin/env python3
"""The shared performance harness (harness.py beside this file), run unchanged, with one addition:
at each of the page's phase marks it also reads the CPU time of the program's own process (with
any process of the same program it started) and of its web content process apart, so that a
result says where a round trip's CPU goes: ui_seq_cpu_us, web_seq_cpu_us, ui_par_cpu_us,
web_par_cpu_us beside the harness's own seq_cpu_us and par_cpu_us.

    python3 split_harness.py NAME RUNS -- CMD ...   (as harness.py)
"""
import os
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ROLES = ("ui", "web")
split: dict[str, dict[str, dict[str, int]]] = {}  # run id -> mark -> role -> CPU ticks


def role(pid: int, root: int) -> str:
    if pid == root or (harness._exe(pid) is not None and harness._exe(pid) == harness._exe(root)):
        return "ui"
    return "web" if harness.comm(pid).startswith("WebKitWebProces") else "other"


_get = harness.Handler.do_GET


def do_GET(self) -> None:
    url = urllib.parse.urlparse(self.path)
    root = harness.CURRENT_PID[0]
    if url.path == "/mark" and root:
        query = dict(urllib.parse.parse_qsl(url.query))
        ticks: dict[str, int] = {}
        for pid in harness.tree(root):
            r = role(pid, root)
            ticks[r] = ticks.get(r, 0) + harness.cpu_ticks([pid])
        split.setdefault(query.get("run", "?"), {})[query.get("m", "?")] = ticks
    _get(self)


_one_run = harness.one_run


def one_run(name, cmd, run_id, xwait):
    result = _one_run(name, cmd, run_id, xwait)
    ipc, marks, hz = result.get("ipc"), split.get(run_id, {}), os.sysconf("SC_CLK_TCK")
    if ipc:
        for phase in ("seq", "par"):
            a, b, n = marks.get(phase + "0"), marks.get(phase + "1"), ipc.get(phase + "_n")
            if a is None or b is None or not n:
                continue
            for r in ROLES:
                ipc[f"{r}_{phase}_cpu_us"] = round((b.get(r, 0) - a.get(r, 0)) / hz * 1e6 / float(n), 1)
    return result


harness.Handler.do_GET = do_GET
harness.one_run = one_run

if __name__ == "__main__":
    harness.main()
