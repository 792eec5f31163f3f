#!/usr/bin/python3
"""Renders a whole level to one picture, so a map can be reviewed at a glance.

    /usr/bin/python3 tools/maps/overview.py BINARY "Level 1" docs/levels/level1.png [--content DIR] [--language CODE]

The game itself draws it: the level's scene is run headless once per strip with its camera fixed over that
strip (the in-level interface left out, the sky and scenery kept), and the strips are joined side by side.
Needs python3-pil (tools/setup.sh installs it).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

SHOT_W, SHOT_H = 1280, 720


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("scene")
    ap.add_argument("out")
    ap.add_argument("--content", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content"))
    ap.add_argument("--language", default="en")
    ap.add_argument("--scale", type=float, default=0.5)
    a = ap.parse_args()
    content = os.path.abspath(a.content)

    with open(os.path.join(content, "scenes", "build.json")) as f:
        entries = json.load(f)
    with open(os.path.join(content, "scenes", "extras.json")) as f:
        entries += json.load(f)
    entry = next((e for e in entries if e["name"] == a.scene), None)
    if not entry:
        sys.exit("no scene named %r" % a.scene)
    with open(os.path.join(content, entry["file"])) as f:
        scene = json.load(f)
    if "map" not in scene:
        sys.exit("%r has no map" % a.scene)
    with open(os.path.join(content, scene["map"]["file"])) as f:
        tmj = json.load(f)
    ox, oy = scene["map"].get("origin", [0, 0])
    width, height = tmj["width"], tmj["height"]      # one tile is one world unit
    half_h = height / 2
    strip_w = 2 * half_h * SHOT_W / SHOT_H
    px_per_unit = SHOT_H / height

    work = tempfile.mkdtemp(prefix="twofold-overview-")
    try:
        # The content as it is, but for the one scene file the strips rewrite.
        tree = os.path.join(work, "content")
        os.makedirs(tree)
        for name in os.listdir(content):
            if name != "scenes":
                os.symlink(os.path.join(content, name), os.path.join(tree, name))
        shutil.copytree(os.path.join(content, "scenes"), os.path.join(tree, "scenes"))
        strips = []
        x = ox
        while x < ox + width:
            shot = dict(scene)
            objects = []
            for o in scene["objects"]:
                o = json.loads(json.dumps(o))
                if o.get("name") == "Level":
                    o["active"] = False       # the controls and meters would cover the map
                if o.get("name") != "Main Camera" and any(c.get("type") == "Camera" for c in o.get("components", [])):
                    o["active"] = False       # a scripted scene's own camera would cover every strip
                if o.get("name") == "Main Camera":
                    o["position"] = [x + strip_w / 2, oy - half_h, -10]
                    # no follow, and no vignette to draw seams between the strips
                    comps = [c for c in o["components"] if c["type"] not in ("CameraFollow", "PostProcessingLayer")]
                    for c in comps:
                        if c["type"] == "Camera":
                            c.setdefault("fields", {})["orthographicSize"] = half_h
                    o["components"] = comps
                objects.append(o)
            shot["objects"] = objects
            with open(os.path.join(tree, entry["file"]), "w") as f:
                json.dump(shot, f)
            png = os.path.join(work, "strip%03d.png" % len(strips))
            cmd = [a.binary, "--headless", "--scene", a.scene, "--frames", "3", "--content", tree,
                   "--data-dir", os.path.join(work, "data"), "--language", a.language, "--ads", "off",
                   "--screenshot", png]
            if subprocess.run(cmd).returncode != 0:
                sys.exit("the run for strip %d failed: %s" % (len(strips), " ".join(cmd)))
            strips.append(png)
            x += strip_w
        total = int(round(width * px_per_unit))
        whole = Image.new("RGB", (total, SHOT_H))
        for i, png in enumerate(strips):
            whole.paste(Image.open(png).convert("RGB"), (int(round(i * strip_w * px_per_unit)), 0))
        if a.scale != 1:
            whole = whole.resize((int(total * a.scale), int(SHOT_H * a.scale)), Image.LANCZOS)
        os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
        whole.save(a.out)
        print("wrote", a.out, whole.size)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
