#!/usr/bin/env python3
"""The smallest control and the smallest drawn text of every screen, in the six languages,
measured from the headless runner's snapshots (`rect`, `drawnFontSize`).

  tools/layout/measure.py [--game build/ci/deepveins] [--screen WxH] [--json OUT]

Controls: every control a press at its centre reaches; texts: every active text with
something to draw, the rising gain labels left out. Prints one line per screen and the
smallest of all, in game pixels."""
import argparse, json, os, subprocess, sys, tempfile

SCREENS = [
    ("main", "", ""),
    ("settings", "press ButtonSettings\nframes 1", "key Escape\nframes 1"),
    ("redgems", "press ButtonRedGems\nframes 1", "key Escape\nframes 1"),
    ("statistics", "press ButtonStatistics\nframes 1", "key Escape\nframes 1"),
    ("ascend", "set GoldGemsTotal 1e300\nframes 1\npress ButtonAscend\nframes 1", "key Escape\nframes 1\nset GoldGemsTotal 0\nframes 1"),
    ("import", "press ButtonSettings\npress ButtonExport\npress ButtonImport\nframes 1", "key Escape\nkey Escape\nframes 1"),
    ("leaderboards", "press ButtonLeaderboard\nframes 1", "key Escape\nframes 1"),
    ("achievements", "press ButtonAchievements\nframes 1", "key Escape\nframes 1"),
]


def run(game, script, screen):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "run.script")
        with open(path, "w") as f:
            f.write(script.replace("@", d + "/"))
        cmd = [game, "--headless", "--data-dir", os.path.join(d, "data"), "--script", path]
        if screen:
            cmd += ["--screen", screen]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        out = {}
        for name in os.listdir(d):
            if name.endswith(".json"):
                with open(os.path.join(d, name)) as f:
                    out[name[:-5]] = json.load(f)
        return out


def drawn(snap):
    return {n: w["drawnFontSize"] for n, w in snap["widgets"].items() if w.get("active") and w.get("drawnFontSize") is not None}


def smallest(snap, behind):
    """behind: the texts of the main screen, left out of a panel's figures."""
    controls = [(min(c["rect"][2], c["rect"][3]), n) for n, c in snap["controls"].items() if c.get("reachable")]
    texts = [(size, n) for n, size in drawn(snap).items() if n not in behind]
    return min(controls) if controls else None, min(texts) if texts else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default="build/ci/deepveins")
    ap.add_argument("--screen", default="")
    ap.add_argument("--json")
    a = ap.parse_args()
    script = "frames 2\n"
    for lang in range(6):
        for name, show, hide in SCREENS:
            script += f"{show}\ndump @{lang}-{name}.json\n{hide}\n"
        script += "press ButtonSettings\npress LanguageButton\nkey Escape\nframes 1\n"
    snaps = run(a.game, script, a.screen)
    result = {}
    for name, _, _ in SCREENS:
        ctl, txt = None, None
        for lang in range(6):
            behind = set() if name == "main" else set(drawn(snaps[f"{lang}-main"]))
            c, t = smallest(snaps[f"{lang}-{name}"], behind)
            if c and (ctl is None or c[0] < ctl[0]): ctl = (c[0], c[1], lang)
            if t and (txt is None or t[0] < txt[0]): txt = (t[0], t[1], lang)
        result[name] = {"control": ctl, "text": txt}
        print(f"{name:13s} control {ctl[0]:6.1f} {ctl[1]:34s} " + (f"text {txt[0]:3d} {txt[1]} (language {txt[2]})" if txt else "no text"))
    allc = min(r["control"] for r in result.values())
    allt = min(r["text"] for r in result.values() if r["text"])
    print(f"{'all':13s} control {allc[0]:6.1f} {allc[1]:34s} text {allt[0]:3d} {allt[1]} (language {allt[2]})")
    if a.json:
        with open(a.json, "w") as f:
            json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
