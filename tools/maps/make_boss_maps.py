#!/usr/bin/env python3
"""Writes the two boss maps and the dusk tileset:

  slime_arena.tmj   a corridor, the 18-unit arena (templates/bosses/SlimeBossArena.json) and a way out
  final_level.tmj   the approach to Adam's bridge and the final arena below it (and its dusk copy,
                    final_level_dusk.tmj over ground_dusk.tsj)

The script is the source of these files: change them here and run it again (`./test` fails while a
committed file differs from what it writes).
"""
import copy

from maplib import Grid, ground_tileset, object_layer, out_folder, point, tile_layer, tiled_map, write


def tmj(grid, objects, decor):
    return tiled_map(grid, [tile_layer(1, "Ground", grid, grid.data()), tile_layer(2, "Decor", grid, decor),
                            object_layer(3, "Things", objects)])


def slime_arena():
    # 30 x 10: columns 0-5 the way in, 6-23 the arena, 24-29 the way out; floor top on row 7.
    g = Grid(30, 10)
    g.fill(0, 29, 7, 9)
    g.fill(0, 0, 0, 9)
    g.fill(29, 29, 0, 9)
    objects = [
        point(1, "Arena", "bosses/SlimeBossArena", 6, 7),
        point(2, "Player", "Player", 11, 7),
        point(3, "Checkpoint", "Checkpoint", 10.5, 7),
        point(4, "Exit Flag", "Checkpoint", 27.5, 7),
    ]
    return tmj(g, objects, g.grass([2, 26], 7))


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
    objects = [
        point(1, "Player", hero, 4.5, 6),
        point(2, "Checkpoint", "Checkpoint", 3.5, 6),
    ]
    return tmj(g, objects, g.grass([2, 7, 12], 6))


def with_tileset(m, tileset):
    m = copy.deepcopy(m)
    m["tilesets"][0]["source"] = tileset
    return m


out = out_folder(__doc__.splitlines()[0])
# The evil variant of the final level is the same layout at dusk, with the hero as the sixth land's
# evil side changed it.
write(out, "maps/ground_dusk.tsj", ground_tileset("ground_dusk", "../sprites/tiles/tiles_dusk.png"))
for name, m in [("slime_arena", slime_arena()), ("final_level", final_level()),
                ("final_level_dusk", with_tileset(final_level("EvilPlayer"), "ground_dusk.tsj"))]:
    write(out, "maps/%s.tmj" % name, m)
