#!/usr/bin/env python3
"""A scoreboard for the tests: an HTTP (or, with --cert/--key, HTTPS) server
on 127.0.0.1 that keeps every POST it gets as one file in --posts
(post-0001.txt ...): the request line, the headers, a blank line, the body.

--answer 200 or 500: the status it answers with; --answer silent: it takes
the request and never answers. --port 0 picks a free port; the port is
written to --port-file once the server listens."""
import argparse
import http.server
import os
import ssl
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, default=0)
parser.add_argument("--port-file", required=True)
parser.add_argument("--posts", required=True)
parser.add_argument("--answer", default="200")
parser.add_argument("--cert")
parser.add_argument("--key")
args = parser.parse_args()
lock = threading.Lock()
count = [0]


class Board(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with lock:
            count[0] += 1
            name = os.path.join(args.posts, "post-%04d.txt" % count[0])
        head = "%s %s\n%s\n" % (self.command, self.path, str(self.headers).rstrip("\n"))
        with open(name + ".part", "wb") as out:
            out.write(head.encode() + b"\n" + body)
        os.rename(name + ".part", name)
        if args.answer == "silent":
            time.sleep(3600)
            return
        status = int(args.answer)
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"OK")

    def log_message(self, *unused):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Board)
server.daemon_threads = True
if args.cert:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
with open(args.port_file + ".part", "w") as out:
    out.write(str(server.server_address[1]))
os.rename(args.port_file + ".part", args.port_file)
server.serve_forever()
