#!/usr/bin/env python3
"""Writes the screens test map (content/maps/screens.tmj): three fixed camera screens (18 x 10 tiles
each) joined by two teleporters, a cottage on the middle screen and room for the equipment offers on
the last. The script is the source of the map: change it here and run it again (`./test` fails while
the committed map differs from what it writes).
"""
from maplib import Grid, end_walls, object_layer, out_folder, point, tile_layer, tiled_map, write

W, H = 54, 10   # the map's origin sits at world (-9, 5): screen i spans x = 18 i - 9 .. 18 i + 9
GROUND = 7      # top row of the ground: world y = -2

g = Grid(W, H, stone=lambda r, c: end_walls(c, W))
g.fill(0, W - 1, GROUND, H - 1)
g.fill(0, 0, 0, H - 1)          # walls at both ends
g.fill(W - 1, W - 1, 0, H - 1)


def on_ground(oid, name, cls, world_x):
    """A point object standing on the ground at world x."""
    return point(oid, name, cls, world_x + 9, GROUND)


tmj = tiled_map(g, [
    tile_layer(1, "Ground", g, g.data()),
    tile_layer(2, "Decor", g, g.grass([5, 14, 22, 33, 44, 51], GROUND)),
    object_layer(3, "Things", [
        on_ground(1, "Player", "Player", -3.5),
        on_ground(2, "Checkpoint", "Checkpoint", -1.5),
        on_ground(3, "Teleporter 1", "world/Teleporter", 9),
        on_ground(4, "Teleporter 2", "world/Teleporter", 27),
        on_ground(5, "House", "world/House", 18),
    ])])

write(out_folder(__doc__.splitlines()[0]), "maps/screens.tmj", tmj)
