#!/usr/bin/env python3
"""Writes the second land in its two variants: the maps content/maps/level2_good.tmj and level2_evil.tmj
(ground, pits, ledges and the creatures and props placed in Tiled) and the scenes
content/scenes/level_2_good.json and level_2_evil.json (camera and parallax, the level template,
villagers, gunners, the crusher, checkpoints, the pet's find and the way out, which bind events).

The forest has its own tileset (content/art/forest, written here as maps/forest.tsj and forest_night.tsj
with the ground tileset's colliders) and parallax (content/art/forestbg: canopy, trunks).

The good variant is the forest by day: friendly creatures wander, the villager greets the hero and
asks for her lost little one. The evil variant is the same forest at night after the hero's deeds:
more enemies, a frightened villager, other lines.

The script is the source of these files: change the land here and run it again (`./test` fails
while a committed file differs from what it writes). docs/LEVELS.md tells how to try a change in
Tiled first and carry it back here.
"""
from maplib import Grid, Things, call, checkpoints, crusher_done, crusher_stash, ground_tileset, gunner, \
    land_objects, land_scene, level_end, line, main_camera, object_layer, out_folder, passer_by, pet_found, prop, \
    quest_lines, remark, sky, tile_layer, tiled_map, trigger, world_axes, write, write_land

W, H = 168, 16
FLOOR = 8           # top row of the ground: world y = 5 - 8 = -3
ORIGIN = [-9, 5]    # world x = column - 9, world y = 5 - row

wx, wy = world_axes(ORIGIN)


def ground():
    g = Grid(W, H)
    g.fill(0, W - 1, FLOOR, 11)
    g.fill(0, 0, 0, 11)                 # the walls at both ends
    g.fill(W - 1, W - 1, 0, 11)
    g.clear(17, 19, FLOOR, 11)          # first pit: a plain jump
    g.fill(26, 28, 6, 7)                # a step up and a ledge for the apples
    g.fill(31, 33, 4, 7)                # a tall step: the double jump
    g.clear(46, 49, FLOOR, 11)          # a wider pit
    g.fill(58, 62, 5, 5)                # the gunner's perch
    g.clear(84, 86, FLOOR, 11)          # the crusher's pit (the crusher stands on its floor)
    g.fill(84, 86, 13, 13)
    g.fill(83, 83, 12, 13)
    g.fill(87, 87, 12, 13)
    g.fill(72, 77, 3, 3)                # the little one's ledge above the path, climbed from its right
    g.fill(78, 79, 6, 7)
    g.fill(104, 108, 6, 7)              # a hill
    g.clear(113, 116, FLOOR, 11)        # the third pit
    g.fill(124, 126, 4, 4)              # stepping ledges up to the pet's hiding place
    g.fill(129, 131, 1, 1)
    g.fill(140, 144, 6, 7)
    return g


def things(evil):
    t = Things()
    t.add("Player", "Player", 3.5, FLOOR)
    n_apple = 0

    def apple(col, row):
        nonlocal n_apple
        n_apple += 1
        t.add("Apple %d" % n_apple, "props/Apple", col, row)

    for c in (8.5, 10.5, 12.5):
        apple(c, FLOOR - 1)
    for c in (26.5, 27.5, 28.5):
        apple(c, 5)
    t.add("Enemy 1", "creatures/Enemy", 23.5, FLOOR)
    t.add("Enemy 2", "creatures/Enemy", 38.5, FLOOR, [prop("EntityMovement.direction", -1, "int")])
    t.add("Frog 1", "creatures/Frog", 54.5, FLOOR)
    lost = t.add("Lost Child", "creatures/ChildForest", 76.5, 3, [prop("EntityMovement.direction", 0, "int")])
    t.add("Bomb 1", "props/Bomb", 66.5, FLOOR)
    t.add("Enemy 3", "creatures/Enemy", 70.5, FLOOR, [prop("EntityMovement.direction", -1, "int")])
    t.add("Sly One", "creatures/ReverseFriendly", 73.5, 3,
          [prop("tag", "Pest"), prop("EntityMovement.direction", 0, "int")])
    t.add("Sly Two", "creatures/ReverseFriendly", 74.5, 3,
          [prop("tag", "Pest"), prop("EntityMovement.direction", 0, "int")])
    for c in (89.5, 90.5, 91.5):
        apple(c, FLOOR - 2)
    t.add("Frog 2", "creatures/Frog", 99.5, FLOOR)
    t.add("Bomb 2", "props/Bomb", 97.5, FLOOR)
    t.add("Enemy 4", "creatures/Enemy", 110.5, FLOOR, [prop("EntityMovement.direction", -1, "int")])
    for c in (105.5, 106.5, 107.5):
        apple(c, 5)
    t.add("Enemy 5", "creatures/Enemy", 121.5, FLOOR, [prop("EntityMovement.direction", -1, "int")])
    t.add("Frog 3", "creatures/Frog", 134.5, FLOOR)
    t.add("Pet", "creatures/PetForest", 130.5, 1, [prop("EntityMovement.direction", 0, "int")])
    apple(125.5, 3)
    for c in (141.5, 142.5, 143.5, 150.5, 152.5, 154.5):
        apple(c, 5 if c < 145 else FLOOR - 1)
    t.add("Enemy 6", "creatures/Enemy", 148.5, FLOOR, [prop("EntityMovement.direction", -1, "int")])
    if evil:
        # The night brings more of them, and the friendly ones are few and hiding.
        for name, c in (("Night Enemy 1", 14.5), ("Night Enemy 2", 42.5), ("Night Enemy 3", 96.5),
                        ("Night Enemy 4", 118.5), ("Night Enemy 5", 137.5), ("Night Enemy 6", 156.5)):
            t.add(name, "creatures/Enemy", c, FLOOR, [prop("EntityMovement.direction", -1, "int")])
        t.add("Frog 4", "creatures/Frog", 128.5, FLOOR)
        # Frightened friendly creatures cower in the open; the one by the third pit hides on the pet's first
        # ledge, above the gunner's line of fire, so that no creature dies before the hero can come near.
        for i, (c, r) in enumerate(((12.5, FLOOR), (36.5, FLOOR), (56.5, FLOOR), (92.5, FLOOR), (100.5, FLOOR),
                                    (125.5, 4), (136.5, FLOOR))):
            t.add("Friendly %d" % (i + 1), "creatures/Friendly", c, r, [prop("EntityMovement.direction", 0, "int")])
    else:
        # Friendly creatures keep to the quiet corners: behind the start, beside the little one, with the pet.
        for name, c, r in (("Friendly 1", 1.5, FLOOR), ("Friendly 2", 72.5, 3), ("Friendly 3", 129.5, 1)):
            t.add(name, "creatures/Friendly", c, r, [prop("EntityMovement.direction", 0, "int")])
        for name, c in (("Butterfly 1", 2.5), ("Butterfly 2", 76.5), ("Butterfly 3", 131.5)):
            t.add(name, "creatures/Butterfly", c, 3 if 70 < c < 80 else 1 if c > 100 else FLOOR)
    for name, c in (("Grass 1", 5.5), ("Grass 2", 29.5), ("Grass 3", 52.5), ("Grass 4", 95.5), ("Grass 5", 136.5)):
        t.add(name, "props/GrassNight" if evil else "props/Grass", c, FLOOR)
    t.add("Kill Zone", "props/KillZone", W / 2, H)
    return t, lost


def tmj(grid, objs, tileset):
    return tiled_map(grid, [tile_layer(1, "Ground", grid, grid.data()),
                            tile_layer(2, "Decor", grid, grid.grass((4, 21, 37, 52, 68, 93, 119, 138, 151), FLOOR)),
                            object_layer(3, "Things", objs.objects)], tileset)


def camera(evil):
    return main_camera("#1E2440" if evil else "#9AD3F0", 0.45 if evil else 0.3, 0.5 if evil else 0.35,
                       sky(evil, [5.5, 2.6], [0.6, 0.6], ("Canopy", 1.2, 0.25, "sprites/forestbg/canopy%s.png"),
                           ("Trunks", 0.4, 0.55, "sprites/forestbg/trunks%s.png")), follow_max=[W - 18, 3])


CHECKPOINTS = [3.5, 24.5, 52.5, 80.5, 100.5, 120.5, 146.5]


def scene(evil):
    stem = "level2_evil" if evil else "level2_good"
    things_path = stem + "/Things/"
    objs = land_objects(camera(evil), things_path + "Player", evil, ads=False)
    objs += checkpoints([[wx(c), wy(FLOOR)] for c in CHECKPOINTS])
    # The villager of the land and her lost little one (further on, beyond the bomb).
    talk, thanks = quest_lines("villager_forest", "lvl2_evil" if evil else "lvl2_good")
    objs.append({"name": "Villager", "template": "templates/dialogue/Villager.json",
                 "position": [wx(44.5), wy(FLOOR) + 1],
                 "fields": {"Sprite": {"sprite": "sprites/world/villager_forest.png"},
                            "NPCController": {"dialogues": talk, "questCompletedDialogues": thanks,
                                              "myLostChild": things_path + "Lost Child"}}})
    if not evil:
        objs.append(passer_by("Greeter", [wx(10.5), wy(FLOOR) + 1], "lvl2_good_greeter"))
    # Gunners, facing the way the hero comes from.
    gunners = [(60.5, 5), (127.5, FLOOR)] + ([(106.5, 6), (150.5, FLOOR)] if evil else [(152.5, FLOOR)])
    for i, (c, r) in enumerate(gunners):
        objs.append(gunner("Gunner %d" % (i + 1), [wx(c), wy(r)]))
    # The crusher in its pit: two sly creatures thrown in finish its quest and free a stash of apples.
    # Its counter shows from the remark on, when the hero has heard what it wants.
    objs.append({"name": "Crusher", "template": "templates/world/Crusher.json", "position": [wx(85.5), wy(13)],
                 "overrides": [{"path": "Quest", "active": False}],
                 "fields": {"Crusher": {"questTargetTag": "Pest", "onQuestFinished": crusher_done("lvl2_crusher_done")}}})
    objs.append(crusher_stash([wx(92), wy(FLOOR)]))
    objs.append(remark("Crusher Remark", [wx(81.5), wy(FLOOR) + 1.5],
                       [line("hero", "lvl2_crusher_01"), line("hero", "lvl2_crusher_02")]))
    # Beside the remark, which removes itself once it has spoken.
    objs.append({"name": "Crusher Sighted", "position": [wx(81.5), wy(FLOOR) + 1.5], "layer": 2,
                 "components": trigger([1, 3], [call("Level", "ActivationTrue", {"object": "Crusher/Quest"}),
                                                call("Level", "DestroyThis", {"object": "Crusher Sighted"})])})
    # The pet, high above the path: found when the hero reaches it.
    objs.append(pet_found([wx(130.5), wy(1) + 1], [3, 2], "lvl2_pet_found"))
    objs.append(level_end([wx(162.5), wy(FLOOR)], "LevelEndDialogue02Good", 3, picture="sprites/props/flag.png"))
    about = ("The second land by night, after the hero's evil deeds: more enemies, a frightened villager."
             if evil else "The second land by day: friendly creatures, a villager and her lost little one, "
             "gunners, frogs, bombs and a crusher quest; a pet hides high above the path.")
    return land_scene(about, stem, ORIGIN, objs, "make_level2.py")


if __name__ == "__main__":
    out = out_folder(__doc__.splitlines()[0])
    for name in ("forest", "forest_night"):
        # The forest's tilesets: the ground tileset's cells and colliders over the forest's own sheets.
        write(out, "maps/%s.tsj" % name, ground_tileset(name, "../sprites/forest/%s.png" % name))
    write_land(out, 2, lambda evil: tmj(ground(), things(evil)[0], "forest_night.tsj" if evil else "forest.tsj"), scene)
