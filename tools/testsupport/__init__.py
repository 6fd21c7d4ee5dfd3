"""What the project's test scripts and benchmarks share: bounded waits, the
processes they start and end, a private X display with a session bus, the
X windows on it, the demo site on its fixed ports, pages of a test's own
and the ports a Wine prefix listens on.

Every caller puts the repository's tools/ folder on its path, found from its
own place, and imports the modules of this package by name:

    sys.path.insert(0, os.path.join(REPO, "tools"))
    from testsupport import display, processes, waiting

The rules they all keep:
- every wait is bounded and says what it waited for (waiting);
- whatever a caller starts it ends by process id, never by name, and a
  group or tree it started goes whole (processes);
- each run has an X server of its own whose number the server chooses
  (-displayfd), which never resets (-noreset) and listens on no TCP port;
  programs on it run under dbus-run-session with NO_AT_BRIDGE=1 (display).
"""
