#!/usr/bin/env python3
"""Refused `invoke` round trips per second from a real page, one at a time and many in flight,
next to bare `fetch` round trips to the ipc scheme for reference: an empty POST (its body is
read like an invoke's) and a GET (refused before any body is read, so close to the engine's
own cost).

    NESK_E2E_BINARY=build/bench/nesk_e2e /usr/bin/python3 bench/invoke_rate.py
"""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402

PAGE = harness.REPORT_JS + """<script>
const I = window.__SHELL_INTERNALS__;
const refused = () => I.invoke('plugin:window|close').catch(() => {});
const bare = () => fetch('ipc://localhost/x', {method: 'POST'}).then(r => r.text()).catch(() => {});
const get = () => fetch('ipc://localhost/x').then(r => r.text()).catch(() => {});
async function serial(fn, n) { const t = performance.now(); for (let i = 0; i < n; i++) await fn();
  return n / ((performance.now() - t) / 1000); }
async function inflight(fn, n) { const t = performance.now(); await Promise.all(Array.from({length: n}, fn));
  return n / ((performance.now() - t) / 1000); }
window.addEventListener('load', async () => {
  await serial(refused, 200);  // warm up
  report('rates', {
    invoke_serial: await serial(refused, 2000), invoke_inflight: await inflight(refused, 4000),
    fetch_serial: await serial(bare, 2000), fetch_inflight: await inflight(bare, 4000),
    get_serial: await serial(get, 2000), get_inflight: await inflight(get, 4000)});
});
</script>"""

site, display = harness.LoopbackSite(), harness.Display()
site.route("/", PAGE)
run = harness.Nesk(display, tempfile.mkdtemp(prefix="nesk-bench-"))
try:
    rates = site.wait_report("rates", timeout=300)
    for name, value in rates.items():
        print(f"{name:16s} {value:10.0f} /s")
    print(json.dumps(rates))
finally:
    run.stop(); site.close(); display.close()
