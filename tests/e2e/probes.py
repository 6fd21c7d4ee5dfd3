"""Instruments of the end-to-end tests that watch what reaches the screen and
the page: a recorder of foreign colours in screen regions, and a page of the
test's own that reports the events it receives."""

import ctypes
import threading
import time
from urllib.parse import parse_qs, urlsplit

from testsupport.pages import PageServer


class FrameRecorder:
    """Samples screen regions as fast as the X server answers, on a thread,
    and keeps every sample in which a region held a colour that is neither
    the artwork's nor a page's: the panels' design-time maroon and purple,
    or white (an unpainted web view, a window's default background) over
    more than a few grid points."""

    MAROON, PURPLE = (0x80, 0x00, 0x00), (0x80, 0x00, 0x80)
    GRID = 24  # points along each side of a region

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XGetPixel.restype = ctypes.c_ulong
        self.x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.regions = []  # (label, x, y, width, height), changed only between recordings
        self.faults = []   # (seconds since start, label, what)
        self.samples = 0
        self._stop = threading.Event()
        self._thread = None

    @classmethod
    def foreign(cls, colours):
        """What in these sampled colours belongs to neither artwork nor page."""
        found = []
        for name, key in (("maroon", cls.MAROON), ("purple", cls.PURPLE)):
            n = sum(1 for c in colours if all(abs(a - b) <= 8 for a, b in zip(c, key)))
            if n:
                found.append("%s at %d points" % (name, n))
        white = sum(1 for c in colours if min(c) >= 235)
        if white > len(colours) // 50:
            found.append("white at %d of %d points" % (white, len(colours)))
        return found

    def start(self, regions):
        self.regions = list(regions)
        self.faults, self.samples = [], 0
        self._stop.clear()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def stop(self):
        self._stop.set()
        self._thread.join(10)
        return self.faults

    def _run(self):
        display = self.x11.XOpenDisplay(None)
        root = self.x11.XDefaultRootWindow(display)
        start = time.monotonic()
        try:
            while not self._stop.is_set():
                for label, x, y, width, height in self.regions:
                    image = self.x11.XGetImage(display, root, x, y, width, height, 0xFFFFFFFF, 2)  # ZPixmap
                    if not image:
                        continue
                    colours = []
                    for i in range(self.GRID):
                        for j in range(self.GRID):
                            p = self.x11.XGetPixel(image, (2 * i + 1) * width // (2 * self.GRID),
                                                   (2 * j + 1) * height // (2 * self.GRID))
                            colours.append(((p >> 16) & 255, (p >> 8) & 255, p & 255))
                    self.x11.XDestroyImage(image)
                    for what in self.foreign(colours):
                        self.faults.append((round(time.monotonic() - start, 3), label, what))
                self.samples += 1
        finally:
            self.x11.XCloseDisplay(display)


class ProbeSite:
    """A page of the test's own for the entry view: reports what reaches it."""

    PAGE = b"""<!DOCTYPE html><html><head><meta charset="utf-8"><title>probe</title>
<style>html,body{margin:0;height:100%;background:#203040}</style></head><body>
<script>
function report(q) { new Image().src = "/report?" + q + "&t=" + Date.now() + Math.random(); }
document.addEventListener("keydown", function (e) {
  report("ev=keydown&key=" + encodeURIComponent(e.key) + "&ctrl=" + (e.ctrlKey ? 1 : 0)); });
document.addEventListener("contextmenu", function (e) { report("ev=contextmenu"); });
document.addEventListener("mousedown", function (e) { report("ev=mousedown&button=" + e.button); });
report("ev=load");
</script></body></html>"""

    def __init__(self):
        self.server = PageServer({"/probe.html": self.PAGE, "/report": b""})
        self.url = self.server.url("/probe.html")

    @property
    def reports(self):
        """What the page has reported so far, each report as {name: value}."""
        return [{k: v[0] for k, v in parse_qs(url.query).items()}
                for url in map(urlsplit, self.server.paths) if url.path == "/report"]

    def events(self, ev):
        return [r for r in self.reports if r.get("ev") == ev]

    def end(self):
        self.server.end()
