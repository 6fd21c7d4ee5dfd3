"""Pages of a test's own, served on 127.0.0.1 at a port the system chooses,
with every path asked for recorded."""

import http.server
import threading
from urllib.parse import urlsplit

MISSING = "<title>missing</title>"


class PageServer:
    """pages: {path: text or bytes}, matched without the query; any other
    path gets `other` (None: a 404 page). The pages may change while it runs."""

    def __init__(self, pages=None, other=None):
        self.paths = []  # every path asked for, with its query, in order
        self.pages = dict(pages or {})
        self.other = other
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                owner.paths.append(self.path)
                body = owner.pages.get(urlsplit(self.path).path, owner.other)
                status = 200 if body is not None else 404
                body = MISSING if body is None else body
                body = body.encode("utf-8") if isinstance(body, str) else body
                self.send_response(status)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def end(self):
        self.server.shutdown()
        self.server.server_close()
