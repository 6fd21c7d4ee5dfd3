"""What the benchmark watches on its private X display: when a subject's
first window is mapped and first painted."""

import subprocess
import threading
import time

from testsupport.waiting import read_line


class MapWatch:
    """Times of top-level windows being mapped, from X MapNotify events, and
    of their first painted frames (startup_map_watch)."""

    def __init__(self, program, env, timeout=10.0):
        self.proc = subprocess.Popen([program], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            if read_line(self.proc.stdout, timeout, "map watcher") != "ready":
                raise TimeoutError("map watcher did not start")
        except TimeoutError:
            self.close()
            raise
        self.maps = []
        self.paints = {}  # window id -> time of its first painted frame
        self.cond = threading.Condition()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for raw in self.proc.stdout:
            f = raw.decode("utf-8", "replace").split()
            if len(f) == 6 and f[0] == "map":
                w, h = (int(v) for v in f[4].split("x"))
                with self.cond:
                    self.maps.append((float(f[1]), int(f[3]), w, h, f[2]))
                    self.cond.notify_all()
            elif len(f) == 3 and f[0] == "painted":
                with self.cond:
                    self.paints.setdefault(f[2], float(f[1]))
                    self.cond.notify_all()

    def wait_window(self, timeout, min_size=200):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for at, override, w, h, wid in self.maps:
                    if w >= min_size and h >= min_size:
                        return at
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("no window was mapped")
                self.cond.wait(left)

    def wait_painted(self, timeout, min_size=200):
        """The first painted frame of any top-level window of at least min_size."""
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                times = [self.paints[wid] for _, _, w, h, wid in self.maps
                         if w >= min_size and h >= min_size and wid in self.paints]
                if times:
                    return min(times)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError("no window was painted")
                self.cond.wait(left)

    def close(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            self.proc.wait(3)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait(3)


class XPoll:
    """Fallback when the watcher is not built: polls xwininfo for a mapped window."""

    def __init__(self, env):
        self.env = env

    def xwininfo(self, *args):
        try:
            return subprocess.run(["xwininfo"] + list(args), env=self.env, capture_output=True, text=True,
                                  timeout=5).stdout
        except subprocess.TimeoutExpired:
            return ""

    def wait_window(self, timeout, min_size=200):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for line in self.xwininfo("-root", "-children").splitlines():
                if "0x" not in line:
                    continue
                info = self.xwininfo("-id", line.split()[0])
                fields = dict(l.strip().split(":", 1) for l in info.splitlines() if ":" in l)
                if "IsViewable" in fields.get("Map State", "") and int(fields.get("Width", "0")) >= min_size and \
                        int(fields.get("Height", "0")) >= min_size:
                    return time.monotonic()
            time.sleep(0.01)
        raise TimeoutError("no window was mapped")

    def close(self):
        pass
