#!/usr/bin/env python3
"""Writes the zoo map (content/maps/zoo.tmj): every creature and prop of the game in four screens.
The script is the source of the map: change it here and run it again (`./test` fails while the
committed map differs from what it writes).

  screen 1  the harmless ones on the ground, penned by a low wall: friendly, reverse friendly, pet,
            hopper, frog, a butterfly meadow, grass and apples
  screen 2  props to throw (bomb, crate, furniture, rock) under a walled shelf where an enemy and a
            reverse enemy hop
  screen 3  a spear, a heavy object with a bomb beside it, a gunner on a shelf firing at a stone
  screen 4  a zombie in a raised pen, a pendulum over spikes, a bottomless gap above the kill zone
"""
from maplib import Grid, Things, end_walls, object_layer, out_folder, prop, tile_layer, tiled_map, write

W, H = 72, 10
GROUND = 7            # top row of the ground: world y = -2 with the scene's origin (-9, 5)


def stone(r, c):
    # The end walls and the low walls of the pens and shelves.
    return end_walls(c, W) or (r < GROUND and c == 17) or (r < 3 and c in (20, 27, 42)) or (r == 3 and c in (47, 52))


g = Grid(W, H, stone)
fill = g.fill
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


decor = g.grass([2, 15, 30, 44, 66], GROUND)
things = Things()


def obj(name, cls, col, row, props=None, dx=0.0):
    """A point object standing on the top of tile row `row` at column `col`."""
    things.add(name, cls, col + 0.5 + dx, row, props)


obj("Player", "Player", 2, GROUND)
obj("Checkpoint", "Checkpoint", 1, GROUND)
obj("Friendly", "creatures/Friendly", 5, GROUND)
obj("Reverse Friendly", "creatures/ReverseFriendly", 8, GROUND, [prop("EntityMovement.direction", -1, "int")])
obj("Butterfly Meadow", "creatures/Butterfly", 10, GROUND)
obj("Pet", "creatures/Pet", 11, GROUND)
obj("Hopper", "creatures/Hopper", 13, GROUND, [prop("EntityMovement.direction", -1, "int")])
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
obj("Reverse Enemy", "creatures/ReverseEnemy", 25, 3, [prop("EntityMovement.direction", -1, "int")])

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
things.add("Kill Zone", "props/KillZone", W / 2, H + 3)

tmj = tiled_map(g, [tile_layer(1, "Ground", g, g.data()), tile_layer(2, "Decor", g, decor),
                    object_layer(3, "Things", things.objects)])
write(out_folder(__doc__.splitlines()[0]), "maps/zoo.tmj", tmj)
