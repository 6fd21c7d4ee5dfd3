"""Tests of the shared test support: its waits end, what a caller starts is
ended whole, and the ports and the display it reports are the ones really
in use.

    python3 -B -m unittest discover -s tools/testsupport -t tools
"""

import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from testsupport import display, processes, waiting

# A child that ignores SIGTERM, so that only the escalation to SIGKILL ends it.
STUBBORN = ("import signal, time; signal.signal(signal.SIGTERM, signal.SIG_IGN); print('ready', flush=True); "
            "time.sleep(60)")


def python(code, **popen):
    return subprocess.Popen([sys.executable, "-c", code], stdout=subprocess.PIPE, **popen)


def gone(pid):
    return processes.state(pid) in (None, "Z")


class WaitTest(unittest.TestCase):
    def test_a_wait_returns_the_value_or_fails_naming_what_it_waited_for(self):
        calls = []
        self.assertEqual(waiting.wait_for("the third call", lambda: calls.append(1) or len(calls) >= 3 and calls,
                                          timeout=5, interval=0.01), [1, 1, 1])
        with self.assertRaises(waiting.Timeout) as caught:
            waiting.wait_for("the moon", lambda: None, timeout=0.1)
        self.assertIn("the moon", str(caught.exception))
        # A failure to a test, and a time-out to the benchmark's handlers.
        self.assertIsInstance(caught.exception, AssertionError)
        self.assertIsInstance(caught.exception, TimeoutError)

    def test_read_line_takes_one_line_and_leaves_the_rest_in_the_pipe(self):
        read_end, write_end = os.pipe()
        self.addCleanup(os.close, read_end)
        with os.fdopen(write_end, "wb") as writer:
            writer.write(b"12\nrest")
        self.assertEqual(waiting.read_line(read_end, 1, "the pipe"), "12")
        self.assertEqual(os.read(read_end, 16), b"rest")

    def test_read_line_ends_when_no_line_comes(self):
        for what, written, close in (("a silent writer", b"", False), ("a writer gone mid-line", b"1", True)):
            with self.subTest(what):
                read_end, write_end = os.pipe()
                os.write(write_end, written)
                if close:
                    os.close(write_end)
                start = time.monotonic()
                with self.assertRaises(waiting.Timeout):
                    waiting.read_line(read_end, 0.3, what)
                self.assertLess(time.monotonic() - start, 5)
                os.close(read_end)
                if not close:
                    os.close(write_end)


class EndTest(unittest.TestCase):
    def test_end_process_gives_the_exit_code_and_kills_one_that_ignores_sigterm(self):
        for code, expected in (("import time; print('ready', flush=True); time.sleep(60)", -signal.SIGTERM),
                               (STUBBORN, -signal.SIGKILL)):
            with self.subTest(expected=expected):
                proc = python(code)
                self.addCleanup(proc.stdout.close)
                waiting.read_line(proc.stdout, 10, "the child")
                self.assertEqual(processes.end_process(proc, grace=0.5), expected)

    def test_a_group_or_a_tree_is_ended_with_a_grandchild_that_ignores_sigterm(self):
        # The child starts the stubborn grandchild and names it.
        parent = ("import subprocess, sys, time; g = subprocess.Popen([sys.executable, '-c', %r]); "
                  "print(g.pid, flush=True); time.sleep(60)" % STUBBORN)
        for end, popen in ((processes.end_process_group, dict(start_new_session=True)), (processes.end_tree, {})):
            with self.subTest(end.__name__):
                proc = python(parent, **popen)
                self.addCleanup(proc.stdout.close)
                grandchild = int(waiting.read_line(proc.stdout, 10, "the child"))
                waiting.read_line(proc.stdout, 10, "the grandchild")  # its "ready" shares the pipe
                self.addCleanup(lambda: gone(grandchild) or os.kill(grandchild, signal.SIGKILL))
                end(proc, grace=0.5)
                self.assertIsNotNone(proc.poll())
                waiting.wait_for("the grandchild to go", lambda: gone(grandchild), timeout=5)


class PortsTest(unittest.TestCase):
    def test_the_ports_a_process_listens_on_and_the_processes_of_an_environment(self):
        # A listener of this process's own, and the child's connected socket
        # to it, are not the child's listening ports.
        own = socket.socket()
        self.addCleanup(own.close)
        own.bind(("127.0.0.1", 0))
        own.listen()
        code = ("import socket, sys, time; s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(); "
                "c = socket.create_connection(('127.0.0.1', %d)); print(s.getsockname()[1], flush=True); "
                "time.sleep(60)" % own.getsockname()[1])
        mark = "testsupport-%d-%d" % (os.getpid(), time.monotonic_ns())
        proc = python(code, env=dict(os.environ, QUORVEL_TEST_MARK=mark))
        self.addCleanup(proc.stdout.close)
        self.addCleanup(processes.end_process, proc)
        port = int(waiting.read_line(proc.stdout, 10, "the child"))
        self.assertEqual(processes.listening_ports(proc.pid), {port})
        self.assertEqual(processes.listening_ports(proc.pid, os.getpid()), {port, own.getsockname()[1]})
        self.assertEqual(processes.processes_with_env("QUORVEL_TEST_MARK", mark), [proc.pid])


@unittest.skipUnless(shutil.which("Xvfb"), "needs Xvfb (Debian package xvfb)")
class DisplayTest(unittest.TestCase):
    def test_a_private_display_serves_its_clients_and_goes_with_its_end(self):
        with display.PrivateDisplay("640x480x24") as screen:
            self.assertRegex(screen.name, r"^:\d+$")
            self.assertIn("Width: 640", processes.run(["xwininfo", "-root"], env=screen.env()))
            self.assertEqual(screen.env()["NO_AT_BRIDGE"], "1")
        self.assertIsNotNone(screen.proc.poll())

    def test_a_server_that_does_not_start_is_reported_with_its_own_words(self):
        with self.assertRaises(display.DisplayError) as caught:
            display.PrivateDisplay("not-a-screen")
        self.assertIn("Invalid screen configuration", str(caught.exception))

    def test_a_command_on_a_display_gives_its_code_and_leaves_nothing_behind(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        pid_file = os.path.join(folder, "pid")
        # On the display and the bus it was given, with a process left in the background.
        script = ('sleep 60 & echo $! > "%s"; [ "$NO_AT_BRIDGE" = 1 ] && xwininfo -root >/dev/null && '
                  'dbus-send --session --dest=org.freedesktop.DBus / org.freedesktop.DBus.Peer.Ping && ' % pid_file)
        for what, tail, timeout, expected in (("its exit code", "exit 3", None, 3),
                                              ("ended at its time-out", "sleep 60", 1, 1)):
            with self.subTest(what):
                start = time.monotonic()
                self.assertEqual(display.run_on_private_display(["sh", "-c", script + tail], "640x480x24",
                                                                timeout=timeout, bus=True), expected)
                self.assertLess(time.monotonic() - start, 20)
                with open(pid_file) as f:
                    left = int(f.read())
                waiting.wait_for("the background process to go", lambda: gone(left), timeout=5)

    def test_a_runner_ended_from_outside_ends_the_display_and_the_command(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        pid_file = os.path.join(folder, "pid")
        tools = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        runner = subprocess.Popen([sys.executable, "-m", "testsupport.display", "--screen", "640x480x24", "--",
                                   "sh", "-c", 'sleep 60 & echo $! > "%s"; wait' % pid_file],
                                  env=dict(os.environ, PYTHONPATH=tools))
        self.addCleanup(processes.end_tree, runner)
        waiting.wait_for("the command to start", lambda: os.path.exists(pid_file) and os.path.getsize(pid_file))
        started = processes.tree(runner.pid)[1:]  # Xvfb, the shell and its sleep
        self.addCleanup(lambda: [os.kill(p, signal.SIGKILL) for p in started if not gone(p)])
        runner.terminate()
        self.assertEqual(runner.wait(10), 1)
        waiting.wait_for("everything it started to go", lambda: all(gone(p) for p in started), timeout=5)


if __name__ == "__main__":
    unittest.main()
