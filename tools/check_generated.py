#!/usr/bin/env python3
"""Runs every generator of committed content into a scratch folder and fails on any difference from
the committed files, naming each file, the generator that writes it and where they disagree.

    python3 tools/check_generated.py        (./test runs it as the GeneratedContent test)

The generators are the source of what they write: a map edited in Tiled, or a generator changed
without running it, shows up here until the generator and its output agree again (docs/LEVELS.md).

Checked: tools/maps/make_*.py, tools/scenes/make_*.py, tools/content/make_*.py and
tools/art/make_rig_frames.py, each run with `--out SCRATCH` (a content folder), and the bot scripts'
generators tests/fixtures/input/make_*.py, each run on a copy of that folder. Not checked:
tools/audio/make_audio.py (minutes of synthesis), tools/art/render.py (needs rsvg-convert, and the
PNG bytes follow the librsvg version), and tools/maps/overview.py and tools/screenshots.py (they
play the game for the pictures under docs/, which are illustrations, not content the game reads).
"""
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "input")
OLD = 1_000_000_000     # the copies' modification time, so that what a generator writes stands out
MOST = 5                # differences shown for one file


def content_generators():
    found = []
    for pattern in ("tools/maps/make_*.py", "tools/scenes/make_*.py", "tools/content/make_*.py",
                    "tools/art/make_rig_frames.py"):
        found += sorted(glob.glob(os.path.join(ROOT, pattern)))
    return found


def files_under(folder):
    for base, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(base, name)
            yield os.path.relpath(path, folder), path


def run(script, args, cwd):
    r = subprocess.run([sys.executable, "-B", script] + args, cwd=cwd, capture_output=True, text=True)
    if r.returncode != 0:
        return (r.stderr.strip() or r.stdout.strip() or "exit status %d" % r.returncode).splitlines()[-5:]
    return None


def run_content(script, scratch):
    """(files written as {committed path: written path}, failure)"""
    failure = run(script, ["--out", scratch], ROOT)
    return {os.path.join(CONTENT, rel): path for rel, path in files_under(scratch)}, failure


def run_fixture(script, scratch):
    # These generators write beside themselves: run a copy of the folder and see what changes.
    shutil.copytree(FIXTURES, scratch)
    for _, path in files_under(scratch):
        os.utime(path, (OLD, OLD))
    failure = run(os.path.join(scratch, os.path.basename(script)), [], scratch)
    written = {os.path.join(FIXTURES, rel): path for rel, path in files_under(scratch)
               if os.stat(path).st_mtime != OLD}
    return written, failure


def shown(value):
    text = json.dumps(value, ensure_ascii=False)
    return text if len(text) <= 70 else text[:67] + "..."


def json_differences(committed, generated, path=""):
    """(where, committed value, generated value) for each place the two documents differ."""
    if isinstance(committed, dict) and isinstance(generated, dict):
        for key in list(committed) + [k for k in generated if k not in committed]:
            where = "%s.%s" % (path, key) if path else key
            if key not in generated:
                yield where, committed[key], "(missing)"
            elif key not in committed:
                yield where, "(missing)", generated[key]
            elif key == "data" and isinstance(committed[key], list) and "width" in committed:
                # A tile layer: name the cell.
                width = committed["width"]
                for i, (a, b) in enumerate(zip(committed[key], generated[key])):
                    if a != b:
                        yield "%s[%d] (column %d, row %d)" % (where, i, i % width, i // width), a, b
                if len(committed[key]) != len(generated[key]):
                    yield where + " length", len(committed[key]), len(generated[key])
            else:
                yield from json_differences(committed[key], generated[key], where)
    elif isinstance(committed, list) and isinstance(generated, list):
        for i, (a, b) in enumerate(zip(committed, generated)):
            name = a.get("name") if isinstance(a, dict) else None
            yield from json_differences(a, b, "%s[%d]%s" % (path, i, ' "%s"' % name if name else ""))
        if len(committed) != len(generated):
            yield path + " length", len(committed), len(generated)
    elif committed != generated or isinstance(committed, bool) != isinstance(generated, bool):
        yield path or "(document)", committed, generated


def first_line_difference(committed, generated):
    a, b = committed.splitlines(), generated.splitlines()
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i + 1, x, y
    n = min(len(a), len(b))
    return n + 1, a[n] if n < len(a) else "(end of file)", b[n] if n < len(b) else "(end of file)"


def explain(committed_path, written_path):
    """Lines telling where a committed file and its generated version differ."""
    with open(committed_path, "rb") as f:
        committed = f.read()
    with open(written_path, "rb") as f:
        generated = f.read()
    out = []
    try:
        found = list(json_differences(json.loads(committed), json.loads(generated)))
        # Changed values first; keys on one side only (an editor's own, say) after them.
        found.sort(key=lambda d: "(missing)" in (d[1], d[2]))
    except ValueError as e:
        found = None
        out.append("    not both JSON (%s)" % e)
    if found:
        for where, a, b in found[:MOST]:
            out.append("    %s: committed %s, generated %s" % (where, shown(a), shown(b)))
        if len(found) > MOST:
            out.append("    ... and %d more differences" % (len(found) - MOST))
    else:
        if found == []:
            out.append("    the same data, written differently")
        n, a, b = first_line_difference(committed.decode("utf-8", "replace"), generated.decode("utf-8", "replace"))
        out.append("    line %d: committed %r" % (n, a[:70]))
        out.append("    line %d: generated %r" % (n, b[:70]))
    return out


def main():
    scratch = tempfile.mkdtemp(prefix="twofold-generated-")
    try:
        jobs = [(s, run_content) for s in content_generators()]
        jobs += [(s, run_fixture) for s in sorted(glob.glob(os.path.join(FIXTURES, "make_*.py")))]
        with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
            results = list(pool.map(lambda ij: ij[1][1](ij[1][0], os.path.join(scratch, str(ij[0]))),
                                    enumerate(jobs)))
        problems, writer, checked = [], {}, 0
        for (script, _), (written, failure) in zip(jobs, results):
            name = os.path.relpath(script, ROOT)
            if failure:
                problems.append(["%s failed:" % name] + ["    " + line for line in failure])
                continue
            if not written:
                problems.append(["%s wrote nothing" % name])
            for committed_path, written_path in sorted(written.items()):
                rel = os.path.relpath(committed_path, ROOT)
                if committed_path in writer:
                    problems.append(["%s is written by both %s and %s" % (rel, writer[committed_path], name)])
                    continue
                writer[committed_path] = name
                checked += 1
                if not os.path.exists(committed_path):
                    problems.append(["%s is written by %s but not committed" % (rel, name)])
                    continue
                with open(committed_path, "rb") as a, open(written_path, "rb") as b:
                    if a.read() == b.read():
                        continue
                problems.append(["%s differs from what %s writes:" % (rel, name)] + explain(committed_path, written_path))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for lines in problems:
        print("\n".join(lines))
    if problems:
        print("%d of %d generated files (from %d generators) do not match. The generators are the source: carry the "
              "change into the generator and run it (docs/LEVELS.md)." % (len(problems), checked, len(jobs)))
        return 1
    print("all %d files written by the %d generators match the committed ones" % (checked, len(jobs)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
