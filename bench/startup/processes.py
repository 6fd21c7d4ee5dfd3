"""Process accounting for the benchmark: a subject's memory and CPU, over
its process tree (testsupport.processes finds the tree, its ports, and ends
it)."""

import os
import re
import subprocess
import time

from testsupport.processes import comm, tree


class Footprint:
    """The startup_footprint helper: distinct physical pages resident in any
    process of a set (needs root to read other processes' page maps)."""

    def __init__(self, helper):
        self.helper = helper

    def mib(self, pids):
        """MiB of distinct physical pages resident in any of pids, or None."""
        if self.helper is None:
            return None
        try:
            out = subprocess.run([self.helper] + [str(p) for p in pids], capture_output=True, text=True, timeout=30)
        except subprocess.TimeoutExpired:
            return None
        return int(out.stdout) / 1024.0 if out.returncode == 0 else None


def memory(pid, footprint, by_kind=None):
    """RSS, PSS and the tree's distinct resident pages in MiB, over pid and its
    descendants, and their names; by_kind, if given, gets each kind of
    process's PSS in MiB."""
    rss = pss = 0
    names = []
    pids = tree(pid)
    pages = footprint.mib(pids)
    for p in pids:
        own = 0
        try:
            with open("/proc/%d/smaps_rollup" % p) as f:
                for line in f:
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1])
                    elif line.startswith("Pss:"):
                        own = int(line.split()[1])
        except OSError:
            continue
        pss += own
        names.append(comm(p))
        if by_kind is not None:
            k = kind(p)
            by_kind[k] = by_kind.get(k, 0.0) + own / 1024.0
    return rss / 1024.0, pss / 1024.0, pages, names


# What a mapping of a WebKit or Chromium process holds, by its name in
# /proc/<pid>/smaps: the first group whose pattern matches. Mesa's software
# GL driver links LLVM, which WebKit loads with its EGL display even when it
# draws without the GPU.
MAPPING_GROUPS = (
    ("GL driver (Mesa, LLVM)", re.compile(r"libLLVM|/dri/|libEGL|libGLX|libGLdispatch|libglapi|libgallium|libz3")),
    ("WebKit and JavaScriptCore", re.compile(r"libwebkit2gtk|libjavascriptcoregtk")),
    ("speech voices (flite)", re.compile(r"libflite")),
    ("fonts", re.compile(r"/fonts/|\.(ttf|ttc|otf)$")),
    ("shared memory", re.compile(r"^/SYSV|^/memfd:|^/dev/shm/")),
    ("heap", re.compile(r"^\[heap\]$")),
    ("other anonymous", re.compile(r"^$|^\[anon|^\[stack")),
    ("other files", re.compile(r"")),
)
MAPPING_LINE = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*?)(?: \(deleted\))?$")


def mappings(pids):
    """PSS in MiB of the processes pids by what their mappings hold
    (MAPPING_GROUPS); a process that is gone counts nothing."""
    groups = {}
    for pid in pids:
        group = None
        try:
            with open("/proc/%d/smaps" % pid) as f:
                for line in f:
                    head = MAPPING_LINE.match(line)
                    if head:
                        group = next(g for g, pattern in MAPPING_GROUPS if pattern.search(head.group(1)))
                    elif line.startswith("Pss:") and group is not None:
                        groups[group] = groups.get(group, 0.0) + int(line.split()[1]) / 1024.0
        except OSError:
            continue
    return groups


CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User and system time the process has used, or None once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS
    except (OSError, IndexError, ValueError):
        return None


def kind(pid):
    """What a process of a subject is: its name, and for Chromium's helpers
    their --type (renderer, gpu-process, utility, zygote)."""
    name = comm(pid)
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            cmdline = f.read()
    except OSError:
        return name
    # Chromium rewrites its helpers' command lines as one text, spaces
    # between the arguments.
    at = cmdline.find(b"--type=")
    if at < 0:
        return name
    value = cmdline[at + 7:].replace(b"\0", b" ").split(b" ", 1)[0]
    return "%s %s" % (name, value.decode("utf-8", "replace"))


def machine_busy():
    """(busy, total) jiffies of all the machine's cores so far (/proc/stat)."""
    with open("/proc/stat") as f:
        fields = [int(v) for v in f.readline().split()[1:]]
    idle = fields[3] + (fields[4] if len(fields) > 4 else 0)
    return sum(fields) - idle, sum(fields)


class CpuUse:
    """CPU used by a process tree (and by extra processes, such as the X
    server) between start() and stop(), in per cent of one core."""

    def __init__(self, root, extra=()):
        self.root = root
        self.extra = list(extra)

    def start(self):
        self.t0 = time.monotonic()
        self.before = {p: cpu_seconds(p) for p in tree(self.root) + self.extra}
        self.machine = machine_busy()

    def stop(self):
        """{process kind: per cent of a core}, with "total" for the tree,
        each extra process under its own pid and "machine" for the cores the
        whole machine kept busy meanwhile (everyone's, in per cent of one)."""
        elapsed = time.monotonic() - self.t0
        busy, total = machine_busy()
        cores = os.cpu_count() or 1
        use = {"total": 0.0, "machine": (busy - self.machine[0]) / max(1, total - self.machine[1]) * cores * 100.0}
        for p in tree(self.root):
            now = cpu_seconds(p)
            if now is None:
                continue
            share = (now - (self.before.get(p) or 0.0)) / elapsed * 100.0
            k = kind(p)
            use[k] = use.get(k, 0.0) + share
            use["total"] += share
        for p in self.extra:
            now, then = cpu_seconds(p), self.before.get(p)
            if now is not None and then is not None:
                use[p] = (now - then) / elapsed * 100.0
        return use
