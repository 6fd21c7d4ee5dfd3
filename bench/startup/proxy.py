"""The benchmark's proxy in front of the demo site: it forwards every request
and appends a load beacon to each HTML page, through which the pages report
their load events and the server list learns where to go next."""

import http.server
import socketserver
import sys
import threading
import time
import urllib.error
import urllib.request

BENCH_PREFIX = "/__bench/"

# Loaded into every HTML page the browsers get: on the top document's load
# event it tells the benchmark which page finished. When the launch is made
# by the page (FOLLOW), the server list then waits for the benchmark to say
# where to go next; otherwise it keeps no request open, which would keep the
# page out of WebKit's back/forward cache.
BEACON = """<script>(function () {
  if (window.top !== window) return;
  // One id per page instance: the launcher's entry view may load the game
  // page too ("jumpto" navigates it there before the hand-over), and only
  // the instance that stays (no pagehide) is the game window's.
  var id = String(Math.random()).slice(2);
  if (BALLAST > 0 && location.pathname.indexOf('/jump2.html') >= 0 && location.search.indexOf('type=0') >= 0) {
    // A heavier server list: memory held by the page's script, touched.
    window.benchBallast = [];
    for (var i = 0; i < BALLAST; ++i) window.benchBallast.push(new Uint8Array(1 << 20).fill(i & 255 | 1));
  }
  window.addEventListener('pagehide', function (e) {
    navigator.sendBeacon('/__bench/left?path=' + encodeURIComponent(location.pathname) +
                         '&persisted=' + (e.persisted ? 1 : 0) + '&id=' + id, '');
  });
  if (location.pathname.indexOf('/playgame_') >= 0) {
    // While the game runs: the frames the page is given, and its viewport,
    // reported once a second while the page is in sight.
    var frames = 0;
    (function tick() { frames++; requestAnimationFrame(tick); })();
    setInterval(function () {
      if (document.hidden) return;
      var f = new XMLHttpRequest();
      f.open('GET', '/__bench/frames?id=' + id + '&n=' + frames + '&w=' + innerWidth + '&h=' + innerHeight +
             '&t=' + Date.now());
      f.send();
    }, 1000);
  }
  window.addEventListener('load', function () {
    var r = new XMLHttpRequest();
    // The navigation's start and the load event, both by the page's clock.
    r.open('GET', '/__bench/loaded?path=' + encodeURIComponent(location.pathname) + '&id=' + id + '&t=' + Date.now() +
           '&start=' + Math.round(performance.timeOrigin));
    r.send();
    if (!FOLLOW || location.pathname.indexOf('/jump2.html') < 0 || location.search.indexOf('type=0') < 0) return;
    (function wait() {
      var n = new XMLHttpRequest();
      n.open('GET', '/__bench/next?t=' + Date.now());
      n.onload = function () {
        var url = n.responseText;
        if (!url) { wait(); return; }
        if (/^https?:/.test(url)) { location.href = url; return; }
        var a = document.createElement('a');
        a.href = url;
        document.body.appendChild(a);
        a.click();
      };
      n.onerror = function () { setTimeout(wait, 200); };
      n.send();
    })();
  });
})();</script>
"""


def log(text):
    print(text, file=sys.stderr, flush=True)


class Trace:
    """With --trace: every request (and the launcher's timing marks) is
    logged with its time since `start`."""

    def __init__(self, on):
        self.on = on
        self.start = 0.0

    def log(self, text, at=None):
        if self.on:
            log("bench: %.4f %s" % ((time.monotonic() if at is None else at) - self.start, text))


class Beacons:
    """Load events reported by the pages, and the next launch URL."""

    def __init__(self):
        self.cond = threading.Condition()
        self.loads = []  # (monotonic time, path, page instance id, monotonic time of its navigation's start)
        self.unloads = []  # (monotonic time, path, kept in the back/forward cache, page instance id)
        self.frames = []  # (monotonic time, page instance id, frames so far, viewport width, height)
        self.next_url = None
        self.generation = 0
        self.follow = True  # the page waits for the launch URL
        self.ballast = 0  # MiB the server list holds in script

    def reset(self):
        with self.cond:
            self.loads = []
            self.unloads = []
            self.frames = []
            self.next_url = None
            self.generation += 1
            self.cond.notify_all()

    @staticmethod
    def page_time(page_ms, limit=5.0):
        """The monotonic time of a moment the page gave by its own clock
        (Date.now(), the machine's), if it lies within the last `limit`
        seconds; otherwise the time of the report."""
        now = time.monotonic()
        if page_ms is not None:
            ago = time.time() - page_ms / 1000.0
            if 0 <= ago < limit:
                return now - ago
        return now

    def loaded(self, path, page_id="", page_ms=None, start_ms=None):
        """page_ms: the page's Date.now() at its load event; start_ms: the
        start of its navigation (performance.timeOrigin). The load is timed
        by the page's clock, not by the arrival of the report, whose way
        through the browser's network stack differs between the subjects."""
        at = self.page_time(page_ms)
        start = self.page_time(start_ms, 30.0) if start_ms is not None else None
        with self.cond:
            self.loads.append((at, path, page_id, start))
            self.cond.notify_all()

    def framed(self, page_id, count, width, height, page_ms):
        at = self.page_time(page_ms)
        with self.cond:
            self.frames.append((at, page_id, count, width, height))
            self.cond.notify_all()

    def frame_rate(self, start, end):
        """Frames per second the page in sight was given between start and
        end, and its last viewport ("WxH"); (None, None) without reports."""
        with self.cond:
            reports = [f for f in self.frames if start <= f[0] <= end]
        by_page = {}
        for report in reports:
            by_page.setdefault(report[1], []).append(report)
        if not by_page:
            return None, None
        page = max(by_page.values(), key=len)
        first, last = page[0], page[-1]
        rate = (last[2] - first[2]) / (last[0] - first[0]) if last[0] > first[0] else None
        return rate, "%dx%d" % (last[3], last[4])

    def wait_viewport(self, width, height, after, timeout):
        """Waits until a page reports the viewport width x height after `after`."""
        deadline = time.monotonic() + timeout
        with self.cond:
            while not any(f[0] >= after and f[3] == width and f[4] == height for f in self.frames):
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.cond.wait(left)
            return True

    def last_viewport(self):
        with self.cond:
            return (self.frames[-1][3], self.frames[-1][4]) if self.frames else None

    def wait_load(self, path, after, timeout):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for at, p, _, _ in self.loads:
                    if p == path and at >= after:
                        return at
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("no load event from %s" % path)
                self.cond.wait(left)

    def staying_load(self, path, after):
        """The load time and the navigation's start of the last instance of
        path loaded after `after` that has not been left since (the page the
        window still shows); None if there is none."""
        with self.cond:
            left = {page_id for _, _, _, page_id in self.unloads}
            times = [(at, start) for at, p, page_id, start in self.loads
                     if p == path and at >= after and page_id not in left]
            return times[-1] if times else None

    def page_left(self, path):
        with self.cond:
            return any(p == path for _, p, _, _ in self.unloads)

    def left(self, path, persisted, page_id=""):
        with self.cond:
            self.unloads.append((time.monotonic(), path, persisted, page_id))

    def launch(self, url):
        with self.cond:
            self.next_url = url
            self.cond.notify_all()

    def wait_next(self, timeout):
        deadline = time.monotonic() + timeout
        with self.cond:
            generation = self.generation
            while self.next_url is None and self.generation == generation:
                left = deadline - time.monotonic()
                if left <= 0:
                    return ""
                self.cond.wait(left)
            return self.next_url or ""


def make_handler(beacons, backend_port_of, trace):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            if length:
                self.rfile.read(length)
            self.do_GET()

        def do_GET(self):
            if self.path.startswith(BENCH_PREFIX):
                self.bench()
                return
            backend = "http://127.0.0.1:%d%s" % (backend_port_of[self.server.server_address[1]], self.path)
            try:
                with urllib.request.urlopen(backend, timeout=10) as reply:
                    status, headers, body = reply.status, reply.headers, reply.read()
            except urllib.error.HTTPError as e:
                status, headers, body = e.code, e.headers, e.read()
            except OSError:
                self.send_error(502)
                return
            kind = headers.get("Content-Type", "")
            if kind.startswith("text/html"):
                script = BEACON.replace("FOLLOW", "true" if beacons.follow else "false")
                body = body + script.replace("BALLAST", str(beacons.ballast)).encode("utf-8")
            self.send_response(status)
            for name in ("Content-Type", "Cache-Control", "X-Content-Type-Options"):
                if headers.get(name):
                    self.send_header(name, headers.get(name))
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                self.wfile.write(body)
            except OSError:
                pass  # the page that asked has been left (the hand-over stops its loads)

        def bench(self):
            path, _, query = self.path.partition("?")
            text = ""
            params = dict(p.partition("=")[::2] for p in query.split("&"))

            def number(name):
                value = params.get(name, "")
                return int(value) if value.isdigit() else None
            if path == BENCH_PREFIX + "loaded":
                beacons.loaded(urllib.request.unquote(params.get("path", "")), params.get("id", ""), number("t"),
                               number("start"))
            elif path == BENCH_PREFIX + "frames":
                beacons.framed(params.get("id", ""), number("n") or 0, number("w") or 0, number("h") or 0,
                               number("t"))
            elif path == BENCH_PREFIX + "left":
                beacons.left(urllib.request.unquote(params.get("path", "")), params.get("persisted") == "1",
                             params.get("id", ""))
            elif path == BENCH_PREFIX + "next":
                text = beacons.wait_next(60)
            body = text.encode("utf-8")
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Cache-Control", "no-store")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                self.wfile.write(body)
            except OSError:
                pass  # the browser that asked has gone

        def log_message(self, format, *args):
            trace.log("%s:%d %s" % (self.server.server_address[0], self.server.server_address[1], format % args))

    return Handler


class ThreadingServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def start_proxies(beacons, backend_port_of, trace):
    """One proxy per key of backend_port_of (its port), each forwarding to
    the backend port it maps to; returns the servers (see stop_proxies)."""
    handler = make_handler(beacons, backend_port_of, trace)
    servers = []
    for port in backend_port_of:
        server = ThreadingServer(("127.0.0.1", port), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        servers.append(server)
    return servers


def stop_proxies(servers):
    for server in servers:
        server.shutdown()
        server.server_close()
