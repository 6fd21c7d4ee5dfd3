"""Bounded waits: every wait ends, and one that runs out names what it
waited for."""

import os
import select
import time

INTERVAL = 0.05


class Timeout(AssertionError, TimeoutError):
    """A wait that ran out: a failure to a test (an assertion), a
    TimeoutError to everything else."""


def until(predicate, timeout, interval=INTERVAL):
    """Calls predicate until it returns something true, for at most timeout
    seconds; returns that value, or None when it never did."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(interval)


def wait_for(what, predicate, timeout=10.0, interval=INTERVAL):
    """Calls predicate until it returns something true and returns that;
    raises Timeout naming `what` after timeout seconds."""
    value = until(predicate, timeout, interval)
    if not value:
        raise Timeout("timed out after %.1f s waiting for %s" % (timeout, what))
    return value


def read_line(stream, timeout, what):
    """One line from a pipe (a file object or a descriptor), without its end;
    raises Timeout when none comes within timeout seconds or the writer
    closes the pipe first. Reads a byte at a time, so that what follows the
    line stays in the pipe for its other readers."""
    fd = stream.fileno() if hasattr(stream, "fileno") else stream
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Timeout("%s: no line within %.0f s" % (what, timeout))
        chunk = os.read(fd, 1)
        if not chunk:
            raise Timeout("%s: ended without a line" % what)
        data += chunk
    return data[:-1].decode("utf-8", "replace").rstrip("\r")
