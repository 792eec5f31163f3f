#!/usr/bin/env python3
"""Writes the first version of the zoo map: every creature and prop of the game in four screens.

After this first cut the .tmj is the source: open content/maps/zoo.tmj in Tiled and edit it there
(keep Map > Tile Layer Format at CSV). Run this again only to start over.

  screen 1  the harmless ones on the ground, penned by a low wall: friendly, reverse friendly, pet,
            hopper, frog, a butterfly meadow, grass and apples
  screen 2  props to throw (bomb, crate, furniture, rock) under a walled shelf where an enemy and a
            reverse enemy hop
  screen 3  a spear, a heavy object with a bomb beside it, a gunner on a shelf firing at a stone
  screen 4  a zombie in a raised pen, a pendulum over spikes, a bottomless gap above the kill zone
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "content", "maps")

W, H = 72, 10
GROUND = 7            # top row of the ground: world y = -2 with the scene's origin (-9, 5)
solid = [[False] * W for _ in range(H)]


def fill(c0, c1, r0, r1, on=True):
    for r in range(r0, r1 + 1):
        for c in range(c0, c1 + 1):
            solid[r][c] = on


fill(0, W - 1, GROUND, H - 1)
fill(0, 0, 0, H - 1)
fill(W - 1, W - 1, 0, H - 1)
fill(17, 17, GROUND - 1, GROUND - 1)       # the low wall that pens the harmless ones
fill(20, 27, 3, 3)                         # the enemies' shelf, walled at its ends
fill(20, 20, 2, 2)
fill(27, 27, 2, 2)
fill(36, 42, 3, 3)                         # the gunner's shelf ...
fill(42, 42, 1, 2)                         # ... and the stone its shots end on
fill(47, 52, 4, 4)                         # the zombie's raised pen ...
fill(47, 47, 3, 3)                         # ... with a low wall at each end
fill(52, 52, 3, 3)
fill(56, 57, GROUND, GROUND, False)        # the spikes' trench
fill(61, 62, GROUND, H - 1, False)         # a bottomless gap
fill(54, 59, 2, 2)                         # the pendulum's beam


def tile_at(r, c):
    if not solid[r][c]:
        return 0
    if c in (0, W - 1) or (r < GROUND and c == 17) or (r < 3 and c in (20, 27, 42)) or (r == 3 and c in (47, 52)):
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

decor = [0] * (W * H)
for c in [2, 15, 30, 44, 66]:
    if solid[GROUND][c] and not solid[GROUND - 1][c]:
        decor[(GROUND - 1) * W + c] = 14 + 1

objects = []


def obj(name, cls, col, row, props=None, dx=0.0):
    """A point object standing on the top of tile row `row` at column `col`."""
    o = {"id": len(objects) + 1, "name": name, "class": cls, "type": cls, "point": True, "x": (col + 0.5 + dx) * 64,
         "y": row * 64, "width": 0, "height": 0, "rotation": 0, "visible": True}
    if props:
        o["properties"] = props
    objects.append(o)


def prop(name, kind, value):
    return {"name": name, "type": kind, "value": value}


obj("Player", "Player", 2, GROUND)
obj("Checkpoint", "Checkpoint", 1, GROUND)
obj("Friendly", "creatures/Friendly", 5, GROUND)
obj("Reverse Friendly", "creatures/ReverseFriendly", 8, GROUND, [prop("EntityMovement.direction", "int", -1)])
obj("Butterfly Meadow", "creatures/Butterfly", 10, GROUND)
obj("Pet", "creatures/Pet", 11, GROUND)
obj("Hopper", "creatures/Hopper", 13, GROUND, [prop("EntityMovement.direction", "int", -1)])
obj("Frog", "creatures/Frog", 15, GROUND)
obj("Grass 1", "props/Grass", 4, GROUND)
obj("Grass 2", "props/Grass", 12, GROUND)
obj("Apple 1", "props/Apple", 6, GROUND - 1, dx=0.0)
obj("Apple 2", "props/Apple", 14, GROUND - 1)

obj("Bomb", "props/Bomb", 19, GROUND)
obj("Crate", "props/Crate", 21, GROUND)
obj("Furniture", "props/Furniture", 23, GROUND)
obj("Rock", "props/Rock", 25, GROUND)
obj("Enemy", "creatures/Enemy", 22, 3)
obj("Reverse Enemy", "creatures/ReverseEnemy", 25, 3, [prop("EntityMovement.direction", "int", -1)])

obj("Spear", "props/Spear", 28, GROUND)
obj("Bomb Near The Block", "props/Bomb", 30, GROUND)
obj("Heavy Object", "props/HeavyObject", 32, GROUND, dx=0.5)
obj("Gunner", "creatures/Gunner", 37, 3)
obj("Checkpoint 2", "Checkpoint", 44, GROUND)

obj("Zombie", "creatures/Zombie", 49, 4)
obj("Death Point", "props/DeathPoint", 56, GROUND + 1, dx=0.5)
obj("Pendulum", "props/Pendulum", 56, 3, dx=0.5)
obj("Grass 3", "props/Grass", 59, GROUND)
obj("Apple 3", "props/Apple", 65, GROUND - 1)

# The kill zone: a strip well below the floor, wide enough for every gap.
objects.append({"id": len(objects) + 1, "name": "Kill Zone", "class": "props/KillZone", "type": "props/KillZone", "point": True,
                "x": W / 2 * 64, "y": (H + 3) * 64, "width": 0, "height": 0, "rotation": 0, "visible": True})

tmj = {
    "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
    "renderorder": "right-down", "infinite": False, "width": W, "height": H,
    "tilewidth": 64, "tileheight": 64, "nextlayerid": 4, "nextobjectid": len(objects) + 1,
    "tilesets": [{"firstgid": 1, "source": "ground.tsj"}],
    "layers": [
        {"id": 1, "name": "Ground", "type": "tilelayer", "width": W, "height": H, "x": 0, "y": 0,
         "visible": True, "opacity": 1, "data": ground},
        {"id": 2, "name": "Decor", "type": "tilelayer", "width": W, "height": H, "x": 0, "y": 0,
         "visible": True, "opacity": 1, "data": decor},
        {"id": 3, "name": "Things", "type": "objectgroup", "visible": True, "opacity": 1, "x": 0, "y": 0,
         "draworder": "topdown", "objects": objects},
    ],
}

with open(os.path.join(OUT, "zoo.tmj"), "w") as f:
    json.dump(tmj, f, indent=1)
print("wrote", os.path.join(OUT, "zoo.tmj"))
