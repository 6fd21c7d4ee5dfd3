"""The private desktop's services for driving the launcher as a user would.

Everything here is started by the tests and ended by its process id: a
notification daemon with a D-Bus monitor that records every Notify call, a
tray host and a window manager. The launcher gets a home of its own with an
XDG desktop folder and a fake default browser that appends every URL it is
given to a file, so nothing touches the real user's files. The X server and
the session bus come from testsupport.display, the demo site from
testsupport.demo_site.
"""

import os
import re
import shutil
import socket
import tempfile
import time

from testsupport.processes import Helper, run
from testsupport.waiting import wait_for
from testsupport.xwindows import xdotool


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
        # A desktop session's runtime folder, short and private as the
        # system's own: the web engine binds its sockets there, and a socket
        # path has about 107 bytes at most (the cache folder, its fallback, is
        # too deep inside a build tree).
        self.runtime = tempfile.mkdtemp(prefix="quorvel-e2e-")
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
                   XDG_CACHE_HOME=self.cache, XDG_RUNTIME_DIR=self.runtime, NO_AT_BRIDGE="1")
        return env

    def end(self):
        """Removes the runtime folder, once nothing of the run uses it."""
        shutil.rmtree(self.runtime, ignore_errors=True)

    def opened_urls(self):
        try:
            with open(self.opened_urls_file) as f:
                return f.read().split()
        except FileNotFoundError:
            return []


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
