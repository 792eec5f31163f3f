#!/usr/bin/env python3
"""Writes the first cut of the dialogue sandbox map (content/maps/dialogue_sandbox.tmj): a villager who
lost a little one, a guillotine to pass, the little one beyond it, a floor button and its gate, and two sly
creatures beside the crusher (the crusher and the hero's remark on it sit in the scene file, which
binds their events).

After this first cut the .tmj file is the source: open it in Tiled and edit it there (keep Map > Tile
Layer Format at CSV). Run this again only to start over.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "content", "maps", "dialogue_sandbox.tmj")


# The tile picker and map layout of make_boss_maps.py (same tileset, same conventions).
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


def prop(name, value, kind="string"):
    return {"name": name, "type": kind, "value": value}


def dialogue_sandbox():
    # 64 x 10, origin (-9, 5): world x = column - 9, world y = 5 - row; the floor's top is row 7 (y -2).
    g = Grid(64, 10)
    g.fill(0, 63, 7, 9)
    g.fill(0, 0, 0, 9)
    g.fill(63, 63, 0, 9)
    decor = [0] * (g.w * g.h)
    for c in [6, 15, 30, 50]:
        decor[6 * g.w + c] = 14 + 1
    objects = [
        obj(1, "Player", "Player", 3.5, 7),
        obj(2, "Checkpoint", "Checkpoint", 3.5, 7),
        # The villager's origin is its middle, a unit above its feet.
        obj(3, "Villager", "dialogue/Villager", 10.5, 6, [prop("NPCController.myLostChild", 5, "object")]),
        obj(4, "Guillotine", "world/Guillotine", 20.5, 7),
        obj(5, "Lost Child", "creatures/Friendly", 27.5, 7, [prop("EntityMovement.direction", 0, "int")]),
        obj(6, "Platform Button", "world/PlatformButton", 32.5, 7, [prop("PlatformButton.platform", 7, "object")]),
        obj(7, "Gate", "world/Platform", 36.5, 7),
        obj(8, "Sly One", "creatures/ReverseFriendly", 42.5, 7,
            [prop("tag", "Pest"), prop("EntityMovement.direction", 0, "int")]),
        obj(9, "Sly Two", "creatures/ReverseFriendly", 44, 7,
            [prop("tag", "Pest"), prop("EntityMovement.direction", 0, "int")]),
    ]
    return tmj(g, objects, decor)


with open(OUT, "w") as f:
    json.dump(dialogue_sandbox(), f, indent=1)
print("wrote", OUT)
