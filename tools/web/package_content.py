#!/usr/bin/python3
"""Lays out what the browser build packages: the content the game reads at run time (not the
drawings its pictures are made from) and the fonts subset to the content's characters.

    package_content.py --content content --out DIR     (writes DIR/content)
"""
import argparse
import logging
import shutil
import subprocess
import sys
from pathlib import Path

SOURCES_ONLY = {"art"}  # the SVG drawings and style sheets the committed pictures are made from


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--content", required=True, type=Path)
    ap.add_argument("--out", required=True, type=Path)
    args = ap.parse_args()
    target = args.out / "content"
    if target.exists():
        shutil.rmtree(target)
    shutil.copytree(args.content, target, ignore=lambda folder, names: [
        n for n in names if Path(folder) == args.content and n in SOURCES_ONLY])
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    return subprocess.call([sys.executable, str(Path(__file__).with_name("subset_fonts.py")),
                            "--content", str(args.content), "--out", str(target / "fonts")])


if __name__ == "__main__":
    sys.exit(main())
