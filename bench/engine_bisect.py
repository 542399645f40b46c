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
    shutil.copy(os.path.join(HERE, "split_harness.py"), RUN_DIR)
    write_plain_fetch_page()
    subprocess.run(["gcc", "-O2", "-o", os.path.join(RUN_DIR, "xwait"), os.path.join(REFERENCE, "xwait.c"), "-lX11"],
                   check=True)
    return os.path.join(BUILD, "bench", "engine_bisect"), os.path.join(BUILD, "nesk")


# The reference page with two more kinds. "nesk-fetch": the very request a refused invoke sends,
# sent by a plain fetch from NESK's page. Its headers (key included) are taken from one invoke
# through a stand-in fetch. Beside invoke it splits a round trip into NESK's native side and what
# the page scripts add.
# "nesk-catch": the refused invoke, its refusal taken by .catch instead of the reference page's
# try { await ... } catch, which throws the rejection inside an async function. Between the two
# kinds and invoke, a round trip splits into the request, invoke's own scripts and the page's
# handling of a refusal.
PAGE_KINDS = """
let plainHeaders = null;
async function plainFetch(v) {
  if (!plainHeaders) {
    const real = window.fetch;
    window.fetch = (url, init) => { plainHeaders = Object.assign({}, init.headers);
      return Promise.resolve(new Response('"x"', {headers: {'Shell-Response': 'error', 'Content-Type': 'application/json'}})); };
    try { await window.__SHELL_INTERNALS__.invoke('plugin:webview|print', {}).catch(() => {}); } finally { window.fetch = real; }
  }
  const r = await fetch('ipc://localhost/plugin%3Awebview%7Cprint', {method: 'POST', body: '{}', headers: plainHeaders});
  const text = JSON.parse(await r.text());
  if (r.headers.get('Shell-Response') === 'error' && text === 'Command plugin:webview|print not allowed by ACL') return v;
  throw new Error('bad refusal ' + text);
}
function caught(v) {
  const expect = 'Command plugin:webview|print not allowed by ACL';
  return window.__SHELL_INTERNALS__.invoke('plugin:webview|print', {}).then(
    () => { throw new Error('not refused'); },
    (e) => { if (String(e) === expect) return v; throw new Error('bad refusal ' + e); });
}
"""


def write_plain_fetch_page() -> None:
    with open(os.path.join(REFERENCE, "page.html")) as f:
        page = f.read()
    hook = "async function call(kind, i) {\n"
    if hook not in page:
        raise SystemExit("the reference page has changed: no place for NESK's own kinds")
    page = page.replace(hook, PAGE_KINDS + hook + "  if (kind === 'nesk-fetch') return await plainFetch(i);\n"
                        "  if (kind === 'nesk-catch') return await caught(i);\n", 1)
    # The 64 KiB round trips have no form for these kinds: skipped for them.
    page = page.replace("if (kind !== 'http') {", "if (kind !== 'http' && !kind.startsWith('nesk-')) {", 1)
    with open(os.path.join(RUN_DIR, "page-plain-fetch.html"), "w") as f:
        f.write(page)


def items(bisect: str) -> list[str]:
    out = subprocess.run([bisect, "--list"], check=True, capture_output=True, text=True).stdout
    return ["the bare shell"] + [line.split(" ", 1)[1] for line in out.splitlines()]


def main() -> None:
    # --report: the table of the last run again, without measuring.
    report_only = "--report" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--report"]
    rounds = int(args[0]) if args else 3
    if report_only:
        bisect, nesk = os.path.join(BUILD, "bench", "engine_bisect"), os.path.join(BUILD, "nesk")
    else:
        bisect, nesk = build()
    names = items(bisect)
    first, last = (int(args[1]), int(args[2])) if len(args) > 2 else (0, len(names) - 1)
    steps = list(range(first, last + 1))
    results = os.path.join(RUN_DIR, "results")
    if not report_only:
        shutil.rmtree(results, ignore_errors=True)
        os.makedirs(results)

    # One shell line per measurement, each on a session bus of its own, all under one private X server.
    def line(name: str, query: str, command: list[str]) -> str:
        argv = " ".join(f"'{a}'" for a in command)
        page = "BENCH_PAGE=page-plain-fetch.html " if query in ("&ipc=nesk-fetch", "&ipc=nesk-catch") else ""
        return (f"{page}BENCH_WARMUP=0 BENCH_QUERY='{query}' BENCH_EXTRA_WAIT_FOR=120 "
                f"dbus-run-session -- python3 split_harness.py {name} 1 -- {argv} >/dev/null 2>&1")

    script = ["set -u", f"cd '{RUN_DIR}'", f"export BENCH_PORT={PORT} BENCH_SETTLE=0.5"]
    runs = [(f"step{s}", "&ipc=scheme-post", [bisect, str(s), "{url}"]) for s in steps]
    runs.append(("nesk-fetch", "&ipc=nesk-fetch", [nesk]))
    runs.append(("nesk-catch", "&ipc=nesk-catch", [nesk]))
    runs.append(("nesk", "&ipc=nesk", [nesk]))
    # A warm-up of each, then the rounds, each rotated by one.
    script += [line(n, q, c) for n, q, c in runs[:1]]
    for r in range(rounds):
        k = r % len(runs)
        script += [line(n, q, c) for n, q, c in runs[k:] + runs[:k]]
    if not report_only:
        subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24", "bash", "-c", "\n".join(script)],
                       check=True)

    def figures(name: str) -> dict[str, float | None]:
        rows = []
        path = os.path.join(results, name + ".jsonl")
        if os.path.exists(path):
            rows = [json.loads(l) for l in open(path)]
        # The first step's first row was the warm-up.
        if name == runs[0][0]:
            rows = rows[1:]
        out = {}
        for key in ("seq_cpu_us", "par_cpu_us", "ui_seq_cpu_us", "web_seq_cpu_us", "ui_par_cpu_us", "web_par_cpu_us"):
            v = [float(r["ipc"][key]) for r in rows if r.get("ipc", {}).get(key) is not None]
            out[key] = statistics.median(v) if v else None
        # Memory after the round trips, and the time to the page's load event.
        for key in ("settle_pss_sum_mb", "t_load_ms"):
            v = [float(r[key]) for r in rows if r.get(key) is not None]
            out[key] = statistics.median(v) if v else None
        errors = [r["ipc"]["error"] for r in rows if r.get("ipc", {}).get("error")]
        if errors:
            out["error"] = errors[0]
        return out

    base = figures(f"step{steps[0]}")
    previous = base
    print(f"{'step':>4}  {'item added':<55} {'seq µs':>7} {'+':>6} {'ratio':>5}  {'par µs':>7} {'+':>6} {'ratio':>5}"
          f"  {'ui/web seq':>10} {'ui/web par':>10}  {'PSS MB':>6} {'load ms':>7}")

    def row(label: str, title: str, f: dict) -> None:
        def cell(key: str) -> str:
            if f.get(key) is None or base.get(key) is None:
                return f"{'–':>7} {'':>6} {'':>5}"
            return (f"{f[key]:7.0f} {f[key] - previous[key]:+6.0f} {f[key] / base[key]:5.2f}"
                    if previous.get(key) is not None else f"{f[key]:7.0f} {'':>6} {f[key] / base[key]:5.2f}")
        def plain(key: str, width: int) -> str:
            return f"{f[key]:{width}.0f}" if f.get(key) is not None else f"{'–':>{width}}"
        def pair(phase: str) -> str:
            ui, web = f.get(f"ui_{phase}_cpu_us"), f.get(f"web_{phase}_cpu_us")
            return f"{ui:4.0f}/{web:<5.0f}" if ui is not None and web is not None else f"{'–':>10}"
        print(f"{label:>4}  {title:<55} {cell('seq_cpu_us')}  {cell('par_cpu_us')}  {pair('seq'):>10} {pair('par'):>10}"
              f"  {plain('settle_pss_sum_mb', 6)} {plain('t_load_ms', 7)}"
              + (f"  error: {f['error']}" if f.get("error") else ""))

    for s in steps:
        f = figures(f"step{s}")
        row(str(s), names[s], f)
        previous = f
    previous = figures(f"step{steps[-1]}")
    row("NESK", "NESK, the request invoke sends, by a plain fetch", figures("nesk-fetch"))
    previous = figures("nesk-fetch")
    row("NESK", "NESK, refused invoke, the refusal taken by .catch", figures("nesk-catch"))
    previous = figures("nesk-catch")
    row("NESK", "NESK, refused invoke (the page path included)", figures("nesk"))


if __name__ == "__main__":
    main()
