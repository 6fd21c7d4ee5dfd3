"""Tests of the demo publisher site and its server.

Run from the repository root:
    python3 -m unittest discover -s demo -p 'test_*.py'

The browser checks run the pages in a headless Chromium ("chromium" on PATH,
installed by tools/install-deps.sh) and are skipped without one.
"""

import html.parser
import http.client
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import unittest
from urllib.parse import urlsplit, parse_qs

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tools"))
from testsupport.processes import end_process  # noqa: E402
from testsupport.waiting import Timeout, read_line  # noqa: E402

SERVE = os.path.join(HERE, "serve.py")
RESOURCE = os.path.join(HERE, "resource")
PLATFORM = os.path.join(HERE, "platform")
JUMP = os.path.join(RESOURCE, "publish", "hot_update", "url_redirect", "jump2.html")
JUMP_PATH = "/publish/hot_update/url_redirect/jump2.html"
GAME_PAGES = ["playgame_s1.html", "playgame_s2.html", "playgame_s4.html",
              "playgame_s5.html", "playgame_test.html"]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_port_pair():
    """Two free consecutive ports, as the pages expect of a real setup."""
    for _ in range(50):
        p = free_port()
        try:
            with socket.socket() as a, socket.socket() as b:
                a.bind(("127.0.0.1", p))
                b.bind(("127.0.0.1", p + 1))
            return p, p + 1
        except OSError:
            continue
    raise RuntimeError("no two consecutive free ports")


class Running:
    """serve.py as a child process."""

    def __init__(self, *args, resource_port=None, platform_port=None):
        self.resource_port = resource_port or free_port()
        self.platform_port = platform_port or free_port()
        cmd = [sys.executable, SERVE,
               "--resource-port", str(self.resource_port),
               "--platform-port", str(self.platform_port)] + list(args)
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     text=True)
        try:
            self.ready_line = read_line(self.proc.stdout, 10, "the demo site")
        except Timeout:
            self.ready_line = None

    def wait_ready(self):
        if not self.ready_line or not self.ready_line.startswith("demo site ready"):
            self.stop()
            raise AssertionError("server did not start: %r %r"
                                 % (self.ready_line, self.proc.stderr.read()))
        return self

    def stop(self, sig=signal.SIGTERM):
        """Ends the server with sig (SIGKILL after 10 s); returns its exit code."""
        try:
            return end_process(self.proc, grace=10, sig=sig)
        finally:
            self.proc.stdout.close()
            self.proc.stderr.close()


def request(port, target, method="GET"):
    """Send target exactly as given (no normalisation) and return (status, headers, body)."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        conn.putrequest(method, target, skip_host=False, skip_accept_encoding=True)
        conn.endheaders()
        resp = conn.getresponse()
        return resp.status, resp, resp.read()
    finally:
        conn.close()


def read(path):
    with open(path, "rb") as f:
        return f.read()


class RealRootsTest(unittest.TestCase):
    """The committed site, as the launcher sees it."""

    @classmethod
    def setUpClass(cls):
        cls.server = Running().wait_ready()
        cls.res = cls.server.resource_port
        cls.plat = cls.server.platform_port

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_both_roots_served_with_their_types(self):
        cases = [
            (self.res, JUMP_PATH, JUMP, "text/html; charset=utf-8"),
            (self.res, "/publish/index.html", os.path.join(RESOURCE, "publish", "index.html"),
             "text/html; charset=utf-8"),
            (self.res, "/", os.path.join(RESOURCE, "index.html"), "text/html; charset=utf-8"),
            (self.plat, "/playgame_s1.html", os.path.join(PLATFORM, "playgame_s1.html"),
             "text/html; charset=utf-8"),
            (self.plat, "/game.js", os.path.join(PLATFORM, "game.js"),
             "text/javascript; charset=utf-8"),
            (self.plat, "/game.css", os.path.join(PLATFORM, "game.css"),
             "text/css; charset=utf-8"),
        ]
        for port, path, file, ctype in cases:
            with self.subTest(port=port, path=path):
                status, resp, body = request(port, path)
                self.assertEqual(status, 200)
                self.assertEqual(resp.getheader("Content-Type"), ctype)
                self.assertEqual(resp.getheader("Cache-Control"), "no-cache")
                self.assertEqual(body, read(file))

    def test_jump_page_served_for_any_query(self):
        expected = read(JUMP)
        for query in ["?type=0&ver=12345", "?type=4&ver=0", "?type=0&ver=32767",
                      "?type=x", "?", "?ver=1/../../x", "?type=0&ver=1#frag", ""]:
            with self.subTest(query=query):
                status, _, body = request(self.res, JUMP_PATH + query)
                self.assertEqual(status, 200)
                self.assertEqual(body, expected)

    def test_each_host_serves_only_its_own_root(self):
        for port, path in [(self.res, "/playgame_s1.html"), (self.res, "/game.js"),
                           (self.plat, JUMP_PATH), (self.plat, "/publish/index.html")]:
            with self.subTest(port=port, path=path):
                self.assertEqual(request(port, path)[0], 404)

    def test_unknown_file_is_404(self):
        for path in ["/nope.html", "/publish/nope/", "/publish/hot_update/jump2.html",
                     "/playgame_s3.html?server=3"]:
            with self.subTest(path=path):
                self.assertEqual(request(self.res, path)[0], 404)
        self.assertEqual(request(self.plat, "/playgame_s3.html")[0], 404)

    def test_escape_to_the_server_source_refused(self):
        source = read(SERVE)
        for port in (self.res, self.plat):
            for path in ["/../serve.py", "/%2e%2e/serve.py", "/publish/../../serve.py",
                         "/..%2Fserve.py", "/../platform/game.js", "/..\\serve.py"]:
                with self.subTest(port=port, path=path):
                    status, _, body = request(port, path)
                    self.assertIn(status, (403, 404))
                    self.assertNotEqual(body, source)

    def test_head_sends_headers_only(self):
        status, resp, body = request(self.plat, "/game.js", method="HEAD")
        self.assertEqual(status, 200)
        self.assertEqual(body, b"")
        self.assertEqual(int(resp.getheader("Content-Length")),
                         os.path.getsize(os.path.join(PLATFORM, "game.js")))


class ScratchRootsTest(unittest.TestCase):
    """A throw-away tree with a secret beside the roots and symlinks out of them."""

    SECRET = b"the secret that must never be served"

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        t = cls.tmp
        os.makedirs(os.path.join(t, "res", "sub", "empty"))
        os.makedirs(os.path.join(t, "plat"))
        with open(os.path.join(t, "secret.txt"), "wb") as f:
            f.write(cls.SECRET)
        files = {
            "res/a.html": b"<p>a</p>", "res/a.js": b"1;", "res/a.css": b"p{}",
            "res/a.png": b"\x89PNG\r\n\x1a\n", "res/a.svg": b"<svg></svg>",
            "res/a.bin": b"\x00\x01", "res/sub/b.html": b"<p>b</p>",
            "plat/index.html": b"<p>platform</p>",
        }
        for name, data in files.items():
            with open(os.path.join(t, name), "wb") as f:
                f.write(data)
        os.symlink(os.path.join(t, "secret.txt"), os.path.join(t, "res", "link.txt"))
        os.symlink(t, os.path.join(t, "res", "up"))
        cls.server = Running("--resource-dir", os.path.join(t, "res"),
                             "--platform-dir", os.path.join(t, "plat")).wait_ready()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.tmp)

    def test_content_types(self):
        for path, ctype in [("/a.html", "text/html; charset=utf-8"),
                            ("/a.js", "text/javascript; charset=utf-8"),
                            ("/a.css", "text/css; charset=utf-8"),
                            ("/a.png", "image/png"),
                            ("/a.svg", "image/svg+xml"),
                            ("/a.bin", "application/octet-stream"),
                            ("/sub/b.html?x=1", "text/html; charset=utf-8")]:
            with self.subTest(path=path):
                status, resp, _ = request(self.server.resource_port, path)
                self.assertEqual(status, 200)
                self.assertEqual(resp.getheader("Content-Type"), ctype)

    def test_directories(self):
        status, _, body = request(self.server.platform_port, "/")
        self.assertEqual((status, body), (200, b"<p>platform</p>"))
        # no listing for a directory without an index
        for path in ["/", "/sub/", "/sub/empty"]:
            with self.subTest(path=path):
                self.assertEqual(request(self.server.resource_port, path)[0], 404)

    def test_paths_leaving_the_root_refused(self):
        secret = os.path.join(self.tmp, "secret.txt")
        targets = [
            "/../secret.txt", "/../../secret.txt", "/sub/../../secret.txt",
            "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt", "/sub/%2e%2e/%2e%2e/secret.txt",
            "/..\\secret.txt", "/..%5csecret.txt", "/../plat/index.html",
            "/" + secret, "//" + secret.lstrip("/"), "/%2F" + secret.lstrip("/"),
            "/%2f%2e%2e/secret.txt", "secret.txt", "../secret.txt",
            "http://127.0.0.1/../secret.txt", "/link.txt", "/up/secret.txt",
            "/sub/./../../secret.txt", "/%00/../secret.txt", "/%ff%fe",
            "/C:" + secret,
        ]
        for target in targets:
            with self.subTest(target=target):
                status, _, body = request(self.server.resource_port, target)
                self.assertIn(status, (400, 403, 404))
                self.assertNotIn(self.SECRET, body)
        # and the server is still serving afterwards
        self.assertEqual(request(self.server.resource_port, "/sub/b.html")[0], 200)


class LifecycleTest(unittest.TestCase):

    def test_ready_line_names_both_ports(self):
        server = Running()
        try:
            server.wait_ready()
            self.assertEqual(server.ready_line,
                             "demo site ready on http://127.0.0.1:%d and http://127.0.0.1:%d"
                             % (server.resource_port, server.platform_port))
        finally:
            server.stop()

    def test_signal_ends_cleanly_and_frees_the_ports(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(sig=sig):
                server = Running().wait_ready()
                self.assertEqual(request(server.resource_port, JUMP_PATH)[0], 200)
                self.assertEqual(server.stop(sig), 0)
                for port in (server.resource_port, server.platform_port):
                    with socket.socket() as s:
                        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                        s.bind(("127.0.0.1", port))
                        s.listen()

    def test_taken_port_fails_with_a_message(self):
        for which in ("resource", "platform"):
            with self.subTest(taken=which):
                blocker = socket.socket()
                blocker.bind(("127.0.0.1", 0))
                blocker.listen()
                port = blocker.getsockname()[1]
                try:
                    kw = {which + "_port": port}
                    server = Running(**kw)
                    rc = server.proc.wait(10)
                    err = server.proc.stderr.read()
                    out = server.ready_line
                    server.stop()
                finally:
                    blocker.close()
                self.assertNotEqual(rc, 0)
                self.assertIn("cannot listen on 127.0.0.1:%d" % port, err)
                self.assertIn(which, err)
                self.assertNotIn("ready", out or "")

    def test_requests_logged_only_when_verbose(self):
        for verbose, expect in ((False, False), (True, True)):
            with self.subTest(verbose=verbose):
                server = Running(*(["--verbose"] if verbose else [])).wait_ready()
                request(server.platform_port, "/game.js?probe=1")
                request(server.resource_port, "/missing-probe.html")
                server.proc.send_signal(signal.SIGTERM)
                server.proc.wait(10)
                err = server.proc.stderr.read()
                server.stop()
                self.assertEqual("/game.js?probe=1" in err, expect)
                self.assertEqual("/missing-probe.html" in err, expect)
                if not verbose:
                    self.assertEqual(err, "")


class ClientsThatLeaveTest(unittest.TestCase):
    """A client that leaves mid-answer (a reloaded page) is not an error."""

    def test_no_traceback_for_a_client_that_leaves(self):
        tmp = tempfile.mkdtemp()
        try:
            os.makedirs(os.path.join(tmp, "res"))
            os.makedirs(os.path.join(tmp, "plat"))
            with open(os.path.join(tmp, "res", "big.bin"), "wb") as f:
                f.write(b"x" * (8 << 20))  # more than the sockets hold
            server = Running("--resource-dir", os.path.join(tmp, "res"),
                             "--platform-dir", os.path.join(tmp, "plat")).wait_ready()
            try:
                for _ in range(5):
                    with socket.create_connection(("127.0.0.1", server.resource_port), timeout=5) as c:
                        c.sendall(b"GET /big.bin HTTP/1.0\r\n\r\n")
                        c.recv(1024)  # the answer has begun
                        # Gone at once, with a reset: as a page torn down by a reload.
                        c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                self.assertEqual(request(server.resource_port, "/big.bin")[0], 200)
                server.proc.send_signal(signal.SIGTERM)
                server.proc.wait(10)
                err = server.proc.stderr.read()
            finally:
                server.stop()
            self.assertEqual(err, "")
        finally:
            shutil.rmtree(tmp)


def site_files():
    for root in (RESOURCE, PLATFORM):
        for dirpath, _, names in os.walk(root):
            for name in names:
                yield os.path.join(dirpath, name)


class SourceTest(unittest.TestCase):

    def test_every_launch_link_form_in_server_list(self):
        source = read(JUMP).decode("utf-8")
        for needle in ['"client://loadgame|"', "/playgame_", "/publish/index.html?server=",
                       "windowsize=max", "location.host", "location.port"]:
            with self.subTest(needle=needle):
                self.assertTrue(needle in source, needle)
        # every play-game page the list links to exists on the platform host
        linked = set(re.findall(r"playgame_\w+\.html", source))
        self.assertTrue(linked)
        for name in linked:
            with self.subTest(page=name):
                self.assertTrue(os.path.isfile(os.path.join(PLATFORM, name)))

    def test_no_host_outside_this_machine(self):
        url = re.compile(r"(?i)\bhttps?://([^\s\"'`<>()]*)")
        relative_to_scheme = re.compile(r"(?i)(?:src|href|action)\s*=\s*[\"']?//|url\(\s*[\"']?//|@import")
        for path in site_files():
            with self.subTest(file=os.path.relpath(path, HERE)):
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                self.assertIsNone(relative_to_scheme.search(text))
                for m in url.finditer(text):
                    host = m.group(1)
                    # empty: the host is put together from location in the script
                    self.assertTrue(host == "" or re.match(r"127\.0\.0\.1(?::\d+)?(?:/|$)", host),
                                    "foreign address %r" % m.group(0))

    def test_game_pages_titled_and_sharing_the_game(self):
        pages = [(os.path.join(PLATFORM, p), 'src="game.js"') for p in GAME_PAGES]
        pages.append((os.path.join(RESOURCE, "publish", "index.html"), '"game.js"'))
        for path, script in pages:
            with self.subTest(page=os.path.basename(path)):
                text = read(path).decode("utf-8")
                self.assertRegex(text, r"<title>Quorvel - [^<]+</title>")
                self.assertIn(script, text)
                self.assertIn('<canvas id="stage">', text)


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.anchors = []
        self.by_id = {}
        self._open = []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        a["_tag"] = tag
        a["_text"] = ""
        if tag == "a":
            self.anchors.append(a)
        if "id" in a:
            self.by_id[a["id"]] = a
        self._open.append(a)

    def handle_endtag(self, tag):
        while self._open:
            if self._open.pop()["_tag"] == tag:
                break

    def handle_data(self, data):
        for a in self._open:
            a["_text"] += data


CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")


@unittest.skipUnless(CHROMIUM, "needs a headless chromium")
class BrowserTest(unittest.TestCase):
    """The pages' scripts, run by a real browser against non-default ports."""

    @classmethod
    def setUpClass(cls):
        cls.res, cls.plat = free_port_pair()
        cls.server = Running(resource_port=cls.res, platform_port=cls.plat).wait_ready()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def dom(self, url, size="706,386"):
        profile = tempfile.mkdtemp()
        try:
            # Chromium refuses to run as root inside its sandbox; elsewhere
            # the sandbox stays on.
            sandbox = ["--no-sandbox"] if os.geteuid() == 0 else []
            out = subprocess.run(
                [CHROMIUM, "--headless", "--disable-gpu"] + sandbox +
                ["--no-first-run", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile, "--window-size=" + size,
                 "--virtual-time-budget=2000", "--dump-dom", url],
                capture_output=True, text=True, timeout=60)
        finally:
            shutil.rmtree(profile, ignore_errors=True)
        parser = Links()
        parser.feed(out.stdout)
        self.assertIn("id", out.stdout, "no DOM dumped: %s" % out.stderr[-500:])
        return parser, out.stdout

    def test_server_list_links(self):
        page, text = self.dom("http://127.0.0.1:%d%s?type=0&ver=12345" % (self.res, JUMP_PATH))
        cards = [a for a in page.anchors if "card" in a.get("class", "").split()]
        self.assertGreaterEqual(len(cards), 6)
        forms = set()
        maximised = 0
        for a in cards:
            href = a["href"]
            with self.subTest(href=href):
                game = href
                if href.startswith("client://loadgame|"):
                    forms.add("loadgame")
                    game = href[len("client://loadgame|"):]
                u = urlsplit(game)
                self.assertEqual(u.scheme, "http")
                if u.path.startswith("/playgame_"):
                    self.assertEqual(u.netloc, "127.0.0.1:%d" % self.plat)
                    forms.add("playgame" if game == href else "loadgame")
                elif u.path.startswith("/publish/index"):
                    self.assertEqual(u.netloc, "127.0.0.1:%d" % self.res)
                    forms.add("publish")
                else:
                    self.fail("not a launch link: %s" % href)
                self.assertIn("server", parse_qs(u.query))
                if parse_qs(u.query).get("windowsize") == ["max"]:
                    maximised += 1
                self.assertEqual(request(u.port, u.path + "?" + u.query)[0], 200)
        self.assertEqual(forms, {"loadgame", "playgame", "publish"})
        self.assertEqual(maximised, 1)
        # recommended and recent entries launch too
        for id_ in ("rec-link", "recent-link"):
            self.assertIn(page.by_id[id_]["href"], [a["href"] for a in cards])
        for badge in ("火爆", "流畅", "维护"):
            self.assertIn(badge, text)

    def test_link_pages_show_type_and_ver(self):
        names = {"1": "官方网站", "2": "充值中心", "3": "客服中心", "4": "游戏论坛"}
        for type_, name in names.items():
            with self.subTest(type=type_):
                page, text = self.dom("http://127.0.0.1:%d%s?type=%s&ver=%s"
                                      % (self.res, JUMP_PATH, type_, 20000 + int(type_)),
                                      size="1280,900")
                info = page.by_id["page-info"]
                self.assertEqual(info.get("data-type"), type_)
                self.assertEqual(info.get("data-ver"), str(20000 + int(type_)))
                self.assertIn("<title>Quorvel - %s</title>" % name, text)
                self.assertIn("show-link", text)

    def test_other_types_not_found(self):
        for query in ("type=5&ver=1", "type=&ver=1", "ver=1", "type=01&ver=1"):
            with self.subTest(query=query):
                page, text = self.dom("http://127.0.0.1:%d%s?%s" % (self.res, JUMP_PATH, query))
                self.assertIn('<body class="show-missing">', text)
                self.assertNotIn("data-type", page.by_id["page-info"])

    def test_publish_index_loads_game_from_platform_host(self):
        page, _ = self.dom("http://127.0.0.1:%d/publish/index.html?server=3" % self.res,
                           size="1280,720")
        # the game code sets this once it has run
        self.assertEqual(page.by_id["hud-server"]["_text"], "星陨峡谷 S3 · 服务器 3")

    def test_game_page_reads_server(self):
        page, _ = self.dom("http://127.0.0.1:%d/playgame_s4.html?server=4&windowsize=max"
                           % self.plat, size="1280,720")
        self.assertEqual(page.by_id["hud-server"]["_text"], "霜狼王庭 S4 · 服务器 4")
        self.assertEqual(page.by_id["stage"].get("data-running"), "1")


if __name__ == "__main__":
    unittest.main()
