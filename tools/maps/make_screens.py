#!/usr/bin/env python3
"""Writes the first version of the screens test map: three fixed camera screens (18 x 10 tiles each)
joined by two teleporters, a cottage on the middle screen and room for the equipment offers on the
last. After this first cut the .tmj is the source: edit content/maps/screens.tmj in Tiled.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "content", "maps")

W, H = 54, 10   # the map's origin sits at world (-9, 5): screen i spans x = 18 i - 9 .. 18 i + 9
GROUND = 7      # top row of the ground: world y = -2

solid = [[False] * W for _ in range(H)]
for r in range(GROUND, H):
    for c in range(W):
        solid[r][c] = True
for r in range(H):  # walls at both ends
    solid[r][0] = solid[r][W - 1] = True


def tile_at(r, c):
    if not solid[r][c]:
        return 0
    if c in (0, W - 1):
        return 13 + 1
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
decor = [0] * (W * H)
for c in [5, 14, 22, 33, 44, 51]:
    if not solid[GROUND - 1][c]:
        decor[(GROUND - 1) * W + c] = 14 + 1


def point(oid, name, cls, world_x, props=None):
    """A point object standing on the ground at world x."""
    o = {"id": oid, "name": name, "class": cls, "type": cls, "point": True, "x": (world_x + 9) * 64, "y": GROUND * 64,
         "width": 0, "height": 0, "rotation": 0, "visible": True}
    if props:
        o["properties"] = props
    return o


tmj = {
    "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
    "renderorder": "right-down", "infinite": False, "width": W, "height": H,
    "tilewidth": 64, "tileheight": 64, "nextlayerid": 4, "nextobjectid": 6,
    "tilesets": [{"firstgid": 1, "source": "ground.tsj"}],
    "layers": [
        {"id": 1, "name": "Ground", "type": "tilelayer", "width": W, "height": H, "x": 0, "y": 0,
         "visible": True, "opacity": 1, "data": ground},
        {"id": 2, "name": "Decor", "type": "tilelayer", "width": W, "height": H, "x": 0, "y": 0,
         "visible": True, "opacity": 1, "data": decor},
        {"id": 3, "name": "Things", "type": "objectgroup", "visible": True, "opacity": 1, "x": 0, "y": 0,
         "draworder": "topdown", "objects": [
             point(1, "Player", "Player", -3.5),
             point(2, "Checkpoint", "Checkpoint", -1.5),
             point(3, "Teleporter 1", "world/Teleporter", 9),
             point(4, "Teleporter 2", "world/Teleporter", 27),
             point(5, "House", "world/House", 18),
         ]},
    ],
}

with open(os.path.join(OUT, "screens.tmj"), "w") as f:
    json.dump(tmj, f, indent=1)
print("wrote", os.path.join(OUT, "screens.tmj"))
