#!/usr/bin/env python3
"""Opens and saves every map with the real Tiled, then plays every scene on the saved maps.

A map that Tiled reads differently from the game (a field it does not know, an older Tiled that calls
an object's class its type) is lost or changed the first time a designer saves it. This copies the
content folder, lets Tiled export each map in place (as a save would), runs every scene of the build
and extras lists for a few seconds on the original and on the copy, and compares the objects, their
positions and the log. Not run by CI (Tiled is a large install); run it after changing a generator:

    sudo apt-get install tiled
    python3 tools/maps/tiled_round_trip.py build/release/twofold
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")


def scene_names():
    names = []
    for list_file in ("build.json", "extras.json"):
        with open(os.path.join(CONTENT, "scenes", list_file)) as f:
            data = json.load(f)
        for s in data["scenes"] if isinstance(data, dict) else data:
            names.append(s["name"] if isinstance(s, dict) else s)
    return names


def play(game, content, scene, work):
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    dump = os.path.join(work, "dump.json")
    if os.path.exists(dump):
        os.remove(dump)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software",
               ALSOFT_DRIVERS="null")
    r = subprocess.run([game, "--headless", "--quiet", "--scene", scene, "--seconds", "3", "--content", content,
                        "--data-dir", data, "--dump", dump], env=env, check=False, capture_output=True, text=True)
    if r.returncode != 0 or not os.path.exists(dump):
        lines = [l for l in (r.stdout + r.stderr).splitlines() if "[error]" in l or "[warning]" in l]
        return None, lines or [f"exit status {r.returncode}"]
    with open(dump) as f:
        d = json.load(f)
    objects = sorted((o.get("path", ""), tuple(round(v, 2) for v in o.get("position", []))) for o in d["objects"])
    problems = [l["text"] for l in d["log"] if l["level"] != "message"]
    return objects, problems


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    game = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="twofold-tiled-")
    saved = os.path.join(work, "content")
    shutil.copytree(CONTENT, saved)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=work)
    maps = os.path.join(saved, "maps")
    failed = 0
    for name in sorted(os.listdir(maps)):
        if name.endswith(".tmj"):
            path = os.path.join(maps, name)
            r = subprocess.run(["tiled", "--export-map", "json", path, path + ".saved"], env=env,
                               capture_output=True, text=True)
            if r.returncode != 0:
                print(f"{name}: Tiled could not open it: {r.stderr.strip()}")
                failed += 1
                continue
            os.replace(path + ".saved", path)
    for scene in scene_names():
        before, before_log = play(game, CONTENT, scene, work)
        after, after_log = play(game, saved, scene, work)
        ok = before == after and not after_log
        failed += not ok
        count = "does not start" if after is None else f"{len(after)} objects"
        print(f"{scene}: {count}, {'same as before' if before == after else 'CHANGED'}"
              + ("" if not after_log else f", log: {after_log[:3]}")
              + ("" if not before_log else f" (the original logs {before_log[:3]})"))
    shutil.rmtree(work)
    print("every map survives a save in Tiled" if not failed else f"{failed} problems")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
