#!/usr/bin/env python3
"""Writes a frame description beside every hero part PNG, so that a sprite "sprites/hero/head.png#part"
turns about its joint (the pivots of rig.json). Run after changing rig.json or a part's size
(`--out DIR` writes into another content folder)."""
import argparse
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "content")
HERO = os.path.join(CONTENT, "sprites", "hero")
ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
ap.add_argument("--out", default=CONTENT, help="content folder to write into")
OUT = os.path.join(os.path.abspath(ap.parse_args().out), "sprites", "hero")
os.makedirs(OUT, exist_ok=True)

rig = json.load(open(os.path.join(HERO, "rig.json")))
written = set()
for part in rig["parts"]:
    for key in ("sprite", "evilSprite"):
        name = part.get(key)
        if not name or name in written:
            continue
        w, h = part["size"]
        doc = {"pixelsPerUnit": rig["pixelsPerUnit"],
               "frames": {"part": {"rect": [0, 0, w, h], "pivot": part["pivot"]}}}
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(doc, f)
            f.write("\n")
        written.add(name)
print("wrote", len(written), "frame files")
