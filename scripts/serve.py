#!/usr/bin/env python3
"""Serves the browser build (build/web) as a web server should: each file with
its type, compressed (the brotli or gzip copy made at build time, whichever the
browser takes), and the page and its service worker always asked for afresh.

    scripts/serve.py [FOLDER] [--port N] [--host ADDRESS]

FOLDER defaults to build/web; the port to 8000, the address to 127.0.0.1.
"""

import argparse
import http.server
import os
from pathlib import Path

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
         ".png": "image/png", ".json": "application/json"}
# Asked again at every launch: what names the build's files.
FRESH = {"slabway.html", "sw.js", "manifest.webmanifest"}


class Handler(http.server.BaseHTTPRequestHandler):
    root: Path

    def do_HEAD(self):
        self.answer(send_body=False)

    def do_GET(self):
        self.answer(send_body=True)

    def answer(self, send_body):
        name = self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/") or "slabway.html"
        file = (self.root / name).resolve()
        if self.root not in file.parents or not file.is_file() or file.suffix not in TYPES:
            self.send_error(404)
            return
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        body_file, encoding = file, None
        for candidate, suffix in (("br", ".br"), ("gzip", ".gz")):
            copy = file.with_name(file.name + suffix)
            if candidate in accepted and copy.is_file() and copy.stat().st_mtime >= file.stat().st_mtime:
                body_file, encoding = copy, candidate
                break
        body = body_file.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", TYPES[file.suffix])
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache" if file.name in FRESH else "max-age=60")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if send_body:
            self.wfile.write(body)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = Path(__file__).resolve().parent.parent
    parser.add_argument("folder", nargs="?", default=str(here / "build" / "web"))
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--host", default="127.0.0.1")
    args = parser.parse_args()
    Handler.root = Path(args.folder).resolve()
    if not (Handler.root / "slabway.html").is_file():
        parser.error(f"{Handler.root} holds no slabway.html: build the page first (scripts/web.sh)")
    server = http.server.ThreadingHTTPServer((args.host, args.port), Handler)
    print(f"serving {Handler.root} at http://{args.host}:{server.server_port}/slabway.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    os.umask(0o022)
    main()
