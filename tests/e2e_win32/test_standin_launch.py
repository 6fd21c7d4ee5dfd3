"""A launch under Wine on the stand-in web engine of the test builds.

Wine's WebBrowser control completes no page, so no game window opens on
it. The test build's second quorvel.exe (app/standin/) runs the stand-in
engine instead, which completes each page at once and draws its links:
"jumpto" brings a server list of the test's own into the entry view, a
click on its launch link hands the game over, and the game window opens on
the game page, which is fetched.

Usage: test_standin_launch.py --quorvel EXE --repo DIR --output DIR
"""

import argparse
import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import test_launcher_win32 as win32  # noqa: E402  (its launcher and window helpers)
from testsupport import display  # noqa: E402
from testsupport.pages import PageServer  # noqa: E402
from testsupport.waiting import wait_for  # noqa: E402
from testsupport.xwindows import Screenshot, click  # noqa: E402

# Where the stand-in draws the first link, in its page window
# (platform/win32/standin/standin_web_view.h), and where the entry window's
# page lies (its panel at 436, 282; the view 2 pixels up and left of it).
FIRST_LINK = (24 + 16, 56 + 12)
ENTRY_PAGE = (434, 280)


class StandInLaunchTest(unittest.TestCase):
    def setUp(self):
        self.work = win32.ARGS.output
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        self.wine = os.path.join(self.work, "wine")
        self.prefix = os.path.join(self.wine, "home", ".wine")
        self.pages = PageServer()
        self.addCleanup(self.pages.end)
        launch = "client://loadgame|" + self.pages.url("/game.html")
        self.pages.pages = {
            "/list.html": "<title>servers</title><a href=\"%s\">play</a>" % launch,
            "/game.html": "<title>\u7b2c\u4e00\u533a</title><p>game</p>",
        }

    def test_a_click_on_a_launch_link_opens_the_game_window(self):
        launcher = win32.Launcher(self.wine, os.path.join(self.work, "standin.log"))
        self.addCleanup(launcher.end)
        entry = wait_for("the entry window", lambda: win32.mapped("Quorvel"), timeout=90)
        port = wait_for("the entry command server's port",
                                lambda: win32.listening_ports(self.prefix, 3581, 3700), timeout=20)[0]
        # jumpto takes a launch link and opens the web address in it.
        win32.exchange(port, ("jumpto#client://loadgame|" + self.pages.url("/list.html")).encode("utf-16-le"))
        wait_for("the server list", lambda: "/list.html" in self.pages.paths, timeout=20)
        Screenshot(os.path.join(self.work, "standin-list.png"))

        click(entry.x + ENTRY_PAGE[0] + FIRST_LINK[0], entry.y + ENTRY_PAGE[1] + FIRST_LINK[1])
        game = wait_for("the game window",
                                lambda: win32.mapped("Quorvel", exclude_size=win32.ENTRY_SIZE), timeout=30)
        wait_for("the game page", lambda: "/game.html" in self.pages.paths, timeout=20)
        self.assertIsNone(win32.mapped("Quorvel", exclude_size=(game.width, game.height)),
                          "the entry window is hidden")
        Screenshot(os.path.join(self.work, "standin-game.png"))
        self.assertIn("stand-in web engine", launcher.output())
        self.assertEqual(launcher.crashes(), [])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quorvel", required=True)
    parser.add_argument("--repo", required=True)
    parser.add_argument("--output", required=True)
    args, rest = parser.parse_known_args()
    args.quorvel = os.path.abspath(args.quorvel)
    args.output = os.path.abspath(args.output)
    win32.ARGS = args
    if not display.on_private_display():
        sys.exit(display.rerun_on_private_display("1600x1000x24", timeout=200))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
