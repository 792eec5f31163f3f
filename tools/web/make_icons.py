#!/usr/bin/python3
"""The home-screen icons and the web app manifest of the browser build, from the game's own sun
icon (content/sprites/ui/icon_sun.png) on the menu's sky colour.

    make_icons.py --content content --out SITE_DIR
"""
import argparse
import json
from pathlib import Path

from PIL import Image

SKY = (120, 196, 236, 255)  # the main menu's sky
SIZES = (192, 512)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--content", required=True, type=Path)
    ap.add_argument("--out", required=True, type=Path)
    args = ap.parse_args()
    sun = Image.open(args.content / "sprites/ui/icon_sun.png").convert("RGBA")
    args.out.mkdir(parents=True, exist_ok=True)
    icons = []
    for size in SIZES:
        icon = Image.new("RGBA", (size, size), SKY)
        # Within the middle 60 %: the part every launcher's mask keeps.
        inner = int(size * 0.6)
        pic = sun.copy()
        pic.thumbnail((inner, inner), Image.LANCZOS)
        icon.alpha_composite(pic, ((size - pic.width) // 2, (size - pic.height) // 2))
        name = f"icon-{size}.png"
        icon.save(args.out / name)
        icons.append({"src": name, "sizes": f"{size}x{size}", "type": "image/png", "purpose": "any maskable"})
    manifest = {
        "name": "Twofold",
        "short_name": "Twofold",
        "description": "A tale of two lights",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": "#000000",
        "theme_color": "#78c4ec",
        "icons": icons,
    }
    (args.out / "manifest.webmanifest").write_text(json.dumps(manifest, indent=1) + "\n")


if __name__ == "__main__":
    main()
