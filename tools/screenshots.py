#!/usr/bin/python3
"""Screenshots of every scene in the build list at several window sizes, and a contact sheet per size.

    /usr/bin/python3 tools/screenshots.py BINARY OUT_DIR [--language ja] [--sizes 1280x720,1024x768,2400x1080]
        [--controls 0|1|2] [--seconds S] [--scene NAME ...] [--sheets DIR] [--jobs N]

Each scene runs headless on a fresh data folder for a few seconds (past the level-start fade; the outros
long enough to show both texts) and its last frame is saved as OUT_DIR/<size>/<scene>.png. The contact
sheets (OUT_DIR/sheet_<size>.png, or in --sheets DIR: docs/ keeps the English ones) put small copies of
every scene side by side with their names. --controls sets the on-screen controls' size setting
(0 small, 1 medium, 2 large). Needs python3-pil (tools/setup.sh installs it).
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DEFAULT_SIZES = "1280x720,1024x768,2400x1080"
# Scenes whose moment worth seeing comes later than a land's start.
SECONDS = {"Good Outro": 18, "Bad Outro": 18, "Main Menu": 2}
SHEET_COLUMNS = 5
THUMB_WIDTH = 256
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def file_name(scene):
    return scene.replace(" ", "_").lower() + ".png"


def shoot(binary, content, scene, size, out, language, controls, seconds):
    with tempfile.TemporaryDirectory(prefix="twofold-shot-") as data:
        if controls is not None:
            with open(os.path.join(data, "preferences.json"), "w") as f:
                json.dump({"values": {"ControlsSize": {"int": controls}}, "version": 1}, f)
        cmd = [binary, "--headless", "--quiet", "--scene", scene, "--seconds", str(seconds),
               "--window-size", size, "--language", language, "--data-dir", data, "--content", content,
               "--screenshot", out]
        run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        return scene, size, run.returncode, run.stderr[-400:]


def contact_sheet(shots, out):
    """shots: (scene, png path) in build-list order."""
    first = Image.open(shots[0][1])
    tw = THUMB_WIDTH
    th = round(first.height * tw / first.width)
    label = 18
    rows = (len(shots) + SHEET_COLUMNS - 1) // SHEET_COLUMNS
    sheet = Image.new("RGB", (SHEET_COLUMNS * (tw + 4) + 4, rows * (th + label + 4) + 4), (32, 32, 40))
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT, 12) if os.path.exists(FONT) else ImageFont.load_default()
    for i, (scene, path) in enumerate(shots):
        x = 4 + (i % SHEET_COLUMNS) * (tw + 4)
        y = 4 + (i // SHEET_COLUMNS) * (th + label + 4)
        with Image.open(path) as im:
            sheet.paste(im.convert("RGB").resize((tw, th), Image.LANCZOS), (x, y + label))
        draw.text((x + 2, y + 2), scene, fill=(235, 235, 235), font=font)
    # A palette keeps the sheets small enough to commit.
    sheet.quantize(colors=255, method=Image.MEDIANCUT).save(out, optimize=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("out")
    ap.add_argument("--content", default=os.path.join(ROOT, "content"))
    ap.add_argument("--language", default="en")
    ap.add_argument("--sizes", default=DEFAULT_SIZES)
    ap.add_argument("--controls", type=int, choices=[0, 1, 2])
    ap.add_argument("--seconds", type=float, default=3.0)
    ap.add_argument("--scene", action="append", help="only these scenes (repeatable)")
    ap.add_argument("--sheets", help="folder for the contact sheets (default: OUT)")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 2))
    a = ap.parse_args()
    content = os.path.abspath(a.content)
    with open(os.path.join(content, "scenes", "build.json")) as f:
        scenes = [e["name"] for e in json.load(f)]
    if a.scene:
        unknown = set(a.scene) - set(scenes)
        if unknown:
            sys.exit("not in the build list: " + ", ".join(sorted(unknown)))
        scenes = [s for s in scenes if s in a.scene]
    sizes = a.sizes.split(",")
    jobs = []
    for size in sizes:
        os.makedirs(os.path.join(a.out, size), exist_ok=True)
        for scene in scenes:
            jobs.append((a.binary, content, scene, size, os.path.join(a.out, size, file_name(scene)), a.language,
                         a.controls, SECONDS.get(scene, a.seconds)))
    env_failed = []
    os.environ.setdefault("SDL_VIDEODRIVER", "dummy")
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    os.environ.setdefault("SDL_RENDER_DRIVER", "software")
    os.environ.setdefault("ALSOFT_DRIVERS", "null")
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        for scene, size, status, err in pool.map(lambda j: shoot(*j), jobs):
            if status != 0:
                env_failed.append("%s at %s: exit %d %s" % (scene, size, status, err))
    for line in env_failed:
        print(line, file=sys.stderr)
    sheets = a.sheets or a.out
    os.makedirs(sheets, exist_ok=True)
    for size in sizes:
        shots = [(s, os.path.join(a.out, size, file_name(s))) for s in scenes]
        shots = [(s, p) for s, p in shots if os.path.exists(p)]
        if shots:
            contact_sheet(shots, os.path.join(sheets, "screens_%s.png" % size))
    sys.exit(1 if env_failed else 0)


if __name__ == "__main__":
    main()
