#!/usr/bin/env python3
"""Start-up and memory benchmark: the Linux launcher against Chromium in app mode.

Run by hand, from the repository's root:

    python3 bench/startup/run.py --launcher build/bench/app/quorvel.bin

See bench/startup/README.md for what it measures and how. The parts:
proxy.py (the pages' beacon and the proxy in front of the demo site),
processes.py (memory and CPU accounting), xwatch.py (the map watcher),
report.py (medians, ratios and aims); the private X display, the demo site
and ending what it starts come from tools/testsupport.
"""

import argparse
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tools"))

import marks  # noqa: E402
import processes  # noqa: E402
import proxy  # noqa: E402
import report  # noqa: E402
import xwatch  # noqa: E402
from testsupport.demo_site import DemoSite  # noqa: E402
from testsupport.display import DisplayError, PrivateDisplay  # noqa: E402
from testsupport.processes import end_process, end_tree, listening_ports, tree  # noqa: E402
from testsupport.waiting import until  # noqa: E402

LIST_PATH = "/publish/hot_update/url_redirect/jump2.html"
GAME_PATH = "/playgame_s1.html"
# The size of the launcher's entry view, in which it shows the server list.
ENTRY_VIEW = "706x386"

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
    "canvas-unaccelerated": "feature.CanvasUsesAcceleratedDrawing=off",
    "timers-unthrottled": "feature.HiddenPageDOMTimerThrottling=off,feature.DOMTimersThrottling=off",
    "no-visibility-suppression": "feature.PageVisibilityBasedProcessSuppression=off,"
                                 "feature.HiddenPageCSSAnimationSuspension=off",
}

log = proxy.log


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


class Bench:
    """What every run shares: the options, the pages' beacons, the watcher
    of the X display, the footprint helper and the trace."""

    def __init__(self, args, beacons, watch_factory, footprint, trace, xvfb):
        self.args = args
        self.xvfb = xvfb  # the X server's process
        self.beacons = beacons
        self.watch_factory = watch_factory
        self.footprint = footprint
        self.trace = trace


def read_memory(bench, proc, fig, phase):
    kinds = {}
    fig["rss_" + phase], fig["pss_" + phase], pages, names = processes.memory(proc.pid, bench.footprint, kinds)
    fig["pss_kinds_" + phase] = kinds
    # By what the memory holds: over the tree, and in the subject's own
    # process (the launcher's, the bare view's, Chromium's browser).
    fig["pss_mappings_" + phase] = processes.mappings(tree(proc.pid))
    fig["pss_own_mappings_" + phase] = processes.mappings([proc.pid])
    if pages is not None:
        fig["tree_" + phase] = pages
    fig["procs_" + phase] = len(names)
    fig["web_" + phase] = web_processes(names)
    return names


def largest_window(watch):
    """The largest top-level window mapped so far (its id), or None."""
    windows = [(w * h, wid) for _, override, w, h, wid in getattr(watch, "maps", []) if not override]
    return max(windows)[1] if windows else None


def xdotool(env, *args):
    try:
        return subprocess.run(["xdotool"] + list(args), env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=5).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def fit_viewport(bench, env, watch, since):
    """Sizes Chromium's window so that the game page's viewport is the
    launcher's (--play-viewport): its window first, then corrected by what
    the page reports, since Chromium's own frame takes some of it."""
    width, height = (int(v) for v in bench.args.play_viewport.split("x"))
    window = largest_window(watch)
    if window is None:
        return
    w, h = width, height
    for _ in range(3):
        if not xdotool(env, "windowsize", window, str(w), str(h)):
            log("bench: xdotool could not resize Chromium's window")
            return
        if bench.beacons.wait_viewport(width, height, since, 5):
            return
        seen = bench.beacons.last_viewport()
        if seen is None:
            return
        w, h = w + width - seen[0], h + height - seen[1]


def play(bench, proc, env, watch, fig, chromium, hide=True):
    """While the game runs: the CPU of the subject's process tree and of the
    X server, and the frames the page is given; for the launcher then the
    same with the game hidden by F9."""
    args = bench.args
    if args.play <= 0:
        return
    if chromium:
        fit_viewport(bench, env, watch, time.monotonic())
    time.sleep(args.play_warmup)
    cpu = processes.CpuUse(proc.pid, [bench.xvfb.pid])
    start = time.monotonic()
    cpu.start()
    time.sleep(args.play)
    use = cpu.stop()
    fig["cpu_play"] = use.pop("total")
    fig["x_play"] = use.pop(bench.xvfb.pid, 0.0)
    # Everyone else's: how loaded the machine was meanwhile, in cores.
    fig["others_play"] = max(0.0, use.pop("machine") - fig["cpu_play"] - fig["x_play"]) / 100.0
    fig["cpu_kinds"] = use
    fig["fps_play"], fig["viewport"] = bench.beacons.frame_rate(start, time.monotonic())
    if fig["fps_play"] is None:
        del fig["fps_play"]
    if chromium or not hide or args.hidden <= 0:
        return
    # The boss key, pressed in the game window as a player would, with a
    # tray to hide the game in (without one the game window is minimised,
    # which nothing does on a display without a window manager).
    window = largest_window(watch)
    if window is None or shutil.which("trayer") is None:
        log("bench: no game window or no trayer (Debian package trayer): the hidden game is not measured")
        return
    tray = subprocess.Popen(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width",
                             "120", "--height", "32"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not until(lambda: xdotool(env, "search", "--class", "trayer"), 5):
            log("bench: the tray host did not start: the hidden game is not measured")
            return
        time.sleep(1)  # the launcher sees the tray come and docks its icon
        xdotool(env, "windowfocus", window)
        xdotool(env, "key", "F9")
        if not until(lambda: not viewable(env, window), 5):
            log("bench: F9 did not hide the game window: the hidden game is not measured")
            return
        time.sleep(1)
        cpu.start()
        time.sleep(args.hidden)
        use = cpu.stop()
        fig["cpu_hidden"] = use["total"]
        use.pop("machine", None)
        fig["x_hidden"] = use.get(bench.xvfb.pid, 0.0)
    finally:
        end_process(tray)


def viewable(env, window):
    try:
        out = subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True, text=True, timeout=5).stdout
    except (OSError, subprocess.TimeoutExpired):
        return True
    return "IsViewable" in out


def measure(bench, command, env, launch, chromium, marks_path=None):
    """One cold start: returns the figures of this run. marks_path: where the
    subject's standard error goes, for the launcher's timing marks."""
    args, beacons = bench.args, bench.beacons
    beacons.reset()
    watch = bench.watch_factory(env)
    fig = {}
    proc = None
    errors = open(marks_path, "w") if marks_path else subprocess.DEVNULL
    try:
        t0 = time.monotonic()
        bench.trace.start = t0
        proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=errors)
        fig["mapped"] = watch.wait_window(args.timeout) - t0
        if hasattr(watch, "wait_painted"):
            fig["painted"] = watch.wait_painted(args.timeout) - t0
        fig["list"] = beacons.wait_load(LIST_PATH, t0, args.timeout) - t0
        time.sleep(args.settle)
        read_memory(bench, proc, fig, "list")
        # Finding where to send the launch is the benchmark's own work, not
        # the launcher's: it is done before the clock starts.
        fire = launch(proc)
        t1 = time.monotonic()
        bench.trace.log("launch")
        fire()
        beacons.wait_load(GAME_PATH, t1, args.timeout)
        time.sleep(args.settle)
        # The game page the window shows, not a copy loaded and left on the way.
        staying = beacons.staying_load(GAME_PATH, t1)
        if staying is None:
            raise TimeoutError("the game page was loaded but not kept")
        fig["game"] = staying[0] - t1
        if staying[1] is not None:
            fig["game_start"] = staying[1] - t1
        fig["list_left"] = beacons.page_left(LIST_PATH)
        if marks_path:
            written = marks.read(marks_path)
            for name, at in written:
                bench.trace.log("mark %s" % name, at)
            fig["start_steps"] = marks.split(written, marks.START_STEPS, t0, t0 + fig["list"])
            if "game_start" in fig:
                fig["launch_steps"] = marks.split(written, marks.LAUNCH_STEPS, t1, t1 + fig["game_start"])
        fig["names"] = read_memory(bench, proc, fig, "game")
        play(bench, proc, env, watch, fig, chromium)
        return fig
    finally:
        if proc is not None:
            end_tree(proc, grace=5.0)
        watch.close()
        if marks_path:
            errors.close()


def measure_bare_list(bench, command, env):
    """The bare WebKit view started on the server list: from its process start
    to the list's load event, the engine's floor for the launcher's "list
    done". A process of its own, so that the game's figures below stay those
    of a view that loaded the game alone."""
    args, beacons = bench.args, bench.beacons
    beacons.reset()
    bench.trace.start = t0 = time.monotonic()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        return beacons.wait_load(LIST_PATH, t0, args.timeout) - t0
    finally:
        end_tree(proc, grace=5.0)


def measure_bare(bench, command, env, list_command=None):
    """The bare WebKit view on the game page: its memory and the phase while
    the game runs, the engine's floor beside the launcher's figures; with
    list_command, first its time to the server list's load event."""
    args, beacons = bench.args, bench.beacons
    fig = {}
    if list_command is not None:
        fig["list"] = measure_bare_list(bench, list_command, env)
    if args.play <= 0:
        return fig
    beacons.reset()
    watch = bench.watch_factory(env)
    proc = None
    try:
        t0 = time.monotonic()
        bench.trace.start = t0
        proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        beacons.wait_load(GAME_PATH, t0, args.timeout)
        time.sleep(args.settle)
        fig["names"] = read_memory(bench, proc, fig, "game")
        play(bench, proc, env, watch, fig, chromium=False, hide=False)
        return fig
    finally:
        if proc is not None:
            end_tree(proc, grace=5.0)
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


def default_cpus():
    cores = sorted(os.sched_getaffinity(0))
    chosen = cores[-4:]
    return "%d-%d" % (chosen[0], chosen[-1]) if chosen == list(range(chosen[0], chosen[-1] + 1)) else \
        ",".join(str(c) for c in chosen)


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
    ap.add_argument("--play", type=float, default=10.0,
                    help="seconds of CPU measured while the game runs, after each run's start-up (0: none; "
                         "default 10)")
    ap.add_argument("--play-warmup", type=float, default=3.0,
                    help="seconds the game runs before its CPU is measured (default 3)")
    ap.add_argument("--play-viewport", default="1729x915",
                    help="the game page's viewport Chromium's window is sized to while the game runs: the "
                         "launcher's game view on this screen (default 1729x915)")
    ap.add_argument("--cpus", default=default_cpus(),
                    help="the cores the subjects and the X server are pinned to (taskset -c; '' for none; "
                         "default %s: the machine's last four)" % default_cpus())
    ap.add_argument("--bare-webkit",
                    help="the startup_bare_webkit helper, measured to the server list's load event and on the "
                         "game page while the game runs, beside the launcher (default: found in the launcher's "
                         "build tree)")
    ap.add_argument("--hidden", type=float, default=5.0,
                    help="seconds of the launcher's CPU measured with the game hidden by F9 (0: none; default 5)")
    args = ap.parse_args()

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
    # Ended from outside (a time limit), it still ends what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("bench: ended from outside"))

    base = {k: v for k, v in os.environ.items()
            if k not in ("WAYLAND_DISPLAY", "QUORVEL_WEBKIT_TUNING", "QUORVEL_BENCH_STDERR", "QUORVEL_BENCH_BUS",
                         "WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE")}
    base["NO_AT_BRIDGE"] = "1"
    resource, platform = args.resource_port, args.resource_port + 1
    backend_resource, backend_platform = resource + 10, platform + 10
    scratch = tempfile.mkdtemp(prefix="quorvel-startup-bench-")
    started = []
    proxies = []
    try:
        try:
            screen = PrivateDisplay("1920x1080x24", prefix=["taskset", "-c", args.cpus] if args.cpus else [])
        except DisplayError as e:
            sys.exit("bench: %s" % e)
        started.append(screen)
        xvfb = screen.proc
        base["DISPLAY"] = screen.name
        try:
            started.append(DemoSite(REPO, scratch, ports=(backend_resource, backend_platform), verbose=False))
        except AssertionError as e:
            sys.exit("bench: the demo site did not start: %s" % e)
        beacons = proxy.Beacons()
        beacons.ballast = args.list_ballast
        trace = proxy.Trace(args.trace)
        proxies = proxy.start_proxies(beacons, {resource: backend_resource, platform: backend_platform}, trace)

        footprint = processes.Footprint(find_helper(args.launcher, args.footprint, "startup_footprint"))
        watcher = find_helper(args.launcher, args.map_watch, "startup_map_watch")
        if watcher:
            watch_factory = lambda env: xwatch.MapWatch(watcher, env)
            how_mapped = "X MapNotify events on the root window (startup_map_watch)"
        else:
            watch_factory = xwatch.XPoll
            how_mapped = "polling xwininfo (build the startup_map_watch target for event timing)"
        bench = Bench(args, beacons, watch_factory, footprint, trace, xvfb)
        game_url = "http://127.0.0.1:%d%s" % (platform, GAME_PATH)
        list_url = "http://127.0.0.1:%d%s?type=0&ver=%d" % (resource, LIST_PATH, random.randint(0, 32767))

        pin = ["taskset", "-c", args.cpus] if args.cpus else []
        homes = {}

        def one_run(name, command, env_extra, launch, i):
            home = homes.setdefault(name, os.path.join(scratch, name))
            if not args.warm and os.path.exists(home):
                shutil.rmtree(home)
            env = private_env(base, home)
            env.update(env_extra)
            # Chromium's server list always navigates itself to the game.
            beacons.follow = name == "chromium" or args.launch == "page"
            try:
                if launch is None:
                    fig = measure_bare(bench, pin + command(home), env, pin + bare_list_command())
                else:
                    fig = measure(bench, pin + command(home), env, launch, name == "chromium",
                                  None if name == "chromium" else os.path.join(home, "stderr.txt"))
            except TimeoutError as e:
                log("bench: %s run %d: %s" % (name, i + 1, e))
                return None
            if args.warm and i == 0:
                return None
            if launch is None:
                log("bench: %s run %d: list %.3f s, PSS %.0f MiB, tree %.0f MiB, playing: CPU %.1f %%, X %.1f %%, "
                    "%.1f frames/s at %s; %s" % (name, i + 1, fig["list"], fig.get("pss_game", 0),
                                                 fig.get("tree_game", 0), fig.get("cpu_play", 0),
                                                 fig.get("x_play", 0), fig.get("fps_play", 0), fig.get("viewport"),
                                                 " ".join(sorted(fig.get("names", [])))))
                return fig
            log("bench: %s run %d: window %.3f s, painted %.3f s, list %.3f s, game %.3f s (navigation "
                "started at %.1f ms), PSS %.0f / %.0f MiB, tree %.0f / %.0f MiB, playing: CPU %.1f %%, X %.1f %%, "
                "%.1f frames/s at %s, hidden: CPU %.1f %%; %s" % (
                    name, i + 1, fig["mapped"], fig.get("painted", 0), fig["list"], fig["game"],
                    fig.get("game_start", 0) * 1000.0, fig["pss_list"], fig["pss_game"], fig.get("tree_list", 0),
                    fig.get("tree_game", 0), fig.get("cpu_play", 0), fig.get("x_play", 0),
                    fig.get("fps_play", 0), fig.get("viewport"), fig.get("cpu_hidden", 0),
                    " ".join(sorted(fig["names"]))))
            return fig

        # (row title, run name, command, environment, launch): run in turn, one
        # run of each per round, so that a change in the machine's load
        # falls on every subject alike.
        subjects = []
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
            subjects.append(("Chromium --app", "chromium", chromium_command, {},
                             lambda proc: lambda: beacons.launch(game_url)))
        if args.launcher:
            launcher = os.path.abspath(args.launcher)
            if args.launch == "jumpto":
                launch = jumpto(game_url, args.timeout)
            else:
                launch = lambda proc: lambda: beacons.launch("client://loadgame|" + game_url)
            for v in variants:
                subjects.append(("launcher " + v, "launcher-" + v, lambda home: [launcher],
                                 {"QUORVEL_WEBKIT_TUNING": VARIANTS[v]}, launch))
                if v != "default" or len(variants) > 1:
                    log("bench: %s = QUORVEL_WEBKIT_TUNING='%s'" % (v, VARIANTS[v]))
        bare = find_helper(args.launcher, args.bare_webkit, "startup_bare_webkit")
        if bare:
            # On the server list the bare view is the size of the entry
            # window's web view; on the game, of the game window's.
            def bare_list_command():
                return [bare] + ENTRY_VIEW.split("x") + [list_url]
            width, height = args.play_viewport.split("x")
            bare_env = {}
            if not any(n.startswith("renderD") for n in (os.listdir("/dev/dri") if os.path.isdir("/dev/dri") else [])):
                # The launcher's choices on a machine without a GPU render node.
                bare_env = {"WEBKIT_DISABLE_DMABUF_RENDERER": "1", "GDK_GL": "disable"}
            subjects.append(("bare WebKit view", "bare-webkit", lambda home: [bare, width, height, game_url],
                             bare_env, None))
        load_before = os.getloadavg()
        results = {title: [] for title, *_ in subjects}
        for i in range(args.runs + (1 if args.warm else 0)):
            for title, name, command, env_extra, launch in subjects:
                fig = one_run(name, command, env_extra, launch, i)
                if fig is not None:
                    results[title].append(fig)
        load_after = os.getloadavg()
        rows = [(title, report.medians(runs)) for title, runs in results.items() if runs]
        reference = next((m for title, m in rows if title == "Chromium --app"), None)
        launcher_row = next((m for title, m in rows if title == "launcher default"), None)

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
                  args.settle, "startup_footprint" if footprint.helper else
                  "not measured: startup_footprint not built"))
        print("launch: launcher by %s, Chromium by the server list navigating itself" % (
            "'jumpto' on the entry command port" if args.launch == "jumpto" else "a client://loadgame| link"))
        print("subjects and the X server on cores %s; runs taken in turn; the machine's load average (1 min) %.1f "
              "at the start, %.1f at the end, on %d cores" % (args.cpus or "(not pinned)", load_before[0],
                                                            load_after[0], os.cpu_count() or 0))
        print()
        report.print_table(rows, reference)
        report.print_spread(rows)
        report.print_processes(rows)
        report.print_launch(rows, reference)
        report.print_steps(rows)
        report.print_play(rows, reference, args.play, args.play_warmup)
        bare_row = next((m for title, m in rows if title == "bare WebKit view"), None)
        if reference is not None and launcher_row is not None:
            report.print_aims(launcher_row, reference, bare_row)
    finally:
        proxy.stop_proxies(proxies)
        for helper in reversed(started):
            helper.end()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
