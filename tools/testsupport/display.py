"""A private X server for each run, and programs run on it under a session
bus of their own.

    python3 -m testsupport.display [--screen WxHxD] [--bus] [--timeout S] -- COMMAND...

runs COMMAND on a fresh display (with --bus under dbus-run-session) and
exits with its code; the wrappers of the display tests use it so.

The server chooses its display number and writes it to a pipe (-displayfd),
so that runs beside each other never meet on one. -noreset: a server that
resets when its last client leaves can hold a client that connects during
the reset for ever. Programs on it run with NO_AT_BRIDGE=1, so that none
waits for an accessibility bus that is not there.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile

from testsupport.processes import end_process, end_process_group
from testsupport.waiting import Timeout, read_line

DEFAULT_SCREEN = "1600x1000x24"
START_TIMEOUT = 10.0


class DisplayError(RuntimeError):
    pass


class PrivateDisplay:
    """An Xvfb of the caller's own, ended by its process id.

    screen: WIDTHxHEIGHTxDEPTH; prefix: a command to start it through (as
    taskset). Raises DisplayError, with the server's own output, when it is
    missing or does not start within timeout seconds.
    """

    def __init__(self, screen=DEFAULT_SCREEN, prefix=(), timeout=START_TIMEOUT):
        if shutil.which("Xvfb") is None:
            raise DisplayError("Xvfb is missing (Debian package xvfb)")
        self._log = tempfile.TemporaryFile()
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(list(prefix) + ["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0",
                                                     screen, "-nolisten", "tcp"],
                                     pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self._log,
                                     stderr=subprocess.STDOUT)
        os.close(write_end)
        try:
            number = read_line(read_end, timeout, "Xvfb")
        except Timeout as failure:
            number = "(%s)" % failure
        except BaseException:  # ended from outside while it starts
            self.end()
            raise
        finally:
            os.close(read_end)
        if not number.isdigit():
            end_process(self.proc)
            log = self.log()
            self._log.close()
            raise DisplayError("Xvfb gave no display number %s:\n%s" % (number, log))
        self.name = ":" + number

    def env(self, base=None):
        """An environment for programs on this display: base (by default this
        process's own) with DISPLAY and NO_AT_BRIDGE=1."""
        return dict(os.environ if base is None else base, DISPLAY=self.name, NO_AT_BRIDGE="1")

    def log(self):
        """What the server has written so far."""
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def end(self):
        end_process(self.proc)
        self._log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.end()


def run_on_private_display(argv, screen=DEFAULT_SCREEN, timeout=None, bus=True, env=None):
    """Runs argv on a fresh display and returns its exit code.

    With bus, argv runs under dbus-run-session, which ends its bus when argv
    ends. argv runs in a process group of its own, ended whole when it ends,
    when it runs over timeout seconds, or when this process is ended from
    outside (a test runner's own time-out): whatever it started goes too.
    """
    previous = signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        try:
            display = PrivateDisplay(screen)
        except DisplayError as failure:
            print(failure, file=sys.stderr)
            return 1
        with display:
            command = (["dbus-run-session", "--"] if bus else []) + list(argv)
            child = subprocess.Popen(command, env=display.env(env), start_new_session=True)
            try:
                return child.wait(timeout)
            except subprocess.TimeoutExpired:
                print("%s ran over %d s; ended" % (os.path.basename(argv[0]), timeout), file=sys.stderr)
                return 1
            finally:
                end_process_group(child)
    finally:
        signal.signal(signal.SIGTERM, previous)


INSIDE = "QUORVEL_ON_PRIVATE_DISPLAY"


def on_private_display():
    """True inside a run that rerun_on_private_display started."""
    return os.environ.get(INSIDE) == "1"


def rerun_on_private_display(screen=DEFAULT_SCREEN, timeout=None):
    """Runs this script again, with the same arguments, on a private display
    and session bus; returns its exit code. The script tells the inner run
    by on_private_display()."""
    return run_on_private_display([sys.executable] + sys.argv, screen, timeout, env=dict(os.environ, **{INSIDE: "1"}))


def main():
    parser = argparse.ArgumentParser(prog="python3 -m testsupport.display",
                                     description="Runs a command on a private X display.")
    parser.add_argument("--screen", default=os.environ.get("QUORVEL_TEST_SCREEN", DEFAULT_SCREEN),
                        help="WIDTHxHEIGHTxDEPTH (default $QUORVEL_TEST_SCREEN or %s)" % DEFAULT_SCREEN)
    parser.add_argument("--bus", action="store_true", help="run the command under dbus-run-session")
    parser.add_argument("--timeout", type=float, help="end the command after this many seconds")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command given")
    return run_on_private_display(command, args.screen, args.timeout, args.bus)


if __name__ == "__main__":
    sys.exit(main())
