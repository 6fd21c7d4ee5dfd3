#!/usr/bin/env python3
"""Start-up and memory benchmark: the Linux launcher against Chromium in app mode.

Run by hand, from the repository's root:

    python3 bench/startup/run.py --launcher build/bench/app/quorvel.bin

See bench/startup/README.md for what it measures and how.
"""

import argparse
import http.server
import os
import random
import shutil
import signal
import socket
import socketserver
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

LIST_PATH = "/publish/hot_update/url_redirect/jump2.html"
GAME_PATH = "/playgame_s1.html"
BENCH_PREFIX = "/__bench/"

# Named launcher variants: the value of QUORVEL_WEBKIT_TUNING for each (see
# platform/gtk/engine_tuning.h). "default" is the launcher as it ships.
VARIANTS = {
    "default": "",
    "separate-processes": "related=off",
    "cache-viewer": "cache=viewer",
    "cache-web": "cache=web",
    "accel-on": "accel=on",
    "dmabuf-on": "dmabuf=on",
    "accel-dmabuf-on": "accel=on,dmabuf=on",
    "pagecache-on": "pagecache=on",
    "sandbox-off": "sandbox=off",
    "memlimit-150": "memlimit=150",
    "memlimit-100-poll-1s": "memlimit=100,mempoll=1",
    "timers-unthrottled": "feature.HiddenPageDOMTimerThrottling=off,feature.DOMTimersThrottling=off",
    "no-visibility-suppression": "feature.PageVisibilityBasedProcessSuppression=off,"
                                 "feature.HiddenPageCSSAnimationSuspension=off",
}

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
  window.addEventListener('load', function () {
    var r = new XMLHttpRequest();
    r.open('GET', '/__bench/loaded?path=' + encodeURIComponent(location.pathname) + '&id=' + id + '&t=' + Date.now());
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


class Beacons:
    """Load events reported by the pages, and the next launch URL."""

    def __init__(self):
        self.cond = threading.Condition()
        self.loads = []  # (monotonic time, path, page instance id)
        self.unloads = []
        self.next_url = None
        self.generation = 0
        self.follow = True  # the page waits for the launch URL
        self.ballast = 0  # MiB the server list holds in script

    def reset(self):
        with self.cond:
            self.loads = []
            self.unloads = []  # (monotonic time, path, kept in the back/forward cache, page instance id)
            self.next_url = None
            self.generation += 1
            self.cond.notify_all()

    def loaded(self, path, page_id="", page_ms=None):
        """page_ms: the page's Date.now() at its load event. The load is
        timed by it, not by the arrival of the report, whose way through the
        browser's network stack differs between the subjects."""
        now = time.monotonic()
        at = now
        if page_ms is not None:
            ago = time.time() - page_ms / 1000.0
            if 0 <= ago < 5:
                at = now - ago
        with self.cond:
            self.loads.append((at, path, page_id))
            self.cond.notify_all()

    def wait_load(self, path, after, timeout):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for at, p, _ in self.loads:
                    if p == path and at >= after:
                        return at
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("no load event from %s" % path)
                self.cond.wait(left)

    def staying_load(self, path, after):
        """The load time of the last instance of path loaded after `after`
        that has not been left since (the page the window still shows)."""
        with self.cond:
            left = {page_id for _, _, _, page_id in self.unloads}
            times = [at for at, p, page_id in self.loads if p == path and at >= after and page_id not in left]
            return times[-1] if times else None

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


def make_proxy_handler(beacons, backend_port_of):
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
            if path == BENCH_PREFIX + "loaded":
                page_ms = params.get("t", "")
                beacons.loaded(urllib.request.unquote(params.get("path", "")), params.get("id", ""),
                               int(page_ms) if page_ms.isdigit() else None)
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
            if TRACE:
                log("bench: %.3f %s:%d %s" % (time.monotonic() - TRACE[0], self.server.server_address[0],
                                              self.server.server_address[1], format % args))

    return Handler


class ThreadingServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


# ---- processes and memory ---------------------------------------------------

def children_map():
    kids = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rfind(")") + 2:].split()[1])
        kids.setdefault(ppid, []).append(int(name))
    return kids


def tree(pid):
    kids = children_map()
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(kids.get(p, []))
    return out


def comm(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return "?"


FOOTPRINT = None  # the startup_footprint helper, when built
TRACE = []  # with --trace: the time every request and event is logged relative to


def footprint(pids):
    """MiB of distinct physical pages resident in any of pids, or None."""
    if FOOTPRINT is None:
        return None
    out = subprocess.run([FOOTPRINT] + [str(p) for p in pids], capture_output=True, text=True)
    return int(out.stdout) / 1024.0 if out.returncode == 0 else None


def memory(pid):
    """RSS, PSS and the tree's distinct resident pages in MiB, over pid and its
    descendants, and their names."""
    rss = pss = 0
    names = []
    pids = tree(pid)
    pages = footprint(pids)
    for p in pids:
        try:
            with open("/proc/%d/smaps_rollup" % p) as f:
                for line in f:
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1])
                    elif line.startswith("Pss:"):
                        pss += int(line.split()[1])
        except OSError:
            continue
        names.append(comm(p))
    return rss / 1024.0, pss / 1024.0, pages, names


def listening_ports(pid):
    """TCP ports on which the process itself listens."""
    inodes = set()
    try:
        for fd in os.listdir("/proc/%d/fd" % pid):
            try:
                target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
            except OSError:
                continue
            if target.startswith("socket:["):
                inodes.add(target[8:-1])
    except OSError:
        return []
    ports = []
    for table in ("tcp", "tcp6"):
        try:
            with open("/proc/%d/net/%s" % (pid, table)) as f:
                next(f)
                for line in f:
                    fields = line.split()
                    if fields[3] == "0A" and fields[9] in inodes:
                        ports.append(int(fields[1].rsplit(":", 1)[1], 16))
        except OSError:
            continue
    return ports


def end_tree(proc, grace=5.0):
    """Ends a subject and every process it started, each by its pid."""
    pids = tree(proc.pid)
    try:
        proc.terminate()
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    deadline = time.monotonic() + grace
    for p in pids[1:]:
        while time.monotonic() < deadline and os.path.exists("/proc/%d" % p) and comm(p) != "?":
            try:
                with open("/proc/%d/stat" % p) as f:
                    if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                        break
            except OSError:
                break
            time.sleep(0.05)
        try:
            os.kill(p, signal.SIGKILL)
        except OSError:
            pass


# ---- the X display -----------------------------------------------------------

def start_xvfb():
    if shutil.which("Xvfb") is None:
        sys.exit("bench: Xvfb is missing (Debian package xvfb)")
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            sys.exit("bench: Xvfb did not start")
        number += chunk
    os.close(read)
    return xvfb, ":" + number.decode().strip()


class MapWatch:
    """Times of top-level windows being mapped, from X MapNotify events."""

    def __init__(self, program, env):
        self.proc = subprocess.Popen([program], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if self.proc.stdout.readline().strip() != "ready":
            raise RuntimeError("map watcher did not start")
        self.maps = []
        self.paints = {}  # window id -> time of its first painted frame
        self.cond = threading.Condition()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.proc.stdout:
            f = line.split()
            if len(f) == 6 and f[0] == "map":
                w, h = (int(v) for v in f[4].split("x"))
                with self.cond:
                    self.maps.append((float(f[1]), int(f[3]), w, h, f[2]))
                    self.cond.notify_all()
            elif len(f) == 3 and f[0] == "painted":
                with self.cond:
                    self.paints.setdefault(f[2], float(f[1]))
                    self.cond.notify_all()

    def wait_window(self, timeout, min_size=200):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for at, override, w, h, wid in self.maps:
                    if w >= min_size and h >= min_size:
                        return at
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("no window was mapped")
                self.cond.wait(left)

    def wait_painted(self, timeout, min_size=200):
        """The first painted frame of any top-level window of at least min_size."""
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                times = [self.paints[wid] for _, _, w, h, wid in self.maps
                         if w >= min_size and h >= min_size and wid in self.paints]
                if times:
                    return min(times)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("no window was painted")
                self.cond.wait(left)

    def close(self):
        self.proc.stdin.close()
        try:
            self.proc.wait(3)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


class XPoll:
    """Fallback when the watcher is not built: polls xwininfo for a mapped window."""

    def __init__(self, env):
        self.env = env

    def wait_window(self, timeout, min_size=200):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            out = subprocess.run(["xwininfo", "-root", "-children"], env=self.env, capture_output=True,
                                 text=True).stdout
            for line in out.splitlines():
                if "0x" not in line:
                    continue
                wid = line.split()[0]
                info = subprocess.run(["xwininfo", "-id", wid], env=self.env, capture_output=True, text=True).stdout
                fields = dict(l.strip().split(":", 1) for l in info.splitlines() if ":" in l)
                if "IsViewable" in fields.get("Map State", "") and int(fields.get("Width", "0")) >= min_size and \
                        int(fields.get("Height", "0")) >= min_size:
                    return time.monotonic()
            time.sleep(0.01)
        raise TimeoutError("no window was mapped")

    def close(self):
        pass


# ---- one run -----------------------------------------------------------------

def private_env(base_env, home):
    env = dict(base_env)
    env["HOME"] = home
    for name, sub in (("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                      ("XDG_CACHE_HOME", ".cache"), ("XDG_STATE_HOME", ".local/state")):
        env[name] = os.path.join(home, sub)
        os.makedirs(env[name], exist_ok=True)
    env["XDG_RUNTIME_DIR"] = os.path.join(home, "runtime")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    # The desktop folder, where the launcher puts its shortcut.
    os.makedirs(os.path.join(home, "Desktop"), exist_ok=True)
    return env


def web_processes(names):
    return sum(1 for n in names if n.startswith("WebKitWebProces"))


def measure(subject, command, env, args, beacons, watch_factory, launch):
    """One cold start: returns the figures of this run."""
    beacons.reset()
    watch = watch_factory(env)
    fig = {}
    proc = None
    try:
        t0 = time.monotonic()
        if TRACE:
            TRACE[:] = [t0]
        proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        fig["mapped"] = watch.wait_window(args.timeout) - t0
        if hasattr(watch, "wait_painted"):
            fig["painted"] = watch.wait_painted(args.timeout) - t0
        fig["list"] = beacons.wait_load(LIST_PATH, t0, args.timeout) - t0
        time.sleep(args.settle)
        fig["rss_list"], fig["pss_list"], pages, names = memory(proc.pid)
        if pages is not None:
            fig["tree_list"] = pages
        fig["procs_list"] = len(names)
        fig["web_list"] = web_processes(names)
        # Finding where to send the launch is the benchmark's own work, not
        # the launcher's: it is done before the clock starts.
        fire = launch(proc)
        t1 = time.monotonic()
        if TRACE:
            log("bench: %.3f launch" % (t1 - t0))
        fire()
        beacons.wait_load(GAME_PATH, t1, args.timeout)
        time.sleep(args.settle)
        # The game page the window shows, not a copy loaded and left on the way.
        staying = beacons.staying_load(GAME_PATH, t1)
        if staying is None:
            raise TimeoutError("the game page was loaded but not kept")
        fig["game"] = staying - t1
        with beacons.cond:
            fig["list_left"] = any(p == LIST_PATH for _, p, _, _ in beacons.unloads)
        fig["rss_game"], fig["pss_game"], pages, names = memory(proc.pid)
        if pages is not None:
            fig["tree_game"] = pages
        fig["procs_game"] = len(names)
        fig["web_game"] = web_processes(names)
        fig["names"] = names
        return fig
    finally:
        if proc is not None:
            end_tree(proc)
        watch.close()


def jumpto(game_url, timeout):
    """For a launcher process: finds its entry command port and returns the
    call that sends it "jumpto"."""
    def prepare(proc):
        deadline = time.monotonic() + timeout
        while True:
            # The entry server climbs from 3581 when that port is taken; the
            # game server (from 10803) is not up before the launch.
            ports = sorted(p for p in listening_ports(proc.pid) if 3581 <= p < 10803)
            if ports:
                break
            if time.monotonic() > deadline:
                raise TimeoutError("the launcher's entry command port is not listening")
            time.sleep(0.02)

        def send():
            with socket.create_connection(("127.0.0.1", ports[0]), timeout=5) as s:
                s.sendall(("jumpto#client://loadgame|" + game_url).encode("utf-16-le"))
                # No reply: keep the connection until the launch is under way.
                time.sleep(0.05)
        return send
    return prepare


# ---- reporting -----------------------------------------------------------------

COLUMNS = [
    ("mapped", "window", "s"),
    ("painted", "painted", "s"),
    ("list", "list done", "s"),
    ("game", "launch→game", "s"),
    ("rss_list", "RSS list", "MiB"),
    ("pss_list", "PSS list", "MiB"),
    ("rss_game", "RSS game", "MiB"),
    ("pss_game", "PSS game", "MiB"),
    ("tree_list", "tree list", "MiB"),
    ("tree_game", "tree game", "MiB"),
]


def medians(runs):
    out = {"runs": len(runs), "left_count": sum(1 for r in runs if r.get("list_left"))}
    for key, _, _ in COLUMNS + [("procs_list", "", ""), ("procs_game", "", ""), ("web_list", "", ""),
                                ("web_game", "", "")]:
        values = [r[key] for r in runs if key in r]
        if values:
            out[key] = statistics.median(values)
            out[key + "_range"] = (min(values), max(values))
    return out


def fmt(key, value):
    return "%.3f" % value if key in ("mapped", "painted", "list", "game") else "%.0f" % value


def print_table(rows, reference):
    head = "%-26s" % "" + "".join("%12s" % title for _, title, _ in COLUMNS) + "%8s" % "procs"
    print(head)
    for name, m in rows:
        line = "%-26s" % name + "".join("%12s" % (fmt(k, m[k]) if k in m else "-") for k, _, _ in COLUMNS)
        line += "%8s" % ("%d/%d" % (m["procs_list"], m["procs_game"]) if "procs_game" in m else "-")
        print(line)
        if reference is not None and m is not reference:
            ratio = "%-26s" % "  ratio to Chromium" + "".join(
                "%12s" % ("%.2f" % (m[k] / reference[k]) if k in m and reference.get(k) else "-")
                for k, _, _ in COLUMNS)
            print(ratio)


def print_spread(rows):
    print("\nmin–max over the runs:")
    for name, m in rows:
        print("%-26s" % name + "".join(
            "%12s" % ("%s–%s" % (fmt(k, m[k + "_range"][0]), fmt(k, m[k + "_range"][1])) if k in m else "-")
            for k, _, _ in COLUMNS))


def ensure_chromium(path):
    found = shutil.which(path)
    if found:
        return found
    if path != "chromium":
        sys.exit("bench: %s not found" % path)
    if os.geteuid() != 0:
        sys.exit("bench: chromium is not installed; install it with 'apt-get install chromium' or pass --no-chromium")
    log("bench: chromium is not installed; installing Debian's package now: apt-get install -y chromium")
    if subprocess.run(["apt-get", "install", "-y", "chromium"]).returncode != 0:
        sys.exit("bench: installing chromium failed")
    return shutil.which("chromium")


def find_helper(launcher, given, name):
    if given:
        return given
    # The helpers are built next to the launcher, in the same build tree.
    d = os.path.dirname(os.path.abspath(launcher)) if launcher else os.getcwd()
    while d != os.path.dirname(d):
        if os.path.exists(os.path.join(d, "CMakeCache.txt")):
            candidate = os.path.join(d, "bench", "startup", name)
            return candidate if os.access(candidate, os.X_OK) else None
        d = os.path.dirname(d)
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--launcher", help="the launcher executable (built with the hosts below)")
    ap.add_argument("--chromium", default="chromium", help="the Chromium executable (default: chromium)")
    ap.add_argument("--no-chromium", action="store_true", help="measure the launcher only")
    ap.add_argument("--runs", type=int, default=5, help="runs per subject; medians are printed (default 5)")
    ap.add_argument("--resource-port", type=int, default=28480,
                    help="the port of the launcher's built-in resource host 127.0.0.1:P; the platform host "
                         "is P+1 (default 28480)")
    ap.add_argument("--variants", default="default",
                    help="comma-separated launcher variants, or 'all': " + ", ".join(VARIANTS))
    ap.add_argument("--launch", choices=("jumpto", "page"), default="jumpto",
                    help="how the launcher is sent to the game: 'jumpto' on the entry command port, or 'page' "
                         "(the server list follows a client://loadgame| link itself); Chromium's server list "
                         "always navigates itself")
    ap.add_argument("--warm", action="store_true",
                    help="keep each subject's profile between runs after one unmeasured warm-up run "
                         "(default: a fresh, cold profile every run)")
    ap.add_argument("--settle", type=float, default=2.0, help="seconds to wait after a load before reading memory")
    ap.add_argument("--timeout", type=float, default=30.0)
    ap.add_argument("--map-watch", help="the startup_map_watch helper (default: found in the launcher's build tree)")
    ap.add_argument("--footprint", help="the startup_footprint helper (default: found in the launcher's build tree)")
    ap.add_argument("--list-ballast", type=int, default=0, metavar="MB",
                    help="make the server list hold MB MiB in script, as a heavier page would (default 0)")
    ap.add_argument("--trace", action="store_true", help="log every request the pages make, with its time")
    args = ap.parse_args()
    if args.trace:
        TRACE.append(0.0)

    if args.launcher is None and args.no_chromium:
        ap.error("nothing to measure")
    variants = list(VARIANTS) if args.variants == "all" else args.variants.split(",")
    for v in variants:
        if v not in VARIANTS:
            ap.error("unknown variant %s" % v)
    chromium = None if args.no_chromium else ensure_chromium(args.chromium)
    if args.launcher and not os.access(args.launcher, os.X_OK):
        ap.error("%s is not an executable" % args.launcher)

    # Everything below runs on a private session bus.
    # The bus daemon's own chatter (services that the browsers activate)
    # goes to /dev/null; the benchmark keeps its stderr through a copy.
    if os.environ.get("QUORVEL_BENCH_BUS") != "1":
        keep = os.dup(2)
        os.set_inheritable(keep, True)
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 2)
        env = dict(os.environ, QUORVEL_BENCH_BUS="1", QUORVEL_BENCH_STDERR=str(keep), NO_AT_BRIDGE="1")
        os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__)] +
                   sys.argv[1:], env)
    if os.environ.get("QUORVEL_BENCH_STDERR", "").isdigit():
        os.dup2(int(os.environ["QUORVEL_BENCH_STDERR"]), 2)

    base = {k: v for k, v in os.environ.items()
            if k not in ("WAYLAND_DISPLAY", "QUORVEL_WEBKIT_TUNING", "QUORVEL_BENCH_STDERR", "QUORVEL_BENCH_BUS", "WEBKIT_DISABLE_DMABUF_RENDERER",
                         "WEBKIT_DISABLE_COMPOSITING_MODE")}
    base["NO_AT_BRIDGE"] = "1"
    resource, platform = args.resource_port, args.resource_port + 1
    backend_resource, backend_platform = resource + 10, platform + 10
    scratch = tempfile.mkdtemp(prefix="quorvel-startup-bench-")
    started = []
    proxies = []
    try:
        xvfb, display = start_xvfb()
        started.append(xvfb)
        base["DISPLAY"] = display
        demo = subprocess.Popen([sys.executable, os.path.join(REPO, "demo", "serve.py"), "--resource-port",
                                 str(backend_resource), "--platform-port", str(backend_platform)],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        started.append(demo)
        if "ready" not in demo.stdout.readline():
            sys.exit("bench: the demo site did not start")
        beacons = Beacons()
        beacons.ballast = args.list_ballast
        handler = make_proxy_handler(beacons, {resource: backend_resource, platform: backend_platform})
        for port in (resource, platform):
            server = ThreadingServer(("127.0.0.1", port), handler)
            threading.Thread(target=server.serve_forever, daemon=True).start()
            proxies.append(server)

        global FOOTPRINT
        FOOTPRINT = find_helper(args.launcher, args.footprint, "startup_footprint")
        watcher = find_helper(args.launcher, args.map_watch, "startup_map_watch")
        if watcher:
            watch_factory = lambda env: MapWatch(watcher, env)
            how_mapped = "X MapNotify events on the root window (startup_map_watch)"
        else:
            watch_factory = XPoll
            how_mapped = "polling xwininfo (build the startup_map_watch target for event timing)"
        game_url = "http://127.0.0.1:%d%s" % (platform, GAME_PATH)
        list_url = "http://127.0.0.1:%d%s?type=0&ver=%d" % (resource, LIST_PATH, random.randint(0, 32767))

        def runs_of(name, command, env_extra, launch):
            home = os.path.join(scratch, name)
            results = []
            total = args.runs + (1 if args.warm else 0)
            for i in range(total):
                if not args.warm and os.path.exists(home):
                    shutil.rmtree(home)
                env = private_env(base, home)
                env.update(env_extra)
                cmd = command(home)
                try:
                    fig = measure(name, cmd, env, args, beacons, watch_factory, launch)
                except TimeoutError as e:
                    log("bench: %s run %d: %s" % (name, i + 1, e))
                    continue
                if args.warm and i == 0:
                    continue
                results.append(fig)
                log("bench: %s run %d: window %.3f s, painted %.3f s, list %.3f s, game %.3f s, PSS %.0f / %.0f MiB, tree %.0f / %.0f MiB, %s" % (
                    name, len(results), fig["mapped"], fig.get("painted", 0), fig["list"], fig["game"], fig["pss_list"],
                    fig["pss_game"], fig.get("tree_list", 0), fig.get("tree_game", 0), " ".join(sorted(fig["names"]))))
            return results

        rows = []
        reference = None
        if chromium:
            def chromium_command(home):
                flags = [chromium, "--app=" + list_url, "--user-data-dir=" + os.path.join(home, "chromium"),
                         "--no-first-run", "--no-default-browser-check", "--disable-gpu",
                         "--disable-extensions", "--disable-component-update", "--disable-background-networking",
                         "--disable-sync", "--disable-default-apps", "--password-store=basic",
                         "--ozone-platform=x11", "--window-size=1280,768"]
                if os.geteuid() == 0:
                    flags.append("--no-sandbox")  # Chromium refuses to start as root otherwise
                return flags
            runs = runs_of("chromium", chromium_command, {}, lambda proc: lambda: beacons.launch(game_url))
            if runs:
                reference = medians(runs)
                rows.append(("Chromium --app", reference))
        if args.launcher:
            launcher = os.path.abspath(args.launcher)
            if args.launch == "jumpto":
                launch = jumpto(game_url, args.timeout)
            else:
                launch = lambda proc: lambda: beacons.launch("client://loadgame|" + game_url)
            beacons.follow = args.launch == "page"
            for v in variants:
                runs = runs_of("launcher-" + v, lambda home: [launcher], {"QUORVEL_WEBKIT_TUNING": VARIANTS[v]},
                               launch)
                if runs:
                    m = medians(runs)
                    rows.append(("launcher " + v, m))
                    if v != "default" or len(variants) > 1:
                        log("bench: %s = QUORVEL_WEBKIT_TUNING='%s'" % (v, VARIANTS[v]))

        print()
        print("Start-up and memory, median of %d %s runs each (Xvfb, no GPU, private HOME; shared machine: "
              "figures are noisy)" % (args.runs, "warm" if args.warm else "cold"))
        print("window: process start to the first top-level window mapped, by %s" % how_mapped)
        print("painted: process start to that window's first frame on screen with something painted in it (at "
              "least 4 colours on a 32 × 32 grid of its pixels: the launcher's artwork, Chromium's first drawn "
              "frame)")
        print("list done / launch→game: to the load event of the server list / from the launch to the game "
              "page's load event (timed by the page's own clock in a beacon injected by the benchmark's proxy)")
        print("memory: RSS and PSS summed over the process and all its descendants, %.1f s after each load; "
              "tree: distinct physical pages resident in any process of the tree (%s)" % (
                  args.settle, "startup_footprint" if FOOTPRINT else "not measured: startup_footprint not built"))
        print("launch: launcher by %s, Chromium by the server list navigating itself" % (
            "'jumpto' on the entry command port" if args.launch == "jumpto" else "a client://loadgame| link"))
        print()
        print_table(rows, reference)
        print_spread(rows)
        for name, m in rows:
            if name.startswith("launcher"):
                print("%s: web processes with the list %d, with the game %d; server list page left (pagehide) "
                  "by then in %d of %d runs" % (name, m["web_list"], m["web_game"], m["left_count"], m["runs"]))
        if reference is not None:
            for name, m in rows:
                if name == "launcher default":
                    def aim(key, title, limit):
                        if key not in m or not reference.get(key):
                            return "%s: not measured" % title
                        ratio = m[key] / reference[key]
                        return "%s %.2f × Chromium's (aim ≤ %.2f: %s)" % (
                            title, ratio, limit, "met" if ratio <= limit else "not met")
                    print("\naims:")
                    for line in (aim("mapped", "window mapped", 0.5), aim("painted", "first painted frame", 0.5),
                                 aim("list", "server list done", 1.47), aim("game", "launch→game", 1.5),
                                 aim("pss_game", "PSS with the game", 0.4)):
                        print("  " + line)
    finally:
        for server in proxies:
            server.shutdown()
            server.server_close()
        for proc in reversed(started):
            proc.terminate()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
