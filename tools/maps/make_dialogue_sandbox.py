#!/usr/bin/env python3
"""Writes the dialogue sandbox map (content/maps/dialogue_sandbox.tmj): a villager who lost a little
one, a guillotine to pass, the little one beyond it, a floor button and its gate, and two sly creatures
beside the crusher (the crusher and the hero's remark on it sit in the scene file, which binds their
events and is written by hand).

The script is the source of the map: change it here and run it again (`./test` fails while the
committed map differs from what it writes).
"""
from maplib import Grid, object_layer, out_folder, point, prop, tile_layer, tiled_map, write


def dialogue_sandbox():
    # 64 x 10, origin (-9, 5): world x = column - 9, world y = 5 - row; the floor's top is row 7 (y -2).
    g = Grid(64, 10)
    g.fill(0, 63, 7, 9)
    g.fill(0, 0, 0, 9)
    g.fill(63, 63, 0, 9)
    objects = [
        point(1, "Player", "Player", 3.5, 7),
        point(2, "Checkpoint", "Checkpoint", 3.5, 7),
        # The villager's origin is its middle, a unit above its feet.
        point(3, "Villager", "dialogue/Villager", 10.5, 6, [prop("NPCController.myLostChild", 5, "object")]),
        point(4, "Guillotine", "world/Guillotine", 20.5, 7),
        point(5, "Lost Child", "creatures/Friendly", 27.5, 7, [prop("EntityMovement.direction", 0, "int")]),
        point(6, "Platform Button", "world/PlatformButton", 32.5, 7, [prop("PlatformButton.platform", 7, "object")]),
        point(7, "Gate", "world/Platform", 36.5, 7),
        point(8, "Sly One", "creatures/ReverseFriendly", 42.5, 7,
              [prop("tag", "Pest"), prop("EntityMovement.direction", 0, "int")]),
        point(9, "Sly Two", "creatures/ReverseFriendly", 44, 7,
              [prop("tag", "Pest"), prop("EntityMovement.direction", 0, "int")]),
    ]
    return tiled_map(g, [tile_layer(1, "Ground", g, g.data()), tile_layer(2, "Decor", g, g.grass([6, 15, 30, 50], 7)),
                         object_layer(3, "Things", objects)])


write(out_folder(__doc__.splitlines()[0]), "maps/dialogue_sandbox.tmj", dialogue_sandbox())
