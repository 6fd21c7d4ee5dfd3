"""The benchmark's report: medians and spreads of the runs, each launcher
figure as a ratio to Chromium's, and the aims."""

import statistics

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
SECONDS = ("mapped", "painted", "list", "game")

# (key, title, the aim as the highest ratio to Chromium's figure)
AIMS = [
    ("mapped", "window mapped", 0.5),
    ("painted", "first painted frame", 0.5),
    ("list", "server list done", 1.47),
    ("game", "launch→game", 1.5),
    ("pss_game", "PSS with the game", 0.4),
]


def medians(runs):
    out = {"runs": len(runs), "left_count": sum(1 for r in runs if r.get("list_left"))}
    for key in [k for k, _, _ in COLUMNS] + COUNTS:
        values = [r[key] for r in runs if key in r]
        if values:
            out[key] = statistics.median(values)
            out[key + "_range"] = (min(values), max(values))
    return out


def fmt(key, value):
    return "%.3f" % value if key in SECONDS else "%.0f" % value


def print_table(rows, reference):
    print("%-26s" % "" + "".join("%12s" % title for _, title, _ in COLUMNS) + "%8s" % "procs")
    for name, m in rows:
        line = "%-26s" % name + "".join("%12s" % (fmt(k, m[k]) if k in m else "-") for k, _, _ in COLUMNS)
        line += "%8s" % ("%d/%d" % (m["procs_list"], m["procs_game"]) if "procs_game" in m else "-")
        print(line)
        if reference is not None and m is not reference:
            print("%-26s" % "  ratio to Chromium" + "".join(
                "%12s" % ("%.2f" % (m[k] / reference[k]) if k in m and reference.get(k) else "-")
                for k, _, _ in COLUMNS))


def print_spread(rows):
    print("\nmin–max over the runs:")
    for name, m in rows:
        print("%-26s" % name + "".join(
            "%12s" % ("%s–%s" % (fmt(k, m[k + "_range"][0]), fmt(k, m[k + "_range"][1])) if k in m else "-")
            for k, _, _ in COLUMNS))


def print_processes(rows):
    for name, m in rows:
        if name.startswith("launcher"):
            print("%s: web processes with the list %d, with the game %d; server list page left (pagehide) "
                  "by then in %d of %d runs" % (name, m["web_list"], m["web_game"], m["left_count"], m["runs"]))


def aim_line(m, reference, key, title, limit):
    if key not in m or not reference.get(key):
        return "%s: not measured" % title
    ratio = m[key] / reference[key]
    return "%s %.2f × Chromium's (aim ≤ %.2f: %s)" % (title, ratio, limit, "met" if ratio <= limit else "not met")


def print_aims(launcher, reference):
    print("\naims:")
    for key, title, limit in AIMS:
        print("  " + aim_line(launcher, reference, key, title, limit))
