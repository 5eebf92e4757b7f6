#!/usr/bin/env python3
"""Serves the web page's folder on this machine, sending the gzip copies that `make web` writes
beside each file to a browser that accepts them: a first visit then transfers the gzip sizes.

    python3 tools/serve-web.py build/web            # http://127.0.0.1:8000/
    python3 tools/serve-web.py build/web --port 8080 --bind 0.0.0.0
"""

import argparse
import functools
import http.server
import os
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        accepts_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts_gzip and os.path.isfile(path) and os.path.isfile(path + ".gz")):
            return super().send_head()
        # The copy stands for the file: its type is the file's, and caches keep the two apart.
        try:
            f = open(path + ".gz", "rb")
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f


def main():
    parser = argparse.ArgumentParser(description="Serve the web page's folder, compressed.")
    parser.add_argument("folder", help="the folder `make web` wrote, build/web")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1", help="the address to listen on")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        sys.exit(f"serve-web: {args.folder} holds no index.html; run make web first")
    handler = functools.partial(PageHandler, directory=args.folder)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        print(f"serving {args.folder} at http://{args.bind}:{server.server_port}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
