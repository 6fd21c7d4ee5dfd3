#!/usr/bin/env python3
"""End-to-end tests of the Linux launcher: the real `quorvel` executable on a
private X display, driven with xdotool as a player would, against the demo
site, a real notification daemon, a tray host and a window manager.

    test_launcher.py --quorvel PATH --repo ROOT --output DIR [unittest args]

Each test class is one run of the launcher, its steps in order; a step that
fails skips the rest of its run. Screenshots go to DIR/shots (printed on
failure); with QUORVEL_E2E_SHOTS=<dir> they are copied there after every run.

The runs' harness is harness.py, the private desktop's services desktop.py,
the screen and page probes probes.py; what every test script shares is in
tools/testsupport.
"""

import argparse
import ctypes
import os
import shutil
import signal
import socket
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import desktop  # noqa: E402
from harness import (CARD_S1, CARD_S4, ENTRY_ARTWORK, ENTRY_CLEAR_CACHE, ENTRY_CLOSE, ENTRY_LINK_BUTTONS,  # noqa: E402
                     ENTRY_SIZE, HIDE_TEXT, HIDE_TEXT_KEY, HIDE_TITLE, LINK_PAGE, NORMAL_GEOMETRY, PLATFORM, SCREEN,
                     VIEW_ORIGIN, LauncherRun, Session, game_button)
from probes import FrameRecorder, ProbeSite  # noqa: E402
from testsupport import display  # noqa: E402
from testsupport.processes import listening_ports, run  # noqa: E402
from testsupport.waiting import Timeout, wait_for  # noqa: E402
from testsupport.xwindows import (Geometry, Screenshot, bounding_shape, brightness, click, geometry,  # noqa: E402
                                  move_pointer, top_level_windows, window_name, xdotool)
from desktop import send_command  # noqa: E402


def setUpModule():
    LauncherRun.session.start()


def tearDownModule():
    LauncherRun.session.end()


def socket_inodes(pid):
    """Inodes of the sockets that process pid holds."""
    found = set()
    fd_dir = "/proc/%d/fd" % pid
    try:
        fds = os.listdir(fd_dir)
    except OSError:
        return found
    for fd in fds:
        try:
            target = os.readlink(os.path.join(fd_dir, fd))
        except OSError:
            continue
        if target.startswith("socket:["):
            found.add(target[len("socket:["):-1])
    return found


def holders_of_sockets(pid):
    """The other processes that hold one of process pid's sockets, as "pid name"."""
    ours = socket_inodes(pid)
    found = []
    for other in os.listdir("/proc"):
        if not other.isdigit() or int(other) in (pid, os.getpid()):
            continue
        if ours & socket_inodes(int(other)):
            try:
                with open("/proc/%s/comm" % other) as f:
                    found.append("%s %s" % (other, f.read().strip()))
            except OSError:
                pass
    return found


def descendants(pid):
    """Ids of the processes that pid started, and that they started."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def process_name(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return ""


def sandbox_possible():
    """True when bubblewrap is installed and the kernel lets a process make a
    user namespace: where WebKit's sandbox can confine its web processes."""
    if shutil.which("bwrap") is None:
        return False
    child = os.fork()
    if child == 0:
        libc = ctypes.CDLL(None, use_errno=True)
        os._exit(0 if libc.unshare(0x10000000) == 0 else 1)  # CLONE_NEWUSER
    return os.waitpid(child, 0)[1] == 0


# ==================================================================== runs

class EntryWindowRun(LauncherRun):
    """No window manager: the entry window, its buttons and filter, a launch
    by "jumpto", back to the list, F9 from the entry window, the close button."""

    def test_01_entry_window_shaped_titled_with_the_server_list(self):
        g = self.entry_geometry()
        self.assertEqual((g.width, g.height), ENTRY_SIZE)
        self.assertEqual((g.x, g.y), ((SCREEN[0] - ENTRY_SIZE[0]) // 2, (SCREEN[1] - ENTRY_SIZE[1]) // 2),
                         "centred on the screen")
        self.assertEqual(window_name(self.entry), "Quorvel")
        shape = bounding_shape(self.entry)
        self.assertIsNotNone(shape, "the entry window has no shape")
        # The artwork's transparent surround is cut away: the top strip and
        # the left margin of the window are not part of it.
        self.assertGreater(shape[0], 0)
        self.assertGreater(shape[1], 0)
        self.assertLess(shape[2] * shape[3], g.width * g.height)
        wait_for("the server-list page", lambda: self.server_list_requests() >= 1, timeout=15)
        self.wait_server_list_painted()
        shot = self.shot("entry")
        # Outside the shape the screen's own black shows; on the artwork and
        # the page it does not.
        self.assertEqual(shot.pixel(g.x + 2, g.y + 2), (0, 0, 0))
        card = shot.region_colours(g.x + CARD_S1[0] - 90, g.y + CARD_S1[1] - 30, 180, 60)
        self.assertGreater(len(set(card)), 10, "the server card area is flat: the page did not paint")

    def test_02_desktop_shortcut_written_and_valid(self):
        entries = wait_for("a .desktop file in the desktop folder",
                           lambda: [f for f in os.listdir(self.home.desktop) if f.endswith(".desktop")], timeout=10)
        self.assertEqual(len(entries), 1, entries)
        path = os.path.join(self.home.desktop, entries[0])
        done = subprocess.run(["desktop-file-validate", path], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=10)
        self.assertEqual(done.returncode, 0, done.stdout.decode(errors="replace"))
        with open(path) as f:
            text = f.read()
        self.assertIn("Type=Application", text)
        self.assertIn(os.path.realpath(self.session.args.quorvel), text, "Exec names the launcher itself")
        self.assertTrue(os.access(path, os.X_OK), "the launcher file is executable")

    def test_03_link_buttons_open_their_pages_in_the_browser(self):
        for n, (type_, point) in enumerate(sorted(ENTRY_LINK_BUTTONS.items()), start=1):
            click(*self.at_entry(point))
            urls = wait_for("URL %d at the browser" % n, lambda: len(self.home.opened_urls()) >= n and
                            self.home.opened_urls(), timeout=10)
            self.assertEqual(len(urls), n, urls)
            prefix = LINK_PAGE % type_
            self.assertTrue(urls[-1].startswith(prefix), "%s does not start with %s" % (urls[-1], prefix))
            ver = urls[-1][len(prefix):]
            self.assertTrue(ver.isdigit() and 0 <= int(ver) <= 32767, urls[-1])
        # Next to the buttons, on the artwork, a click opens nothing: the next
        # button's page is the fifth to open.
        click(*self.at_entry((700, 300 - 80)))
        click(*self.at_entry(ENTRY_LINK_BUTTONS[1]))
        urls = wait_for("URL 5 at the browser", lambda: len(self.home.opened_urls()) >= 5 and
                        self.home.opened_urls(), timeout=10)
        self.assertEqual(len(urls), 5, urls)
        self.assertTrue(urls[-1].startswith(LINK_PAGE % 1), urls[-1])

    def test_04_ctrl_n_and_right_button_never_reach_the_page(self):
        probe = ProbeSite()
        self.addCleanup(probe.end)
        port = self.command_port("entry")
        # "jumpto": the address is item 1 less its first 18 characters.
        send_command(port, "jumpto#client://loadgame|" + probe.url)
        wait_for("the probe page", lambda: probe.events("load"), timeout=10)
        inside = self.at_entry((VIEW_ORIGIN[0] + 350, VIEW_ORIGIN[1] + 190))
        click(*inside)  # gives the page the keyboard
        wait_for("the page to see the left press", lambda: probe.events("mousedown"), timeout=5)
        windows_before = self.viewable_windows()
        self.focus(self.entry)
        xdotool("key", "ctrl+n")
        click(*inside, button=3)
        xdotool("click", "--repeat", 2, "--delay", 80, 3)
        xdotool("key", "Menu")
        xdotool("key", "m")  # a key that passes: proves the page still listens
        try:
            wait_for("the page to see the m key", lambda: [r for r in probe.events("keydown") if r["key"] == "m"],
                     timeout=5)
        except Timeout:
            self.fail("the m key did not reach the page; it saw %s" % probe.reports)
        # Keys reach the page in order, and so do presses: a left press after
        # the right ones is their sentinel.
        click(*inside)
        wait_for("the page to see the second left press",
                 lambda: len([r for r in probe.events("mousedown") if r["button"] == "0"]) >= 2, timeout=5)
        self.assertEqual([r for r in probe.events("keydown") if r["key"].lower() == "n"], [], probe.reports)
        self.assertEqual([r for r in probe.events("mousedown") if r["button"] != "0"], [], probe.reports)
        self.assertEqual(probe.events("contextmenu"), [], probe.reports)
        self.assertEqual(self.viewable_windows(), windows_before, "a menu or window appeared")
        self.shot("entry-probe")
        # The filter also lets plain N through.
        xdotool("key", "n")
        wait_for("the page to see the n key", lambda: [r for r in probe.events("keydown") if r["key"] == "n"],
                 timeout=5)

    def viewable_windows(self):
        out = run(["xwininfo", "-root", "-children"], check=False)
        return sorted(line.split()[0] for line in out.splitlines() if line.strip().startswith("0x")
                      and (geometry(line.split()[0]) or Geometry(0, 0, 0, 0, False, "")).viewable)

    def test_05_dragging_the_artwork_moves_the_window(self):
        before = self.entry_geometry()
        start = self.at_entry(ENTRY_ARTWORK)
        move_pointer(*start)
        xdotool("mousedown", 1)
        for step in range(1, 7):
            xdotool("mousemove", "--sync", start[0] - 10 * step, start[1] + 6 * step)
            wait_for("the entry window to follow step %d" % step,
                     lambda: (lambda g: (g.x - before.x, g.y - before.y) == (-10 * step, 6 * step))(
                         self.entry_geometry()), timeout=5)
        xdotool("mouseup", 1)
        moved = wait_for("the entry window to move", lambda: (lambda g: g if (g.x, g.y) != (before.x, before.y)
                                                              else None)(self.entry_geometry()), timeout=5)
        self.assertEqual((moved.x - before.x, moved.y - before.y), (-60, 36))
        self.assertEqual((moved.width, moved.height), ENTRY_SIZE)

    def test_05b_clearing_the_cache_asks_then_says_it_is_done(self):
        click(*self.at_entry(ENTRY_CLEAR_CACHE))
        box = wait_for("the question", lambda: run(
            ["xdotool", "search", "--onlyvisible", "--name", "^确认$"], check=False).split(), timeout=10)[0]
        since = len(self.notes.calls())
        self.focus(box)
        xdotool("key", "Return")  # Yes
        self.wait_notification("缓存已清除", "浏览器缓存已清除，登录信息已保留。", since)

    def test_05c_no_other_process_holds_a_socket_of_the_launcher(self):
        # The web engine's processes run beside the listening entry server.
        type(self).entry_port = self.command_port("entry")
        self.assertTrue([p for p in descendants(self.launcher.proc.pid) if process_name(p).startswith("WebKit")])
        self.assertEqual(holders_of_sockets(self.launcher.proc.pid), [])

    def test_05d_the_web_process_runs_in_the_sandbox_where_the_machine_allows_one(self):
        launcher = self.launcher.proc.pid
        web = [p for p in descendants(launcher) if process_name(p) == "WebKitWebProces"]
        self.assertTrue(web, "no web process")
        confined = [p for p in web if any(process_name(b) == "bwrap" and p in descendants(b)
                                          for b in descendants(launcher))]
        self.assertEqual(confined, web if sandbox_possible() else [])

        port = self.command_port("entry")
        page = "playgame_s2.html?server=2"
        send_command(port, "jumpto#client://loadgame|" + PLATFORM + "/" + page)
        self.wait_entry_hidden()
        game = self.game_window()
        type(self).game = game
        self.assert_game_window_at(game, maximised=False)
        self.wait_game_page(page)
        self.wait_game_page_painted()
        self.shot("game-normal")
        self.assertNotIn(port, listening_ports(self.launcher.proc.pid), "the entry server stops at the hand-over")

    def test_06b_after_the_launch_the_entry_port_refuses_and_no_other_process_holds_a_socket(self):
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", self.entry_port), timeout=5).close()
        self.assertEqual(holders_of_sockets(self.launcher.proc.pid), [])

    def test_06c_after_a_web_process_crash_no_other_process_holds_a_socket(self):
        # A page connection open on the game port, as the game's own is.
        with socket.create_connection(("127.0.0.1", self.command_port("game")), timeout=5) as page:
            web = [p for p in descendants(self.launcher.proc.pid) if process_name(p) == "WebKitWebProces"]
            self.assertTrue(web, "no web process")
            reloads = self.site_requests().count("GET /playgame_s2.html?server=2")
            for pid in web:
                os.kill(pid, signal.SIGKILL)
            # The launcher reloads the crashed page in a new web process.
            wait_for("the game page reloaded", lambda: self.site_requests().count("GET /playgame_s2.html?server=2")
                     > reloads, timeout=15)
            self.assertEqual(holders_of_sockets(self.launcher.proc.pid), [])
            page.sendall("check".encode("utf-16-le"))
            self.assertEqual(page.recv(16), b"count:1")

    def test_07_back_to_the_server_list_then_f9_in_the_entry_window(self):
        lists_before = self.server_list_requests()
        click(*game_button(geometry(self.game), "back"))
        wait_for("the entry window back", lambda: geometry(self.entry).viewable, timeout=10)
        wait_for("the game window hidden", lambda: not geometry(self.game).viewable, timeout=10)
        wait_for("the server list reloaded", lambda: self.server_list_requests() > lists_before, timeout=10)
        # The game window's keys stay in force in the entry window.
        self.focus(self.entry)
        xdotool("key", "F9")
        wait_for("F9 to show the game window", lambda: geometry(self.game).viewable, timeout=10)
        # No tray and no window manager here: F9 hides the game and, held for
        # the whole desktop while it is hidden, brings it back.
        self.put_away_and_back_by_f9("key", HIDE_TEXT_KEY, "entry-f9")
        # Back to the server list again, out of the close button's way.
        click(*game_button(geometry(self.game), "back"))
        wait_for("the game window hidden again", lambda: not geometry(self.game).viewable, timeout=10)

    def test_07b_launch_maximise_and_back_show_no_foreign_colour(self):
        """Every frame of a launch, a maximise and the way back holds the
        artwork, the dark colour of a view still waiting for its page, or a
        page: never a panel's design-time colour or a white strip."""
        self.wait_server_list_painted()
        width, height, left, top = NORMAL_GEOMETRY[self.work_area()]
        entry = self.entry_geometry()
        # The views, inside the windows' borders and below the game window's
        # title bar: the game window's at its normal size, the server list's.
        game_view = ("game window's view", left + 4, top + 62, width - 8, height - 66)
        list_view = ("entry window's view", entry.x + VIEW_ORIGIN[0] + 2, entry.y + VIEW_ORIGIN[1] + 2, 696, 376)
        recorder = FrameRecorder()
        recorder.start([game_view, list_view])
        try:
            click(*self.at_entry(CARD_S1))
            self.wait_entry_hidden()
            wait_for("the game window shown", lambda: geometry(self.game).viewable, timeout=10)
            self.wait_game_page_painted()
            work = self.work_area()
            recorder.regions = [("maximised game window's view", 4, 62, work[0] - 8, work[1] - 66), list_view]
            click(*game_button(geometry(self.game), "maximise"))
            wait_for("the game window maximised", lambda: geometry(self.game).width == work[0], timeout=10)
            self.wait_game_page_painted()
            click(*game_button(geometry(self.game), "back"))
            wait_for("the entry window back", lambda: geometry(self.entry).viewable, timeout=10)
            self.wait_server_list_painted()
        finally:
            faults = recorder.stop()
        self.assertGreater(recorder.samples, 20, "too few frames sampled to tell")
        self.assertEqual(faults[:10], [], "%d of %d samples held a foreign colour" % (len(faults), recorder.samples))

    def test_08_close_button_exits(self):
        click(*self.at_entry(ENTRY_CLOSE))
        try:
            code = self.launcher.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.fail("the launcher did not end after its close button")
        self.assertEqual(code, 0, self.launcher.log()[-2000:])


class GameWindowRun(LauncherRun):
    """No window manager, a tray host: launches by clicks in the page, the boss
    key, the tray icon, the game port's showTip."""

    tray = True

    def test_01_click_on_a_maximised_server_launches_it_maximised(self):
        wait_for("the server-list page", lambda: self.server_list_requests() >= 1, timeout=15)
        self.wait_server_list_painted()
        click(*self.at_entry(CARD_S4))
        self.wait_entry_hidden()
        game = self.game_window()
        type(self).game = game
        self.assert_game_window_at(game, maximised=True)
        self.wait_game_page("playgame_s4.html?server=4&windowsize=max")
        self.wait_game_page_painted()
        self.shot("game-maximised")

    def test_02_f9_hides_to_the_tray_and_f9_anywhere_or_the_tray_icon_restores(self):
        self.put_away_and_back_by_f9("key", HIDE_TEXT, "f9")
        self.assert_game_window_at(self.game, maximised=True)
        since = len(self.notes.calls())
        click(*game_button(geometry(self.game), "hide"))
        self.wait_hidden("the hide button to hide the game window")
        self.wait_notification(HIDE_TITLE, HIDE_TEXT, since)
        self.shot("hidden-to-tray")
        icon = wait_for("the tray icon", self.launcher_tray_icon, timeout=10)
        xdotool("mousemove", "--sync", "--window", icon, 4, 4)
        xdotool("click", 1)
        wait_for("the tray icon to restore the game window", lambda: geometry(self.game).viewable, timeout=10)
        self.assert_game_window_at(self.game, maximised=True)

    def test_03_show_tip_on_the_game_port_raises_a_notification(self):
        port = self.command_port("game")
        # One connection, as a page keeps it: the game server takes one at a
        # time, and a closed one leaves its list only after its disconnect.
        with socket.create_connection(("127.0.0.1", port), timeout=5) as page:
            since = len(self.notes.calls())
            page.sendall('   showTip#"来自页面 的消息"#"正文 text"#1'.encode("utf-16-le"))
            self.wait_notification("来自页面 的消息", "正文 text", since)
            # The connection stays open for more messages: a second one, unquoted.
            since = len(self.notes.calls())
            page.sendall("showTip#第二条#内容#0#".encode("utf-16-le"))
            self.wait_notification("第二条", "内容", since)

    def test_04_back_and_a_click_on_a_normal_server(self):
        click(*game_button(geometry(self.game), "back"))
        wait_for("the entry window back", lambda: geometry(self.entry).viewable, timeout=10)
        wait_for("the server list reloaded", lambda: self.server_list_requests() >= 2, timeout=10)
        self.wait_server_list_painted()
        click(*self.at_entry(CARD_S1))
        self.wait_entry_hidden()
        wait_for("the game window shown", lambda: geometry(self.game).viewable, timeout=10)
        self.assert_game_window_at(self.game, maximised=False)
        self.wait_game_page("playgame_s1.html?server=1")


class QuitRun(LauncherRun):
    """openbox, which shows the desktop: quitting with Yes shows the close tip,
    whose countdown ends the process."""

    window_manager = True

    def test_01_launch(self):
        wait_for("the server-list page", lambda: self.server_list_requests() >= 1, timeout=15)
        self.wait_server_list_painted()
        click(*self.at_entry(CARD_S1))
        self.wait_entry_hidden()
        type(self).game = self.game_window()
        self.assert_game_window_at(self.game, maximised=False)
        self.wait_game_page("playgame_s1.html?server=1")

    def test_02_quit_with_yes_shows_the_close_tip_and_exits(self):
        self.wait_game_page_painted()
        click(*game_button(geometry(self.game), "quit"))
        try:
            box = wait_for("the confirmation box", lambda: run(
                ["xdotool", "search", "--onlyvisible", "--name", "^呜呜呜。。。$"], check=False).split(), timeout=10)[0]
        except Timeout:
            self.shot("no-question")
            raise
        self.shot("quit-question")
        self.focus(box)
        xdotool("key", "Return")
        confirmed = time.monotonic()
        try:
            tip = wait_for("the close tip", self.find_tip, timeout=5)
        except Timeout:
            self.shot("no-tip")
            self.fail("no close tip; the launcher's windows: %s; %s" % ([
                (geometry(w), window_name(w), run(["xprop", "-id", str(w), "WM_STATE", "_NET_WM_STATE",
                                                           "_NET_WM_WINDOW_TYPE"], check=False))
                for w in top_level_windows(self.launcher.proc.pid)],
                run(["xprop", "-root", "_NET_SHOWING_DESKTOP"], check=False)))
        g = geometry(tip)
        self.assertEqual((g.width, g.height), (350, 133))

        def arrow_drawn(shot):
            return any(brightness(c) > 60 for c in shot.region_colours(g.x + 8, g.y + 10, 56, 20, step=2))
        wait_for("the close tip's up-left arrow drawn",
                 lambda: arrow_drawn(Screenshot(os.path.join(self.work, "painted.png"))), timeout=5)
        shot = self.shot("close-tip")
        self.assertFalse(geometry(self.game).viewable, "the game window is hidden")
        # With no desktop item found the tip points at the work area's corner:
        # room to the right and below, so the up-left arrow alone shows.
        shape = bounding_shape(tip)
        self.assertIsNotNone(shape, "the close tip has no shape")
        self.assertLess(shape[0], 20, "nothing shows left of the banner: no arrow at the left (%s)" % (shape,))
        self.assertLess(shape[1], 20, "nothing shows above the banner: no arrow at the top (%s)" % (shape,))
        self.assertLessEqual(shape[0] + shape[2], 330, "an arrow at the right shows (%s)" % (shape,))
        self.assertTrue(arrow_drawn(shot), "the up-left arrow is not drawn")
        try:
            code = self.launcher.proc.wait(20)
        except subprocess.TimeoutExpired:
            self.fail("the launcher did not end after the close tip's countdown")
        took = time.monotonic() - confirmed
        print("\nclose tip: process ended %.1f s after the confirmation" % took, file=sys.stderr)
        self.assertEqual(code, 0, self.launcher.log()[-2000:])
        # The countdown runs 7 to 1 and ends the process on the next tick.
        self.assertGreater(took, 6.0, "the process ended before the countdown ran")
        # openbox keeps every window hidden in show-desktop mode: the
        # launcher leaves it again as it ends.
        wait_for("show-desktop mode left", lambda: "= 0" in run(
            ["xprop", "-root", "_NET_SHOWING_DESKTOP"], check=False), timeout=5)

    def find_tip(self):
        for w in top_level_windows(self.launcher.proc.pid):
            if window_name(w) == "Form3":
                g = geometry(w)
                if g and g.viewable:
                    return w
        return None


class WindowModesRun(LauncherRun):
    """openbox and a tray: a game minimised, hidden with F9 and restored from
    the tray comes back in the window manager's maximised state; the
    maximise button still switches the launcher's modes, with its restore
    picture; the corner drag stops at the title bar's width."""

    window_manager = True
    tray = True

    def test_01_minimise_hide_and_restore_from_the_tray(self):
        wait_for("the server-list page", lambda: self.server_list_requests() >= 1, timeout=15)
        self.launch_by_jumpto("playgame_s2.html?server=2")
        self.assert_game_window_at(self.game, maximised=False)
        time.sleep(1.0)
        g = geometry(self.game)
        click(g.x + g.width - 424 + 314 + 16, g.y + 2 + 2 + 13)  # minimise
        wait_for("the game window minimised", lambda: "Iconic" in self.wm_state(self.game), timeout=10)
        # F9 reaches the launcher through its entry window's keyboard only
        # when one of its windows has the focus: the tray does the rest.
        icon = wait_for("the tray icon", self.launcher_tray_icon, timeout=10)
        xdotool("mousemove", "--sync", "--window", icon, 4, 4)
        xdotool("click", 1)
        wait_for("the tray to restore the game", lambda: geometry(self.game).viewable, timeout=10)
        wait_for("the window manager's maximised state",
                 lambda: "_NET_WM_STATE_MAXIMIZED" in self.wm_state(self.game), timeout=10)
        time.sleep(0.5)
        self.shot("restored-by-the-platform")

    def test_01b_hidden_and_shown_again_cycle_after_cycle_the_game_keeps_its_place(self):
        # Out of the platform's maximised state first: the launcher's own modes.
        click(*game_button(geometry(self.game), "maximise"))
        self.assert_game_window_at(self.game, maximised=True)
        click(*game_button(geometry(self.game), "maximise"))
        self.assert_game_window_at(self.game, maximised=False)
        for cycle in range(4):
            for hide in ("key", "button"):
                if hide == "key":
                    self.focus(self.game)
                    xdotool("key", "F9")
                else:
                    click(*game_button(geometry(self.game), "hide"))
                self.wait_hidden("the game hidden (%s, cycle %d)" % (hide, cycle))
                icon = geometry(wait_for("the tray icon", self.launcher_tray_icon, timeout=10))
                click(icon.x + 4, icon.y + 4)
                wait_for("the tray to restore the game", lambda: geometry(self.game).viewable, timeout=10)
                self.assert_game_window_at(self.game, maximised=False)
        # F9 held for the whole desktop while the game is hidden: it comes
        # back by F9 too, whatever window has the keyboard.
        for hide in ("key", "button"):
            self.put_away_and_back_by_f9(hide, HIDE_TEXT, "complete-" + hide)
            self.assert_game_window_at(self.game, maximised=False)
        self.double_click_title_maximises_and_restores("complete")

    def test_02_the_maximise_button_still_switches_modes(self):
        g = geometry(self.game)
        click(g.x + g.width - 424 + 347 + 16, g.y + 2 + 2 + 13)
        self.assert_game_window_at(self.game, maximised=True)
        self.assertNotIn("_NET_WM_STATE_MAXIMIZED", self.wm_state(self.game))
        time.sleep(0.5)
        shot = self.shot("maximised-restore-picture")
        g = geometry(self.game)
        maximised_button = shot.region_colours(g.x + g.width - 424 + 347 + 4, g.y + 6, 24, 19, step=1)
        click(g.x + g.width - 424 + 347 + 16, g.y + 2 + 2 + 13)
        self.assert_game_window_at(self.game, maximised=False)
        time.sleep(0.5)
        shot = self.shot("normal-maximise-picture")
        g = geometry(self.game)
        normal_button = shot.region_colours(g.x + g.width - 424 + 347 + 4, g.y + 6, 24, 19, step=1)
        self.assertNotEqual(maximised_button, normal_button, "the button shows the same picture in both modes")

    def test_03_dragging_the_corner_stops_at_the_title_bar(self):
        g = geometry(self.game)
        start = (g.x + g.width - 1, g.y + g.height - 1)
        move_pointer(*start)
        xdotool("mousedown", 1)
        # Past the smallest size, in steps a player's hand would make.
        for step in range(1, 21):
            move_pointer(max(1, start[0] - 100 * step), max(1, start[1] - 60 * step))
            time.sleep(0.05)
        for wiggle in (2, 1):
            move_pointer(wiggle, wiggle)
            time.sleep(0.2)
        xdotool("mouseup", 1)
        try:
            smallest = wait_for("the game window at its smallest", lambda: (lambda g2: g2 if (g2.width, g2.height) ==
                                                                             (571, 62) else None)(geometry(self.game)),
                                timeout=10)
        except Timeout:
            self.shot("not-smallest")
            self.fail("the game window is %r after the drag (it was %r)" % (geometry(self.game), g))
        self.assertEqual((smallest.x, smallest.y), (g.x, g.y))
        self.shot("smallest")
        type(self).smallest = smallest

    def test_04_the_next_run_opens_the_game_where_the_player_left_it(self):
        # Kept a moment after the drag ended: in the XDG configuration folder.
        kept = os.path.join(self.home.config, "quorvel", "game-window.txt")

        def kept_text():
            try:
                with open(kept) as f:
                    return f.read()
            except FileNotFoundError:
                return ""
        wait_for("the place kept", lambda: "normal %d %d 571 62" % (self.smallest.x, self.smallest.y) in kept_text(),
                 timeout=10)
        self.launcher.end()
        type(self).launcher = self.start_launcher("quorvel-again")
        type(self).entry = wait_for("the entry window", self.find_entry_window, timeout=15)
        wait_for("the server-list page", lambda: self.server_list_requests() >= 2, timeout=15)
        self.launch_by_jumpto("playgame_s2.html?server=2")
        wait_for("the game window where it was left", lambda: (lambda g: g if (g.x, g.y, g.width, g.height) == (
            self.smallest.x, self.smallest.y, 571, 62) else None)(geometry(self.game)), timeout=10)
        self.shot("kept-place")


class BareDesktopRun(LauncherRun):
    """openbox with no tray, no taskbar and no default browser (a window
    manager alone): the link buttons name their address; F9 and the hide
    button hide the game and F9 pressed anywhere brings it back; a tray that
    comes is used, and one that leaves leaves the game to F9."""

    window_manager = True
    browser = False

    def test_01_a_link_button_without_a_browser_names_its_address(self):
        wait_for("the server-list page", lambda: self.server_list_requests() >= 1, timeout=15)
        click(*self.at_entry(ENTRY_LINK_BUTTONS[2]))
        box = wait_for("the message box", lambda: run(
            ["xdotool", "search", "--onlyvisible", "--name", "^提示$"], check=False).split(), timeout=10)[0]
        time.sleep(0.5)
        self.shot("no-browser")
        self.focus(box)
        xdotool("key", "Return")
        wait_for("the message box closed", lambda: not run(
            ["xdotool", "search", "--onlyvisible", "--name", "^提示$"], check=False).split(), timeout=10)
        self.assertEqual(self.home.opened_urls(), [])

    def test_02_without_a_tray_or_taskbar_f9_and_the_hide_button_hide_and_f9_brings_back(self):
        type(self).entry_place = self.entry_geometry()
        self.launch_by_jumpto("playgame_s2.html?server=2")
        self.assert_game_window_at(self.game, maximised=False)
        # A window shown again is where it was when it was hidden, cycle
        # after cycle.
        for cycle in range(4):
            for hide in ("key", "button"):
                self.put_away_and_back_by_f9(hide, HIDE_TEXT_KEY, "no-tray-%s-%d" % (hide, cycle))
                self.assert_game_window_at(self.game, maximised=False)
        self.shot("back-by-f9")
        self.double_click_title_maximises_and_restores("window-manager-alone")

    def test_03_a_tray_that_comes_is_used_and_one_that_leaves_leaves_the_game_to_f9(self):
        tray = desktop.TrayHost(self.work)
        self.helpers.append(tray)
        wait_for("the tray icon", self.launcher_tray_icon, timeout=10)
        since = len(self.notes.calls())
        self.focus(self.game)
        xdotool("key", "F9")
        self.wait_hidden("the game hidden to the tray")
        self.wait_notification(HIDE_TITLE, HIDE_TEXT, since)
        since = len(self.notes.calls())
        tray.end()
        self.helpers.remove(tray)
        self.wait_notification(HIDE_TITLE, HIDE_TEXT_KEY, since)
        self.assertFalse(geometry(self.game).viewable)
        xdotool("key", "F9")
        wait_for("F9 to bring the game back", lambda: geometry(self.game).viewable, timeout=10)
        self.assertTrue(self.launcher.alive())

    def test_04_back_to_the_list_the_entry_window_is_where_it_was(self):
        click(*game_button(geometry(self.game), "back"))
        before = self.entry_place
        try:
            wait_for("the entry window back where it was", lambda: (lambda g: g.viewable and (g.x, g.y) == (
                before.x, before.y))(self.entry_geometry()), timeout=10)
        except Timeout:
            self.fail("the entry window is %r, it was %r" % (self.entry_geometry(), before))
        self.shot("entry-back")


class NoWindowManagerRun(LauncherRun):
    """No window manager, no tray: F9 and the hide button hide the game, and
    F9 pressed anywhere brings it back."""

    def test_01_f9_and_the_hide_button_hide_and_f9_brings_back(self):
        wait_for("the server-list page", lambda: self.server_list_requests() >= 1, timeout=15)
        self.launch_by_jumpto("playgame_s2.html?server=2")
        self.assert_game_window_at(self.game, maximised=False)
        for hide in ("key", "button"):
            self.put_away_and_back_by_f9(hide, HIDE_TEXT_KEY, hide)
            self.assert_game_window_at(self.game, maximised=False)

    def test_02_a_double_click_on_the_title_maximises_to_the_work_area_and_back(self):
        self.double_click_title_maximises_and_restores("no-window-manager")


class TwoCopiesRun(LauncherRun):
    """openbox, a tray: a second copy started beside the first (another
    account) cascades its windows from the first's, carries its number in
    its game window's caption and tray icon, and takes the next ports."""

    window_manager = True
    tray = True

    @classmethod
    def tearDownClass(cls):
        if getattr(cls, "second", None) is not None:
            cls.second.end()
        super().tearDownClass()

    def copy_windows(self, proc, size=None, name=None):
        found = []
        for w in top_level_windows(proc.pid):
            g = geometry(w)
            if g and g.viewable and (size is None or (g.width, g.height) == size) and \
                    (name is None or window_name(w) == name):
                found.append(w)
        return found[0] if found else None

    def test_01_the_second_copy_cascades_its_entry_window(self):
        wait_for("the server-list page", lambda: self.server_list_requests() >= 1, timeout=15)
        type(self).second = self.start_launcher("quorvel-2")
        second = type(self).second
        entry2 = wait_for("the second copy's entry window",
                          lambda: self.copy_windows(second.proc, size=ENTRY_SIZE), timeout=15)
        type(self).entry2 = entry2
        g1, g2 = self.entry_geometry(), geometry(entry2)
        self.assertEqual((g2.x - g1.x, g2.y - g1.y), (32, 32), "entry windows at %r and %r" % (g1, g2))
        print("\ntwo copies, entry windows: %r, %r" % (g1, g2), file=sys.stderr)
        self.shot("two-entry-windows")

    def test_02_each_copy_launches_its_game_with_its_number(self):
        ports1 = wait_for("the first copy's entry port", lambda: listening_ports(self.launcher.proc.pid), timeout=10)
        ports2 = wait_for("the second copy's entry port", lambda: listening_ports(self.second.proc.pid), timeout=10)
        page = "playgame_s2.html?server=2"
        send_command(min(ports1), "jumpto#client://loadgame|" + PLATFORM + "/" + page)
        game1 = wait_for("the first copy's game window",
                         lambda: self.copy_windows(self.launcher.proc, name="Quorvel") if
                         not geometry(self.entry).viewable else None, timeout=15)
        send_command(min(ports2), "jumpto#client://loadgame|" + PLATFORM + "/" + page)
        game2 = wait_for("the second copy's game window",
                         lambda: self.copy_windows(self.second.proc, name="Quorvel (2)"), timeout=15)
        self.assert_game_window_at(game1, maximised=False)
        width, height, left, top = NORMAL_GEOMETRY[self.work_area()]
        wait_for("the second game window cascaded", lambda: (lambda g: g if (g.x, g.y, g.width, g.height) ==
                                                             (left + 32, top + 32, width, height) else None)(
            geometry(game2)), timeout=10)
        icons = wait_for("both tray icons", lambda: (lambda names: names if len(names) == 2 else None)(sorted(
            window_name(w) for w in run(["xdotool", "search", "--onlyvisible", "--classname", "quorvel"],
                                                check=False).split()
            if geometry(w) and geometry(w).width <= 64)), timeout=10)
        self.assertEqual(icons, ["Quorvel", "Quorvel (2)"])
        game_ports1 = listening_ports(self.launcher.proc.pid) - ports1
        game_ports2 = listening_ports(self.second.proc.pid) - ports2
        print("two copies: entry ports %s and %s; game windows %r (%s) and %r (%s), game ports %s and %s; "
              "tray icons %s" % (sorted(ports1), sorted(ports2), geometry(game1), window_name(game1), geometry(game2),
                                 window_name(game2), sorted(game_ports1), sorted(game_ports2), icons),
              file=sys.stderr)
        time.sleep(0.5)
        self.shot("two-game-windows")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quorvel", required=True)
    parser.add_argument("--repo", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--timeout", type=int, default=280)
    args, rest = parser.parse_known_args()
    args.quorvel = os.path.abspath(args.quorvel)
    args.output = os.path.abspath(args.output)
    if not display.on_private_display():
        # A display and a session bus of our own, then this script again
        # inside them.
        if os.path.exists(args.output):
            shutil.rmtree(args.output)
        os.makedirs(args.output)
        code = display.rerun_on_private_display("%dx%dx24" % SCREEN, args.timeout)
        keep = os.environ.get("QUORVEL_E2E_SHOTS")
        shots = os.path.join(args.output, "shots")
        if keep and os.path.isdir(shots):
            os.makedirs(keep, exist_ok=True)
            for f in sorted(os.listdir(shots)):
                shutil.copy(os.path.join(shots, f), keep)
            print("screenshots copied to %s" % keep)
        if code != 0 and os.path.isdir(shots):
            print("screenshots: %s" % shots)
        return code
    LauncherRun.session = Session(args)
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
