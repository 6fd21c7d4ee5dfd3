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


def memory(pid, footprint):
    """RSS, PSS and the tree's distinct resident pages in MiB, over pid and its
    descendants, and their names."""
    rss = pss = 0
    names = []
    pids = tree(pid)
    pages = footprint.mib(pids)
    for p in pids:
        try:
            with open("/proc/%d/smaps_rollup" % p) as f:
                for line in f:
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1])
                    elif line.startswith("Pss:"):
                        pss += int(line.split()[1])
        except OSError:
            continue
        names.append(comm(p))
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
