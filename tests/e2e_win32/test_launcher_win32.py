"""End-to-end smoke test of quorvel.exe under Wine on a private X display.

Drives the Windows launcher as a player would, with xdotool and plain
sockets, against the demo site and a small page server of the test's own:

1. the entry window shows 1280 x 768, centred on the Wine desktop; its command
   server answers on 127.0.0.1 (the policy, "check", an echo, the refusal of
   an HTTP request; the port read from the sockets the program holds, since
   another launcher may hold 3581 and make it climb); "jumpto" makes the
   entry web view fetch the page; the desktop shortcut is on the Wine
   desktop; the close button ends the process with exit code 0;
2. a launch by "jumpto" (a play-game page of the platform's host) opens the
   game window, whose quit button asks first and then, where Wine has no
   ToggleDesktop and no desktop list view, takes the exit flow's fallback:
   exit code 0, no crash. A launch is recognised when the entry view
   completes the page, which Wine's WebBrowser control never does (it has
   no HTML engine): the case runs only with --pages-complete, for a build
   whose web view completes pages under Wine, and is reported as skipped
   otherwise.

Usage: test_launcher_win32.py --quorvel EXE --repo DIR --output DIR [--pages-complete] [CLASS...]
The exit code is 0 when every case passed, 77 when every case was skipped
(CTest's SKIP_RETURN_CODE) and 1 otherwise.
"""

import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from testsupport import display, wine  # noqa: E402
from testsupport.demo_site import DemoSite  # noqa: E402
from testsupport.pages import PageServer  # noqa: E402
from testsupport.processes import end_process, run  # noqa: E402
from testsupport.waiting import wait_for  # noqa: E402
from testsupport.xwindows import Screenshot, click, geometry, xdotool  # noqa: E402

ARGS = None
ENTRY_SIZE = (1280, 768)
PLATFORM = "http://127.0.0.1:18481"  # the demo site's, built into the test builds
SKIPPED = 77


def port_free(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) != 0


class Launcher:
    """One run of quorvel.exe in the test's Wine prefix."""

    def __init__(self, wine_folder, log_path):
        self.wine_folder = wine_folder
        self.log_path = log_path
        self.log = open(log_path, "wb")
        run_sh = os.path.join(ARGS.repo, "tools", "wine", "run.sh")
        env = dict(os.environ, QUORVEL_WINE_DISPLAY="1", QUORVEL_WINE_TIMEOUT="240",
                   WINEDEBUG="warn+seh,warn+debugstr")
        self.proc = subprocess.Popen([run_sh, wine_folder, ARGS.quorvel], env=env, stdout=self.log,
                                     stderr=subprocess.STDOUT, start_new_session=True)

    def output(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", errors="replace")

    def crashes(self):
        return [line for line in self.output().splitlines()
                if "c0000005" in line or "EXCEPTION_ACCESS_VIOLATION" in line or "Unhandled exception" in line
                or "terminate called" in line]

    def wait(self, timeout):
        try:
            return self.proc.wait(timeout)
        finally:
            self.log.close()

    def end(self):
        end_process(self.proc)
        if not self.log.closed:
            self.log.close()


def wine_windows():
    """(name, width, height, x, y) of every mapped top-level Wine window."""
    out = run(["xwininfo", "-root", "-tree"], check=False)
    found = []
    for m in re.finditer(r'^\s+0x[0-9a-f]+ "([^"]*)": \("([^"]*)".*?\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)', out, re.M):
        found.append((m.group(1), int(m.group(3)), int(m.group(4)), int(m.group(5)), int(m.group(6))))
    return found


def desktop_size():
    for name, w, h, _, _ in wine_windows():
        if name.endswith("Wine desktop"):
            return w, h
    return None


def mapped(name, exclude_size=None):
    """The geometry of a viewable window of that name, or None."""
    out = run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(name)], check=False)
    for wid in out.split():
        g = geometry(int(wid))
        if g is not None and g.viewable and (g.width, g.height) != exclude_size:
            return g
    return None


def listening_ports(prefix, low, high):
    """Ports in [low, high] that the programs of this Wine prefix listen on."""
    return sorted(p for p in wine.prefix_ports(prefix) if low <= p <= high)


def exchange(port, payload, wait=1.5):
    """Sends payload, returns (reply bytes, whether the server closed)."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(payload)
        s.settimeout(wait)
        reply = b""
        closed = False
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            try:
                chunk = s.recv(4096)
            except socket.timeout:
                break
            except ConnectionResetError:
                closed = True
                break
            if not chunk:
                closed = True
                break
            reply += chunk
        return reply, closed


class LauncherCase(unittest.TestCase):
    """One Wine prefix, page server and demo site for the cases of a class."""

    @classmethod
    def setUpClass(cls):
        cls.work = ARGS.output
        shutil.rmtree(cls.work, ignore_errors=True)
        os.makedirs(cls.work)
        cls.wine = os.path.join(cls.work, "wine")
        cls.prefix = os.path.join(cls.wine, "home", ".wine")
        cls.pages = PageServer(other="<html><head><title>game</title></head><body>game</body></html>")
        # The compiled-in server-list page is the demo site's; another
        # test's demo site on those ports serves the same pages.
        cls.demo = None
        if port_free(18480) and port_free(18481):
            cls.demo = DemoSite(ARGS.repo, cls.work)

    @classmethod
    def tearDownClass(cls):
        cls.pages.end()
        if cls.demo is not None:
            cls.demo.end()
        wine.stop_prefix(cls.prefix)

    def start(self, name):
        launcher = Launcher(self.wine, os.path.join(self.work, name + ".log"))
        self.addCleanup(launcher.end)
        entry = wait_for("the entry window", lambda: mapped("Quorvel"), timeout=90)
        return launcher, entry

    def entry_port(self):
        return wait_for("the entry command server's port",
                                lambda: listening_ports(self.prefix, 3581, 3700), timeout=20)[0]


class EntryWindowTest(LauncherCase):
    def test_entry_window_command_server_shortcut_and_close(self):
        launcher, entry = self.start("entry")
        self.assertEqual((entry.width, entry.height), ENTRY_SIZE)
        width, height = desktop_size()
        self.assertEqual((entry.x, entry.y), ((width - ENTRY_SIZE[0]) // 2, (height - ENTRY_SIZE[1]) // 2))

        port = self.entry_port()
        reply, closed = exchange(port, b"<policy-file-request/>\0")
        self.assertIn(b"<cross-domain-policy>", reply)
        self.assertTrue(closed, "the policy reply closes the connection")
        reply, _ = exchange(port, "check".encode("utf-16-le"))
        self.assertRegex(reply.decode("gbk"), r"^count:[1-9]\d*$")
        reply, _ = exchange(port, "hello#world".encode("utf-16-le"))
        self.assertEqual(reply.decode("gbk"), "服务器：hello#world")
        reply, closed = exchange(port, b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        self.assertEqual(reply, b"")
        self.assertTrue(closed, "an HTTP request is refused by closing the connection")
        wait_for("the refusal on the debugger output", lambda: "HTTP request refused" in launcher.output())

        # jumpto: the entry web view navigates, and the page is fetched.
        exchange(port, ("jumpto#client://loadgame|" + self.pages.url("/jumped.html")).encode("utf-16-le"))
        wait_for("the entry web view to fetch the jumpto page",
                         lambda: "/jumped.html" in self.pages.paths, timeout=20)

        # The shortcut, on the desktop folder Wine gives the user.
        users = os.path.join(self.prefix, "drive_c", "users")
        links = [os.path.join(users, u, "Desktop", "quorvel.lnk") for u in os.listdir(users)]
        wait_for("the desktop shortcut", lambda: any(os.path.exists(p) for p in links))

        Screenshot(os.path.join(self.work, "entry.png"))
        click(entry.x + 1148 + 15, entry.y + 165 + 16)  # the close button
        self.assertEqual(launcher.wait(30), 0)
        self.assertEqual(launcher.crashes(), [])


class GameWindowTest(LauncherCase):
    @classmethod
    def setUpClass(cls):
        if not ARGS.pages_complete:
            raise unittest.SkipTest("Wine's WebBrowser control completes no page, so no launch is recognised: "
                                    "the game case needs a build whose web view completes pages under Wine")
        super().setUpClass()

    def test_game_quit_takes_the_fallback_without_toggle_desktop(self):
        launcher, entry = self.start("game")
        port = self.entry_port()
        # jumpto opens web addresses only: a play-game page of the platform's
        # host, which the entry view's launch routing recognises.
        exchange(port, ("jumpto#client://loadgame|" + PLATFORM + "/playgame_s2.html?server=2").encode("utf-16-le"))
        game = wait_for("the game window", lambda: mapped("Quorvel", exclude_size=ENTRY_SIZE), timeout=30)
        Screenshot(os.path.join(self.work, "game.png"))

        click(game.x + game.width - 28, game.y + 17)  # the quit button
        box = wait_for("the quit question", lambda: mapped("呜呜呜。。。"), timeout=20)
        click(box.x + box.width // 2, box.y + box.height // 2)  # focus the box
        xdotool("key", "Return")  # Yes, its default button
        self.assertEqual(launcher.wait(30), 0)
        self.assertEqual(launcher.crashes(), [])
        self.assertIsNone(mapped("Form3"), "no close tip after the fallback")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--quorvel", required=True)
    parser.add_argument("--repo", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--pages-complete", action="store_true",
                        help="the launcher's web view completes pages under Wine: run the game case")
    ARGS, rest = parser.parse_known_args()
    ARGS.quorvel = os.path.abspath(ARGS.quorvel)
    ARGS.output = os.path.abspath(ARGS.output)
    if not display.on_private_display():
        # Everything runs on a private X server of its own.
        sys.exit(display.rerun_on_private_display("1600x1000x24", timeout=280))
    result = unittest.main(argv=[sys.argv[0]] + rest, verbosity=2, exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    # A case skipped in its class's set-up is not counted as run.
    sys.exit(SKIPPED if result.skipped and result.testsRun <= len(result.skipped) else 0)


if __name__ == "__main__":
    main()
