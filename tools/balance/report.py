#!/usr/bin/python3
"""Draws the balance report of every run found in a deepveins-balance output folder.

    report.py OUT

Reads OUT/<run>/timeline.csv, ascensions.csv and run.json; writes OUT/gold.png, OUT/levels.png,
OUT/ascensions.png and OUT/report.md.
"""
import csv
import json
import os
import sys

try:
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt  # noqa: E402
except ImportError:
    # The one failure whose remedy is installing the library; deepveins-balance knows it by status 3.
    sys.stderr.write("report.py: the plotting library matplotlib is missing\n")
    sys.exit(3)

ORDER = ["cheapest", "payback", "idle"]
COLOURS = {"cheapest": "tab:blue", "payback": "tab:orange", "idle": "tab:green"}
GOLD_LEVELS = [("TapLevel", "touch"), ("SpeedLevelMinerWalk", "walking speed"),
               ("LevelMinerGoldGain", "gold gain"), ("SpeedLevelMinerMining", "mining speed")]
RED_LEVELS = [("LevelTouchProduction", "touch production"), ("LevelMinerProduction", "miner production"),
              ("LevelMaximumMiners", "maximum miners")]


def write_inside(out, name, write):
    """Writes OUT/name through a new file of our own, renamed over the name, so that a symlink
    or hard link put there is replaced and never written through."""
    temp = os.path.join(out, f".{name}.tmp-{os.getpid()}")
    fd = os.open(temp, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o644)
    try:
        with os.fdopen(fd, "wb") as f:
            write(f)
        os.replace(temp, os.path.join(out, name))
    except BaseException:
        os.unlink(temp)
        raise


def read_csv(path):
    with open(path, newline="") as f:
        return [{k: float(v) for k, v in row.items()} for row in csv.DictReader(f)]


def column(rows, name):
    return [r[name] for r in rows]


def load_runs(out):
    runs = []
    for name in sorted(os.listdir(out)):
        folder = os.path.join(out, name)
        timeline = os.path.join(folder, "timeline.csv")
        if not os.path.isfile(timeline):
            continue
        info = {}
        if os.path.isfile(os.path.join(folder, "run.json")):
            with open(os.path.join(folder, "run.json")) as f:
                info = json.load(f)
        ascensions = os.path.join(folder, "ascensions.csv")
        runs.append({"name": name, "rows": read_csv(timeline),
                     "ascensions": read_csv(ascensions) if os.path.isfile(ascensions) else [], "info": info})
    key = lambda r: (ORDER.index(r["name"].split("-")[0]) if r["name"].split("-")[0] in ORDER else 99, r["name"])
    return sorted(runs, key=key)


def colour(run):
    return COLOURS.get(run["name"].split("-")[0], "tab:gray")


def hours(rows):
    return [t / 3600 for t in column(rows, "time")]


def mark_ascensions(ax, run):
    for a in run["ascensions"]:
        ax.axvline(a["time"] / 3600, color="tab:red", linewidth=0.5, alpha=0.5)


def positive(values):
    return [v if v > 0 else float("nan") for v in values]


def plot_gold(runs, path):
    fig, axes = plt.subplots(len(runs), 1, figsize=(11, 3.4 * len(runs)), sharex=True, squeeze=False)
    for ax, run in zip(axes[:, 0], runs):
        t = hours(run["rows"])
        ax.plot(t, positive(column(run["rows"], "objective")), color="black", linewidth=1.2, label="objective")
        ax.plot(t, positive(column(run["rows"], "run_total")), color=colour(run), linewidth=1.0, label="run total")
        ax.plot(t, positive(column(run["rows"], "gold")), color=colour(run), linewidth=0.6, alpha=0.5, label="gold held")
        mark_ascensions(ax, run)
        ax.set_yscale("log")
        ax.set_ylabel("gold gems")
        ax.set_title(f"{run['name']}: {len(run['ascensions'])} ascensions (red lines)", fontsize=10)
        if max(column(run["rows"], "run_total") or [0]) <= 0:
            ax.text(0.5, 0.5, "no gold earned", transform=ax.transAxes, ha="center", va="center", fontsize=12)
        ax.grid(True, which="major", alpha=0.3)
        ax.legend(loc="lower right", fontsize=8)
    axes[-1, 0].set_xlabel("simulated hours")
    fig.suptitle("Gold and objective over time (log scale)")
    fig.tight_layout()
    write_inside(os.path.dirname(path), os.path.basename(path), lambda f: fig.savefig(f, dpi=90, format="png"))
    plt.close(fig)


def plot_levels(runs, path):
    fig, axes = plt.subplots(len(runs), 2, figsize=(13, 3.4 * len(runs)), sharex=True, squeeze=False)
    for (left, right), run in zip(axes, runs):
        t = hours(run["rows"])
        left.plot(t, column(run["rows"], "miners"), color="black", linewidth=1.2, label="miners")
        for field, label in GOLD_LEVELS:
            left.plot(t, column(run["rows"], field), linewidth=0.9, label=label)
        left.set_yscale("symlog", linthresh=10)
        left.set_ylim(bottom=0)
        left.set_ylabel("level / miners")
        left.set_title(f"{run['name']}: miners and gold-upgrade levels", fontsize=10)
        left.legend(loc="upper left", fontsize=7)
        left.grid(True, alpha=0.3)
        for field, label in RED_LEVELS:
            right.plot(t, column(run["rows"], field), linewidth=1.0, label=label)
        right.plot(t, column(run["rows"], "red_gems"), color="tab:red", linewidth=0.6, alpha=0.6, label="red gems held")
        right.set_title(f"{run['name']}: red-gem upgrade levels", fontsize=10)
        right.legend(loc="upper left", fontsize=7)
        right.grid(True, alpha=0.3)
    axes[-1, 0].set_xlabel("simulated hours")
    axes[-1, 1].set_xlabel("simulated hours")
    fig.tight_layout()
    write_inside(os.path.dirname(path), os.path.basename(path), lambda f: fig.savefig(f, dpi=90, format="png"))
    plt.close(fig)


def plot_ascensions(runs, path):
    fig, ax = plt.subplots(figsize=(12, 4.5))
    with_any = [r for r in runs if r["ascensions"]]
    count = max([len(r["ascensions"]) for r in with_any] or [0])
    width = 0.8 / max(1, len(with_any))
    for i, run in enumerate(with_any):
        xs = [a["ascension"] + (i - (len(with_any) - 1) / 2) * width for a in run["ascensions"]]
        ax.bar(xs, [a["run_seconds"] / 60 for a in run["ascensions"]], width=width, color=colour(run), label=run["name"])
    for run in runs:
        if not run["ascensions"]:
            ax.plot([], [], " ", label=f"{run['name']}: no ascension")
    ax.set_xlabel("ascension")
    ax.set_ylabel("minutes since the previous ascension")
    ax.set_yscale("log")
    ax.set_xlim(0.3, count + 0.7)
    ax.set_title("Time per ascension, side by side")
    ax.grid(True, axis="y", which="both", alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    write_inside(os.path.dirname(path), os.path.basename(path), lambda f: fig.savefig(f, dpi=90, format="png"))
    plt.close(fig)


def clock(seconds):
    s = int(round(seconds))
    return f"{s // 3600}:{s % 3600 // 60:02d}:{s % 60:02d}"


def write_report(runs, out):
    lines = ["# Balance report", "",
             "Runs of the real game (headless, 60 frames a second, saves in memory), one per strategy.", ""]
    lines += ["| run | simulated | wall time | × real time | ascensions | final red gems | final miners |",
              "|---|---|---|---|---|---|---|"]
    for run in runs:
        info, last = run["info"], run["rows"][-1] if run["rows"] else {}
        sim, wall = info.get("simulated_seconds", 0), info.get("wall_seconds", 0)
        lines.append(f"| {run['name']} | {sim / 3600:.2f} h | {wall:.1f} s | {sim / wall if wall else 0:.0f} | "
                     f"{len(run['ascensions'])} | {last.get('red_gems', 0):.0f} | {last.get('miners', 0):.0f} |")
    lines += ["", "## The first ten ascensions", "",
              "Time of each ascension since the start (h:mm:ss), and in brackets the length of its run.", ""]
    lines.append("| ascension | " + " | ".join(r["name"] for r in runs) + " |")
    lines.append("|---" * (len(runs) + 1) + "|")
    for n in range(10):
        cells = []
        for run in runs:
            a = run["ascensions"][n] if n < len(run["ascensions"]) else None
            cells.append(f"{clock(a['time'])} ({clock(a['run_seconds'])})" if a else "—")
        lines.append(f"| {n + 1} | " + " | ".join(cells) + " |")
    lines += ["", "## Gold and objective", "", "![gold and objective](gold.png)", "",
              "## Miners and levels", "", "![miners and levels](levels.png)", "",
              "## Time per ascension", "", "![time per ascension](ascensions.png)", ""]
    write_inside(out, "report.md", lambda f: f.write("\n".join(lines).encode()))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: report.py OUT")
    out = sys.argv[1]
    runs = load_runs(out)
    if not runs:
        sys.exit(f"report.py: no runs in {out}")
    plot_gold(runs, os.path.join(out, "gold.png"))
    plot_levels(runs, os.path.join(out, "levels.png"))
    plot_ascensions(runs, os.path.join(out, "ascensions.png"))
    write_report(runs, out)
    print(f"report: {os.path.join(out, 'report.md')} and its plots, {len(runs)} runs")


if __name__ == "__main__":
    main()
