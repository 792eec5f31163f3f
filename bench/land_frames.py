#!/usr/bin/env python3
"""The frame times of the sandbox and of every land, measured in one sitting with the same settings.

    bench/land_frames.py BINARY [--window] [--core N] [--rounds R] [--seconds S] [--json FILE]

Runs the game's --stats once per scene and round, back to back on one core (taskset), each scene
played by its bot script (the sandbox by a walk to and fro), and prints the p99 of the whole frame
per scene (the median over the rounds), and the ratio of the heaviest land to the sandbox. Rounds
alternate the scenes, so that a busy moment of the machine falls on all of them alike.

Headless by default: the software renderer draws every frame, with no waiting between frames. With
--window the game opens a real window under Xvfb (xvfb-run) and the frames are paced as a player's.
Use a Release build: a sanitized one measures the sanitizers.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
INPUT = os.path.join(ROOT, "tests", "fixtures", "input")

# (scene, bot script): the lands as the good path plays them.
SCENES = [
    ("Sandbox", None),
    ("Level 1", "level1_good.json"),
    ("Level 2 Good", "level2_good_path.json"),
    ("Level 2 Evil", "level2_evil_good.json"),
    ("Level 3 Good", "level3_good_good.json"),
    ("Level 3 Evil", "level3_evil_good.json"),
]


def sandbox_walk(seconds):
    """Right for two seconds, left for two, with a jump in each: the hero runs, the camera follows."""
    ev, t, key = [], 0.3, "D"
    while t < seconds:
        ev += [{"t": round(t, 3), "key": key, "down": True}, {"t": round(t + 0.6, 3), "key": "Space", "down": True},
               {"t": round(t + 0.7, 3), "key": "Space", "down": False}, {"t": round(t + 2, 3), "key": key, "down": False}]
        key = "A" if key == "D" else "D"
        t += 2
    return ev


def run_once(binary, scene, script, seconds, window, core, work):
    data = os.path.join(work, "data")
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "preferences.json"), "w") as f:
        json.dump({"values": {"Heart": {"int": 60}, "lang": {"string": "en"}, "config": {"int": 1}}, "version": 1}, f)
    stats = os.path.join(work, "stats.json")
    cmd = ["taskset", "-c", str(core), binary, "--quiet", "--scene", scene, "--seconds", str(seconds),
           "--data-dir", data, "--language", "en", "--stats", stats, "--input", script]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null", SDL_RENDER_DRIVER="software")
    if window:
        # A pure software window: no GL through llvmpipe taking every core.
        env["SDL_FRAMEBUFFER_ACCELERATION"] = "0"
        env.pop("SDL_VIDEODRIVER", None)
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1400x800x24"] + cmd
    else:
        env["SDL_VIDEODRIVER"] = "dummy"
        cmd.insert(4, "--headless")
    subprocess.run(cmd, env=env, check=True, stdout=subprocess.DEVNULL)
    with open(stats) as f:
        return json.load(f)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary", type=os.path.abspath)
    ap.add_argument("--window", action="store_true")
    ap.add_argument("--core", type=int, default=9)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=30)
    ap.add_argument("--json")
    a = ap.parse_args()
    results = {scene: [] for scene, _ in SCENES}
    with tempfile.TemporaryDirectory(prefix="land-frames-") as work:
        walk = os.path.join(work, "sandbox_walk.json")
        with open(walk, "w") as f:
            json.dump(sandbox_walk(a.seconds), f)
        for r in range(a.rounds):
            for scene, script in SCENES:
                s = run_once(a.binary, scene, os.path.join(INPUT, script) if script else walk, a.seconds,
                             a.window, a.core, work)
                results[scene].append(s)
                print("round %d  %-13s frames %5d  median %6.2f  p95 %6.2f  p99 %6.2f  max %6.2f ms" % (
                    r + 1, scene, s["frames"], s["frame"]["median"], s["frame"]["p95"], s["frame"]["p99"],
                    s["frame"]["max"]), flush=True)
    p99 = {scene: statistics.median(s["frame"]["p99"] for s in runs) for scene, runs in results.items()}
    median = {scene: statistics.median(s["frame"]["median"] for s in runs) for scene, runs in results.items()}
    print("\n| scene | frame median (ms) | frame p99 (ms) | p99 / sandbox |\n|---|---|---|---|")
    for scene, _ in SCENES:
        print("| %s | %.2f | %.2f | %.2f |" % (scene, median[scene], p99[scene], p99[scene] / p99["Sandbox"]))
    heaviest = max((s for s, _ in SCENES if s != "Sandbox"), key=lambda s: p99[s])
    ratio = p99[heaviest] / p99["Sandbox"]
    print("\nheaviest land: %s, p99 %.2f ms = %.2f x the sandbox's %.2f ms (%s)" % (
        heaviest, p99[heaviest], ratio, p99["Sandbox"], "within 1.5" if ratio <= 1.5 else "OVER 1.5"))
    if a.json:
        with open(a.json, "w") as f:
            json.dump({"mode": "window" if a.window else "headless", "p99": p99, "median": median,
                       "heaviest": heaviest, "ratio": ratio, "runs": results}, f, indent=1)
    return 0 if ratio <= 1.5 else 1


if __name__ == "__main__":
    sys.exit(main())
