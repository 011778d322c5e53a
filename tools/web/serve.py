#!/usr/bin/env python3
"""Serves the packed page (build/web) as a static host should (scripts/web serve).

    serve.py FOLDER PORT

- Content-Encoding from the request's Accept-Encoding: the .br or .gz copy written beside each
  file, else the file itself; Vary: Accept-Encoding always.
- Cache-Control: files with a content hash in their name never change under that name
  ("public, max-age=31536000, immutable"); index.html, sw.js and anything else are checked
  with the server each time ("no-cache", with an ETag to answer 304).
- DV_SERVE_LOG=FILE appends a JSON line per answer: path, status, encoding, body bytes.
"""
import http.server
import json
import os
import re
import sys
import threading
import urllib.parse

folder, port = os.path.realpath(sys.argv[1]), int(sys.argv[2])
log_path = os.environ.get('DV_SERVE_LOG')
log_lock = threading.Lock()

TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
         '.wasm': 'application/wasm', '.data': 'application/octet-stream',
         '.webmanifest': 'application/manifest+json', '.json': 'application/json', '.png': 'image/png',
         '.txt': 'text/plain; charset=utf-8', '.script': 'text/plain; charset=utf-8'}
HASHED = re.compile(r'\.[0-9a-f]{16}\.[A-Za-z]+$')


def accepted(header):
    """Encodings the client takes, with their q-values."""
    out = {}
    for part in (header or '').split(','):
        bits = [b.strip() for b in part.split(';')]
        if not bits[0]:
            continue
        q = 1.0
        for b in bits[1:]:
            if b.startswith('q='):
                try:
                    q = float(b[2:])
                except ValueError:
                    q = 0.0
        out[bits[0].lower()] = q
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    server_version = 'deepveins-serve'

    def log_message(self, *args):  # quiet: the log file says what was sent
        pass

    def note(self, path, status, encoding, size):
        if not log_path:
            return
        with log_lock, open(log_path, 'a', encoding='utf-8') as f:
            f.write(json.dumps({'path': path, 'status': status, 'encoding': encoding, 'bytes': size}) + '\n')

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith('/'):
            path += 'index.html'
        file = os.path.realpath(os.path.join(folder, path.lstrip('/')))
        if not file.startswith(folder + os.sep) or not os.path.isfile(file):
            self.send_response(404)
            self.send_header('Content-Type', 'text/plain; charset=utf-8')
            self.send_header('Content-Length', '10')
            self.send_header('Cache-Control', 'no-store')
            self.end_headers()
            if body:
                self.wfile.write(b'not found\n')
            self.note(path, 404, None, 10)
            return
        name = os.path.basename(file)
        ext = os.path.splitext(name)[1]
        encodings = accepted(self.headers.get('Accept-Encoding'))
        sent, encoding = file, None
        for enc, suffix in (('br', '.br'), ('gzip', '.gz')):
            if encodings.get(enc, encodings.get('*', 0)) > 0 and os.path.isfile(file + suffix):
                sent, encoding = file + suffix, enc
                break
        stat = os.stat(sent)
        etag = f'"{stat.st_size:x}-{stat.st_mtime_ns:x}-{encoding or "identity"}"'
        immutable = bool(HASHED.search(name))
        status = 304 if self.headers.get('If-None-Match') == etag else 200
        self.send_response(status)
        self.send_header('Content-Type', TYPES.get(ext, 'application/octet-stream'))
        self.send_header('Cache-Control', 'public, max-age=31536000, immutable' if immutable else 'no-cache')
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('ETag', etag)
        if encoding:
            self.send_header('Content-Encoding', encoding)
        size = stat.st_size if status == 200 else 0
        self.send_header('Content-Length', str(size))
        self.end_headers()
        if body and status == 200:
            with open(sent, 'rb') as f:
                self.wfile.write(f.read())
        self.note(path, status, encoding, size)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


Server(('127.0.0.1', port), Handler).serve_forever()
