#!/usr/bin/env python3
"""A static web server for the update tests, with the faults of a hostile one on request.

Serves the folder given by --root over HTTP/1.1 with kept-alive connections. File names on disk
are raw bytes (the entry files are named by their Windows-1251 bytes), so a percent-encoded path
is looked up by its bytes, as any static server does. A file _rules.json in the root maps paths
(decoded as Windows-1251, repeated slashes taken as one) to a misbehaviour:
  {"status": 500}                      answer with that status
  {"status": 404, "stream": 10**10}    that status, and an endless body behind it
  {"stall": 100, "length": 100000}     announce length bytes, send stall of them, then go silent
  {"stream": 5000000}                  send that many bytes without announcing a length
  {"drip": 0.2, "seconds": 20}         announce a long file, then send one byte per interval
  {"redirect": "/somewhere"}           302 to that address (with "stream": an endless body behind it)
  {"raw": "latin1 text"}               these bytes as the body
  {"html": "<p>text</p>"}              a 200 web page (with "type": that Content-Type instead)
  {"gzip": 10**9}                      that many zero bytes, gzip-compressed as they go
The key "*" applies to every path that has no rule of its own.
  {"delay": 1.0}                       wait that long, then serve the file as usual
Every request's path is appended to _requests.log in the root.
Prints "PORT <n>" on its first line once it listens.
"""
import argparse
import http.server
import json
import os
import re
import sys
import time
import urllib.parse
import zlib


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body leave in separate writes; without this each answer on a kept-alive
    # connection waits for the client's delayed acknowledgement.
    disable_nagle_algorithm = True
    root = "."

    def log_message(self, format, *args):
        pass

    def rules(self):
        try:
            with open(os.path.join(self.root, "_rules.json"), encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    def rule_key(self):
        path = self.path.split("?", 1)[0]
        decoded = urllib.parse.unquote_to_bytes(path).decode("cp1251", errors="replace")
        return re.sub("/+", "/", decoded)

    def translate_path(self, path):
        path = path.split("?", 1)[0].split("#", 1)[0]
        raw = urllib.parse.unquote_to_bytes(path)
        parts = [p for p in raw.split(b"/") if p not in (b"", b".", b"..")]
        return os.path.join(os.fsencode(self.root), *parts).decode("utf-8", "surrogateescape")

    def send_body(self, status, body, length=None):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def stream_body(self, total, block=b"y" * 65536):
        left = int(total)
        try:
            while left > 0:
                self.wfile.write(block[: min(left, len(block))])
                left -= len(block)
        except OSError:
            pass
        self.close_connection = True

    def do_GET(self):
        with open(os.path.join(self.root, "_requests.log"), "a", encoding="utf-8") as log:
            log.write(self.rule_key() + "\n")
        rules = self.rules()
        rule = rules.get(self.rule_key(), rules.get("*"))
        if rule is None:
            return super().do_GET()
        if "delay" in rule:
            time.sleep(rule["delay"])
            return super().do_GET()
        if "stream" in rule and ("status" in rule or "redirect" in rule):
            self.send_response(rule.get("status", 302))
            if "redirect" in rule:
                self.send_header("Location", rule["redirect"])
            self.send_header("Content-Type", "text/html")
            self.send_header("Connection", "close")
            self.end_headers()
            self.stream_body(rule["stream"])
        elif "status" in rule:
            self.send_body(rule["status"], b"<html>error page</html>")
        elif "drip" in rule:
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", "100000")
            self.end_headers()
            deadline = time.monotonic() + rule.get("seconds", 20)
            try:
                while time.monotonic() < deadline:
                    self.wfile.write(b"d")
                    self.wfile.flush()
                    time.sleep(rule["drip"])
            except OSError:
                pass
            self.close_connection = True
        elif "html" in rule:
            body = rule["html"].encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Type", rule.get("type", "text/html; charset=utf-8"))
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif "gzip" in rule:
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Connection", "close")
            self.end_headers()
            packer = zlib.compressobj(1, zlib.DEFLATED, 31)
            zeros = bytes(1 << 20)
            left = int(rule["gzip"])
            try:
                while left > 0:
                    self.wfile.write(packer.compress(zeros[: min(left, len(zeros))]))
                    left -= len(zeros)
                self.wfile.write(packer.flush())
            except OSError:
                pass
            self.close_connection = True
        elif "stall" in rule:
            self.send_body(200, b"x" * rule["stall"], length=rule.get("length", 100000))
            self.wfile.flush()
            time.sleep(rule.get("seconds", 30))
            self.close_connection = True
        elif "stream" in rule:
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.stream_body(rule["stream"])
        elif "redirect" in rule:
            self.send_response(302)
            self.send_header("Location", rule["redirect"])
            self.send_header("Content-Length", "6")
            self.end_headers()
            self.wfile.write(b"moved\n")
        elif "raw" in rule:
            self.send_body(200, rule["raw"].encode("latin1"))


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # clients that hang up early are part of the tests


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    Handler.root = os.path.abspath(args.root)
    server = Server(("127.0.0.1", args.port), Handler)
    print("PORT", server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
