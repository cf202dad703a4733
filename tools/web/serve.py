#!/usr/bin/env python3
"""Serves the built site on this machine as a phone should get it.

  serve.py SITE_DIR [--port N] [--host ADDRESS] [--log FILE]

Each file goes out brotli- or gzip-compressed when the browser takes it and make-site.py left a
FILE.br or FILE.gz beside it. The files named by their content (prankbox.HASH.*) may be kept for
good; everything else (the page, the service worker, the manifests, the icons) is checked again
on each use and answered 304 when unchanged. Port 0 takes a free port; the address is printed.
With --log, a line per request: METHOD PATH STATUS ENCODING BYTES (bytes of the body sent).
"""
import argparse
import email.utils
import http.server
import os
import re
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json; charset=utf-8",
    ".json": "application/json; charset=utf-8",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
}
VERSIONED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")
FOREVER = "public, max-age=31536000, immutable"
CHECK = "no-cache"


def accepted(header):
    """The encodings the request takes, without those given q=0."""
    out = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        if not fields[0]:
            continue
        q = 1.0
        for f in fields[1:]:
            if f.startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if q > 0:
            out.add(fields[0].lower())
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "prankbox-serve"
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def note(self, status, encoding, size):
        log = self.server.log_file
        if log:
            with self.server.log_lock:
                log.write(f"{self.command} {self.path} {status} {encoding or '-'} {size}\n")
                log.flush()

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def plain(self, status, text=""):
        data = text.encode()
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)
        self.note(status, None, len(data))

    def answer(self, body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        name = os.path.normpath(path.lstrip("/")) if path not in ("", "/") else "index.html"
        if name.startswith("..") or os.path.isabs(name) or name.endswith((".br", ".gz")):
            return self.plain(404, "not found\n")
        root = self.server.root
        file = os.path.join(root, name)
        if not os.path.isfile(file):
            return self.plain(404, "not found\n")
        takes = accepted(self.headers.get("Accept-Encoding"))
        encoding, send = None, file
        for enc, ext in (("br", ".br"), ("gzip", ".gz")):
            if enc in takes and os.path.isfile(file + ext):
                encoding, send = enc, file + ext
                break
        st = os.stat(send)
        etag = f'"{st.st_size:x}-{int(st.st_mtime_ns):x}-{encoding or "id"}"'
        cache = FOREVER if VERSIONED.search(name) else CHECK
        ext = os.path.splitext(name)[1]
        if etag in [t.strip() for t in (self.headers.get("If-None-Match") or "").split(",")]:
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Cache-Control", cache)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            self.note(304, encoding, 0)
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(st.st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", cache)
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", email.utils.formatdate(st.st_mtime, usegmt=True))
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        sent = 0
        if body:
            with open(send, "rb") as f:
                while True:
                    block = f.read(1 << 16)
                    if not block:
                        break
                    self.wfile.write(block)
                    sent += len(block)
        self.note(200, encoding, sent)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that gives up on a download mid-way is not the server's fault.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


def main():
    ap = argparse.ArgumentParser(description="Serve the built web site compressed, on this machine.")
    ap.add_argument("site")
    ap.add_argument("--port", type=int, default=8000)
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--log")
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit(f"serve: no {args.site}/index.html; run make web first")
    server = Server((args.host, args.port), Handler)
    server.root = os.path.abspath(args.site)
    server.log_file = open(args.log, "a", encoding="utf-8") if args.log else None
    server.log_lock = threading.Lock()
    host, port = server.server_address[:2]
    print(f"serve-web: http://{host}:{port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
