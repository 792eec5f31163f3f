#!/usr/bin/env python3
"""Render every SVG under content/art/ to the matching PNG under content/sprites/.

  content/art/<group>/<name>.svg            -> content/sprites/<group>/<name>.png
  content/art/<group>/<name>.<variant>.css  -> content/sprites/<group>/<name>_<variant>.png
                                               (same SVG, stylesheet applied on top)
  content/art/<group>/variants.json         {"<variant>": {"css": "file.css", "only": ["<name>", ...]}}
                                               one stylesheet shared by several SVGs of the group

Usage:
  tools/art/render.py                 render everything
  tools/art/render.py hero ui/joy     render only sources whose path contains one of the words
  tools/art/render.py --check         render nothing; list sources whose PNG is missing or of the wrong size
  tools/art/render.py --preview DIR   also write contact sheets and an assembled hero pose to DIR
"""
import base64
import json
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SRC = os.path.join(ROOT, "content", "art")
OUT = os.path.join(ROOT, "content", "sprites")


def svg_size(path):
    with open(path, encoding="utf-8") as f:
        head = f.read(2000)
    tag = re.search(r"<svg\b[^>]*>", head, re.S).group(0)
    w = re.search(r'\bwidth="([\d.]+)"', tag)
    h = re.search(r'\bheight="([\d.]+)"', tag)
    if not (w and h):
        raise SystemExit(f"{path}: the <svg> element needs width and height in px")
    return int(float(w.group(1))), int(float(h.group(1)))


def jobs():
    """(svg, stylesheet or None, png) for every output, in a stable order."""
    out = []
    for d, _, files in sorted(os.walk(SRC)):
        shared = {}
        if "variants.json" in files:
            shared = json.load(open(os.path.join(d, "variants.json")))
        for f in sorted(files):
            if not f.endswith(".svg"):
                continue
            stem = f[:-4]
            svg = os.path.join(d, f)
            rel = os.path.relpath(d, SRC)
            out.append((svg, None, os.path.join(OUT, rel, stem + ".png")))
            for c in sorted(files):
                m = re.fullmatch(re.escape(stem) + r"\.([a-z0-9_]+)\.css", c)
                if m:
                    out.append((svg, os.path.join(d, c),
                                os.path.join(OUT, rel, f"{stem}_{m.group(1)}.png")))
            for variant, v in sorted(shared.items()):
                if stem in v["only"]:
                    out.append((svg, os.path.join(d, v["css"]),
                                os.path.join(OUT, rel, f"{stem}_{variant}.png")))
    return out


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def render(svg, css, png):
    w, h = svg_size(svg)
    os.makedirs(os.path.dirname(png), exist_ok=True)
    cmd = ["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png"]
    if css:
        cmd += ["-s", css]
    cmd += [svg, "-o", png]
    subprocess.run(cmd, check=True)


def preview(dest):
    """Contact sheets per group and the hero assembled from rig.json (for eyes only, not shipped)."""
    os.makedirs(dest, exist_ok=True)
    if shutil.which("montage"):
        for group in sorted(os.listdir(OUT)):
            gdir = os.path.join(OUT, group)
            pngs = sorted(os.path.join(gdir, p) for p in os.listdir(gdir) if p.endswith(".png"))
            if pngs:
                subprocess.run(["montage", *pngs, "-background", "#8a8f99", "-geometry", "256x256+6+6",
                                "-label", "%t", "-pointsize", "12", "-tile", "6x",
                                os.path.join(dest, f"sheet_{group}.png")], check=True)
    rig_path = os.path.join(OUT, "hero", "rig.json")
    if not os.path.exists(rig_path):
        return
    rig = json.load(open(rig_path))
    ppu = rig["pixelsPerUnit"]
    for name, variant in (("good", "good"), ("evil", "evil"), ("equipped", "good")):
        W, H = 420, 340
        cx, cy = W / 2, 200  # body centre on the preview canvas
        layers = []
        for part in sorted(rig["parts"], key=lambda p: p["order"]):
            if part.get("equipment") and name != "equipped":
                continue
            if variant == "evil" and part["name"].startswith("eye"):
                continue
            sprite = part["sprite"]
            if variant == "evil" and part.get("evilSprite"):
                sprite = part["evilSprite"]
            png = os.path.join(OUT, "hero", sprite + ".png")
            data = base64.b64encode(open(png, "rb").read()).decode()
            w, h = part["size"]
            px, py = part["pivot"][0] * w, (1 - part["pivot"][1]) * h  # pivot y is from the bottom
            ox, oy = cx + part["offset"][0] * ppu, cy - part["offset"][1] * ppu
            rot = -part.get("rotation", 0)  # positive = counter-clockwise in world space
            layers.append(f'<g transform="translate({ox} {oy}) rotate({rot})">'
                          f'<image x="{-px}" y="{-py}" width="{w}" height="{h}" '
                          f'href="data:image/png;base64,{data}"/>'
                          f'<circle r="2.5" fill="#ff00ff" opacity="0"/></g>')
        svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}">'
               f'<rect width="{W}" height="{H}" fill="#9AD3F0"/>'
               f'<rect y="{cy + 106}" width="{W}" height="{H}" fill="#6AB04C"/>'
               + "".join(layers) + "</svg>")
        path = os.path.join(dest, f"pose_{name}.svg")
        open(path, "w").write(svg)
        subprocess.run(["rsvg-convert", path, "-o", path[:-4] + ".png"], check=True)


def main(argv):
    check = "--check" in argv
    dest = None
    if "--preview" in argv:
        i = argv.index("--preview")
        dest = argv[i + 1]
        del argv[i:i + 2]
    words = [a for a in argv if not a.startswith("--")]
    bad = 0
    for svg, css, png in jobs():
        rel = os.path.relpath(css or svg, ROOT)
        if words and not any(w in rel for w in words):
            continue
        if check:
            if not os.path.exists(png) or png_size(png) != svg_size(svg):
                print("stale or missing:", os.path.relpath(png, ROOT))
                bad += 1
            continue
        render(svg, css, png)
        print(os.path.relpath(png, ROOT))
    if dest:
        preview(dest)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
