"""A network of a test run's own.

The launcher's hosts are built in as fixed ports of 127.0.0.1, so a test
that serves them competes with every other run on the machine for those
ports. Where the machine allows it, the run goes into a network namespace
of its own (its own loopback and ports), as `unshare --net` makes one;
elsewhere it stays on the machine's network and waits for the ports.
"""

import fcntl
import os
import socket
import struct
import subprocess
import sys

INSIDE = "QUORVEL_TEST_PRIVATE_NETWORK"
# A namespace as root, then as a user mapped to root in a user namespace of
# its own (where unprivileged namespaces are allowed).
PREFIXES = (["unshare", "--net"], ["unshare", "--map-root-user", "--net"])
SIOCGIFFLAGS = 0x8913
SIOCSIFFLAGS = 0x8914
IFF_UP = 0x1
SUPPORT_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def bring_loopback_up():
    """A new namespace's loopback starts down."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sh", b"lo", 0)
        flags = struct.unpack("16sh", fcntl.ioctl(s, SIOCGIFFLAGS, request)[:18])[1]
        if flags & IFF_UP:
            return
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sh", b"lo", flags | IFF_UP))


def usable(prefix):
    """Whether prefix makes a namespace here whose loopback serves."""
    probe = ("import socket, sys; sys.path.insert(0, %r); from testsupport import network; "
             "network.bring_loopback_up(); socket.create_server(('127.0.0.1', 0)).close()" % SUPPORT_ROOT)
    try:
        return subprocess.run(prefix + [sys.executable, "-c", probe], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=20).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def enter_private_network():
    """Puts this script into a network namespace of its own: outside one,
    runs it again there in place of this process (same process id, so a
    time limit from outside still reaches it); inside, brings the loopback
    up and returns. Where the machine makes no namespace, says so and
    returns."""
    if os.environ.get(INSIDE) == "1":
        bring_loopback_up()
        return
    for prefix in PREFIXES:
        if usable(prefix):
            sys.stdout.flush()
            sys.stderr.flush()
            os.execvpe(prefix[0], prefix + [sys.executable] + sys.argv, dict(os.environ, **{INSIDE: "1"}))
    print("no network namespace here: this run shares the machine's ports", file=sys.stderr)
