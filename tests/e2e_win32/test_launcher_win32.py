"""End-to-end tests of quorvel.exe under Wine on a private X display.

Drive the Windows launcher as a player would, with xdotool and plain sockets:

1. EntryWindowTest, the players' program (the WebBrowser control, which
   completes no page under Wine), against the demo site and a small page
   server of the test's own: the entry window shows 1280 x 768, centred on
   the Wine desktop; its command server answers on 127.0.0.1 (the policy,
   "check", an echo, the refusal of an HTTP request; the port read from the
   sockets the program holds, since another launcher may hold 3581 and make
   it climb); "jumpto" makes the entry web view fetch the page; the desktop
   shortcut is on the Wine desktop; the close button ends the process with
   exit code 0;
2. GameFlowTest, the test build's program on the stand-in web engine, whose
   pages complete (--pages-complete; skipped without it): the game flow from
   the launch to the exit code, its steps in order, a screenshot of each.
   The build's hosts are served as the Wine prefix's web proxy, from a port
   the test bound itself. Where Wine cannot show a step the run says so:
   there is no show-desktop, so the quit takes the exit flow's fallback and
   ends at once, without the close tip.

Usage: test_launcher_win32.py --quorvel EXE --repo DIR --output DIR [--pages-complete] [CLASS...]
The exit code is 0 when every case passed, 77 when every case was skipped
(CTest's SKIP_RETURN_CODE) and 1 otherwise.
"""

import argparse
import html
import http.server
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import threading
import time
import unittest
import urllib.parse

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from testsupport import display, wine  # noqa: E402
from testsupport.demo_site import DemoSite  # noqa: E402
from testsupport.pages import PageServer  # noqa: E402
from testsupport.processes import end_process, run  # noqa: E402
from testsupport.waiting import Timeout, wait_for  # noqa: E402
from testsupport.xwindows import Screenshot, click, geometry, move_pointer, xdotool  # noqa: E402

ARGS = None
ENTRY_SIZE = (1280, 768)
PLATFORM = "http://127.0.0.1:18481"  # the demo site's, built into the test builds
SKIPPED = 77
VERSION_BOX = (1149, 712, 66, 13)  # the version label in the entry window, on its own colour
AQUA = (0, 255, 255)


def port_free(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) != 0


class Launcher:
    """One run of quorvel.exe in the test's Wine prefix."""

    def __init__(self, wine_folder, log_path, env=None):
        self.wine_folder = wine_folder
        self.log_path = log_path
        self.log = open(log_path, "wb")
        run_sh = os.path.join(ARGS.repo, "tools", "wine", "run.sh")
        env = dict(os.environ, QUORVEL_WINE_DISPLAY="1", QUORVEL_WINE_TIMEOUT="240",
                   WINEDEBUG="warn+seh,warn+debugstr", **(env or {}))
        for name in [name for name, value in env.items() if value is None]:
            del env[name]  # left out of the launcher's environment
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

        shot = Screenshot(os.path.join(self.work, "entry.png"))
        # The version text whole in its box: where the box is too narrow for
        # the face it is drawn in, the text runs on to the box's right edge.
        left, top, width, height = entry.x + VERSION_BOX[0], entry.y + VERSION_BOX[1], VERSION_BOX[2], VERSION_BOX[3]
        inked = [x for x in range(width) if any(shot.pixel(left + x, top + y) != AQUA for y in range(height))]
        self.assertTrue(inked, "no version text")
        self.assertLess(max(inked), width - 2, "the version text is cut off at the right edge of its box")
        click(entry.x + 1148 + 15, entry.y + 165 + 16)  # the close button
        self.assertEqual(launcher.wait(30), 0)
        self.assertEqual(launcher.crashes(), [])


# The game flow's pages. The build's hosts are fixed ports of 127.0.0.1; the
# test serves them as the Wine prefix's web proxy, from a port it bound
# itself, so another run holding those ports changes nothing here.
RESOURCE_HOST = "127.0.0.1:18480"
PLATFORM_HOST = PLATFORM[len("http://"):]
SERVER_LIST = "/publish/hot_update/url_redirect/jump2.html"
# Titles with a Latin part: the title bar's font has no Chinese under Wine.
GAME_PAGES = {"/playgame_s1.html": "s1 第一区", "/playgame_s2.html": "s2 第二区", "/playgame_s4.html": "s4 第四区"}
# The server list as the stand-in engine draws it: its links one under the
# other, from the top of the page (platform/win32/standin/standin_web_view.h).
LIST_LINKS = [PLATFORM + "/playgame_s4.html?server=4&windowsize=max", PLATFORM + "/playgame_s1.html?server=1"]
ENTRY_PAGE = (434, 280)  # the entry view's top-left corner in the entry window
ENTRY_ARTWORK = (150, 330)
# Single precision's 0.9, a little below it: nine tenths of 1400 is 1259.
NINE_TENTHS = struct.unpack("<f", struct.pack("<f", 0.9))[0]
TITLE_BOX = (153, 17, 120, 23)  # the page title's label in the game window, its text in clBtnShadow
TITLE_COLOUR = (160, 160, 160)
SMALLEST = (571, 62)  # the title bar's width and height: the game window's least size


def link_point(entry, index):
    """Where to click link `index` of the page in the entry view, on the screen."""
    return (entry.x + ENTRY_PAGE[0] + 24 + 16, entry.y + ENTRY_PAGE[1] + 56 + 24 * index + 12)


def game_button(game, which):
    """A title-bar button's centre on the screen (the button area is right-aligned)."""
    offsets = {"quit": (396, 17), "maximise": (363, 17), "minimise": (330, 17), "back": (98, 34), "reload": (171, 34),
               "hide": (251, 34)}
    dx, dy = offsets[which]
    return game.x + game.width - 424 + dx, game.y + dy


class HostsProxy:
    """The web proxy of the test's Wine prefix: the server list and the game
    pages of the build's hosts, and a record of what was asked of them."""

    def __init__(self):
        self.requests = []  # (host, path with query)
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                url = urllib.parse.urlsplit(self.path)
                host = url.netloc or self.headers.get("Host", "")
                path = url.path + ("?" + url.query if url.query else "")
                owner.requests.append((host, path))
                body = owner.page(host, url.path)
                self.send_response(200 if body is not None else 404)
                body = (body or "<title>missing</title>").encode("utf-8")
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    @staticmethod
    def page(host, path):
        if host == RESOURCE_HOST and path == SERVER_LIST:
            links = "".join('<a href="client://loadgame|%s">%s</a>' % (html.escape(link), html.escape(link))
                            for link in LIST_LINKS)
            return "<title>servers</title>" + links
        if host == PLATFORM_HOST and path in GAME_PAGES:
            return "<title>%s</title><p>game</p>" % GAME_PAGES[path]
        return None

    def count(self, host, path):
        return sum(1 for h, p in self.requests if h == host and p.startswith(path))

    def end(self):
        self.server.shutdown()
        self.server.server_close()


def proxy_environment(url):
    """Wine's WinINet takes its proxy from the environment when the prefix
    names none; nothing of the machine's own proxy settings may bypass it."""
    env = {name: None for name in ("http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY")}
    env["http_proxy"] = url
    return env


def link_chinese_fonts(wine_folder, work):
    """Links Wine's stand-in for Tahoma and the dialog fonts to a Chinese
    font, as a Chinese Windows links its own, so that the balloons and the
    quit question read in the screenshots."""
    fonts = ["Tahoma", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif"]
    value = "".join("%02x," % b for b in "NotoSansCJK-Regular.ttc,Noto Sans CJK SC\0\0".encode("utf-16-le"))
    lines = ["Windows Registry Editor Version 5.00", "",
             r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]"]
    lines += ['"%s"=hex(7):%s' % (font, value.rstrip(",")) for font in fonts]
    path = os.path.join(work, "font-links.reg")
    with open(path, "w", encoding="utf-16") as f:
        f.write("\r\n".join(lines) + "\r\n")
    run_sh = os.path.join(ARGS.repo, "tools", "wine", "run.sh")
    subprocess.run([run_sh, wine_folder, "regedit", "/S", "Z:" + path.replace("/", "\\")], timeout=120, check=True,
                   env=dict(os.environ, QUORVEL_WINE_TIMEOUT="60"), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def shell_windows():
    """(id, width, height, x, y) of the shell's (explorer.exe's) windows larger than a point."""
    out = run(["xwininfo", "-root", "-tree"], check=False)
    found = []
    for m in re.finditer(r'^\s+(0x[0-9a-f]+) [^\n]*?: \("explorer\.exe"[^)]*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)', out,
                         re.M):
        wid, width, height, x, y = (int(m.group(1), 16),) + tuple(int(m.group(i)) for i in range(2, 6))
        if width > 1 and height > 1:
            found.append((wid, width, height, x, y))
    return found


class GameFlowTest(unittest.TestCase):
    """One run of the launcher on the stand-in web engine, its steps in order:
    a launch by "jumpto" in normal mode, the title bar, reload, minimise,
    the tray, the boss key, a page's balloon, the least size, back to the
    list, a launch by a click in the list in maximised mode, and quitting.
    A step that fails skips the rest of the run."""

    @classmethod
    def setUpClass(cls):
        if not ARGS.pages_complete:
            raise unittest.SkipTest("Wine's WebBrowser control completes no page, so no launch is recognised: "
                                    "the game flow needs the test build's stand-in web engine (--pages-complete)")
        cls.work = ARGS.output
        shutil.rmtree(cls.work, ignore_errors=True)
        os.makedirs(cls.work)
        cls.wine = os.path.join(cls.work, "wine")
        cls.prefix = os.path.join(cls.wine, "home", ".wine")
        cls.broken = False
        cls.shots = []
        cls.launcher = None
        cls.site = HostsProxy()
        try:
            link_chinese_fonts(cls.wine, cls.work)
            cls.launcher = Launcher(cls.wine, os.path.join(cls.work, "game.log"), env=proxy_environment(cls.site.url))
            cls.entry_id = wait_for("the entry window", lambda: window_id("Quorvel", is_entry), timeout=90)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.launcher is not None:
            cls.launcher.end()
        cls.site.end()
        wine.stop_prefix(cls.prefix)
        if cls.shots:
            print("\nscreenshots of the game flow:\n  " + "\n  ".join(cls.shots), file=sys.stderr)

    def setUp(self):
        if type(self).broken:
            self.skipTest("an earlier step of this run failed")

    def run(self, result=None):
        before = (len(result.failures) + len(result.errors)) if result is not None else 0
        super().run(result)
        if result is not None and len(result.failures) + len(result.errors) > before:
            type(self).broken = True
            print("launcher output: %s" % self.launcher.log_path, file=sys.stderr)

    # ------------------------------------------------------------ helpers

    def shot(self, label):
        path = os.path.join(self.work, "%02d-%s.png" % (len(self.shots) + 1, label))
        self.shots.append(path)
        return Screenshot(path)

    def entry(self):
        return geometry(self.entry_id)

    def game(self):
        return geometry(self.game_id)

    def work_area(self):
        # The virtual desktop's size, which the taskbar does not reduce here.
        return desktop_size()

    def normal_geometry(self):
        w, h = self.work_area()
        width, height = int(w * NINE_TENTHS), int(h * NINE_TENTHS)
        return width, height, int((w - width) * 0.5), int((h - height) * 0.5)

    def wait_game_at(self, what, expected):
        def placed():
            g = self.game()
            return g if g.viewable and (g.width, g.height, g.x, g.y) == expected else None
        try:
            return wait_for(what, placed, timeout=10)
        except Timeout:
            self.fail("%s: the game window is %r, not %dx%d+%d+%d" % ((what, self.game()) + expected))

    def wait_normal(self, what):
        return self.wait_game_at(what + " (normal mode)", self.normal_geometry())

    def wait_maximised(self, what):
        w, h = self.work_area()
        return self.wait_game_at(what + " (the work area)", (w, h, 0, 0))

    def wait_hidden(self, what):
        wait_for(what, lambda: not self.game().viewable, timeout=10)

    def click_button(self, which, clicks=1):
        x, y = game_button(self.game(), which)
        move_pointer(x, y)
        xdotool("click", "--repeat", clicks, "--delay", 80, 1)

    def drag_title(self, g):
        """Presses the title bar and moves 60 pixels left and 36 down in steps."""
        start = (g.x + 400, g.y + 30)
        move_pointer(*start)
        xdotool("mousedown", 1)
        for step in range(1, 7):
            xdotool("mousemove", "--sync", start[0] - 10 * step, start[1] + 6 * step)
            time.sleep(0.05)
        xdotool("mouseup", 1)

    def double_click(self, x, y):
        move_pointer(x, y)
        xdotool("click", "--repeat", 2, "--delay", 80, 1)

    def tray_icon(self):
        """The launcher's icon: the only one in the taskbar's notification area."""
        width, height = desktop_size()
        for wid, w, h, x, y in shell_windows():
            if w == width and h < 40 and y + h == height and viewable(wid):
                return x + w - 10, y + h // 2
        return None

    def taskbar_button(self):
        """The first window button of the taskbar, right of its Start button:
        the game window's, the only window here with a button of its own."""
        width, height = desktop_size()
        for wid, w, h, x, y in shell_windows():
            if w == width and h < 40 and y + h == height:
                return x + 120, y + h // 2
        self.fail("no taskbar")

    def restore_by_the_tray(self):
        icon = wait_for("the tray icon", self.tray_icon, timeout=10)
        self.double_click(*icon)
        move_pointer(icon[0] - 600, icon[1] - 400)  # no tooltip over the balloons

    def balloons(self):
        """Ids of the balloons of the notification area: windows of the shell's
        above the taskbar, larger than the icon's one-line tooltip."""
        width, _ = desktop_size()
        return {wid for wid, w, h, _, _ in shell_windows()
                if 100 < w < width and h > 40 and viewable(wid)}

    def wait_balloon(self, label, before):
        """Waits for a balloon that was not there before; Wine shows one at a
        time, each for at least ten seconds."""
        try:
            wait_for("a balloon from the tray icon", lambda: self.balloons() - before, timeout=30)
        except Timeout:
            self.shot(label + "-missing")
            raise
        time.sleep(0.3)  # its text drawn
        self.shot(label)

    def wait_keyboard(self, what, wid, click_at=None):
        """Waits until window wid has the keyboard. With click_at, clicks
        there first, and again while the keyboard has not come: on a busy
        machine Wine can take a click that comes right after a window is
        shown as one for the desktop, as a player would click again."""
        def focus():
            return run(["xdotool", "getwindowfocus"], check=False).strip()
        try:
            if click_at is not None:
                for attempt in range(3):
                    click(*click_at)
                    try:
                        wait_for(what + " to have the keyboard", lambda: focus() == str(wid), timeout=5)
                        break
                    except Timeout:
                        if attempt == 2:
                            raise
            wait_for(what + " to have the keyboard", lambda: focus() == str(wid), timeout=10)
        except Timeout:
            self.shot("keyboard-elsewhere")
            self.fail("%s does not have the keyboard: window %s has it (%s)"
                      % (what, focus(), run(["xwininfo", "-id", focus()], check=False)[:300]))

    def game_requests(self, page):
        return self.site.count(PLATFORM_HOST, page)

    # ------------------------------------------------------------ steps

    def test_01_the_server_list_in_the_entry_window(self):
        self.assertIn("stand-in web engine", self.launcher.output(), "this run needs the test build's engine")
        wait_for("the server list", lambda: self.site.count(RESOURCE_HOST, SERVER_LIST) >= 1, timeout=20)
        time.sleep(0.5)
        self.shot("entry-server-list")

    def test_02_jumpto_launches_the_game_in_normal_mode(self):
        port = wait_for("the entry command server's port",
                                lambda: listening_ports(self.prefix, 3581, 3700), timeout=20)[0]
        exchange(port, ("jumpto#client://loadgame|" + PLATFORM + "/playgame_s2.html?server=2").encode("utf-16-le"))
        type(self).game_id = wait_for("the game window",
                                              lambda: window_id("Quorvel", lambda g: not is_entry(g)), timeout=30)
        wait_for("the entry window to hide", lambda: not self.entry().viewable, timeout=10)
        self.wait_normal("after the launch")
        wait_for("the game page", lambda: self.game_requests("/playgame_s2.html?server=2") >= 1, timeout=10)
        self.assertNotIn(port, listening_ports(self.prefix, 3581, 3700), "the entry server stops at the hand-over")
        time.sleep(0.5)
        shot = self.shot("game-normal-by-jumpto")
        # The page's title in the title bar, where seven spaces stood before.
        g = self.game()
        title = shot.region_colours(g.x + TITLE_BOX[0], g.y + TITLE_BOX[1], TITLE_BOX[2], TITLE_BOX[3], step=1)
        self.assertGreater(title.count(TITLE_COLOUR), 30, "no page title in the title bar")

    def test_03_the_title_bar_drags_and_its_double_click_switches_modes(self):
        before = self.game()
        self.drag_title(before)
        self.wait_game_at("dragged by the title", (before.width, before.height, before.x - 60, before.y + 36))
        self.shot("dragged")
        g = self.game()
        self.double_click(g.x + 400, g.y + 30)
        maximised = self.wait_maximised("after a double click on the title")
        # Maximised, the title bar does not drag (a drag would have moved the
        # window with the pointer, and the double click below would miss it).
        self.drag_title(maximised)
        time.sleep(0.3)
        self.assertEqual((self.game().x, self.game().y), (0, 0), "the maximised window was dragged")
        self.double_click(400, 30)
        self.wait_normal("after a second double click, centred again")

    def test_04_the_maximise_button_switches_modes(self):
        self.click_button("maximise")
        self.wait_maximised("after the maximise button")
        time.sleep(0.3)
        self.shot("maximised-by-the-button")
        self.click_button("maximise")
        self.wait_normal("after the restore button")

    def test_05_the_reload_button_and_f5_fetch_the_page_again(self):
        page = "/playgame_s2.html?server=2"
        before = self.game_requests(page)
        self.click_button("reload")
        wait_for("the reload button's fetch", lambda: self.game_requests(page) == before + 1, timeout=10)
        xdotool("key", "F5")
        wait_for("F5's fetch", lambda: self.game_requests(page) == before + 2, timeout=10)

    def test_06_minimised_then_brought_back_by_the_tray_in_the_platforms_maximised_state(self):
        self.click_button("minimise")
        # Wine keeps a minimised window far outside the screen.
        wait_for("the game window minimised", lambda: self.game().x <= -30000, timeout=10)
        self.shot("minimised")
        self.restore_by_the_tray()
        self.wait_maximised("restored from minimised by the tray")
        # The launcher's own modes still switch from there.
        self.click_button("maximise")
        self.wait_maximised("after the maximise button")
        self.click_button("maximise")
        self.wait_normal("after the restore button")
        # Minimised again, its taskbar button restores it where it was.
        self.click_button("minimise")
        wait_for("the game window minimised", lambda: self.game().x <= -30000, timeout=10)
        click(*self.taskbar_button())
        self.wait_normal("restored by its taskbar button")

    def test_07_dragging_a_corner_stops_at_the_least_size(self):
        # Before any balloon shows over the lower right corner.
        g = self.game()
        start = (g.x + g.width - 1, g.y + g.height - 1)
        move_pointer(*start)
        time.sleep(0.2)  # the corner's cursor
        xdotool("mousedown", 1)
        for step in range(1, 21):
            move_pointer(max(1, start[0] - 100 * step), max(1, start[1] - 60 * step))
            time.sleep(0.03)
        xdotool("mouseup", 1)
        self.wait_game_at("at its least size", SMALLEST + (g.x, g.y))
        self.shot("least-size")
        self.click_button("maximise")
        self.wait_maximised("after the maximise button")
        self.click_button("maximise")
        self.wait_normal("nine tenths again, the dragged size forgotten")

    def test_08_hide_and_f9_hide_to_the_tray_with_a_balloon(self):
        before = self.balloons()
        self.click_button("hide")
        self.wait_hidden("the hide button to hide the game window")
        self.wait_balloon("hidden-by-the-button", before)
        self.restore_by_the_tray()
        self.wait_normal("brought back by the tray")
        self.wait_keyboard("the game window", self.game_id)
        before = self.balloons()
        xdotool("key", "F9")
        self.wait_hidden("F9 to hide the game window")
        self.wait_balloon("hidden-by-f9", before)
        # The boss key works wherever the keyboard is: here, the taskbar's.
        xdotool("key", "F9")
        self.wait_normal("brought back by F9")

    def test_09_show_tip_on_the_game_port_pops_a_balloon(self):
        port = wait_for("the game command server's port",
                                lambda: listening_ports(self.prefix, 10803, 10900), timeout=10)[0]
        before = self.balloons()
        with socket.create_connection(("127.0.0.1", port), timeout=5) as page:
            page.sendall('showTip#"来自页面 的消息"#"正文 text"#1'.encode("utf-16-le"))
            self.wait_balloon("show-tip", before)

    def test_10_back_to_the_list_then_f9_from_the_entry_window(self):
        lists = self.site.count(RESOURCE_HOST, SERVER_LIST)
        self.click_button("back")
        wait_for("the entry window back", lambda: self.entry().viewable, timeout=10)
        self.wait_hidden("the game window to hide")
        wait_for("the server list again", lambda: self.site.count(RESOURCE_HOST, SERVER_LIST) > lists,
                         timeout=10)
        time.sleep(0.3)
        self.shot("back-to-the-list")
        # The game window's keys stay in force in the entry window.
        e = self.entry()
        self.wait_keyboard("the entry window", self.entry_id, click_at=(e.x + ENTRY_ARTWORK[0], e.y + ENTRY_ARTWORK[1]))
        xdotool("key", "F9")
        self.wait_normal("F9 in the entry window shows the game window")
        xdotool("key", "F9")
        self.wait_hidden("F9 again hides it")

    def test_11_a_click_on_a_server_launches_it_maximised_by_its_address(self):
        click(*link_point(self.entry(), 0))
        wait_for("the entry window to hide", lambda: not self.entry().viewable, timeout=10)
        self.wait_maximised("windowsize=max in the address")
        wait_for("the game page",
                         lambda: self.game_requests("/playgame_s4.html?server=4&windowsize=max") >= 1, timeout=10)
        time.sleep(0.3)
        self.shot("game-maximised-by-address")

    def test_12_quit_asks_first_and_ends_the_process_with_exit_code_0(self):
        self.click_button("quit")
        box = wait_for("the quit question", lambda: mapped("呜呜呜。。。"), timeout=10)
        time.sleep(0.3)
        self.shot("quit-question")
        xdotool("key", "n")  # No
        wait_for("the question answered", lambda: not mapped("呜呜呜。。。"), timeout=10)
        self.assertTrue(self.game().viewable, "No leaves the game open")
        self.click_button("quit")
        box = wait_for("the quit question", lambda: mapped("呜呜呜。。。"), timeout=10)
        click(box.x + box.width // 2, box.y + 10)  # its caption: the box has the keyboard
        xdotool("key", "Return")  # Yes, the default button
        confirmed = time.monotonic()
        # The close tip, where the desktop can be shown; the process ends either way.
        tip = None
        while self.launcher.proc.poll() is None and tip is None and time.monotonic() < confirmed + 5:
            tip = mapped("Form3")
            time.sleep(0.05)
        if tip is not None:
            self.shot("close-tip")
        try:
            code = self.launcher.wait(20)
        except subprocess.TimeoutExpired:
            self.fail("the launcher did not end after Yes")
        took = time.monotonic() - confirmed
        self.assertEqual(code, 0)
        self.assertEqual(self.launcher.crashes(), [])
        if "ToggleDesktop failed" in self.launcher.output():
            # Wine's shell cannot show the desktop (E_NOTIMPL), which takes
            # the exit flow's fallback: no close tip, the process ends at once.
            print("\nWine cannot show the desktop: the quit ended the process %.1f s after Yes, "
                  "without the close tip and its countdown" % took, file=sys.stderr)
            self.assertIn("the desktop cannot be shown", self.launcher.output())
            self.assertIsNone(tip, "a close tip without the desktop shown")
        else:
            self.assertIsNotNone(tip, "no close tip after the desktop was shown")
            self.assertGreater(took, 6.0, "the process ended before the close tip's countdown ran")


def viewable(wid):
    g = geometry(wid)  # None once the window is gone
    return g is not None and g.viewable


def is_entry(g):
    return (g.width, g.height) == ENTRY_SIZE


def window_id(name, wanted):
    """The id of a viewable window of that name whose geometry is wanted, or None."""
    out = run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(name)], check=False)
    for wid in out.split():
        g = geometry(int(wid))
        if g is not None and g.viewable and wanted(g):
            return int(wid)
    return None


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
