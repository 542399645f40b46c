#!/usr/bin/env python3
"""Serves the demo web client (this folder) on loopback for a NESK build made to load it.

Usage: serve.py BUILD_JSON

BUILD_JSON is the build.json the build writes beside itself (build/demo/demo/build.json): the
origin the build loads, whose port this server listens on, and the origin a release build loads,
which the page shows. Only 127.0.0.1 is listened on; nothing but this folder is served.
"""
import http.server
import json
import os
import sys
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
FILES = {"/": "index.html", "/index.html": "index.html", "/demo.js": "demo.js"}
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8"}


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        info = json.load(f)
    origin = urllib.parse.urlsplit(info["origin"])
    if origin.hostname != "127.0.0.1" or not origin.port:
        print(f"demo: the build loads {info['origin']}, not a loopback origin with a port", file=sys.stderr)
        return 1
    build_json = json.dumps({"releaseOrigin": info["releaseOrigin"]}).encode()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            path = urllib.parse.urlsplit(self.path).path
            if path == "/build.json":
                self.answer(200, "application/json", build_json)
            elif path in FILES:
                name = FILES[path]
                with open(os.path.join(HERE, name), "rb") as f:
                    self.answer(200, TYPES[os.path.splitext(name)[1]], f.read())
            else:
                self.answer(404, "text/plain; charset=utf-8", b"not found\n")

        def answer(self, status: int, ctype: str, body: bytes) -> None:
            self.send_response(status)
            self.send_header("Content-Type", ctype)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(body)

    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", origin.port), Handler)
    except OSError as e:
        print(f"demo: cannot listen on 127.0.0.1:{origin.port}: {e.strerror}", file=sys.stderr)
        return 1
    server.daemon_threads = True
    print(f"demo: serving the demo web client on {info['origin']}", file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
