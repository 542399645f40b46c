#!/usr/bin/env python3
"""What each item of NESK's engine set-up costs a bridge round trip: the bare shell of the shared
performance folder grown one item at a time (bench/engine_bisect.cpp, each item built with NESK's
own code), measured with that folder's harness and page beside NESK itself, in one run.

    /usr/bin/python3 bench/engine_bisect.py [rounds] [first-step last-step]

Every round runs each step once (and NESK once), in a rotated order so that a machine that slows
down during the run weighs on every step alike; the figures are medians over the rounds. For each
step it prints the CPU time all of the program's processes spend per round trip, one at a time
and 2,000 in flight (the harness's seq_cpu_us and par_cpu_us), what the step added to the step
before it, and its ratio to the bare shell. NESK's row is its refused invoke, the full page path.

The reference is $NESK_PERF_REFERENCE (default: ../shared/perf beside the project). Builds into
build/perf-bisect (Release, the window loading the harness's address).
"""
import json
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
REFERENCE = os.environ.get("NESK_PERF_REFERENCE", os.path.join(os.path.dirname(ROOT), "shared", "perf"))
BUILD = os.path.join(ROOT, "build", "perf-bisect")
RUN_DIR = os.path.join(BUILD, "run")
PORT = 18765


def build() -> tuple[str, str]:
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DNESK_BUILD_TESTS=OFF", "-DNESK_BUILD_BENCH=ON", f"-DNESK_WEB_ORIGIN=http://127.0.0.1:{PORT}/"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "--target", "engine_bisect", "nesk"], check=True,
                   stdout=subprocess.DEVNULL)
    os.makedirs(RUN_DIR, exist_ok=True)
    for name in ("harness.py", "page.html"):
        shutil.copy(os.path.join(REFERENCE, name), RUN_DIR)
    subprocess.run(["gcc", "-O2", "-o", os.path.join(RUN_DIR, "xwait"), os.path.join(REFERENCE, "xwait.c"), "-lX11"],
                   check=True)
    return os.path.join(BUILD, "bench", "engine_bisect"), os.path.join(BUILD, "nesk")


def items(bisect: str) -> list[str]:
    out = subprocess.run([bisect, "--list"], check=True, capture_output=True, text=True).stdout
    return ["the bare shell"] + [line.split(" ", 1)[1] for line in out.splitlines()]


def main() -> None:
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    bisect, nesk = build()
    names = items(bisect)
    first, last = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) > 3 else (0, len(names) - 1)
    steps = list(range(first, last + 1))
    results = os.path.join(RUN_DIR, "results")
    shutil.rmtree(results, ignore_errors=True)
    os.makedirs(results)

    # One shell line per measurement, run inside one private X server and session bus each.
    def line(name: str, query: str, command: list[str]) -> str:
        argv = " ".join(f"'{a}'" for a in command)
        return (f"BENCH_WARMUP=0 BENCH_QUERY='{query}' BENCH_EXTRA_WAIT_FOR=120 "
                f"dbus-run-session -- python3 harness.py {name} 1 -- {argv} >/dev/null 2>&1")

    script = ["set -u", f"cd '{RUN_DIR}'", f"export BENCH_PORT={PORT} BENCH_SETTLE=0.5"]
    runs = [(f"step{s}", "&ipc=scheme-post", [bisect, str(s), "{url}"]) for s in steps]
    runs.append(("nesk", "&ipc=nesk", [nesk]))
    # A warm-up of each, then the rounds, each rotated by one.
    script += [line(n, q, c) for n, q, c in runs[:1]]
    for r in range(rounds):
        k = r % len(runs)
        script += [line(n, q, c) for n, q, c in runs[k:] + runs[:k]]
    subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24", "bash", "-c", "\n".join(script)], check=True)

    def figures(name: str) -> dict[str, float | None]:
        rows = []
        path = os.path.join(results, name + ".jsonl")
        if os.path.exists(path):
            rows = [json.loads(l) for l in open(path)]
        # The first step's first row was the warm-up.
        if name == runs[0][0]:
            rows = rows[1:]
        out = {}
        for key in ("seq_cpu_us", "par_cpu_us"):
            v = [float(r["ipc"][key]) for r in rows if r.get("ipc", {}).get(key) is not None]
            out[key] = statistics.median(v) if v else None
        errors = [r["ipc"]["error"] for r in rows if r.get("ipc", {}).get("error")]
        if errors:
            out["error"] = errors[0]
        return out

    base = figures(f"step{steps[0]}")
    previous = base
    print(f"{'step':>4}  {'item added':<55} {'seq µs':>7} {'+':>6} {'ratio':>5}  {'par µs':>7} {'+':>6} {'ratio':>5}")

    def row(label: str, title: str, f: dict) -> None:
        def cell(key: str) -> str:
            if f.get(key) is None or base.get(key) is None:
                return f"{'–':>7} {'':>6} {'':>5}"
            return (f"{f[key]:7.0f} {f[key] - previous[key]:+6.0f} {f[key] / base[key]:5.2f}"
                    if previous.get(key) is not None else f"{f[key]:7.0f} {'':>6} {f[key] / base[key]:5.2f}")
        print(f"{label:>4}  {title:<55} {cell('seq_cpu_us')}  {cell('par_cpu_us')}"
              + (f"  error: {f['error']}" if f.get("error") else ""))

    for s in steps:
        f = figures(f"step{s}")
        row(str(s), names[s], f)
        previous = f
    row("NESK", "NESK, refused invoke (the page path included)", figures("nesk"))


if __name__ == "__main__":
    main()
