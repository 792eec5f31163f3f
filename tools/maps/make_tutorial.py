#!/usr/bin/env python3
"""Writes the tutorial map (content/maps/tutorial.tmj).

The script is the source of the map: change it here and run it again (`./test` fails while the
committed map differs from what it writes). docs/LEVELS.md tells how to try a change in Tiled first
and carry it back here.

Four screens of 18 x 10 tiles, one per quest: the guide and a ledge to jump onto (quest 1), a pen of
enemies to throw rocks at from afar (quest 2), a small arena with one enemy for the sword (quest 3), apples
and the locked door (quest 4), and the way out. Quests 2 and 3 wait in a closed vault under the
ground, exactly VAULT rows below their places; the script moves each layer up by that much when the
quest begins, which is what the two "Point" objects mark (the layer's origin after the move).
"""
from maplib import Grid, Things, end_walls, object_layer, out_folder, prop, tile_layer, tiled_map, write

W, PLAY_H, VAULT = 72, 10, 10
H = PLAY_H + VAULT
GROUND = 7                     # top row of the ground (world y = -2 with the scene's origin)
PEN = (29, 33)                 # quest 2's pen: a dip one tile deep that its enemies cannot hop out of
ARENA = (37, 53)               # quest 3's arena between two bumps
DOOR_COL = 67


def stone(r, c):
    # The map's end walls and the wall above the door are stone.
    return end_walls(c, W) or (DOOR_COL - 1 <= c <= DOOR_COL + 1 and r < GROUND - 3)


g = Grid(W, H, stone)
fill, clear, solid = g.fill, g.clear, g.solid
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

planks = g.planks([(GROUND - 2, 58, 61)])     # quest 4: a plank with apples above it
decor = g.grass([3, 9, 15, 26, 35, 40, 56, 63, 69], GROUND)
obj = Things().make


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
calm = [prop("EntityMovement.jumpForce", 4.0, "float")]
quest2 = [obj("Enemy %d" % (i + 1), "creatures/Enemy", *on(c, GROUND + 1 + VAULT), calm) for i, c in enumerate([30, 32])]
quest2 += [obj("Rock %d" % (i + 1), "props/Rock", *on(c, GROUND + VAULT)) for i, c in enumerate([21, 22, 23, 24, 25, 26])]
quest3 = [obj("Lone Enemy", "creatures/Enemy", *on(46, GROUND + VAULT), calm)]
quest4 = [obj("Apple %d" % (i + 1), "props/Apple", x, y) for i, (x, y) in
          enumerate([(56.5, GROUND - 0.6), (58.5, GROUND - 2.6), (60.5, GROUND - 2.6), (62.5, GROUND - 0.6),
                     (64.5, GROUND - 1.8)])]

tmj = tiled_map(g, [
    tile_layer(1, "Ground", g, g.data()),
    tile_layer(2, "Planks", g, planks),
    tile_layer(3, "Decor", g, decor),
    object_layer(4, "Things", things),
    object_layer(5, "Points", points),
    object_layer(6, "Quest 1", quest1, visible=False),
    object_layer(7, "Quest 2", quest2),
    object_layer(8, "Quest 3", quest3),
    object_layer(9, "Quest 4", quest4, visible=False),
], next_layer_id=11)
tmj["nextobjectid"] = tmj.pop("nextobjectid")   # where the committed map has it

write(out_folder(__doc__.splitlines()[0]), "maps/tutorial.tmj", tmj)
