"""The harness of the end-to-end tests: one run of the real launcher in a
fresh home on the private desktop, its test methods the run's steps in
order, with the helpers the steps share and the entry window's layout.

A Session holds what every run of one test program shares: its options, the
demo site, the notification daemon and the screenshots taken so far.
"""

import os
import sys
import time
import unittest

import desktop
from desktop import Home, send_command
from testsupport.demo_site import DemoSite
from testsupport.processes import Helper, comm, listening_ports, processes_with_env, run
from testsupport.waiting import Timeout, wait_for
from testsupport.xwindows import Screenshot, click, geometry, move_pointer, top_level_windows, window_name, xdotool

SCREEN = (1600, 1000)
ENTRY_SIZE = (1280, 768)
RESOURCE = "http://127.0.0.1:18480"
PLATFORM = "http://127.0.0.1:18481"
LINK_PAGE = RESOURCE + "/publish/hot_update/url_redirect/jump2.html?type=%d&ver="
# The game window's normal geometry (width, height, left, top) on the work
# areas these runs meet: nine tenths of the work area in single precision,
# which is a little below 0.9 (1600 gives 1439, not 1440), centred with the
# halves truncated.
NORMAL_GEOMETRY = {(1600, 1000): (1439, 899, 80, 50), (1600, 968): (1439, 871, 80, 48)}

HIDE_TITLE = "游戏已经最小化"
HIDE_TEXT = "恢复请双击右下角游戏图标。"
HIDE_TEXT_KEY = "恢复请按F9键。"


# Points of the entry window, relative to its top-left corner (the forms'
# layout): centres of the skin buttons and of cards of the server-list page,
# whose view starts at 434, 280.
ENTRY_LINK_BUTTONS = {1: (575, 247), 2: (713, 247), 3: (856, 249), 4: (1004, 247)}
ENTRY_CLOSE = (1163, 181)
ENTRY_CLEAR_CACHE = (972 + 45, 674 + 14)
ENTRY_ARTWORK = (150, 330)
VIEW_ORIGIN = (434, 280)
CARD_S1 = (VIEW_ORIGIN[0] + 346, VIEW_ORIGIN[1] + 118)   # client://loadgame| link
CARD_S4 = (VIEW_ORIGIN[0] + 578, VIEW_ORIGIN[1] + 202)   # client://loadgame| link with windowsize=max


def game_button(game, which):
    """A title-bar button's centre in screen coordinates (right-aligned button area)."""
    area_left = game.x + game.width - 424
    offsets = {"quit": (380 + 16, 2 + 2 + 13), "maximise": (347 + 16, 2 + 2 + 13), "back": (70 + 28, 2 + 22 + 10),
               "hide": (213 + 38, 2 + 22 + 10)}
    dx, dy = offsets[which]
    return area_left + dx, game.y + dy


class Session:
    """What every run of one test program shares."""

    def __init__(self, args):
        self.args = args  # --quorvel, --repo, --output
        self.site = None
        self.notes = None
        self.shots = []  # the screenshots taken so far, in order

    def start(self):
        os.makedirs(self.args.output, exist_ok=True)
        self.site = DemoSite(self.args.repo, self.args.output)
        try:
            self.notes = desktop.Notifications(self.args.output)
        except BaseException:
            self.site.end()
            raise

    def end(self):
        if self.notes is not None:
            self.notes.end()
        if self.site is not None:
            self.site.end()


class LauncherRun(unittest.TestCase):
    """One run of the launcher in a fresh home; the test methods are its steps."""

    tray = False
    window_manager = False
    browser = True
    session = None  # the Session of the test program, set before the first run

    @classmethod
    def setUpClass(cls):
        cls.name = cls.__name__
        cls.work = os.path.join(cls.session.args.output, cls.name)
        cls.helpers = []
        cls.broken = False
        cls.launcher = None
        cls.home = Home(os.path.join(cls.work, "home"), browser=cls.browser)
        try:
            if cls.window_manager:
                cls.helpers.append(desktop.WindowManager(cls.work))
            if cls.tray:
                cls.helpers.append(desktop.TrayHost(cls.work))
            cls.session.notes.close_all()
            cls.site_log_at_start = len(cls.session.site.requests())
            cls.launcher = cls.start_launcher("quorvel")
            cls.entry = wait_for("the entry window", cls.find_entry_window, timeout=15)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.launcher is not None:
            cls.launcher.end()
        for helper in reversed(cls.helpers):
            helper.end()
        # The launcher takes its web engine's processes with it.
        leftovers = []
        try:
            wait_for("the launcher's processes to end", lambda: not cls.processes_in_home(), timeout=8)
        except Timeout:
            leftovers = cls.processes_in_home()
        cls.home.end()
        if leftovers:
            raise AssertionError("processes left behind by the launcher: %s" % leftovers)

    @classmethod
    def find_entry_window(cls):
        for w in top_level_windows(cls.launcher.proc.pid):
            g = geometry(w)
            if g and g.viewable and (g.width, g.height) == ENTRY_SIZE:
                return w
        return None

    @classmethod
    def start_launcher(cls, name):
        """Starts a copy of the launcher in this run's home; its output goes to name.log."""
        return Helper(name, [cls.session.args.quorvel], cls.work, env=cls.home.env())

    @classmethod
    def processes_in_home(cls):
        """The running processes of this run's home (its HOME), as "pid name"."""
        return ["%d %s" % (pid, comm(pid)) for pid in processes_with_env("HOME", cls.home.root)]

    @property
    def notes(self):
        """The notification daemon and the Notify calls it has seen."""
        return self.session.notes

    # ------------------------------------------------------------ step order

    def setUp(self):
        if type(self).broken:
            self.skipTest("an earlier step of this run failed")
        if not self.launcher.alive():
            type(self).broken = True
            self.fail("the launcher is not running (exit code %s):\n%s"
                      % (self.launcher.proc.poll(), self.launcher.log()[-3000:]))

    def run(self, result=None):
        before = (len(result.failures) + len(result.errors)) if result is not None else 0
        super().run(result)
        if result is not None and len(result.failures) + len(result.errors) > before:
            type(self).broken = True
            if self.session.shots:
                print("\nscreenshots so far:\n  " + "\n  ".join(self.session.shots), file=sys.stderr)
            print("launcher output: %s" % self.launcher.log_path, file=sys.stderr)

    # ------------------------------------------------------------ helpers

    def shot(self, label):
        path = os.path.join(self.session.args.output, "shots", "%s-%s.png" % (self.name, label))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.session.shots.append(path)
        return Screenshot(path)

    def wait_painted(self, what, x, y, width, height):
        """Waits until a region of the screen shows a page painted: more colours
        than a flat blank or loading page has. Returns that screenshot."""
        def painted():
            shot = Screenshot(os.path.join(self.work, "painted.png"))
            return shot if len(set(shot.region_colours(x, y, width, height))) > 10 else None
        return wait_for(what, painted, timeout=15)

    def wait_server_list_painted(self):
        g = self.entry_geometry()
        self.wait_painted("the server list painted", g.x + CARD_S1[0] - 90, g.y + CARD_S1[1] - 30, 180, 60)

    def wait_game_page_painted(self):
        g = geometry(self.game)
        self.wait_painted("the game page painted", g.x + g.width // 2 - 200, g.y + g.height // 2 - 100, 400, 200)

    def entry_geometry(self):
        return geometry(self.entry)

    def at_entry(self, point):
        g = self.entry_geometry()
        return g.x + point[0], g.y + point[1]

    def wait_entry_hidden(self):
        wait_for("the entry window to hide", lambda: not geometry(self.entry).viewable, timeout=10)

    def game_window(self, timeout=15):
        """The game window once it is mapped: the launcher's other viewable window."""
        def find():
            for w in top_level_windows(self.launcher.proc.pid):
                if w == self.entry or window_name(w) != "Quorvel":
                    continue
                g = geometry(w)
                if g and g.viewable and g.width > 100:
                    return w
            return None
        return wait_for("the game window", find, timeout)

    def work_area(self):
        text = run(["xprop", "-root", "_NET_WORKAREA"], check=False)
        if "=" in text:
            x, y, w, h = [int(v) for v in text.split("=")[1].split(",")[:4]]
            return w, h
        return SCREEN

    def assert_game_window_at(self, window, maximised):
        work = self.work_area()
        if maximised:
            expected = (work[0], work[1], 0, 0)
        else:
            self.assertIn(work, NORMAL_GEOMETRY, "no normal geometry written down for this work area")
            expected = NORMAL_GEOMETRY[work]

        def placed():
            g = geometry(window)
            return g if g.viewable and (g.width, g.height, g.x, g.y) == expected else None
        try:
            wait_for("the game window at %dx%d+%d+%d" % expected, placed, timeout=10)
        except Timeout:
            self.fail("game window is %r, expected %dx%d+%d+%d" % ((geometry(window),) + expected))

    def wait_game_page(self, page):
        return wait_for("the game page %s to be requested" % page,
                        lambda: ("GET /%s" % page) in self.site_requests(), timeout=15)

    def site_requests(self):
        """The demo site's log since this run started."""
        return self.session.site.requests()[self.site_log_at_start:]

    def server_list_requests(self):
        return self.site_requests().count("GET /publish/hot_update/url_redirect/jump2.html?type=0&ver=")

    def command_port(self, what):
        ports = wait_for("a %s command port" % what, lambda: listening_ports(self.launcher.proc.pid), timeout=10)
        self.assertEqual(len(ports), 1, "listening ports: %s" % ports)
        return ports.pop()

    def focus(self, window):
        xdotool("windowfocus", "--sync", window)

    def launch_by_jumpto(self, page):
        send_command(self.command_port("entry"), "jumpto#client://loadgame|" + PLATFORM + "/" + page)
        self.wait_entry_hidden()
        type(self).game = self.game_window()
        self.wait_game_page(page)

    def wm_state(self, window):
        return run(["xprop", "-id", str(window), "WM_STATE", "_NET_WM_STATE"], check=False)

    def launcher_tray_icon(self):
        """The launcher's plug window inside the tray host."""
        for w in run(["xdotool", "search", "--onlyvisible", "--classname", "quorvel"], check=False).split():
            g = geometry(w)
            if g and g.width <= 64 and g.height <= 64:
                return w
        return None

    def wait_hidden(self, what):
        """Waits until the game window is out of sight (unmapped, not minimised)."""
        wait_for(what, lambda: not geometry(self.game).viewable and "Iconic" not in self.wm_state(self.game),
                 timeout=10)

    def put_away_and_back_by_f9(self, hide, balloon, label):
        """Puts the game away (`hide`: "key" for F9 in the game, else the hide
        button), checks the balloon, then presses F9 with no launcher window
        focused: the key held for the whole desktop brings the game back."""
        since = len(self.notes.calls())
        if hide == "key":
            self.focus(self.game)
            xdotool("key", "F9")
        else:
            click(*game_button(geometry(self.game), "hide"))
        self.wait_hidden("the game hidden by %s" % ("F9" if hide == "key" else "the hide button"))
        self.wait_notification(HIDE_TITLE, balloon, since)
        self.shot("%s-hidden" % label)
        xdotool("key", "F9")
        wait_for("F9 pressed anywhere to bring the game back", lambda: geometry(self.game).viewable, timeout=10)

    def double_click_title_maximises_and_restores(self, label):
        """Double clicks on the title: maximised to the work area, then nine
        tenths of it, centred, and so on."""
        for maximised in (True, False, True, False):
            time.sleep(1.0)  # not a triple click with the one before
            g = geometry(self.game)
            move_pointer(g.x + 400, g.y + 20)
            xdotool("click", "--repeat", "2", "--delay", "80", "1")
            self.assert_game_window_at(self.game, maximised=maximised)
            if maximised:
                self.shot("%s-maximised-by-double-click" % label)

    def wait_notification(self, summary, body, since):
        try:
            self.notes.wait_for_call(summary, body, since=since)
        except Timeout:
            self.fail("no notification %r / %r; Notify calls seen: %s" % (summary, body, self.notes.calls()[since:]))
