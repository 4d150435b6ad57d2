#!/usr/bin/env python3
"""Turns what bench/run measured into the table of bench/RESULTS.md: results.py RESULTS RUNS RESULTS.md

Only the part between the "bench/run" markers is replaced; the rest of the file is kept as it stands.
"""
import datetime
import glob
import json
import os
import platform
import statistics
import sys

BEGIN = "<!-- bench/run: begin -->"
END = "<!-- bench/run: end -->"


def load(folder, name):
    """hyperfine's results of NAME.json, or of its rounds NAME.roundK.json taken together."""
    paths = [os.path.join(folder, name + ".json")]
    paths += sorted(glob.glob(os.path.join(glob.escape(folder), name + ".round*.json")))
    merged = {}
    for path in filter(os.path.exists, paths):
        for r in json.load(open(path))["results"]:
            merged.setdefault(r["command"], []).append(r)
    return {command: combine(rounds) for command, rounds in merged.items()} or None


def combine(rounds):
    """One result from several rounds of the same command: the median of all their times."""
    if len(rounds) == 1:
        return rounds[0]
    times = [t for r in rounds for t in r["times"]]
    mean = lambda key: sum(r[key] * len(r["times"]) for r in rounds) / len(times)
    return dict(rounds[0], times=times, median=statistics.median(times), mean=statistics.mean(times),
                user=mean("user"), system=mean("system"))


def pick(results, word):
    """The result whose command holds `word` (the first such)."""
    return next(r for command, r in results.items() if word in command)


def ms(seconds):
    return "%.0f ms" % (seconds * 1000) if seconds >= 0.1 else "%.1f ms" % (seconds * 1000)


def cpu(result):
    return result["user"] + result["system"]


def verdict(value, target):
    return "met" if value <= target else "**missed**"


def machine():
    model = "?"
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            model = line.split(":", 1)[1].strip()
            break
    return "%s, %d cores, %s %s" % (model, os.cpu_count(), platform.system(), platform.release())


def scan_rows(folder, n):
    r = load(folder, "scan-%d" % n)
    if not r:
        return None
    find = pick(r, "find ")
    scan = pick(r, "bench scan /")
    ui = next(v for c, v in r.items() if "scan-ui" in c and "/empty" not in c)
    empty = next(v for c, v in r.items() if "/empty" in c)
    click = ui["median"] - empty["median"]
    click_cpu = cpu(ui) - cpu(empty)
    return {"find": find, "scan": scan, "ui": ui, "empty": empty, "click": click, "click_cpu": click_cpu}


HEAD = ["| measure | ours | against | ratio | goal | |", "|---|---|---|---|---|---|"]


def scan_tables(folder):
    """The scan alone, and the Scan click until the list is painted, each against find."""
    small = scan_rows(folder, 100000)
    big = scan_rows(folder, 1000000)
    if not small:
        return []
    count = open(os.path.join(folder, "count-maps-100000")).read().strip()
    f = small["find"]
    ratio = small["scan"]["median"] / f["median"]
    scan = ["| 100,000 files (%s listed) | %s (CPU %s) | `find -iname` %s (CPU %s) | %.2f× (CPU %.2f×) "
            "| ≤ 0.5× | %s |" % (count, ms(small["scan"]["median"]), ms(cpu(small["scan"])), ms(f["median"]),
                                 ms(cpu(f)), ratio, cpu(small["scan"]) / cpu(f), verdict(ratio, 0.5))]
    ratio = small["click"] / f["median"]
    click = ["| 100,000 files | %s (CPU %s) | `find -iname` %s | %.2f× (CPU %.2f×) | ≤ 0.45× | %s |"
             % (ms(small["click"]), ms(small["click_cpu"]), ms(f["median"]), ratio,
                small["click_cpu"] / cpu(f), verdict(ratio, 0.45))]
    if big:
        for rows, key in ((scan, None), (click, "click")):
            a = big[key] if key else big["scan"]["median"]
            b = small[key] if key else small["scan"]["median"]
            rows.append("| 1,000,000 files | %s | 10 × %s | %.2f× | ≤ 1.1× | %s |"
                        % (ms(a), ms(b), a / (10 * b), verdict(a / (10 * b), 1.1)))
        f = big["find"]
        scan.append("| (for comparison) `find -iname`, 1,000,000 files | %s | 10 × %s | %.2f× | | |"
                    % (ms(f["median"]), ms(small["find"]["median"]), f["median"] / (10 * small["find"]["median"])))
    return [("Scan", scan), ("Scan click → list painted", click)]


def report_table(folder, runs):
    report = load(folder, "report")
    if not report:
        return []
    ours, xdo = pick(report, "zelvane"), pick(report, "xdotool")
    want = os.environ.get("REPORT", "")
    lines = open(os.path.join(folder, "report-lines"), encoding="utf-8", errors="replace").read().splitlines()
    # bench/run types one report of ours first, then hyperfine runs each tool once more than it times.
    each = runs + 1
    ours_exact = sum(line == want for line in lines[:each + 1])
    xdo_exact = sum(line == want for line in lines[each + 1:])
    ratio = ours["median"] / xdo["median"]
    ok = ratio <= 1.0 and ours_exact == each + 1 and len(lines) == 2 * each + 1
    return [("The report in a Wine window", [
        "| report of %d characters | %s | `xdotool type` (12 ms) %s | %.2f× | ≤ 1.0×, exact "
        "| %s (exact: ours %d of %d, xdotool %d of %d) |"
        % (len(want), ms(ours["median"]), ms(xdo["median"]), ratio, "met" if ok else "**missed**",
           ours_exact, each + 1, xdo_exact, each)])]


def start_table(folder):
    """until-mapped's milliseconds from the spawn to the map, one a line."""
    path = os.path.join(folder, "start-ours")
    if not os.path.exists(path):
        return []
    read = lambda name: [float(x) / 1000 for x in open(os.path.join(folder, name))]
    ours, bare = read("start-ours"), read("start-bare")
    ratio = statistics.median(ours) / statistics.median(bare)
    return [("Start", [
        "| spawn → main window mapped (%d runs) | %s | bare Qt window %s | %.2f× | ≤ 1.2× | %s |"
        % (len(ours), ms(statistics.median(ours)), ms(statistics.median(bare)), ratio, verdict(ratio, 1.2))])]


def memory_table(folder):
    rss = os.path.join(folder, "rss-scan-ui")
    if not os.path.exists(rss):
        return []
    ours = statistics.median(int(x) for x in open(rss)) / 1024
    bare = statistics.median(int(x) for x in open(os.path.join(folder, "rss-bare"))) / 1024
    return [("Memory", [
        "| peak, 100,000 files listed | %.1f MB | bare Qt window %.1f MB | bare + %.1f MB | ≤ bare + 10 MB | %s |"
        % (ours, bare, ours - bare, verdict(ours - bare, 10))])]


def section(folder, runs):
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    load_avg = open("/proc/loadavg").read().split()[:3]
    lines = [
        BEGIN,
        "Written by `bench/run` on %s, on %s; load average %s at the end. "
        "Medians of %d runs each (hyperfine), %d on the tree of 100,000 files, whose figures the 1,000,000 "
        "rows multiply by ten; the two trees' in four rounds that take turns; whole processes, but for the "
        "start, timed from the spawn to the map with the two programs taking turns; CPU is user + system time. \"Scan click → list painted\" is "
        "`zelvane-bench scan-ui DIR` less the same on an empty folder (the window's start)."
        % (now, machine(), " ".join(load_avg), runs, 3 * runs),
    ]
    areas = scan_tables(folder) + start_table(folder) + memory_table(folder) + report_table(folder, runs)
    for title, rows in areas:
        lines += ["", "#### %s" % title, ""] + HEAD + rows
    return "\n".join(lines + [END]) + "\n"


def main():
    folder, runs, target = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    text = open(target).read() if os.path.exists(target) else "# Benchmark results\n"
    new = section(folder, runs)
    if BEGIN in text and END in text:
        before, rest = text.split(BEGIN, 1)
        after = rest.split(END, 1)[1].lstrip("\n")
        text = before + new + ("\n" + after if after else "")
    else:
        text = text.rstrip("\n") + "\n\n" + new
    open(target, "w").write(text)


if __name__ == "__main__":
    main()
