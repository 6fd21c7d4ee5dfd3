"""The processes a test or benchmark starts, and ending them.

Everything is ended by process id: SIGTERM first, SIGKILL for what is left
after a grace. A process that leads a group or a tree of its own is ended
with all it started. The machine is shared, so nothing here looks a process
up by its name alone.
"""

import os
import re
import signal
import subprocess

from testsupport.waiting import until, wait_for

GRACE = 3.0


def run(args, timeout=10.0, check=True, env=None):
    """Runs a short command and returns its standard output as text; with
    check, a non-zero exit code is an AssertionError with its error output."""
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout, env=env)
    if check and done.returncode != 0:
        raise AssertionError("%s exited with %d: %s" % (" ".join(args), done.returncode,
                                                         done.stderr.decode(errors="replace")))
    return done.stdout.decode(errors="replace")


def end_process(proc, grace=GRACE, sig=signal.SIGTERM):
    """Ends one process that the caller started: sig, then SIGKILL once the
    grace is over. Returns its exit code (None for no process)."""
    if proc is None:
        return None
    if proc.poll() is None:
        proc.send_signal(sig)
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait(grace)
    return proc.returncode


def end_process_group(proc, grace=GRACE):
    """Ends a process that leads a group of its own (started with
    start_new_session) and everything it started in the group: SIGTERM to
    the group, then SIGKILL to what is left of it after the grace."""
    def group_gone():
        proc.poll()  # reaps the leader once it has ended
        try:
            os.killpg(proc.pid, 0)
        except ProcessLookupError:
            return True
        return False

    for sig in (signal.SIGTERM, signal.SIGKILL):
        if group_gone():
            return
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            return
        until(group_gone, grace)


def _children():
    """{parent pid: [child pids]} of every process now running."""
    kids = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                stat = f.read()
        except OSError:
            continue
        # The name in parentheses may hold spaces and parentheses itself.
        ppid = int(stat[stat.rfind(")") + 2:].split()[1])
        kids.setdefault(ppid, []).append(int(name))
    return kids


def tree(pid):
    """pid and all its descendants, pid first."""
    kids = _children()
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(kids.get(p, []))
    return out


def comm(pid):
    """The process's name, or "?" once it is gone."""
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


def end_tree(proc, grace=GRACE):
    """Ends a process the caller started and every process below it: the
    process first (it may end its own children as it goes), then, after the
    grace, SIGKILL to each descendant still running."""
    pids = tree(proc.pid)
    end_process(proc, grace)
    running = lambda p: state(p) not in (None, "Z")
    until(lambda: not any(running(p) for p in pids[1:]), grace)
    for p in pids[1:]:
        if running(p):
            try:
                os.kill(p, signal.SIGKILL)
            except OSError:
                pass


def processes_with_env(name, value):
    """Ids of the running processes (other than this one) whose environment
    holds name=value: those of one test's home or one Wine prefix."""
    marker = ("%s=%s" % (name, value)).encode()
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if marker in environ:
            found.append(int(pid))
    return found


def listening_ports(*pids):
    """The TCP ports on which any of these processes listens: the sockets
    among their open files, looked up in the kernel's TCP tables."""
    inodes = set()
    for pid in pids:
        fd_dir = "/proc/%d/fd" % pid
        try:
            fds = os.listdir(fd_dir)
        except OSError:
            continue
        for fd in fds:
            try:
                target = os.readlink(os.path.join(fd_dir, fd))
            except OSError:
                continue
            m = re.match(r"socket:\[(\d+)\]$", target)
            if m:
                inodes.add(m.group(1))
    ports = set()
    if not inodes:
        return ports
    for pid in pids:
        tables = 0
        for table in ("tcp", "tcp6"):
            try:
                with open("/proc/%d/net/%s" % (pid, table)) as f:
                    lines = f.read().splitlines()[1:]
            except OSError:
                continue
            tables += 1
            for line in lines:
                cols = line.split()
                if len(cols) > 9 and cols[3] == "0A" and cols[9] in inodes:  # 0A: LISTEN
                    ports.add(int(cols[1].rsplit(":", 1)[1], 16))
        if tables:
            break  # the processes of one test share a network namespace
    return ports


class Helper:
    """One program that a test starts, with its output kept in a log file,
    ended by its process id."""

    @staticmethod
    def started(name, args, log_dir, ready_what, ready, timeout=10.0, env=None):
        """Starts a helper and waits until ready(helper); ends it if it never
        is, or if it ends first (an AssertionError with its log)."""
        helper = Helper(name, args, log_dir, env=env)
        try:
            wait_for(ready_what, lambda: ready(helper) or not helper.alive(), timeout)
            if not helper.alive():
                raise AssertionError("%s ended at start:\n%s" % (name, helper.log()))
        except BaseException:
            helper.end()
            raise
        return helper

    def __init__(self, name, args, log_dir, env=None):
        self.name = name
        self.log_path = os.path.join(log_dir, name + ".log")
        self._log = open(self.log_path, "wb")
        self.proc = subprocess.Popen(args, stdout=self._log, stderr=subprocess.STDOUT, env=env,
                                     stdin=subprocess.DEVNULL)

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def alive(self):
        return self.proc.poll() is None

    def end(self):
        end_process(self.proc)
        self._log.close()
