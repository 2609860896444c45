#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 (tools/web serve): any static server does; this one sends the
types the page needs (application/wasm lets the browser compile the program while it downloads),
and, with --shots DIR, keeps the pictures the page sends to /shot (the web tests' screenshots)."""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".data": "application/octet-stream"}
    shots = None

    def end_headers(self):
        # The page checks for a new build itself (its service worker); the server never lets an old
        # copy stand in.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_POST(self):
        if not self.shots or not self.path.startswith("/shot"):
            self.send_error(404)
            return
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        name = os.path.basename(self.path.split("?", 1)[1] if "?" in self.path else "shot.png") or "shot.png"
        with open(os.path.join(self.shots, name), "wb") as f:
            f.write(body)
        self.send_response(204)
        self.end_headers()

    def log_message(self, fmt, *args):
        if not self.server.quiet:
            super().log_message(fmt, *args)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--dir", required=True)
    p.add_argument("--port", type=int, default=8080)
    p.add_argument("--shots", help="keep the pictures posted to /shot?NAME here")
    p.add_argument("--quiet", action="store_true")
    a = p.parse_args()
    Handler.shots = a.shots
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), functools.partial(Handler, directory=a.dir))
    server.quiet = a.quiet
    print(f"web: serving {a.dir} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
