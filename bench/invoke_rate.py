#!/usr/bin/env python3
"""Bridge round trips per second from a real page: NESK's refused `invoke` (page -> "ipc" scheme ->
header checks, body read, dispatch -> page), one at a time and 2,000 in flight, beside the bare
WebKitGTK shell of the shared performance folder answering the same POST (its body read in
process), when that reference is there. NESK also sends the request invoke sends by a plain fetch,
one at a time, which splits a round trip into the native side's cost and what the page scripts
add. Last, both measure one at a time again with the engine warmed up: the first figure, taken
right after start-up, includes the script engine compiling the path as it goes. Runs alternate
between the two programs; the figures are medians.

    cmake --build --preset release --target nesk_e2e
    NESK_E2E_BINARY=build/release/nesk_e2e /usr/bin/python3 bench/invoke_rate.py [runs]

The bare shell is built from $NESK_PERF_REFERENCE/bare_shell.c (default: ../shared/perf beside the
project) into build/bare_shell; without it only NESK's figures are printed.
"""
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import harness  # noqa: E402

SERIAL, IN_FLIGHT, WARM_SERIAL = 2000, 2000, 4000

# The same page for both programs: NESK's refused invoke, or, in the bare shell, the POST that
# invoke sends (JSON body, the bridge's headers) to the bare shell's own scheme.
PAGE = harness.REPORT_JS + """<script>
const I = window.__SHELL_INTERNALS__;
const headers = {'Content-Type': 'application/json', 'Shell-Invoke-Key': '0123456789abcdefghij',
                 'Shell-Callback': '1', 'Shell-Error': '2'};
const call = I ? () => I.invoke('plugin:window|close').catch(() => {})
               : () => fetch('bench://localhost/plugin%%3Awindow%%7Cclose',
                             {method: 'POST', body: '{}', headers}).then(r => r.text());
async function serial(n, f = call) { const t = performance.now(); for (let i = 0; i < n; i++) await f();
  return n / ((performance.now() - t) / 1000); }
async function inflight(n) { const t = performance.now(); await Promise.all(Array.from({length: n}, call));
  return n / ((performance.now() - t) / 1000); }
// NESK only: the very request invoke sends, sent by a plain fetch. Its headers (key included) are
// taken from one invoke through a stand-in fetch. Beside invoke, it splits the round trip into
// what the shell's native side costs and what the page scripts add.
async function plain_fetch() {
  const real = window.fetch;
  let headers = null;
  window.fetch = (url, init) => { headers = Object.assign({}, init.headers);
    return Promise.resolve(new Response('"x"', {headers: {'Shell-Response': 'error', 'Content-Type': 'application/json'}})); };
  try { await call(); } finally { window.fetch = real; }
  return () => fetch('ipc://localhost/plugin%%3Awindow%%7Cclose', {method: 'POST', body: '{}', headers})
    .then(r => r.text()).then(t => JSON.parse(t));
}
window.addEventListener('load', async () => {
  await serial(200);  // warm up
  const rates = {serial: await serial(%d), inflight: await inflight(%d)};
  if (I) {
    const plain = await plain_fetch();
    await serial(200, plain);
    rates.plain_serial = await serial(%d, plain);
  }
  // By now the engine has compiled the whole path: the same figure once warmed up.
  rates.warm_serial = await serial(%d);
  report('rates', rates);
});
</script>""" % (SERIAL, IN_FLIGHT, SERIAL, WARM_SERIAL)


def bare_shell() -> str | None:
    reference = os.environ.get("NESK_PERF_REFERENCE", os.path.join(ROOT, "..", "shared", "perf"))
    source = os.path.join(reference, "bare_shell.c")
    if not os.path.exists(source):
        return None
    binary = os.path.join(ROOT, "build", "bare_shell")
    if not os.path.exists(binary) or os.path.getmtime(binary) < os.path.getmtime(source):
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "webkit2gtk-4.1"], capture_output=True,
                               text=True, check=True).stdout.split()
        os.makedirs(os.path.dirname(binary), exist_ok=True)
        subprocess.run(["gcc", "-O2", source, *flags, "-o", binary], check=True)
    return binary


def one_run(site, display, argv) -> dict:
    home = tempfile.mkdtemp(prefix="nesk-bench-")
    run = harness.Nesk(display, home, argv=argv)
    try:
        return site.wait_report("rates", timeout=300)
    finally:
        run.stop()


def main() -> None:
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    programs = {"NESK": [harness.NESK]}
    if bare := bare_shell():
        programs["bare shell"] = [bare, harness.ORIGIN + "/"]
    site, display = harness.LoopbackSite(), harness.Display()
    site.route("/", PAGE)
    results = {name: [] for name in programs}
    try:
        for _ in range(runs):
            for name, argv in programs.items():
                results[name].append(one_run(site, display, argv))
    finally:
        site.close()
        display.close()

    names = list(programs)
    print(f"{'round trips /s (median of %d)' % runs:34s}" + "".join(f"{n:>12s}" for n in names) +
          ("       ratio" if len(names) == 2 else ""))
    for figure, label in (("serial", "one at a time"), ("inflight", f"{IN_FLIGHT:,} in flight"),
                          ("warm_serial", "one at a time, warmed up")):
        medians = [statistics.median(r[figure] for r in results[n]) for n in names]
        line = f"{label:34s}" + "".join(f"{m:12.0f}" for m in medians)
        if len(medians) == 2:
            line += f"{medians[0] / medians[1]:11.2f}x"
        print(line)
    # The page scripts' share: invoke against the same request sent by a plain fetch.
    plain = statistics.median(r["plain_serial"] for r in results["NESK"])
    invoke = statistics.median(r["serial"] for r in results["NESK"])
    print(f"{'NESK, the same POST by plain fetch':34s}{plain:12.0f}")
    print(f"{'NESK invoke / plain fetch':34s}{invoke / plain:12.2f}x")


if __name__ == "__main__":
    main()
