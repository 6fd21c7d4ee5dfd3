"""A private desktop for driving the launcher as a user would.

Everything here is started by the tests and ended by its process id: the X
server (its number chosen by the server itself), the session bus, a
notification daemon with a D-Bus monitor that records every Notify call, a
tray host, a window manager, the demo site, and a fake default browser that
appends every URL it is given to a file. The launcher gets a home of its own
with an XDG desktop folder, so nothing touches the real user's files.
"""

import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time

PROCESS_GRACE = 3.0


class Timeout(AssertionError):
    pass


def wait_for(what, predicate, timeout=10.0, interval=0.05):
    """Polls predicate until it returns something true; returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def end_process(proc, grace=PROCESS_GRACE):
    """Ends one process that a test started: SIGTERM, then SIGKILL."""
    if proc is None or proc.poll() is not None:
        return
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(grace)


def end_process_group(proc, grace=PROCESS_GRACE):
    """Ends a process that leads a group of its own and all that it started in
    the group: SIGTERM to the group, then SIGKILL to what is left of it."""
    def group_gone():
        proc.poll()  # reaps the leader once it has ended
        try:
            os.killpg(proc.pid, 0)
        except ProcessLookupError:
            return True
        return False

    for sig in (signal.SIGTERM, signal.SIGKILL):
        if group_gone():
            return
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + grace
        while not group_gone() and time.monotonic() < deadline:
            time.sleep(0.05)


def run(args, timeout=10.0, check=True, env=None):
    """Runs a short command and returns its standard output as text."""
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout, env=env)
    if check and done.returncode != 0:
        raise AssertionError("%s exited with %d: %s" % (" ".join(args), done.returncode,
                                                         done.stderr.decode(errors="replace")))
    return done.stdout.decode(errors="replace")


# ---------------------------------------------------------------- the display

def run_on_private_display(argv, screen, timeout):
    """Runs argv under a fresh Xvfb and a private session bus; returns its code.

    The X server writes the display number it chose to a pipe (-displayfd);
    dbus-run-session ends its bus when argv ends. argv runs in a process group
    of its own, so that a run over time is ended whole: the launcher, its bus
    and the demo site with it.
    """
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", screen,
                             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        if not number.strip().isdigit():
            print("Xvfb did not start", file=sys.stderr)
            return 1
        env = dict(os.environ, DISPLAY=":" + number.decode().strip(), NO_AT_BRIDGE="1")
        child = subprocess.Popen(["dbus-run-session", "--"] + argv, env=env, start_new_session=True)
        # Ended from outside (a test runner's own time-out), the group goes too.
        previous = signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
        try:
            return child.wait(timeout)
        except subprocess.TimeoutExpired:
            print("end-to-end run exceeded %d s; ended" % timeout, file=sys.stderr)
            return 1
        finally:
            end_process_group(child)
            signal.signal(signal.SIGTERM, previous)
    finally:
        os.close(read_end)
        end_process(xvfb)


# ---------------------------------------------------------------- X windows

class Geometry:
    def __init__(self, x, y, width, height, viewable, name):
        self.x, self.y, self.width, self.height = x, y, width, height
        self.viewable = viewable
        self.name = name

    def __repr__(self):
        return "<%s %dx%d+%d+%d %s>" % (self.name, self.width, self.height, self.x, self.y,
                                         "viewable" if self.viewable else "unmapped")


def window_info(window, *extra):
    return run(["xwininfo", "-id", str(window)] + list(extra), check=False)


def geometry(window):
    text = window_info(window)

    def field(label):
        m = re.search(r"^\s*%s:\s+(-?\d+)" % re.escape(label), text, re.M)
        return int(m.group(1)) if m else None

    if field("Width") is None:
        return None
    name = re.search(r'Window id: \S+ (.*)$', text, re.M)
    return Geometry(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                    field("Height"), "IsViewable" in text, name.group(1) if name else "")


def bounding_shape(window):
    """The bounding shape's extents as (x, y, width, height), or None if unshaped."""
    text = window_info(window, "-shape")
    m = re.search(r"Window shape extents:\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", text)
    if not m:
        return None
    w, h, x, y = map(int, m.groups())
    return x, y, w, h


def window_name(window):
    text = run(["xprop", "-id", str(window), "_NET_WM_NAME", "WM_NAME"], check=False)
    m = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', text)
    return m.group(1) if m else None


def top_level_windows(pid):
    """The launcher's top-level windows (those with its _NET_WM_PID), ids as ints."""
    out = run(["xdotool", "search", "--all", "--pid", str(pid), "--name", ""], check=False)
    return [int(line) for line in out.split() if line.strip().isdigit()]


def xdotool(*args):
    return run(["xdotool"] + [str(a) for a in args], check=False)


def pointer():
    out = xdotool("getmouselocation", "--shell")
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values.get("X", -1)), int(values.get("Y", -1))


def move_pointer(x, y):
    # --sync waits for the pointer to move, which it never does when it is
    # there already.
    if pointer() != (x, y):
        xdotool("mousemove", "--sync", x, y)


def click(x, y, button=1):
    move_pointer(x, y)
    xdotool("click", button)


# ---------------------------------------------------------------- screenshots

class Screenshot:
    """A PNG of the root window with its pixels read through ImageMagick."""

    def __init__(self, path):
        self.path = path
        run(["import", "-window", "root", path], timeout=20)
        ppm = subprocess.run(["convert", path, "ppm:-"], stdout=subprocess.PIPE, timeout=20, check=True).stdout
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        self.width, self.height = int(m.group(1)), int(m.group(2))
        self._pixels = ppm[m.end():]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self._pixels[i:i + 3])

    def region_colours(self, x, y, width, height, step=4):
        return [self.pixel(px, py) for py in range(y, y + height, step) for px in range(x, x + width, step)]


def brightness(colour):
    return sum(colour) / 3.0


# ---------------------------------------------------------------- helpers

class Helper:
    """One program that the tests start, with its output kept in a log file."""

    @staticmethod
    def started(name, args, log_dir, ready_what, ready, timeout=10.0):
        """Starts a helper and waits until ready(helper); ends it if it never is."""
        helper = Helper(name, args, log_dir)
        try:
            wait_for(ready_what, lambda: ready(helper) or not helper.alive(), timeout)
            if not helper.alive():
                raise AssertionError("%s ended at start:\n%s" % (name, helper.log()))
        except BaseException:
            helper.end()
            raise
        return helper

    def __init__(self, name, args, log_dir, env=None):
        self.name = name
        self.log_path = os.path.join(log_dir, name + ".log")
        self._log = open(self.log_path, "wb")
        self.proc = subprocess.Popen(args, stdout=self._log, stderr=subprocess.STDOUT, env=env,
                                     stdin=subprocess.DEVNULL)

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def alive(self):
        return self.proc.poll() is None

    def end(self):
        end_process(self.proc)
        self._log.close()


def bus_name_owned(name):
    out = run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
               "org.freedesktop.DBus.NameHasOwner", "string:" + name], check=False)
    return "boolean true" in out


class Notifications:
    """A notification daemon (dunst) and a monitor of the Notify calls made to it."""

    def __init__(self, work_dir):
        config = os.path.join(work_dir, "dunstrc")
        with open(config, "w") as f:
            # Balloons at the bottom left, clear of the windows' buttons.
            f.write("[global]\n    monitor = 0\n    history_length = 50\n    origin = bottom-left\n"
                    "    offset = 10x10\n    width = 300\n")
        self.monitor = Helper("dbus-monitor", ["dbus-monitor", "--session",
                                               "type='method_call',interface='org.freedesktop.Notifications',"
                                               "member='Notify'"], work_dir)
        try:
            self.daemon = Helper.started("dunst", ["dunst", "-config", config], work_dir,
                                         "the notification daemon on the bus",
                                         lambda _: bus_name_owned("org.freedesktop.Notifications"))
        except BaseException:
            self.monitor.end()
            raise

    def calls(self):
        """Every Notify call so far as (summary, body)."""
        calls = []
        for block in self.monitor.log().split("method call ")[1:]:
            if "member=Notify" not in block:
                continue
            strings = re.findall(r'^\s+string "(.*)"$', block, re.M)
            if len(strings) >= 4:
                calls.append((strings[2], strings[3]))
        return calls

    def wait_for_call(self, summary, body, since=0, timeout=10.0):
        return wait_for("a notification %r / %r" % (summary, body),
                        lambda: (summary, body) in self.calls()[since:], timeout)

    def close_all(self):
        run(["dunstctl", "close-all"], check=False)

    def end(self):
        self.daemon.end()
        self.monitor.end()


class DemoSite:
    # The launcher's hosts are built in, so the site must have its fixed
    # ports; on a shared machine another run may hold them for a while.
    PORT_WAIT = 60.0

    def __init__(self, repo, work_dir):
        args = [sys.executable, "-u", os.path.join(repo, "demo", "serve.py"), "--verbose"]
        deadline = time.monotonic() + self.PORT_WAIT
        while True:
            try:
                self.helper = Helper.started("demo-site", args, work_dir, "the demo site's ready line",
                                             lambda helper: "demo site ready" in helper.log())
                return
            except AssertionError as failure:
                if "Address already in use" not in str(failure) or time.monotonic() > deadline:
                    raise
                time.sleep(1.0)

    def requests(self):
        return self.helper.log()

    def end(self):
        self.helper.end()


class TrayHost:
    def __init__(self, work_dir):
        self.helper = Helper.started("trayer", ["trayer", "--edge", "bottom", "--align", "right", "--widthtype",
                                                "pixel", "--width", "120", "--height", "32"], work_dir,
                                     "the tray host's window", lambda _: xdotool("search", "--class", "trayer").strip())

    def end(self):
        self.helper.end()


class WindowManager:
    def __init__(self, work_dir):
        # An empty configuration of its own: openbox's defaults, without the
        # syntax-error dialog that a file of no XML at all brings up.
        config = os.path.join(work_dir, "openbox-rc.xml")
        with open(config, "w") as f:
            f.write('<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc"/>\n')
        self.helper = Helper.started("openbox", ["openbox", "--sm-disable", "--config-file", config], work_dir,
                                     "openbox to manage the screen",
                                     lambda _: "_NET_SHOWING_DESKTOP" in run(["xprop", "-root", "_NET_SUPPORTED"],
                                                                           check=False))

    def end(self):
        self.helper.end()


def system_url_handlers():
    """The machine's desktop entries that claim http or https addresses."""
    found = []
    dirs = os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share").split(":")
    for d in dirs:
        apps = os.path.join(d, "applications")
        if not os.path.isdir(apps):
            continue
        for name in sorted(os.listdir(apps)):
            if not name.endswith(".desktop"):
                continue
            try:
                with open(os.path.join(apps, name), errors="replace") as f:
                    text = f.read()
            except OSError:
                continue
            if "x-scheme-handler/http" in text:
                found.append(name)
    return found


class Home:
    """A private home: XDG folders, a desktop folder and a fake default browser."""

    BROWSER = "e2e-browser"

    def __init__(self, root, browser=True):
        self.root = root
        if os.path.exists(root):
            shutil.rmtree(root)
        self.config = os.path.join(root, ".config")
        self.data = os.path.join(root, ".local", "share")
        self.cache = os.path.join(root, ".cache")
        self.desktop = os.path.join(root, "Desktop")
        self.opened_urls_file = os.path.join(root, "opened-urls.txt")
        for d in (self.config, self.data, self.cache, self.desktop, os.path.join(self.data, "applications")):
            os.makedirs(d, exist_ok=True)
        with open(os.path.join(self.config, "user-dirs.dirs"), "w") as f:
            f.write('XDG_DESKTOP_DIR="$HOME/Desktop"\n')
        script = os.path.join(root, "record-url")
        with open(script, "w") as f:
            f.write('#!/bin/sh\nprintf \'%%s\\n\' "$1" >> "%s"\n' % self.opened_urls_file)
        os.chmod(script, 0o755)
        with open(os.path.join(self.data, "applications", self.BROWSER + ".desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Test browser\nExec=%s %%u\n"
                    "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n" % script)
        with open(os.path.join(self.config, "mimeapps.list"), "w") as f:
            if browser:
                f.write("[Default Applications]\nx-scheme-handler/http=%s.desktop\n"
                        "x-scheme-handler/https=%s.desktop\n" % (self.BROWSER, self.BROWSER))
            else:
                # No browser at all: this machine's own are taken away too.
                handlers = [self.BROWSER + ".desktop"] + system_url_handlers()
                f.write("[Removed Associations]\nx-scheme-handler/http=%s;\nx-scheme-handler/https=%s;\n"
                        % (";".join(handlers), ";".join(handlers)))

    def env(self):
        env = dict(os.environ, HOME=self.root, XDG_CONFIG_HOME=self.config, XDG_DATA_HOME=self.data,
                   XDG_CACHE_HOME=self.cache, NO_AT_BRIDGE="1")
        env.pop("XDG_RUNTIME_DIR", None)
        return env

    def opened_urls(self):
        try:
            with open(self.opened_urls_file) as f:
                return f.read().split()
        except FileNotFoundError:
            return []


def listening_ports(pid):
    """TCP ports on which process pid listens (from /proc: its sockets' inodes)."""
    inodes = set()
    fd_dir = "/proc/%d/fd" % pid
    try:
        for fd in os.listdir(fd_dir):
            try:
                target = os.readlink(os.path.join(fd_dir, fd))
            except OSError:
                continue
            m = re.match(r"socket:\[(\d+)\]", target)
            if m:
                inodes.add(m.group(1))
    except FileNotFoundError:
        return set()
    ports = set()
    for table in ("tcp", "tcp6"):
        try:
            with open("/proc/%d/net/%s" % (pid, table)) as f:
                lines = f.read().splitlines()[1:]
        except FileNotFoundError:
            continue
        for line in lines:
            cols = line.split()
            if len(cols) > 9 and cols[3] == "0A" and cols[9] in inodes:  # 0A: LISTEN
                ports.add(int(cols[1].split(":")[1], 16))
    return ports


def send_command(port, text, wait_reply=0.0):
    """Sends one command as a page does (UTF-16LE, no framing); returns the reply bytes."""
    with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
        s.sendall(text.encode("utf-16-le"))
        if wait_reply <= 0:
            time.sleep(0.2)  # let the server take the bytes as one message before the close
            return b""
        s.settimeout(wait_reply)
        reply = b""
        try:
            while True:
                chunk = s.recv(4096)
                if not chunk:
                    break
                reply += chunk
        except socket.timeout:
            pass
        return reply
