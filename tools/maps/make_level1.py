#!/usr/bin/env python3
"""Writes the first land, a meadow (content/maps/level1.tmj), and its scene (content/scenes/level_1.json),
which binds the editor events (camps, the pet, the way out).

The script is the source of both files: change the land here and run it again (`./test` fails while a
committed file differs from what it writes). docs/LEVELS.md tells how to try a change in Tiled first
and carry it back here.

Ten screens of 18 x 12 tiles, one idea at a time: a ledge for the first jump, a pit, a lone enemy for the
sword, a cliff for the double jump, a villager whose little one waits on a hill across a pit (carry it
home), a pen of friendly creatures, an arena of enemies with crates and rocks to throw, a wide pit over
planks, and the way out. The pet sits on a floating island above the hill, off the path.
Camps (checkpoints) are object layers named "Camp N", each holding one "Checkpoint": the first is shown,
the others wait hidden until the hero reaches them, and the one before is removed then.
"""
from maplib import Grid, Things, call, end_walls, land_objects, land_scene, object_layer, out_folder, prop, read, \
    tile_layer, tiled_map, trigger, write

W, H = 180, 12
GROUND = 9                      # top row of the ground: world y = -2 with the origin (-9, 7)
ORIGIN = (-9, 7)
PITS = [(19, 21), (63, 65), (128, 132)]
PEN = (55, 59)                  # a dip one tile deep the friendly creatures cannot hop out of
CAMPS = [3, 38, 61, 90, 124, 150]
END_COL = 172

grid = Grid(W, H, stone=lambda r, c: end_walls(c, W))
fill, clear, solid = grid.fill, grid.clear, grid.solid
fill(0, W - 1, GROUND, H - 1)
for c0, c1 in PITS:
    clear(c0, c1, GROUND, H - 1)
clear(PEN[0], PEN[1], GROUND, GROUND)
fill(10, 12, GROUND - 2, GROUND - 1)           # the first ledge: one jump
fill(31, 34, GROUND - 4, GROUND - 1)           # the cliff: the double jump
fill(70, 78, GROUND - 2, GROUND - 1)           # the little one's hill
fill(76, 78, GROUND - 8, GROUND - 8)           # the pet's floating island
fill(141, 143, GROUND - 2, GROUND - 1)         # steps before the way out
fill(144, 146, GROUND - 4, GROUND - 1)
fill(0, 0, 0, H - 1)
fill(W - 1, W - 1, 0, H - 1)

planks = grid.planks([(GROUND - 6, 72, 74),       # from the hill up towards the pet
                      (GROUND - 2, 129, 131),     # over the wide pit
                      (GROUND - 4, 134, 136)])
decor = grid.grass([5, 8, 15, 25, 28, 41, 47, 68, 88, 95, 108, 117, 138, 155, 163, 168], GROUND)
ids = Things()
obj = ids.make


def on(col, row=GROUND):
    return col + 0.5, row


def top(col):
    """The highest free row standing on solid ground in column `col`."""
    for r in range(H):
        if solid[r][col]:
            return r
    return H


still = [prop("EntityMovement.direction", 0, "int")]
things = [obj("Player", "Player", *on(2))]
enemies = [
    obj("Enemy 1", "creatures/Enemy", *on(26), [prop("EntityMovement.jumpForce", 4.0, "float")] + still),
    obj("Enemy 2", "creatures/Enemy", *on(100), still),
    obj("Enemy 3", "creatures/Enemy", *on(107), still),
]
friends = [obj("Friendly %d" % (i + 1), "creatures/Friendly", *on(c, GROUND + 1)) for i, c in enumerate([56, 58])]
friends.append(obj("Friendly 3", "creatures/Friendly", *on(119)))
# The villager's origin is its middle, a unit above its feet; its little one stands on the hill.
villager = obj("Villager", "dialogue/Villager", 44.5, GROUND - 1)
child = obj("Lost Child", "creatures/Child", *on(71, GROUND - 2), still)
villager["properties"] = [prop("NPCController.myLostChild", child["id"], "object")]
things += [villager, child]
pet = obj("Pet", "creatures/Pet", *on(77, GROUND - 8), still)
props_ = [obj("Crate %d" % (i + 1), "props/Crate", *on(c)) for i, c in enumerate([86, 87])]
props_ += [obj("Rock %d" % (i + 1), "props/Rock", *on(c)) for i, c in enumerate([88])]
apples = []
for c, dy in [(6, 0.6), (7, 0.6), (11, 2.6), (20, 2.0), (33, 4.6), (48, 0.6), (49, 0.6), (64, 2.4), (72, 2.6),
              (76, 2.6), (73, 6.6), (76, 8.6), (78, 8.6), (101, 0.6), (130, 2.6), (135, 4.6), (142, 2.6),
              (145, 4.6), (165, 0.6), (166, 0.6)]:
    apples.append(obj("Apple %d" % (len(apples) + 1), "props/Apple", c + 0.5, GROUND - dy))

layers = [tile_layer(1, "Ground", grid, grid.data()), tile_layer(2, "Planks", grid, planks),
          tile_layer(3, "Decor", grid, decor)]


def group(name, objects, visible=True):
    layers.append(object_layer(len(layers) + 1, name, objects, visible))


group("Things", things)
group("Enemies", enemies)
group("Friends", friends)
group("Pet", [pet])
group("Props", props_)
group("Apples", apples)
for i, c in enumerate(CAMPS):
    group("Camp %d" % (i + 1), [obj("Checkpoint", "Checkpoint", *on(c, top(c)))], visible=i == 0)
group("Hazards", [obj("Kill Zone", "props/KillZone", W / 2, H + 2)])

out = out_folder(__doc__.splitlines()[0])
write(out, "maps/level1.tmj", tiled_map(grid, layers))


# ---- the scene: the sandbox's sky and scenery, the level template, and the editor events ----

def world(col, row):
    return [col + ORIGIN[0], ORIGIN[1] - row]


def on_level(component, operation, arg=None):
    return call("Level", operation, arg, component)


def area(name, col, row, size, actions):
    x, y = world(col + 0.5, row)
    return {"name": name, "position": [x, y], "layer": 2, "components": trigger(size, actions, offset=[0, size[1] / 2])}


events = []
for i in range(1, len(CAMPS)):
    c = CAMPS[i]
    name = "Camp %d Reached" % (i + 1)
    events.append(area(name, c, top(c), [1.5, 6], [
        on_level("GameManager", "ActivationTrue", {"object": "level1/Camp %d" % (i + 1)}),
        on_level("GameManager", "DestroyThis", {"object": "level1/Camp %d" % i}),
        on_level("UIManager", "ShowScreenInfoText", "lvl_01_camp"),
        on_level("GameManager", "DestroyThis", {"object": name}),
    ]))
events.append(area("Pet Found", 77, GROUND - 8, [2.5, 2], [
    on_level("GameManager", "PetCollected"),
    on_level("UIManager", "ShowScreenInfoText", "lvl_01_pet_found"),
    on_level("GameManager", "DestroyThis", {"object": "Pet Found"}),
]))
events.append(area("Way Out", END_COL, GROUND, [2, 6], [
    on_level("GameManager", "SaveHeart"),
    on_level("GameManager", "LevelEndDialogue"),
    on_level("GameManager", "NextSceneWithFade", 2),
    on_level("GameManager", "DestroyThis", {"object": "Way Out/Way Out Trigger"}),
]))
# The signpost stays where the hero left; only the trigger goes, so the way out is crossed once.
way_out = events.pop()
way_out["name"] = "Way Out Trigger"
events.append({"name": "Way Out", "position": way_out.pop("position"), "children": [
    dict(way_out, position=[0, 0]),
    {"name": "Sign", "position": [0, 1], "components": [
        {"type": "Sprite", "fields": {"sprite": "sprites/levels/way_out.png", "sortingLayer": "Props"}}]}]})

sandbox = read("scenes/sandbox.json")
camera = next(o for o in sandbox["objects"] if o["name"] == "Main Camera")
for c in camera["components"]:
    if c["type"] == "CameraFollow":
        c["fields"]["maxPosition"] = [W - 18, 3]
about = ("The first land, a meadow: walking, both jumps, the sword, carrying and a villager's lost little one; "
         "a pet on a floating island off the path. The camps, the pet and the way out (closing dialogue, then "
         "the good or evil Level 2) are bound here.")
objects = land_objects(camera, "level1/Things/Player", False, bombs=False, save="Progress")
scene = land_scene(about, "level1", list(ORIGIN), objects + events, "make_level1.py")
write(out, "scenes/level_1.json", scene)
