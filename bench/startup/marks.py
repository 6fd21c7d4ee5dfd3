"""The launcher's timing marks: a launcher built with QUORVEL_TIMING_MARKS=ON
writes "quorvel-mark NAME SECONDS" lines on its standard error, on the
monotonic clock the benchmark reads too (common/timing_marks.h). From them
the start-up to the server list and the launch are split into steps, each
named with whose time it is: the launcher's own code, the main loop between
two of its steps, or a call into GTK or WebKit."""

# (the mark that ends the step, the step, whose time it is). Each step runs
# from the mark before it (the process start, the launch) to its own.
START_STEPS = [
    ("main", "process start to main (loading the program)", "system"),
    ("toolkit-ready", "GTK opens the display", "GTK"),
    ("first-frame-shown", "the windows made, the first frame drawn", "launcher+GTK"),
    ("engine-opening", "to the engine module's opening", "launcher"),
    ("engine-opened", "the engine module opened (thread), then told on the UI thread", "WebKit"),
    ("engine-load-blank", "the views made, to the entry view's blank page", "launcher+WebKit"),
    ("engine-load", "the blank page done, to the server list's load call", "WebKit"),
    ("engine-load-returned", "the server list's load call", "WebKit"),
]
START_END = ("list", "to the server list's load event", "WebKit")

LAUNCH_STEPS = [
    ("command-received", "\"jumpto\" to the entry command server's thread", "launcher"),
    ("command-on-ui-thread", "to the UI thread", "main loop"),
    ("engine-load", "the entry view's navigation policy", "launcher"),
    ("engine-load-returned", "WebKit's load call (entry view)", "WebKit"),
    ("handover", "the entry view loads the game address to its commit, which hands over", "WebKit"),
    ("entry-server-stopped", "entry command server stopped", "launcher"),
    ("entry-view-blanked", "entry view stopped and blanked", "WebKit"),
    ("entry-window-hidden", "entry window hidden", "GTK"),
    ("game-window-shown", "game window shown", "GTK"),
    ("game-navigate", "to the game view's navigation", "launcher"),
    ("engine-load", "the game view's navigation policy", "launcher"),
    ("engine-load-returned", "WebKit's load call (game view)", "WebKit"),
    ("handover-done", "the rest of the hand-over", "launcher"),
]
LAUNCH_END = ("game_start", "to the start of the game page's navigation", "WebKit")


def read(path):
    """[(name, seconds)] in the order written; [] without marks."""
    marks = []
    try:
        with open(path, errors="replace") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3 and parts[0] == "quorvel-mark":
                    try:
                        marks.append((parts[1], float(parts[2])))
                    except ValueError:
                        pass
    except OSError:
        pass
    return marks


def split(marks, steps, since, end_at=None):
    """The steps' lengths in seconds ({mark: seconds}), each mark taken at its
    first occurrence after the one before; the last step ends at end_at (a
    time on the same clock). {} when a mark is missing."""
    out = {}
    previous = since
    rest = [(n, t) for n, t in marks if t >= since]
    for name, _, _ in steps:
        found = next((t for n, t in rest if n == name and t >= previous), None)
        if found is None:
            return {}
        out[name] = found - previous
        previous = found
    if end_at is not None:
        out["end"] = end_at - previous
    return out
