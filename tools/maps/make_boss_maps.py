#!/usr/bin/env python3
"""Writes the first cut of the two boss maps: the slime boss's arena and the final level.

After this first cut the .tmj files are the sources: open them in Tiled and edit them there (keep
Map > Tile Layer Format at CSV). Run this again only to start over.

  slime_arena.tmj   a corridor, the 18-unit arena (templates/bosses/SlimeBossArena.json) and a way out
  final_level.tmj   the approach to Adam's bridge and the final arena below it (and its dusk copy)
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "content", "maps")


class Grid:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.solid = [[False] * w for _ in range(h)]

    def fill(self, c0, c1, r0, r1):
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.solid[r][c] = True

    def tile_at(self, r, c):
        """Picks grass, edges and dirt from the neighbours (gid = index + 1)."""
        s = self.solid
        if not s[r][c]:
            return 0
        up = r > 0 and s[r - 1][c]
        left = c > 0 and s[r][c - 1]
        right = c < self.w - 1 and s[r][c + 1]
        down = r < self.h - 1 and s[r + 1][c]
        if not up:
            index = 9 if not left and not right else 0 if not left else 2 if not right else 1
        elif not down:
            index = 6 if not left else 8 if not right else 7
        else:
            index = 3 if not left else 5 if not right else (15 if (r * 7 + c * 3) % 11 == 0 else 4)
        return index + 1

    def data(self):
        return [self.tile_at(r, c) for r in range(self.h) for c in range(self.w)]


def obj(oid, name, cls, x, row, props=None):
    """A point object at tile column x (fractions allowed), standing on the top of tile row `row`."""
    o = {"id": oid, "name": name, "class": cls, "type": cls, "point": True, "x": x * 64, "y": row * 64,
         "width": 0, "height": 0, "rotation": 0, "visible": True}
    if props:
        o["properties"] = props
    return o


def tmj(grid, objects, decor=None):
    layers = [{"id": 1, "name": "Ground", "type": "tilelayer", "width": grid.w, "height": grid.h, "x": 0, "y": 0,
               "visible": True, "opacity": 1, "data": grid.data()}]
    if decor:
        layers.append({"id": 2, "name": "Decor", "type": "tilelayer", "width": grid.w, "height": grid.h,
                       "x": 0, "y": 0, "visible": True, "opacity": 1, "data": decor})
    layers.append({"id": 3, "name": "Things", "type": "objectgroup", "visible": True, "opacity": 1, "x": 0, "y": 0,
                   "draworder": "topdown", "objects": objects})
    return {"type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
            "renderorder": "right-down", "infinite": False, "width": grid.w, "height": grid.h,
            "tilewidth": 64, "tileheight": 64, "nextlayerid": 4, "nextobjectid": len(objects) + 1,
            "tilesets": [{"firstgid": 1, "source": "ground.tsj"}], "layers": layers}


def slime_arena():
    # 30 x 10: columns 0-5 the way in, 6-23 the arena, 24-29 the way out; floor top on row 7.
    g = Grid(30, 10)
    g.fill(0, 29, 7, 9)
    g.fill(0, 0, 0, 9)
    g.fill(29, 29, 0, 9)
    decor = [0] * (g.w * g.h)
    for c in [2, 26]:
        decor[6 * g.w + c] = 14 + 1
    objects = [
        obj(1, "Arena", "bosses/SlimeBossArena", 6, 7),
        obj(2, "Player", "Player", 9.5, 7),
        obj(3, "Checkpoint", "Checkpoint", 8.5, 7),
        obj(4, "Exit Flag", "Checkpoint", 27.5, 7),
    ]
    return tmj(g, objects, decor)


def final_level(hero="Player"):
    # 39 x 16 with the origin at (30, 2): world x = column + 30, world y = 2 - row. Columns 0-16
    # (x 30-47) are the approach, its top on row 6 (y -4); the bridge (a scene object, not tiles)
    # spans x 47-67 at y -4; the arena below it has its floor on row 12 (y -10), x 47-67, the
    # boss at x 50.6 and the hero's respawn point at x 64.
    g = Grid(39, 16)
    g.fill(0, 16, 6, 15)      # the approach and the cliff under its end: the arena's left wall
    g.fill(0, 0, 0, 15)
    g.fill(17, 36, 12, 15)    # the arena floor
    g.fill(37, 38, 0, 15)     # the right wall
    decor = [0] * (g.w * g.h)
    for c in [2, 7, 12]:
        decor[5 * g.w + c] = 14 + 1
    objects = [
        obj(1, "Player", hero, 4.5, 6),
        obj(2, "Checkpoint", "Checkpoint", 3.5, 6),
    ]
    return tmj(g, objects, decor)


def with_tileset(m, tileset):
    m = json.loads(json.dumps(m))
    m["tilesets"][0]["source"] = tileset
    return m


os.makedirs(OUT, exist_ok=True)
# The evil variant of the final level is the same layout at dusk, with the hero as the sixth land's
# evil side changed it.
dusk = json.load(open(os.path.join(OUT, "ground.tsj")))
dusk["name"] = "ground_dusk"
dusk["image"] = "../sprites/tiles/tiles_dusk.png"
with open(os.path.join(OUT, "ground_dusk.tsj"), "w") as f:
    json.dump(dusk, f, indent=1)
for name, m in [("slime_arena", slime_arena()), ("final_level", final_level()),
                ("final_level_dusk", with_tileset(final_level("EvilPlayer"), "ground_dusk.tsj"))]:
    with open(os.path.join(OUT, name + ".tmj"), "w") as f:
        json.dump(m, f, indent=1)
    print("wrote", os.path.join(OUT, name + ".tmj"))
