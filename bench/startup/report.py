"""The benchmark's report: medians and spreads of the runs, each launcher
figure as a ratio to Chromium's, and the aims."""

import statistics

import marks

# (key, title, unit) of every figure a run may give, in the table's order.
COLUMNS = [
    ("mapped", "window", "s"),
    ("painted", "painted", "s"),
    ("list", "list done", "s"),
    ("game", "launch→game", "s"),
    ("rss_list", "RSS list", "MiB"),
    ("pss_list", "PSS list", "MiB"),
    ("rss_game", "RSS game", "MiB"),
    ("pss_game", "PSS game", "MiB"),
    ("tree_list", "tree list", "MiB"),
    ("tree_game", "tree game", "MiB"),
]
COUNTS = ["procs_list", "procs_game", "web_list", "web_game"]
# The launch, in milliseconds: to the start of the game page's navigation
# (the launcher's own part, for the launcher), from there to its load event.
LAUNCH_COLUMNS = [
    ("game_start", "to navigation", "ms"),
    ("game_load", "navigation→load", "ms"),
    ("game", "launch→load", "ms"),
]
# While the game runs: per cent of one core over the subject's process tree,
# and the X server's; the frames the page was given; CPU per frame (tree and
# X server together); with the game hidden by F9 (the launcher).
PLAY_COLUMNS = [
    ("cpu_play", "CPU %", "%"),
    ("x_play", "X server %", "%"),
    ("fps_play", "frames/s", ""),
    ("ms_frame", "CPU ms/frame", "ms"),
    ("cpu_hidden", "hidden CPU %", "%"),
    ("x_hidden", "hidden X %", "%"),
]
EXTRA = ["others_play"]
SECONDS = ("mapped", "painted", "list", "game")

# (key, title, the aim as the highest ratio to Chromium's figure)
AIMS = [
    ("mapped", "window mapped", 0.5),
    ("painted", "first painted frame", 0.5),
    ("list", "server list done", 1.0),
    ("game", "launch→game", 1.5),
    ("pss_game", "PSS with the game", 0.4),
    ("cpu_play", "CPU while the game runs", 1.0),
    ("x_play", "X server's CPU while the game runs", 1.0),
]
# Aims in absolute figures: (key, title, the highest value, unit, scale)
ABSOLUTE_AIMS = [
    ("game_start", "the launcher's own part of the launch", 10.0, "ms", 1000.0),
]


def derived(run):
    """Figures computed from a run's own."""
    if "game_start" in run:
        run["game_load"] = run["game"] - run["game_start"]
    if run.get("fps_play"):
        run["ms_frame"] = (run["cpu_play"] + run["x_play"]) / run["fps_play"] * 10.0
    return run


def medians(runs):
    runs = [derived(dict(r)) for r in runs]
    out = {"runs": len(runs), "left_count": sum(1 for r in runs if r.get("list_left"))}
    keys = [k for k, _, _ in COLUMNS + LAUNCH_COLUMNS + PLAY_COLUMNS] + COUNTS + EXTRA
    for key in keys:
        values = [r[key] for r in runs if key in r]
        if values:
            out[key] = statistics.median(values)
            out[key + "_range"] = (min(values), max(values))
    kinds = {}
    for r in runs:
        for k, v in r.get("cpu_kinds", {}).items():
            kinds.setdefault(k, []).append(v)
    out["cpu_kinds"] = {k: statistics.median(v + [0.0] * (len(runs) - len(v))) for k, v in kinds.items()}
    pss = {}
    for r in runs:
        for k, v in r.get("pss_kinds_game", {}).items():
            pss.setdefault(k, []).append(v)
    out["pss_kinds_game"] = {k: statistics.median(v) for k, v in pss.items()}
    for key in ("pss_mappings_game", "pss_own_mappings_game"):
        groups = {}
        for r in runs:
            for k, v in r.get(key, {}).items():
                groups.setdefault(k, []).append(v)
        out[key] = {k: statistics.median(v) for k, v in groups.items()}
    for key in ("start_steps", "launch_steps"):
        steps = [r[key] for r in runs if r.get(key)]
        if steps:
            out[key] = {k: statistics.median(s[k] for s in steps) for k in steps[0]}
            out[key + "_runs"] = len(steps)
    viewports = [r["viewport"] for r in runs if r.get("viewport")]
    if viewports:
        out["viewport"] = max(set(viewports), key=viewports.count)
    return out


def fmt(key, value):
    if key in SECONDS:
        return "%.3f" % value
    if key in ("cpu_play", "x_play", "cpu_hidden", "x_hidden", "ms_frame"):
        return "%.1f" % value
    return "%.0f" % value


def print_table(rows, reference):
    print("%-31s" % "" + "".join("%12s" % title for _, title, _ in COLUMNS) + "%8s" % "procs")
    for name, m in rows:
        line = "%-31s" % name + "".join("%12s" % (fmt(k, m[k]) if k in m else "-") for k, _, _ in COLUMNS)
        procs = "%d/%d" % (m["procs_list"], m["procs_game"]) if "procs_list" in m else "%d" % m.get("procs_game", 0)
        line += "%8s" % procs
        print(line)
        if reference is not None and m is not reference:
            print("%-31s" % "  ratio to Chromium" + "".join(
                "%12s" % ("%.2f" % (m[k] / reference[k]) if k in m and reference.get(k) else "-")
                for k, _, _ in COLUMNS))


def print_block(title, columns, rows, reference, launch=False):
    """A table of the figures in columns, each launcher row followed by its
    ratio to Chromium's, then the spread over the runs."""
    width = 16
    print("\n" + title)
    print("%-31s" % "" + "".join("%*s" % (width, t) for _, t, _ in columns))

    def cell(m, k):
        if k not in m:
            return "-"
        if launch or k == "game":
            return "%.1f" % (m[k] * 1000.0)
        return fmt(k, m[k])
    for name, m in rows:
        print("%-31s" % name + "".join("%*s" % (width, cell(m, k)) for k, _, _ in columns))
        if reference is not None and m is not reference:
            print("%-31s" % "  ratio to Chromium" + "".join(
                "%*s" % (width, "%.2f" % (m[k] / reference[k]) if k in m and reference.get(k) else "-")
                for k, _, _ in columns))
    print("%-31s" % "  min–max")
    for name, m in rows:
        def spread(k):
            if k + "_range" not in m:
                return "-"
            lo, hi = m[k + "_range"]
            if launch or k == "game":
                return "%.1f–%.1f" % (lo * 1000.0, hi * 1000.0)
            return "%s–%s" % (fmt(k, lo), fmt(k, hi))
        print("%-31s" % ("  " + name) + "".join("%*s" % (width, spread(k)) for k, _, _ in columns))


def print_launch(rows, reference):
    print_block("The launch, ms: from the launch to the start of the game page's navigation (for the launcher: "
                "its own part), from there to the page's load event, and the whole", LAUNCH_COLUMNS, rows,
                reference, launch=True)


def print_play(rows, reference, seconds, warmup):
    if not any("cpu_play" in m for _, m in rows):
        return
    print_block("While the game runs (%.0f s measured after %.0f s, per cent of one core; the subject's whole process "
                "tree, and the X server beside it; hidden: the launcher's game hidden by F9)" % (seconds, warmup),
                PLAY_COLUMNS, rows, reference)
    for name, m in rows:
        if "cpu_play" not in m:
            continue
        kinds = sorted(m.get("cpu_kinds", {}).items(), key=lambda kv: -kv[1])
        print("  %s, viewport %s: %s; the rest of the machine kept %.1f cores busy meanwhile" % (
            name, m.get("viewport", "?"), ", ".join("%s %.1f" % (k, v) for k, v in kinds if v >= 0.05),
            m.get("others_play", 0.0)))


def print_spread(rows):
    print("\nmin–max over the runs:")
    for name, m in rows:
        print("%-31s" % name + "".join(
            "%12s" % ("%s–%s" % (fmt(k, m[k + "_range"][0]), fmt(k, m[k + "_range"][1])) if k in m else "-")
            for k, _, _ in COLUMNS))


def print_processes(rows):
    for name, m in rows:
        kinds = sorted(m.get("pss_kinds_game", {}).items(), key=lambda kv: -kv[1])
        if kinds:
            print("%s: PSS with the game by process, MiB: %s" % (name, ", ".join(
                "%s %.0f" % (k, v) for k, v in kinds if v >= 0.5)))
    for key, whose in (("pss_mappings_game", "the tree's"), ("pss_own_mappings_game", "its own process's")):
        for name, m in rows:
            groups = sorted(m.get(key, {}).items(), key=lambda kv: -kv[1])
            if groups:
                print("%s: %s PSS with the game by what it holds, MiB: %s" % (name, whose, ", ".join(
                    "%s %.1f" % (k, v) for k, v in groups if v >= 0.05)))
    for name, m in rows:
        if name.startswith("launcher") and "web_list" in m:
            print("%s: web processes with the list %d, with the game %d; server list page left (pagehide) "
                  "by then in %d of %d runs" % (name, m["web_list"], m["web_game"], m["left_count"], m["runs"]))


def aim_line(m, reference, key, title, limit):
    if key not in m or not reference.get(key):
        return "%s: not measured" % title
    # Judged as printed: the medians' own precision is coarser than the
    # third decimal of their ratio.
    ratio = round(m[key] / reference[key], 2)
    return "%s %.2f × Chromium's (%s against %s; aim ≤ %.2f: %s)" % (
        title, ratio, fmt(key, m[key]), fmt(key, reference[key]), limit, "met" if ratio <= limit else "not met")


def print_own_memory_over_bare(launcher, bare):
    """What the launcher's own process holds beyond the bare view's, with the
    game open, by kind of memory: the part of the PSS that is the launcher's
    and not the engine's."""
    mine, floor = launcher.get("pss_own_mappings_game"), bare.get("pss_own_mappings_game")
    if not mine or not floor:
        return
    more = {k: mine.get(k, 0.0) - floor.get(k, 0.0) for k in set(mine) | set(floor)}
    print("    the launcher's own process %+.1f MiB against the bare view's: %s" % (sum(more.values()), ", ".join(
        "%s %+.1f" % (k, v) for k, v in sorted(more.items(), key=lambda kv: -abs(kv[1])) if abs(v) >= 0.05)))


def print_aims(launcher, reference, bare=None):
    print("\naims:")
    for key, title, limit in AIMS:
        print("  " + aim_line(launcher, reference, key, title, limit))
    if bare is not None:
        for key, title in (("list", "server list done"), ("cpu_play", "CPU while the game runs"),
                           ("x_play", "X server's CPU while it runs"), ("pss_game", "PSS with the game")):
            if key in launcher and bare.get(key):
                print("  %s: the launcher %.2f × the bare WebKit view's (the engine's floor: %.2f × Chromium's)" % (
                    title, launcher[key] / bare[key], bare[key] / reference[key] if reference.get(key) else 0.0))
        print_own_memory_over_bare(launcher, bare)
    for key, title, limit, unit, scale in ABSOLUTE_AIMS:
        if key in launcher:
            value = launcher[key] * scale
            print("  %s %.1f %s (aim ≤ %.0f %s: %s)" % (title, value, unit, limit, unit,
                                                      "met" if value <= limit else "not met"))
        else:
            print("  %s: not measured" % title)
    if launcher.get("launch_steps"):
        sums = dict(owner_sums(launcher["launch_steps"], marks.LAUNCH_STEPS, marks.LAUNCH_END))
        own = sums.pop("launcher", 0.0) * 1000.0
        print("    of it the launcher's own code %.1f ms (aim ≤ 10 ms: %s); inside the engine's and the toolkit's "
              "calls and between them: %s (by the timing marks)" % (
                  own, "met" if own <= 10.0 else "not met",
                  ", ".join("%s %.1f" % (k, v * 1000.0) for k, v in sorted(sums.items(), key=lambda kv: -kv[1]))))
    if launcher.get("start_steps"):
        sums = dict(owner_sums(launcher["start_steps"], marks.START_STEPS, marks.START_END))
        print("  server list done, by whose time it is (the timing marks): " + ", ".join(
            "%s %.0f ms" % (k, v * 1000.0) for k, v in sorted(sums.items(), key=lambda kv: -kv[1])))


def print_steps(rows):
    """The launcher's start-up to the server list and its launch, step by step
    from its timing marks, with whose time each step is."""
    for key, steps, end, title in (
            ("start_steps", marks.START_STEPS, marks.START_END, "The start-up to the server list's load event"),
            ("launch_steps", marks.LAUNCH_STEPS, marks.LAUNCH_END,
             "The launch to the start of the game page's navigation (the launcher's part)")):
        for name, m in rows:
            if not name.startswith("launcher"):
                continue
            if key not in m:
                print("\n%s, %s: no timing marks (build with -DQUORVEL_TIMING_MARKS=ON)" % (title, name))
                continue
            split = m[key]
            print("\n%s, %s, ms, median of %d runs:" % (title, name, m[key + "_runs"]))
            for mark, what, owner in steps + [("end",) + end[1:]]:
                print("  %8.1f  %-16s %s" % (split[mark] * 1000.0, owner, what))
            print("  by whose time it is: " + ", ".join(
                "%s %.1f" % (owner, ms * 1000.0) for owner, ms in owner_sums(split, steps, end)))


def owner_sums(split, steps, end):
    """[(whose time, seconds)] of a split, the largest first. The steps'
    medians are taken one by one, so their sum is not the whole's median."""
    owners = {}
    for mark, _, owner in steps + [("end",) + end[1:]]:
        owners[owner] = owners.get(owner, 0.0) + split[mark]
    return sorted(owners.items(), key=lambda kv: -kv[1])
