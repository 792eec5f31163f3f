#!/usr/bin/python3
"""Subsets the fonts the game draws each language in to the characters its content uses.

    subset_fonts.py --content content --out DIR

Asks the system's fontconfig the same question the desktop game asks (a sans-serif face for the
language), so the browser draws with the faces the desktop draws with, and keeps of each face only
the characters of its languages' strings, the strings that are not translated, and printable ASCII.
The Latin ("en") and Japanese ("ja") faces, which the engine borrows missing characters from, keep
every character of the content. Writes DIR/*.ttf|otf and DIR/faces.json, and fails when a
language's text has a character that none of the faces it can draw with provides.
"""
import argparse
import json
import logging
import os
import subprocess
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

logging.getLogger("fontTools").setLevel(logging.ERROR)

FALLBACKS = ["en", "ja"]  # Text::GlyphFor borrows from these, in this order
UNDRAWN = {"\n", "\r", "\t"}


def fontconfig_lang(code):
    """The engine's FontconfigLang."""
    code = code.lower()
    if code.startswith("zh"):
        return "zh-tw" if code in ("zh-tw", "zh-hk") else "zh-cn"
    return code or "en"


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def untranslated_text(content):
    """Every string of the scenes and templates: labels that no language table holds."""
    chars = set()
    for folder in ("scenes", "templates"):
        for path in sorted((content / folder).rglob("*.json")):
            with open(path, encoding="utf-8") as f:
                for s in strings(json.load(f)):
                    chars.update(s)
    return chars


def system_face(lang):
    out = subprocess.run(["fc-match", "-f", "%{file}\n%{index}", f"sans-serif:lang={lang}"],
                         check=True, capture_output=True, text=True).stdout.split("\n")
    return out[0], int(out[1] or 0)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--content", required=True, type=Path)
    ap.add_argument("--out", required=True, type=Path)
    args = ap.parse_args()

    with open(args.content / "data.json", encoding="utf-8") as f:
        tables = json.load(f)
    shared = untranslated_text(args.content) | {chr(c) for c in range(0x20, 0x7F)}
    per_lang = {}
    for code, table in tables.items():
        per_lang.setdefault(fontconfig_lang(code), set()).update(*(set(s) for s in strings(table)))
    for lang in FALLBACKS:
        per_lang.setdefault(lang, set())
    every = set().union(*per_lang.values()) | shared

    faces = {}  # (file, index) -> the languages drawn with it
    lang_face = {}
    for lang in sorted(per_lang):
        face = system_face(lang)
        lang_face[lang] = face
        faces.setdefault(face, []).append(lang)

    args.out.mkdir(parents=True, exist_ok=True)
    listing, provided = {}, {}
    for (file, index), langs in sorted(faces.items()):
        wanted = set(shared)
        for lang in langs:
            wanted |= per_lang[lang]
        if any(lang in FALLBACKS for lang in langs):
            wanted |= every
        font = TTFont(file, fontNumber=index, lazy=False)
        cmap = font.getBestCmap()
        keep = sorted(ord(c) for c in wanted if ord(c) in cmap)
        options = subset.Options()
        options.layout_features = []  # glyphs are drawn one at a time, never shaped
        options.name_IDs = ["*"]
        options.notdef_outline = True
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=keep)
        subsetter.subset(font)
        suffix = ".otf" if "CFF " in font else ".ttf"
        name = f"{Path(file).stem}-{index}{suffix}"
        font.save(args.out / name)
        provided[(file, index)] = set(keep)
        for lang in langs:
            listing[lang] = {"file": f"fonts/{name}", "index": 0}
        print(f"  {name}: {len(keep)} characters for {', '.join(langs)}, "
              f"{os.path.getsize(args.out / name) // 1024} KB")

    with open(args.out / "faces.json", "w", encoding="utf-8") as f:
        json.dump(listing, f, indent=1, sort_keys=True)
        f.write("\n")

    failed = False
    for lang, chars in sorted(per_lang.items()):
        drawable = provided[lang_face[lang]].union(*(provided[lang_face[fb]] for fb in FALLBACKS))
        missing = sorted(c for c in (chars | shared) - UNDRAWN if ord(c) not in drawable)
        if missing:
            failed = True
            print(f"{lang}: no face has {' '.join(f'U+{ord(c):04X}' for c in missing[:40])}", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
