#!/usr/bin/env python3
"""Writes the sandbox map (content/maps/sandbox.tmj) and the ground tileset (content/maps/ground.tsj)
that most maps use.

The script is the source of both files: change them here and run it again (`./test` fails while a
committed file differs from what it writes). docs/LEVELS.md tells how to try a change in Tiled first
and carry it back here.
"""
from maplib import Grid, end_walls, object_layer, out_folder, point, tile_layer, tiled_map, write

W, H = 72, 10          # four screens of 18 x 10 tiles
GROUND = 7             # top row of the ground (world y = -2 with the default origin)
SOLID = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15]

g = Grid(W, H, stone=lambda r, c: end_walls(c, W))
g.fill(0, W - 1, GROUND, H - 1)       # ground everywhere ...
for c0, c1 in [(14, 16), (33, 37)]:  # ... but two pits, two tiles deep
    g.clear(c0, c1, GROUND, H - 2)
g.fill(6, 8, GROUND - 2, GROUND - 1)     # a 2-tile ledge: one ground jump
g.fill(25, 37 - 5, GROUND - 4, GROUND - 1)  # a 4-tile cliff: needs the double jump
g.fill(0, 0, 0, H - 1)                  # walls at both ends
g.fill(W - 1, W - 1, 0, H - 1)


def obj(oid, name, cls, col, row):
    """A point object standing on the top of tile row `row` at column `col`."""
    return point(oid, name, cls, col + 0.5, row)


tmj = tiled_map(g, [
    tile_layer(1, "Ground", g, g.data()),
    # One-way planks to hop between, drawn on a layer of their own.
    tile_layer(2, "Planks", g, g.planks([(4, 40, 43), (2, 45, 48), (4, 18, 20)])),
    tile_layer(3, "Decor", g, g.grass([4, 11, 21, 23, 41, 50, 58, 66], GROUND)),
    object_layer(4, "Things", [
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
    ])])

tsj = {
    "type": "tileset", "version": "1.10", "tiledversion": "1.10.2", "name": "ground",
    "tilewidth": 64, "tileheight": 64, "tilecount": 16, "columns": 8, "margin": 0, "spacing": 0,
    "image": "../sprites/tiles/tiles.png", "imagewidth": 512, "imageheight": 128,
    "tiles": [{"id": i, "properties": [{"name": "solid", "type": "bool", "value": True}]} for i in SOLID],
}

out = out_folder(__doc__.splitlines()[0])
write(out, "maps/sandbox.tmj", tmj)
write(out, "maps/ground.tsj", tsj)
