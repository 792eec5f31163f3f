#!/usr/bin/env python3
"""Three-way merge of the localisation file by language and key, so that branches that each add
their own keys never conflict. Used as a git merge driver:

    git config merge.jsonkeys.driver "python3 tools/git/merge_json_keys.py %O %A %B"

A key changed differently on both sides is a real conflict: ours is kept, the key is reported and
the merge fails so that a person looks at it.
"""
import json
import sys


def load(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def merge(base, ours, theirs, where, conflicts):
    if not (isinstance(ours, dict) and isinstance(theirs, dict)):
        if ours == theirs or theirs == base:
            return ours
        if ours == base:
            return theirs
        conflicts.append(where)
        return ours
    base = base if isinstance(base, dict) else {}
    out = {}
    for key in list(ours) + [k for k in theirs if k not in ours]:
        b = base.get(key)
        if key not in theirs:
            if key in base and ours[key] == b:
                continue  # deleted by them
            out[key] = ours[key]
        elif key not in ours:
            if key in base and theirs[key] == b:
                continue  # deleted by us
            out[key] = theirs[key]
        else:
            out[key] = merge(b, ours[key], theirs[key], where + "/" + key, conflicts)
    return out


def main():
    base_path, ours_path, theirs_path = sys.argv[1:4]
    ours, theirs = load(ours_path), load(theirs_path)
    if not ours or not theirs:
        return 1  # not JSON on one side: leave it to a person
    conflicts = []
    merged = merge(load(base_path), ours, theirs, "", conflicts)
    with open(ours_path, "w", encoding="utf-8") as f:
        f.write(json.dumps(merged, indent=1, ensure_ascii=False) + "\n")
    for c in conflicts:
        print(f"merge_json_keys: both sides changed {c}; kept ours", file=sys.stderr)
    return 1 if conflicts else 0


if __name__ == "__main__":
    sys.exit(main())
