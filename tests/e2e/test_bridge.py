"""The page bridge in a real page: globals, refusals on both transports, keys and frames."""
import os
import re
import unittest

from harness import ORIGIN, PORT, REPORT_JS, NeskTestCase, wait_until

# Runs `body` (an async function body) once the page has loaded and reports what it returns.
def probe(name: str, body: str, extra: str = "") -> str:
    return REPORT_JS + extra + f"""<script>
      window.addEventListener('load', async () => {{
        try {{
          const value = await (async () => {{ {body} }})();
          report('{name}', value);
        }} catch (e) {{
          report('{name}', {{thrown: String(e)}});
        }}
      }});
    </script>"""

SETTLE = """
  const settle = (p, ms = 3000) => Promise.race([
    p.then(v => ({ok: v}), e => ({err: e})),
    new Promise(r => setTimeout(() => r('pending'), ms))]);
"""


def live_processes_named(group: int, prefix: str) -> list[int]:
    """Processes of process group `group` whose name starts with `prefix`, zombies left out."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        state, _ppid, pgrp = stat[stat.rindex(")") + 2:].split()[:3]
        if int(pgrp) == group and name.startswith(prefix) and state not in ("Z", "X"):
            found.append(int(entry))
    return found


class GlobalsTest(NeskTestCase):
    def test_globals_exist_with_their_property_attributes(self):
        self.site.route("/", probe("globals", """
          const d = (o, k) => { const p = Object.getOwnPropertyDescriptor(o, k);
            return p ? [p.writable, p.enumerable, p.configurable] : null; };
          const I = window.__SHELL_INTERNALS__;
          return {
            isShell: window.isShell, isShellAttrs: d(window, 'isShell'),
            internals: d(window, '__SHELL_INTERNALS__'),
            ipc: d(window, 'ipc'), ipcFrozen: Object.isFrozen(window.ipc),
            members: ['postMessage','metadata','__SHELL_PATTERN__','ipc','convertFileSrc',
                      'transformCallback','unregisterCallback','runCallback','callbacks','invoke']
                     .map(k => [k, d(I, k)]),
            plugins: d(I, 'plugins'), path: I.plugins.path,
            metadata: I.metadata, pattern: I.__SHELL_PATTERN__,
            patternFrozen: Object.isFrozen(I.__SHELL_PATTERN__),
            convert: I.convertFileSrc('/a b', 'ipc'), convertDefault: I.convertFileSrc('x'),
            event: typeof window.__SHELL_EVENT_PLUGIN_INTERNALS__.unregisterListener,
            delivery: typeof window['__internal_unstable_listeners_function_id__'],
            printOwn: d(window, 'print'),
          };"""))
        self.start()
        g = self.site.wait_report("globals")
        locked = [False, False, False]
        self.assertIs(g["isShell"], True)
        self.assertEqual(g["isShellAttrs"], locked)
        self.assertEqual(g["internals"], locked)
        self.assertEqual(g["ipc"], locked)
        self.assertTrue(g["ipcFrozen"])
        for name, attrs in g["members"]:
            self.assertEqual(attrs, locked, name)
        self.assertNotEqual(g["plugins"], locked)
        self.assertEqual(g["path"], {"sep": "/", "delimiter": ":"})
        self.assertEqual(g["metadata"], {"currentWindow": {"label": "main"},
                                         "currentWebview": {"label": "main"}})
        self.assertEqual(g["pattern"], {"pattern": "brownfield"})
        self.assertTrue(g["patternFrozen"])
        self.assertEqual(g["convert"], "ipc://localhost/%2Fa%20b")
        self.assertEqual(g["convertDefault"], "asset://localhost/x")
        self.assertEqual(g["event"], "function")
        self.assertEqual(g["delivery"], "function")
        self.assertIsNotNone(g["printOwn"])
        self.assertTrue(g["printOwn"][0])  # window.print stays assignable

    def test_an_iframe_gets_no_bridge(self):
        self.site.route("/frame", REPORT_JS + """<script>
          report('frame', {internals: typeof window.__SHELL_INTERNALS__, isShell: typeof window.isShell});
        </script>""")
        self.site.route("/", REPORT_JS + f'<iframe src="http://localhost:{PORT}/frame"></iframe>'
                        '<iframe src="/frame"></iframe>')
        self.start()
        for _ in range(2):
            self.assertEqual(self.site.wait_report("frame"),
                             {"internals": "undefined", "isShell": "undefined"})


class InvokeTest(NeskTestCase):
    def test_commands_are_refused_with_their_exact_texts(self):
        self.site.route("/", probe("invoke", SETTLE + """
          const I = window.__SHELL_INTERNALS__;
          return {
            module: await settle(I.invoke('plugin:window|internal_toggle_maximize')),
            app: await settle(I.invoke('my_command', {a: 1})),
            fetchNoId: await settle(I.invoke('plugin:__SHELL_CHANNEL__|fetch')),
            fetch7: await settle(I.invoke('plugin:__SHELL_CHANNEL__|fetch', null,
                                          {headers: {'Shell-Channel-Id': '7'}})),
            print: await settle(window.print()),
          };"""))
        self.start()
        got = self.site.wait_report("invoke")
        self.assertEqual(got, {
            "module": {"err": "Command plugin:window|internal_toggle_maximize not allowed by ACL"},
            "app": {"err": "Command my_command not allowed by ACL"},
            "fetchNoId": {"err": "missing channel id header"},
            "fetch7": {"err": "data not found"},
            "print": {"err": "Command plugin:webview|print not allowed by ACL"},
        })

    def test_raw_requests_to_the_ipc_scheme_get_the_transport_refusals(self):
        self.site.route("/", probe("raw", """
          const url = 'ipc://localhost/plugin%3Awindow%7Cclose';
          const answer = async (init) => {
            try {
              const r = await fetch(url, init);
              // A readable answer at all shows "Access-Control-Allow-Origin" was sent.
              return {status: r.status, body: await r.text(),
                      response: r.headers.get('Shell-Response')};
            } catch (e) { return {failed: String(e)}; }
          };
          const base = {'Shell-Callback': '1', 'Shell-Error': '2'};
          return {
            get: await answer({method: 'GET'}),
            noKey: await answer({method: 'POST', headers: {...base, 'Content-Type': 'application/json'}, body: '{}'}),
            textPlain: await answer({method: 'POST', headers: {...base, 'Content-Type': 'text/plain', 'Shell-Invoke-Key': 'x'}, body: 'x'}),
            charset: await answer({method: 'POST', headers: {...base, 'Content-Type': 'application/json; charset=utf-8', 'Shell-Invoke-Key': 'x'}, body: '{}'}),
            noCallback: await answer({method: 'POST', headers: {'Content-Type': 'application/json', 'Shell-Invoke-Key': 'x', 'Shell-Error': '2'}, body: '{}'}),
            badCallback: await answer({method: 'POST', headers: {...base, 'Shell-Callback': 'one', 'Content-Type': 'application/json', 'Shell-Invoke-Key': 'x'}, body: '{}'}),
          };"""))
        self.start()
        got = self.site.wait_report("raw")
        self.assertEqual(got["get"]["status"], 405)
        self.assertEqual(got["noKey"], {"status": 500, "body": "missing Shell-Invoke-Key header",
                                        "response": None})
        self.assertEqual(got["textPlain"]["body"], "content type text/plain is not implemented")
        self.assertEqual(got["charset"]["body"],
                         "content type application/json; charset=utf-8 is not implemented")
        self.assertEqual(got["noCallback"]["body"], "missing Shell-Callback header")
        self.assertEqual(got["badCallback"]["body"], "Shell callback header value must be a numeric string")

    def test_a_wrong_key_never_settles_and_stderr_holds_no_key(self):
        self.site.route("/", probe("wrongkey", SETTLE + """
          const r = fetch('ipc://localhost/plugin%3Awindow%7Cclose', {method: 'POST', headers: {
            'Content-Type': 'application/json', 'Shell-Callback': '1', 'Shell-Error': '2',
            'Shell-Invoke-Key': 'ABCDEFGHIJKLMNOPQRST'}, body: '{}'});
          return await settle(r, 3000);"""))
        run = self.start()
        self.assertEqual(self.site.wait_report("wrongkey"), "pending")
        wait_until(lambda: "wrong key" in run.stderr, what="the refusal on standard error")
        err = run.stderr
        self.assertNotIn("ABCDEFGHIJKLMNOPQRST", err)
        self.assertEqual(len([l for l in err.splitlines() if "wrong key" in l]), 1, err)

    def test_blob_bodies_are_refused_readably_and_do_not_bring_the_shell_down(self):
        self.site.route("/", probe("blob", SETTLE + """
          const url = 'ipc://localhost/plugin%3Awindow%7Cclose';
          const key = await (async () => {  // the run's key, as the request script sends it
            const realFetch = window.fetch; let seen = null;
            window.fetch = (u, init) => { seen = new Headers(init.headers).get('Shell-Invoke-Key'); return realFetch(u, init); };
            await window.__SHELL_INTERNALS__.invoke('x').catch(() => {});
            window.fetch = realFetch;
            return seen;
          })();
          const fd = new FormData(); fd.append('f', new Blob(['x']), 'f.txt');
          const outcomes = [];
          for (const [type, body] of [['application/octet-stream', new Blob(['x'])],
                                      ['application/json', new Blob(['{}'], {type: 'application/json'})],
                                      ['application/octet-stream', fd]]) {
            outcomes.push(await settle(fetch(url, {method: 'POST', body, headers: {
                'Content-Type': type, 'Shell-Invoke-Key': key, 'Shell-Callback': '1', 'Shell-Error': '2'}})
              .then(async r => [r.status, await r.text()]), 3000));
          }
          const after = await settle(window.__SHELL_INTERNALS__.invoke('plugin:window|close'));
          return {after, outcomes};"""))
        run = self.start()
        got = self.site.wait_report("blob")
        refused = {"ok": [500, "failed to read the request body"]}
        self.assertEqual(got, {"after": {"err": "Command plugin:window|close not allowed by ACL"},
                               "outcomes": [refused, refused, refused]})
        self.assertIsNone(run.proc.poll(), run.stderr)
        # Bodies are read by a helper process that shares the shell's memory; it ends with it.
        run.key("ctrl+q")
        self.assertEqual(run.wait(), 0, run.stderr)
        wait_until(lambda: not live_processes_named(run.proc.pid, "nesk"), what="the end of the body reader")

    def test_deep_payloads_and_lone_surrogates_reach_the_access_check_on_both_transports(self):
        body = SETTLE + """
          let deep = {};
          for (let i = 0; i < 500; i++) deep = {d: deep};
          const I = window.__SHELL_INTERNALS__;
          return {deep: await settle(I.invoke('plugin:window|close', deep)),
                  lone: await settle(I.invoke('plugin:window|close', {s: '\\ud800', t: ['x\\udfff']})),
                  // A command name can hold one only in a page message (a URL cannot).
                  command: await settle(I.invoke('plugin:window|\\udc00').catch(e =>
                    Promise.reject(e instanceof URIError ? 'no URL' : e)))};"""
        refused = {"err": "Command plugin:window|close not allowed by ACL"}
        # The second run's policy forbids fetching anything but the page's own origin, so the
        # scheme transport fails at once and every request travels as a page message.
        for headers in ({}, {"Content-Security-Policy": "connect-src 'self'"}):
            with self.subTest(transport="page message" if headers else "scheme"):
                self.site.route("/", probe("payloads", body), headers=headers)
                run = self.start()
                got = self.site.wait_report("payloads")
                self.assertEqual(got["deep"], refused)
                self.assertEqual(got["lone"], refused)
                self.assertEqual(got["command"], {"err": "Command plugin:window|\ufffd not allowed by ACL"}
                                 if headers else {"err": "no URL"})
                run.stop()

    def test_after_a_failed_fetch_requests_travel_as_page_messages(self):
        # The page's own policy forbids fetching anything but its origin, so the scheme
        # transport fails once; the document then falls back to the message channel for good.
        self.site.route("/", probe("fallback", SETTLE + """
          const first = await settle(window.__SHELL_INTERNALS__.invoke('plugin:window|close'));
          const second = await settle(window.__SHELL_INTERNALS__.invoke('plugin:__SHELL_CHANNEL__|fetch'));
          return {first, second};"""), headers={"Content-Security-Policy": "connect-src 'self'"})
        self.start()
        self.assertEqual(self.site.wait_report("fallback"), {
            "first": {"err": "Command plugin:window|close not allowed by ACL"},
            "second": {"err": "missing channel id header"},
        })

    def test_two_runs_put_two_different_keys_in_the_page(self):
        # The key never shows in the published function; it does travel in the request header,
        # which a page can observe by wrapping fetch.
        self.site.route("/", probe("key", """
          const realFetch = window.fetch; let key = null;
          window.fetch = (url, init) => { if (String(url).startsWith('ipc:')) key = new Headers(init.headers).get('Shell-Invoke-Key');
            return realFetch(url, init); };
          await window.__SHELL_INTERNALS__.invoke('x').catch(() => {});
          return {key, shown: String(window.__SHELL_INTERNALS__.postMessage).includes(key)};"""))
        keys = []
        for _ in range(2):
            run = self.start()
            got = self.site.wait_report("key")
            self.assertIn("key", got, got)
            self.assertRegex(got["key"], r"^[0-9a-zA-Z.\-:+=^!/*?&<>()\[\]{}@%$#]{20}$")
            self.assertFalse(got["shown"])
            keys.append(got["key"])
            run.stop()
        self.assertNotEqual(keys[0], keys[1])


if __name__ == "__main__":
    unittest.main()
