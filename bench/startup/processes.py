"""Process accounting for the benchmark: a subject's process tree, its
memory, the ports it listens on, and ending it."""

import os
import signal
import subprocess
import time


def children_map():
    kids = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rfind(")") + 2:].split()[1])
        kids.setdefault(ppid, []).append(int(name))
    return kids


def tree(pid):
    """pid and all its descendants."""
    kids = children_map()
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(kids.get(p, []))
    return out


def comm(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return "?"


def state(pid):
    """The process's state letter ("R", "S", "Z", ...), or None once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return None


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


def listening_ports(pid):
    """TCP ports on which the process itself listens."""
    inodes = set()
    try:
        for fd in os.listdir("/proc/%d/fd" % pid):
            try:
                target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
            except OSError:
                continue
            if target.startswith("socket:["):
                inodes.add(target[8:-1])
    except OSError:
        return []
    ports = []
    for table in ("tcp", "tcp6"):
        try:
            with open("/proc/%d/net/%s" % (pid, table)) as f:
                next(f)
                for line in f:
                    fields = line.split()
                    if fields[3] == "0A" and fields[9] in inodes:
                        ports.append(int(fields[1].rsplit(":", 1)[1], 16))
        except OSError:
            continue
    return ports


def end_tree(proc, grace=5.0):
    """Ends a subject and every process it started, each by its pid."""
    pids = tree(proc.pid)
    try:
        proc.terminate()
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(grace)
    deadline = time.monotonic() + grace
    for p in pids[1:]:
        while time.monotonic() < deadline and state(p) not in (None, "Z"):
            time.sleep(0.05)
        try:
            os.kill(p, signal.SIGKILL)
        except OSError:
            pass


def end(proc, grace=5.0):
    """Ends one helper process the benchmark started, within the grace."""
    if proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(grace)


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
