#!/usr/bin/env python3
"""Writes the first version of the sandbox map and the ground tileset for Tiled.

After this first cut the .tmj is the source: open content/maps/sandbox.tmj in Tiled and edit it
there (keep Map > Tile Layer Format at CSV). Run this again only to start over.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "content", "maps")

W, H = 72, 10          # four screens of 18 x 10 tiles
GROUND = 7             # top row of the ground (world y = -2 with the default origin)
SOLID = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15]

solid = [[False] * W for _ in range(H)]


def fill(c0, c1, r0, r1):
    for r in range(r0, r1 + 1):
        for c in range(c0, c1 + 1):
            solid[r][c] = True


fill(0, W - 1, GROUND, H - 1)       # ground everywhere ...
for c0, c1 in [(14, 16), (33, 37)]:  # ... but two pits, two tiles deep
    for r in range(GROUND, H - 1):
        for c in range(c0, c1 + 1):
            solid[r][c] = False
fill(6, 8, GROUND - 2, GROUND - 1)     # a 2-tile ledge: one ground jump
fill(25, 37 - 5, GROUND - 4, GROUND - 1)  # a 4-tile cliff: needs the double jump
fill(0, 0, 0, H - 1)                  # walls at both ends
fill(W - 1, W - 1, 0, H - 1)


def tile_at(r, c):
    """Picks grass, edges and dirt from the neighbours."""
    if not solid[r][c]:
        return 0
    if c in (0, W - 1):
        return 13 + 1  # stone block (gid = index + 1)
    up = r > 0 and solid[r - 1][c]
    left = c > 0 and solid[r][c - 1]
    right = c < W - 1 and solid[r][c + 1]
    down = r < H - 1 and solid[r + 1][c]
    if not up:
        index = 9 if not left and not right else 0 if not left else 2 if not right else 1
    elif not down:
        index = 6 if not left else 8 if not right else 7
    else:
        index = 3 if not left else 5 if not right else (15 if (r * 7 + c * 3) % 11 == 0 else 4)
    return index + 1


ground = [tile_at(r, c) for r in range(H) for c in range(W)]

# One-way planks to hop between, drawn on a layer of their own.
planks = [0] * (W * H)
for r, c0, c1 in [(4, 40, 43), (2, 45, 48), (4, 18, 20)]:
    for c in range(c0, c1 + 1):
        planks[r * W + c] = (10 if c == c0 else 12 if c == c1 else 11) + 1

decor = [0] * (W * H)
for c in [4, 11, 21, 23, 41, 50, 58, 66]:
    if solid[GROUND][c] and not solid[GROUND - 1][c]:
        decor[(GROUND - 1) * W + c] = 14 + 1


def obj(oid, name, cls, col, row, props=None):
    """A point object standing on the top of tile row `row` at column `col`."""
    o = {"id": oid, "name": name, "class": cls, "type": cls, "point": True, "x": (col + 0.5) * 64, "y": row * 64,
         "width": 0, "height": 0, "rotation": 0, "visible": True}
    if props:
        o["properties"] = props
    return o


tmj = {
    "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
    "renderorder": "right-down", "infinite": False, "width": W, "height": H,
    "tilewidth": 64, "tileheight": 64, "nextlayerid": 5, "nextobjectid": 9,
    "tilesets": [{"firstgid": 1, "source": "ground.tsj"}],
    "layers": [
        {"id": 1, "name": "Ground", "type": "tilelayer", "width": W, "height": H, "x": 0, "y": 0,
         "visible": True, "opacity": 1, "data": ground},
        {"id": 2, "name": "Planks", "type": "tilelayer", "width": W, "height": H, "x": 0, "y": 0,
         "visible": True, "opacity": 1, "data": planks},
        {"id": 3, "name": "Decor", "type": "tilelayer", "width": W, "height": H, "x": 0, "y": 0,
         "visible": True, "opacity": 1, "data": decor},
        {"id": 4, "name": "Things", "type": "objectgroup", "visible": True, "opacity": 1, "x": 0, "y": 0,
         "draworder": "topdown", "objects": [
             obj(1, "Player", "Player", 2, GROUND),
             obj(2, "Checkpoint", "Checkpoint", 39, GROUND),
             # Spikes at the bottom of both pits: a fall costs a heart.
             obj(3, "Spikes", "sandbox/Spikes", 15, H - 1),
             obj(4, "Spikes", "sandbox/Spikes", 35, H - 1),
             # The carrying yard past the checkpoint: a crate first, open ground to throw it
             # across, then more things to pick up.
             obj(5, "Crate", "props/Crate", 43, GROUND),
             obj(6, "Crate", "props/Crate", 60, GROUND),
             obj(7, "Rock", "props/Rock", 63, GROUND),
             obj(8, "Friendly", "creatures/Friendly", 66, GROUND),
         ]},
    ],
}

tsj = {
    "type": "tileset", "version": "1.10", "tiledversion": "1.10.2", "name": "ground",
    "tilewidth": 64, "tileheight": 64, "tilecount": 16, "columns": 8, "margin": 0, "spacing": 0,
    "image": "../sprites/tiles/tiles.png", "imagewidth": 512, "imageheight": 128,
    "tiles": [{"id": i, "properties": [{"name": "solid", "type": "bool", "value": True}]} for i in SOLID],
}

os.makedirs(OUT, exist_ok=True)
with open(os.path.join(OUT, "sandbox.tmj"), "w") as f:
    json.dump(tmj, f, indent=1)
with open(os.path.join(OUT, "ground.tsj"), "w") as f:
    json.dump(tsj, f, indent=1)
print("wrote", os.path.join(OUT, "sandbox.tmj"))
