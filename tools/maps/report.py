#!/usr/bin/env python3
"""Prints the shape of every land, measured from its committed map and scene:

    python3 tools/maps/report.py [--content DIR] [--land "Level 3 Good"] [--detail]

Per land: the map's height, the height its main path spans, the share of the main path off the base
ground line, the climbs (steps up that need the double jump, the greatest rise within a view's width),
the drops, the longest walk on the main path with nothing to decide, the optional routes that hold a
reward and the hidden spots. `--detail` lists where each stretch, route and spot is.

How it reads a map (one tile is one unit):
- A cell is ground where a tile layer draws a tile its tileset calls solid (or the layer is solid);
  a walkable top is ground with two free cells above it.
- The main path runs from the hero's start to the way out (the trigger that saves the hearts on leaving),
  column by column, on the walkable top nearest to the path's height in the column before (the lower
  one on a tie); a column with no top is a gap to jump. The base ground line is the row the path
  keeps most often; gaps count as neither on nor off it.
- Something to decide is a step up, a drop of two or more, a gap's edge, or a creature, hazard, prop,
  pickup or person (from the map or the scene) within four rows above the path or one below. A walk
  is the run of columns between two of them; walks that touch a camp are rest spots and listed apart.
- An optional route is a stretch of at least six walkable tops off the main path (two rows or more
  from it) that holds a reward: an apple, a pet or a lost little one on or just above it.
- A hidden spot is a reward behind a tile layer drawn in front (the `front` layer property: drawn
  over the things, never solid), or, in a land whose camera follows the hero, more than seven rows
  above the main path (out of the view while the hero walks by). Rewards within three units of each
  other are one spot.
"""
import argparse
import json
import os
from collections import Counter

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

SINGLE_JUMP = 3             # rows a single jump climbs; a step of more needs the double jump
VIEW_W = 18                 # units the view spans
ABOVE_VIEW = 7              # rows above the path a following camera does not show
NEAR_ABOVE, NEAR_BELOW = 4, 1
ROUTE_MIN = 6
FLAT_LIMIT = 8

# Things that ask nothing of the player.
QUIET = ("props/Grass", "props/GrassNight", "props/KillZone", "creatures/Butterfly", "world/Teleporter",
         "levels/Point", "props/DeathPoint")
REWARDS = ("props/Apple", "creatures/Pet", "creatures/PetForest", "creatures/PetCliffs")


def is_reward(cls):
    return cls in REWARDS or cls.startswith("creatures/Child") or cls.startswith("creatures/Pet")


def load(path):
    with open(path) as f:
        return json.load(f)


class Land:
    def __init__(self, content, name, scene_file):
        self.name = name
        self.scene = load(os.path.join(content, scene_file))
        map_file = os.path.join(content, self.scene["map"]["file"])
        self.map = load(map_file)
        self.ox, self.oy = self.scene["map"].get("origin", [0, 0])
        self.w, self.h = self.map["width"], self.map["height"]
        self.solid = [[False] * self.w for _ in range(self.h)]
        self.front = set()
        tilesets = []
        for ts in self.map["tilesets"]:
            t = load(os.path.join(os.path.dirname(map_file), ts["source"])) if "source" in ts else ts
            solid = {x["id"] for x in t.get("tiles", []) for p in x.get("properties", [])
                     if p["name"] == "solid" and p["value"]}
            tilesets.append((ts["firstgid"], solid))
        tilesets.sort(reverse=True)
        self.things = []            # (class, column, row), column and row in map cells (fractions kept)
        for layer in self.map["layers"]:
            props = {p["name"]: p["value"] for p in layer.get("properties", [])}
            if layer["type"] == "tilelayer":
                front = props.get("front", False)
                for i, gid in enumerate(layer["data"]):
                    gid &= 0x1FFFFFFF
                    if not gid:
                        continue
                    r, c = divmod(i, self.w)
                    if front:
                        self.front.add((r, c))
                        continue
                    first, solid = next(t for t in tilesets if t[0] <= gid)
                    if props.get("solid", False) or gid - first in solid:
                        self.solid[r][c] = True
            elif layer["type"] == "objectgroup":
                for o in layer.get("objects", []):
                    cls = o.get("class") or o.get("type") or ""
                    self.things.append((cls, o["x"] / 64.0, o["y"] / 64.0))
        self.end = None
        self.camps = [c for cls, c, _ in self.things if cls == "Checkpoint"]
        self.follows = False
        for o in self.scene["objects"]:
            self.scene_object(o, 0.0, 0.0)
        if self.end is None:
            raise SystemExit("%s: no way out (a trigger calling SaveHeart)" % name)

    def scene_object(self, o, px, py):
        pos = o.get("position", [0, 0])
        x, y = px + pos[0], py + pos[1]
        col, row = x - self.ox, self.oy - y
        comps = o.get("components", [])
        types = {c.get("type") for c in comps}
        if "CameraFollow" in types:
            self.follows = True
        for c in comps:
            for a in c.get("fields", {}).get("actionEnter", []):
                if a.get("operation") == "SaveHeart":
                    self.end = col
        template = o.get("template", "")
        inside = 0 <= row <= self.h and 0 <= col <= self.w
        if inside and "position" in o:
            if "Checkpoint" in template or (o.get("name", "").startswith(("Checkpoint", "Camp")) and "TriggerAnAction" in types):
                self.camps.append(col)
            elif template:
                cls = template[len("templates/"):-len(".json")] if template.startswith("templates/") else template
                if not cls.startswith(("Level", "Audio", "ads/", "props/BombPost", "world/Teleporter")):
                    self.things.append((cls, col, row))
        for child in o.get("children", []):
            self.scene_object(child, x, y)

    # ---- the ground ----

    def tops(self, c):
        """Rows of the walkable tops in column `c`, top first."""
        s = self.solid
        return [r for r in range(1, self.h) if s[r][c] and not s[r - 1][c] and (r < 2 or not s[r - 2][c])]

    def main_path(self):
        """{column: row or None (a gap)} from the start to the way out."""
        start = next(c for cls, c, _ in self.things if cls == "Player")
        start_row = next(r for cls, _, r in self.things if cls == "Player")
        c0, c1 = int(start), int(self.end)
        step = 1 if c1 >= c0 else -1
        path, row = {}, start_row
        for c in range(c0, c1 + step, step):
            tops = self.tops(c)
            if not tops:
                path[c] = None
                continue
            row = min(tops, key=lambda r: (abs(r - row), -r))
            path[c] = row
        return path

    def measure(self):
        path = self.main_path()
        cols = sorted(path)
        rows = [r for r in path.values() if r is not None]
        base = Counter(rows).most_common(1)[0][0]
        off = sum(1 for r in rows if r != base)
        m = {"land": self.name, "map_h": self.h, "span": max(rows) - min(rows), "base": base,
             "off": 100.0 * off / len(rows), "length": len(cols)}
        # climbs and drops between the tops on either side of each gap
        doubles, drops, events = [], [], set()
        prev_c, prev_r = None, None
        for c in cols:
            r = path[c]
            if r is None:
                events.add(c)
                continue
            if prev_r is not None:
                rise = prev_r - r
                if rise > SINGLE_JUMP:
                    doubles.append(c)
                if rise >= 1 or rise <= -2 or c - prev_c > 1:
                    events.add(c)
                    events.add(prev_c)
                if -rise >= 2:
                    drops.append(c)
            prev_c, prev_r = c, r
        m["doubles"], m["drops"] = doubles, drops
        best = (0, None)
        for i, c in enumerate(cols):
            if path[c] is None:
                continue
            for d in cols[i + 1:i + VIEW_W]:
                if path[d] is not None and path[c] - path[d] > best[0]:
                    best = (path[c] - path[d], c)
        m["climb"] = best
        for cls, x, y in self.things:
            if cls in QUIET or cls == "Player":
                continue
            c = int(x)
            r = path.get(c)
            if r is not None and r - NEAR_ABOVE - 0.5 <= y <= r + NEAR_BELOW:
                events.add(c)
        camps = [int(c) for c in self.camps]
        walks, rests, run = [], [], []
        for c in cols + [None]:
            if c is None or c in events:
                if run:
                    near_camp = any(run[0] - 2 <= k <= run[-1] + 2 for k in camps)
                    (rests if near_camp else walks).append((len(run), run[0], run[-1]))
                run = []
            else:
                run.append(c)
        m["walk"] = max(walks, default=(0, None, None))
        m["rest"] = max(rests, default=(0, None, None))
        m["long_walks"] = sorted((w for w in walks if w[0] > FLAT_LIMIT), reverse=True)
        m["routes"] = self.routes(path)
        m["hidden"] = self.hidden(path)
        return m

    def routes(self, path):
        off = set()
        for c in range(self.w):
            p = path.get(c)
            for r in self.tops(c):
                if p is None and c not in path:
                    off.add((r, c))          # beyond the path's ends: not the way
                elif p is None or abs(r - p) >= 2:
                    off.add((r, c))
        seen, found = set(), []
        for cell in sorted(off):
            if cell in seen:
                continue
            group, todo = [], [cell]
            seen.add(cell)
            while todo:
                r, c = todo.pop()
                group.append((r, c))
                for dr in (-1, 0, 1):
                    for dc in (-1, 1):
                        n = (r + dr, c + dc)
                        if n in off and n not in seen:
                            seen.add(n)
                            todo.append(n)
            if len({c for _, c in group}) < ROUTE_MIN:
                continue
            cells = set(group)
            rewards = [cls for cls, x, y in self.things if is_reward(cls)
                       and any((r, int(x)) in cells for r in range(int(round(y)), int(round(y)) + 4))]
            if rewards:
                found.append((min(c for _, c in group), max(c for _, c in group), min(r for r, _ in group),
                              Counter(rewards)))
        return found

    def hidden(self, path):
        spots = []
        for cls, x, y in self.things:
            if not is_reward(cls):
                continue
            cell = (int(y - 0.01) if y == int(y) else int(y), int(x))
            why = None
            if cell in self.front or (int(y), int(x)) in self.front:
                why = "behind a front layer"
            elif self.follows:
                p = path.get(int(x))
                if p is not None and p - y > ABOVE_VIEW:
                    why = "above the view"
            if why:
                for s in spots:
                    if abs(s[0] - x) <= 3 and abs(s[1] - y) <= 3 and s[2] == why:
                        s[3] += 1
                        break
                else:
                    spots.append([x, y, why, 1])
        return spots


def lands(content):
    entries = load(os.path.join(content, "scenes", "build.json"))
    for e in entries:
        scene = load(os.path.join(content, e["file"]))
        if "map" in scene and (e["name"] == "Tutorial" or e["name"].startswith("Level")):
            yield e["name"], e["file"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", default=os.path.join(ROOT, "content"))
    ap.add_argument("--land", action="append", help="only this land (repeatable)")
    ap.add_argument("--detail", action="store_true", help="say where each walk, route and spot is")
    a = ap.parse_args()
    rows = []
    for name, scene in lands(a.content):
        if a.land and name not in a.land:
            continue
        rows.append(Land(a.content, name, scene).measure())
    print("| land | map height | path spans | off the base line | double jumps | drops | greatest rise "
          "| longest walk | rest by a camp | optional routes | hidden spots |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for m in rows:
        print("| %s | %d | %d | %.0f %% | %d | %d | %d | %d | %d | %d | %d |" % (
            m["land"], m["map_h"], m["span"], m["off"], len(m["doubles"]), len(m["drops"]), m["climb"][0],
            m["walk"][0], m["rest"][0], len(m["routes"]), sum(1 for _ in m["hidden"])))
    if a.detail:
        for m in rows:
            print("\n%s (main path %d columns, base line row %d)" % (m["land"], m["length"], m["base"]))
            print("  double jumps at columns", m["doubles"], "; drops at", m["drops"],
                  "; greatest rise %d rows from column %s" % m["climb"])
            print("  longest walk %d (columns %s-%s); rest by a camp %d (columns %s-%s)" % (m["walk"] + m["rest"]))
            for w in m["long_walks"]:
                print("  walk over %d: %d columns, %d-%d" % ((FLAT_LIMIT,) + w))
            for c0, c1, r, rewards in m["routes"]:
                print("  route columns %d-%d, up to row %d: %s" % (c0, c1, r, dict(rewards)))
            for x, y, why, n in m["hidden"]:
                print("  hidden at (%.1f, %.1f), %s: %d reward(s)" % (x, y, why, n))


if __name__ == "__main__":
    main()
