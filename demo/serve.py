#!/usr/bin/env python3
"""Static server for the Quorvel demo publisher site.

One process serves two document roots on two ports:

* the resource host (server list, link pages, publish index), default 18480
* the game platform host (play-game pages), default 18481

Both listen on 127.0.0.1 unless --bind says otherwise.  Only GET and HEAD
are answered; query strings play no part in finding a file, and no request
can reach a file outside its root.
"""

import argparse
import os
import posixpath
import signal
import socket
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import unquote

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_RESOURCE_DIR = os.path.join(HERE, "resource")
DEFAULT_PLATFORM_DIR = os.path.join(HERE, "platform")
DEFAULT_RESOURCE_PORT = 18480
DEFAULT_PLATFORM_PORT = 18481

CONTENT_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".htm": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".jpeg": "image/jpeg",
    ".gif": "image/gif",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
}


class Refused(Exception):
    """The request path is not acceptable (tries to leave the root)."""


def request_path(target):
    """Return the decoded path of a request target, without its query.

    Accepts origin-form ("/a/b?x") and absolute-form
    ("http://host/a/b?x") targets; raises Refused for anything else.
    """
    lower = target.lower()
    for scheme in ("http://", "https://"):
        if lower.startswith(scheme):
            rest = target[len(scheme):]
            slash = rest.find("/")
            target = rest[slash:] if slash >= 0 else "/"
            break
    if not target.startswith("/"):
        raise Refused("not an absolute path")
    for mark in ("?", "#"):
        cut = target.find(mark)
        if cut >= 0:
            target = target[:cut]
    return unquote(target, errors="strict")


def resolve(root, path):
    """Map a decoded request path onto a file below root.

    Returns the file's real path, or None when there is no such file.
    Raises Refused when the path tries to leave root in any way.
    """
    if "\\" in path or "\x00" in path:
        raise Refused("forbidden character")
    parts = path.split("/")[1:]
    # "//x" would name the absolute path "/x"; empty segments are refused
    # anywhere but at the very end ("/dir/").
    for i, part in enumerate(parts):
        if part in (".", ".."):
            raise Refused("dot segment")
        if part == "" and i != len(parts) - 1:
            raise Refused("empty segment")
        if ":" in part:
            raise Refused("drive or stream name")
    real_root = os.path.realpath(root)
    candidate = os.path.realpath(os.path.join(real_root, *[p for p in parts if p]))
    if candidate != real_root and not candidate.startswith(real_root + os.sep):
        raise Refused("outside the root")
    if os.path.isdir(candidate):
        candidate = os.path.join(candidate, "index.html")
    if not os.path.isfile(candidate):
        return None
    return candidate


def content_type(path):
    ext = posixpath.splitext(path)[1].lower()
    return CONTENT_TYPES.get(ext, "application/octet-stream")


def make_handler(root, verbose):
    class Handler(BaseHTTPRequestHandler):
        server_version = "QuorvelDemo/1.0"
        protocol_version = "HTTP/1.0"

        def do_GET(self):
            self.answer(send_body=True)

        def do_HEAD(self):
            self.answer(send_body=False)

        def answer(self, send_body):
            try:
                path = resolve(root, request_path(self.path))
            except (Refused, UnicodeDecodeError):
                self.fail(403, "Forbidden", send_body)
                return
            if path is None:
                self.fail(404, "Not Found", send_body)
                return
            try:
                with open(path, "rb") as f:
                    body = f.read()
            except OSError:
                self.fail(404, "Not Found", send_body)
                return
            self.send_response(200)
            self.send_header("Content-Type", content_type(path))
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-cache")
            self.send_header("X-Content-Type-Options", "nosniff")
            self.end_headers()
            if send_body:
                self.wfile.write(body)

        def fail(self, code, reason, send_body):
            body = ("<!DOCTYPE html><meta charset=\"utf-8\"><title>%d %s</title>"
                    "<p>%d %s</p>\n" % (code, reason, code, reason)).encode("utf-8")
            self.send_response(code, reason)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            if send_body:
                self.wfile.write(body)

        def log_message(self, format, *args):
            if verbose:
                sys.stderr.write("%s:%d %s\n" % (self.server.server_address[0],
                                                 self.server.server_address[1],
                                                 format % args))

    return Handler


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that leaves before its answer is written (a page reloaded
        # or closed) is not an error of the server's.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


def open_server(bind, port, root, verbose, label):
    family = socket.AF_INET6 if ":" in bind else socket.AF_INET

    class FamilyServer(Server):
        address_family = family

    try:
        return FamilyServer((bind, port), make_handler(root, verbose))
    except OSError as e:
        raise SystemExit("serve.py: cannot listen on %s:%d for the %s host: %s"
                         % (bind, port, label, e.strerror or e))


def url_host(bind):
    return "[%s]" % bind if ":" in bind else bind


def main(argv=None):
    parser = argparse.ArgumentParser(description="Serve the Quorvel demo publisher site.")
    parser.add_argument("--bind", default="127.0.0.1",
                        help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--resource-port", type=int, default=DEFAULT_RESOURCE_PORT,
                        help="port of the resource host (default %d)" % DEFAULT_RESOURCE_PORT)
    parser.add_argument("--platform-port", type=int, default=DEFAULT_PLATFORM_PORT,
                        help="port of the game platform host (default %d)" % DEFAULT_PLATFORM_PORT)
    parser.add_argument("--resource-dir", default=DEFAULT_RESOURCE_DIR,
                        help="document root of the resource host")
    parser.add_argument("--platform-dir", default=DEFAULT_PLATFORM_DIR,
                        help="document root of the game platform host")
    parser.add_argument("--verbose", action="store_true",
                        help="log every request to stderr")
    args = parser.parse_args(argv)

    for d in (args.resource_dir, args.platform_dir):
        if not os.path.isdir(d):
            raise SystemExit("serve.py: no such directory: %s" % d)

    stop = threading.Event()

    def on_signal(signum, frame):
        stop.set()

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)

    resource = open_server(args.bind, args.resource_port, args.resource_dir,
                           args.verbose, "resource")
    try:
        platform = open_server(args.bind, args.platform_port, args.platform_dir,
                               args.verbose, "platform")
    except SystemExit:
        resource.server_close()
        raise

    servers = (resource, platform)
    threads = [threading.Thread(target=s.serve_forever, kwargs={"poll_interval": 0.2},
                                daemon=True) for s in servers]
    for t in threads:
        t.start()

    host = url_host(args.bind)
    print("demo site ready on http://%s:%d and http://%s:%d"
          % (host, resource.server_address[1], host, platform.server_address[1]),
          flush=True)

    while not stop.wait(0.5):
        pass

    for s in servers:
        s.shutdown()
    for s in servers:
        s.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
