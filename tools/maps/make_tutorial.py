#!/usr/bin/env python3
"""Writes the first version of the tutorial map (content/maps/tutorial.tmj) for Tiled.

After this first cut the .tmj is the source: open it in Tiled and edit it there (keep Map > Tile
Layer Format at CSV). Run this again only to start over.

Four screens of 18 x 10 tiles, one per quest: the guide and a ledge to jump onto (quest 1), a pen of
enemies to throw rocks at from afar (quest 2), a small arena with one enemy for the sword (quest 3), apples
and the locked door (quest 4), and the way out. Quests 2 and 3 wait in a closed vault under the
ground, exactly VAULT rows below their places; the script moves each layer up by that much when the
quest begins, which is what the two "Point" objects mark (the layer's origin after the move).
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "content", "maps")

W, PLAY_H, VAULT = 72, 10, 10
H = PLAY_H + VAULT
GROUND = 7                     # top row of the ground (world y = -2 with the scene's origin)
PEN = (29, 33)                 # quest 2's pen: a dip one tile deep that its enemies cannot hop out of
ARENA = (37, 53)               # quest 3's arena between two bumps
DOOR_COL = 67

solid = [[False] * W for _ in range(H)]


def fill(c0, c1, r0, r1):
    for r in range(r0, r1 + 1):
        for c in range(c0, c1 + 1):
            solid[r][c] = True


def clear(c0, c1, r0, r1):
    for r in range(r0, r1 + 1):
        for c in range(c0, c1 + 1):
            solid[r][c] = False


fill(0, W - 1, GROUND, PLAY_H - 1)                 # ground
fill(11, 13, GROUND - 2, GROUND - 1)               # quest 1: a ledge, one jump high
clear(PEN[0], PEN[1], GROUND, GROUND)              # quest 2: the pen
fill(ARENA[0], ARENA[0], GROUND - 1, GROUND - 1)   # quest 3: bumps that keep its enemy in
fill(ARENA[1], ARENA[1], GROUND - 1, GROUND - 1)
fill(DOOR_COL - 1, DOOR_COL + 1, 0, GROUND - 4)    # the wall above the door
fill(0, 0, 0, H - 1)                               # the map's end walls
fill(W - 1, W - 1, 0, H - 1)

# The vault under screens 2 and 3: the same ground, VAULT rows lower, closed on every side.
V0, V1 = 15, 54
for r in range(GROUND - 1, PLAY_H):
    for c in range(V0, V1 + 1):
        solid[r + VAULT][c] = solid[r][c]
fill(V0, V0, PLAY_H, H - 1)
fill(V1, V1, PLAY_H, H - 1)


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
    if DOOR_COL - 1 <= c <= DOOR_COL + 1 and r < GROUND - 3:
        return 13 + 1  # the wall above the door is stone
    if not up:
        index = 9 if not left and not right else 0 if not left else 2 if not right else 1
    elif not down:
        index = 6 if not left else 8 if not right else 7
    else:
        index = 3 if not left else 5 if not right else (15 if (r * 7 + c * 3) % 11 == 0 else 4)
    return index + 1


ground = [tile_at(r, c) for r in range(H) for c in range(W)]

planks = [0] * (W * H)
for r, c0, c1 in [(GROUND - 2, 58, 61)]:     # quest 4: a plank with apples above it
    for c in range(c0, c1 + 1):
        planks[r * W + c] = (10 if c == c0 else 12 if c == c1 else 11) + 1

decor = [0] * (W * H)
for c in [3, 9, 15, 26, 35, 40, 56, 63, 69]:
    if solid[GROUND][c] and not solid[GROUND - 1][c]:
        decor[(GROUND - 1) * W + c] = 14 + 1

next_id = [1]


def obj(name, cls, x, y, props=None):
    """A point object at tile coordinates (x, y), y down from the map's top row."""
    o = {"id": next_id[0], "name": name, "class": cls, "type": cls, "point": True, "x": x * 64, "y": y * 64,
         "width": 0, "height": 0, "rotation": 0, "visible": True}
    next_id[0] += 1
    if props:
        o["properties"] = [{"name": k, "type": t, "value": v} for k, (t, v) in props.items()]
    return o


def layer(lid, name, objects, visible=True):
    return {"id": lid, "name": name, "type": "objectgroup", "visible": visible, "opacity": 1, "x": 0, "y": 0,
            "draworder": "topdown", "objects": objects}


def on(col, row):
    """Standing on the top of row `row`, in the middle of column `col`."""
    return col + 0.5, row


things = [
    obj("Player", "Player", *on(2, GROUND)),
    obj("Checkpoint", "Checkpoint", *on(3, GROUND)),
    obj("Guide", "levels/Assistant", *on(8, GROUND)),
    obj("Door", "levels/TutorialDoor", *on(DOOR_COL, GROUND)),
]
quest1 = [obj("Flag", "levels/QuestFlag", *on(12, GROUND - 2))]
points = [
    obj("Quest 1 Point", "levels/Point", *on(12, GROUND - 2)),
    obj("Quest 2 Point", "levels/Point", 0, -VAULT),
    obj("Quest 3 Point", "levels/Point", 0, -VAULT),
]
# Quests 2 and 3 are drawn in the vault, VAULT rows under their places.
calm = {"EntityMovement.jumpForce": ("float", 4.0)}
quest2 = [obj("Enemy %d" % (i + 1), "creatures/Enemy", *on(c, GROUND + 1 + VAULT), calm) for i, c in enumerate([30, 32])]
quest2 += [obj("Rock %d" % (i + 1), "props/Rock", *on(c, GROUND + VAULT)) for i, c in enumerate([21, 22, 23, 24, 25, 26])]
quest3 = [obj("Lone Enemy", "creatures/Enemy", *on(46, GROUND + VAULT), calm)]
quest4 = [obj("Apple %d" % (i + 1), "props/Apple", x, y) for i, (x, y) in
          enumerate([(56.5, GROUND - 0.6), (58.5, GROUND - 2.6), (60.5, GROUND - 2.6), (62.5, GROUND - 0.6),
                     (64.5, GROUND - 1.8)])]

tmj = {
    "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
    "renderorder": "right-down", "infinite": False, "width": W, "height": H,
    "tilewidth": 64, "tileheight": 64, "nextlayerid": 11,
    "tilesets": [{"firstgid": 1, "source": "ground.tsj"}],
    "layers": [
        {"id": 1, "name": "Ground", "type": "tilelayer", "width": W, "height": H, "x": 0, "y": 0,
         "visible": True, "opacity": 1, "data": ground},
        {"id": 2, "name": "Planks", "type": "tilelayer", "width": W, "height": H, "x": 0, "y": 0,
         "visible": True, "opacity": 1, "data": planks},
        {"id": 3, "name": "Decor", "type": "tilelayer", "width": W, "height": H, "x": 0, "y": 0,
         "visible": True, "opacity": 1, "data": decor},
        layer(4, "Things", things),
        layer(5, "Points", points),
        layer(6, "Quest 1", quest1, visible=False),
        layer(7, "Quest 2", quest2),
        layer(8, "Quest 3", quest3),
        layer(9, "Quest 4", quest4, visible=False),
    ],
}
tmj["nextobjectid"] = next_id[0]

with open(os.path.join(OUT, "tutorial.tmj"), "w") as f:
    json.dump(tmj, f, indent=1)
print("wrote", os.path.join(OUT, "tutorial.tmj"))
