"""The X windows of a display, as xwininfo, xprop and xdotool see them, the
pointer, and screenshots of the root window (ImageMagick). Every call goes to
the display named by DISPLAY."""

import re
import subprocess

from testsupport.processes import run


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
    """The window's place on the screen, size, map state and name, or None
    once it is gone."""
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
    """The top-level windows of a process (those with its _NET_WM_PID), ids as ints."""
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
