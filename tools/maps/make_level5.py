#!/usr/bin/env python3
"""Writes the fifth land, the old keep on the ridge, in its two variants: the maps
content/maps/level5_good.tmj and level5_evil.tmj and the scenes content/scenes/level_5_good.json and
level_5_evil.json.

The keep is a row of twelve fixed camera screens joined by teleporters, one trial a screen, and it
uses every mechanism of the game: gunners, frogs, bombs, crates, rocks, a spear, a heavy block,
the crusher and its quest, guillotines, pendulums, a floor button and its gate, trigger areas (an
ambush, remarks), a cottage with a pet inside, a villager and her lost little one, butterflies,
hoppers, zombies and the three equipment offers.

    screen 0  the gatehouse yard: friendly creatures behind the start, a greeter, apples, a butterfly
    screen 1  a gunner on its perch, a crate, a rock, an enemy
    screen 2  a hopper on a walled garden ledge, a pit, a pendulum over the landing
    screen 3  a floor button that opens the gate under a low vault
    screen 4  the village: the cottage (the pet is inside), the villager, her little one on a ledge
    screen 5  two guillotines and a zombie
    screen 6  the crusher in its pit; two sly thieves on a shelf to throw in
    screen 7  a spear, enemies, a second pendulum over a gap
    screen 8  a heavy block sealing a stash under a shelf; a bomb past it; a gunner on the tower
    screen 9  the ambush: a trigger area drops enemies from the battlements; zombies
    screen 10 the armoury (equipment offers), frogs and a hopper on a walled shelf, a guillotine
    screen 11 the watch tower and the way out

The evil variant is the same keep at night after the hero's deeds: more enemies and zombies,
frightened friendly creatures cowering in the open, the villagers hiding or fearful with their own
lines.

The script is the source of these files: change the land here and run it again (`./test` fails
while a committed file differs from what it writes). docs/LEVELS.md tells how to try a change in
Tiled first and carry it back here.
"""
from maplib import Grid, Things, call, crusher_done, crusher_stash, gunner, land_objects, land_scene, level_end, \
    line, main_camera, object_layer, out_folder, passer_by, pet_found, prop, quest_lines, remark, sky, tile_layer, \
    tiled_map, trigger, villager, world_axes, write_land

SCREENS = 12
W, H = 18 * SCREENS, 10
G = 7               # top row of the ground: world y = 5 - 7 = -2 (the screens' standing height)
ORIGIN = [-9, 5]    # world x = column - 9, so screen i spans columns 18 i .. 18 i + 17
HOUSE_COL = 80.5    # the cottage's outer door; its room lies 40 units below

wx, wy = world_axes(ORIGIN)


def ground():
    g = Grid(W, H)
    g.fill(0, W - 1, G, H - 1)
    g.fill(0, 0, 0, H - 1)              # the walls at both ends
    g.fill(W - 1, W - 1, 0, H - 1)
    # screen 1: a step and the gunner's perch
    g.fill(28, 28, 6, 6)
    g.fill(29, 32, 5, 6)
    # screen 2: the pit, the pendulum's beam, the garden ledge
    g.clear(40, 43, G, H - 1)
    g.fill(49, 51, 2, 2)
    g.fill(36, 39, 4, 4)
    g.fill(36, 36, 3, 3)
    g.fill(39, 39, 3, 3)
    # screen 3: the vault over the gate
    g.fill(64, 67, 0, 3)
    # screen 4: the little one's ledge, a double jump up
    g.fill(85, 88, 4, 4)
    # screen 6: the crusher's pit and the thieves' shelf
    g.clear(115, 117, G, H - 2)
    g.fill(108, 110, 3, 3)
    # screen 7: a gap with the second pendulum over its far side
    g.clear(133, 135, G, H - 1)
    g.fill(136, 138, 1, 1)
    # screen 8: the stash under a shelf, sealed by the heavy block; the tower
    g.fill(146, 149, 4, 4)
    g.fill(150, 150, 4, 6)
    g.fill(155, 157, 5, 6)
    # screen 9: the battlements the ambush drops from
    g.fill(167, 173, 1, 1)
    # screen 10: the frogs' shelf over the path, walled at its ends
    g.fill(189, 194, 4, 4)
    g.fill(189, 189, 3, 3)
    g.fill(194, 194, 3, 3)
    # screen 11: the watch tower's steps
    g.fill(203, 204, 6, 6)
    return g


def things(evil):
    t = Things()
    t.add("Player", "Player", 5.5, G)
    t.add("Checkpoint", "Checkpoint", 4.7, G)
    for i in range(1, SCREENS):
        t.add("Teleporter %d" % i, "world/Teleporter", 18 * i, G)
    n_apple = 0

    def apple(col, row):
        nonlocal n_apple
        n_apple += 1
        t.add("Apple %d" % n_apple, "props/Apple", col, row)

    def enemy(name, col, row=G, direction=-1, cls="creatures/Enemy"):
        # Those by a hazard stand their ground, so that they do not walk into it before the hero comes.
        t.add(name, cls, col, row, [prop("EntityMovement.direction", direction, "int")])

    def friendly(name, col, row=G, cls="creatures/Friendly"):
        t.add(name, cls, col, row, [prop("EntityMovement.direction", 0, "int")])

    # screen 0
    for c in (7.5, 8.5, 9.5):
        apple(c, G - 1)
    t.add("Butterfly 1", "creatures/Butterfly", 14.5, G)
    # screen 1
    t.add("Rock 1", "props/Rock", 20.5, G)
    t.add("Crate 1", "props/Crate", 23.5, G)
    enemy("Enemy 1", 26.0)
    for c in (29.5, 30.5):
        apple(c, 4)
    # screen 2
    for c in (41.5, 42.5):
        apple(c, 4)
    t.add("Pendulum 1", "props/Pendulum", 50.5, 3)
    t.add("Hopper 1", "creatures/Hopper", 37.5, 4, [prop("EntityMovement.direction", 1, "int")])
    # screen 3
    for c in (68.5, 69.5, 70.5):
        apple(c, G - 1)
    # screen 4: the little one waits on its ledge
    t.add("Lost Child", "creatures/ChildKeep", 87.0, 4, [prop("EntityMovement.direction", 0, "int")])
    apple(86.0, 3)
    t.add("Grass 1", "props/GrassNight" if evil else "props/Grass", 77.5, G)
    # screen 5
    for c in (98.5, 99.5):
        apple(c, G - 1)
    t.add("Zombie 1", "creatures/Zombie", 105.5, G)
    # screen 6: the thieves on their shelf above the path, a short throw from the crusher's mouth
    t.add("Sly One", "creatures/ReverseFriendly", 108.5, 3, [prop("tag", "Pest"), prop("EntityMovement.direction", 0, "int")])
    t.add("Sly Two", "creatures/ReverseFriendly", 109.5, 3, [prop("tag", "Pest"), prop("EntityMovement.direction", 0, "int")])
    t.add("Crate 2", "props/Crate", 120.5, G)
    # screen 7
    t.add("Spear 1", "props/Spear", 128.5, G)
    enemy("Enemy 2", 131.0)
    for c in (133.5, 134.5, 135.5):
        apple(c, 4)
    t.add("Pendulum 2", "props/Pendulum", 137.5, 2)
    enemy("Enemy 3", 141.0, direction=0)
    # screen 8: the heavy block seals the stash under the shelf; the bomb lies past it
    t.add("Bomb 1", "props/Bomb", 152.0, G)
    t.add("Heavy Block", "props/HeavyObject", 146.0, G)
    for c in (147.6, 148.5, 149.4):
        apple(c, G - 1)
    t.add("Grass 2", "props/GrassNight" if evil else "props/Grass", 152.5, G)
    # screen 9: zombies in the courtyard
    t.add("Zombie 2", "creatures/Zombie", 170.5, G)
    t.add("Zombie 3", "creatures/Zombie", 176.5, G)
    for c in (165.5, 166.5):
        apple(c, G - 1)
    # screen 10: frogs on the wall, the armoury
    t.add("Frog 1", "creatures/Frog", 191.0, 4)
    t.add("Frog 2", "creatures/Frog", 192.5, 4)
    # screen 11
    for c in (203.5, 204.5):
        apple(c, 5)
    t.add("Butterfly 2", "creatures/Butterfly", 212.5, G)
    t.add("Grass 3", "props/GrassNight" if evil else "props/Grass", 200.5, G)
    if evil:
        # The night brings more of them; those by a hazard or on a step stand their ground.
        for name, c, d in (("Night Enemy 1", 34.5, -1), ("Night Enemy 2", 62.0, 0), ("Night Enemy 3", 110.0, 0),
                           ("Night Enemy 4", 168.0, -1), ("Night Enemy 5", 204.0, 0)):
            t.add(name, "creatures/Enemy", c, 6 if c > 200 else G, [prop("EntityMovement.direction", d, "int")])
        t.add("Night Zombie 1", "creatures/Zombie", 104.0, G)
        t.add("Night Zombie 2", "creatures/Zombie", 178.5, G)
        # Frightened friendly creatures huddle in threes in the open.
        for i, c in enumerate((14.5, 56.0, 73.5, 123.0, 183.5, 208.0)):
            for j in range(3):
                friendly("Cowering %d" % (3 * i + j + 1), c + 0.95 * j)
    else:
        # Friendly creatures keep to the quiet corners: behind the start, with the little one, on the walls.
        for i, c in enumerate((1.1, 2.0, 2.9, 3.8)):
            friendly("Paddock %d" % (i + 1), c)
        friendly("Friendly 2", 85.8, 4)
        friendly("Friendly 3", 209.0)
        t.add("Hopper 2", "creatures/Hopper", 190.5, 4, [prop("EntityMovement.direction", -1, "int")])
    return t


def tmj(grid, objs, tileset):
    decor = grid.grass((5, 11, 27, 38, 57, 75, 93, 109, 127, 143, 161, 179, 196, 211), G)
    return tiled_map(grid, [tile_layer(1, "Ground", grid, grid.data()), tile_layer(2, "Decor", grid, decor),
                            object_layer(3, "Things", objs.objects)], tileset)


def camera(evil):
    return main_camera("#1B1E3A" if evil else "#A6D8F2", 0.5 if evil else 0.3, 0.55 if evil else 0.35,
                       sky(evil, [5.5, 2.6], [0.55, 0.55], ("Peaks", 1.0, 0.2, "sprites/keep/peaks%s.png"),
                           ("Ramparts", 0.2, 0.5, "sprites/keep/ramparts%s.png")))


def area(name, col, size, actions):
    """A trigger area standing on the ground at column `col`."""
    return {"name": name, "position": [wx(col), wy(G) + size[1] / 2], "layer": 2, "components": trigger(size, actions)}


def offer(kind, col, player):
    return {"template": "templates/ads/%sOffer.json" % kind, "position": [wx(col), wy(G), 0],
            "overrides": [{"path": "Prompt/Offer Button", "fields": {"Button": {"onClick": [
                call(player, "Equip" + kind, component="PlayerController")]}}}]}


def scene(evil):
    stem = "level5_evil" if evil else "level5_good"
    things_path = stem + "/Things/"
    player = things_path + "Player"
    objs = land_objects(camera(evil), player, evil) + [
            # One screen at a time: the teleporters slide the camera on and carry the respawn point along.
            {"name": "Teleports", "components": [{"type": "TeleportManager", "fields": {
                "myCamera": "Main Camera", "player": player, "checkPoint": things_path + "Checkpoint", "index": 0}}]},
            {"name": "Kill Zone", "template": "templates/props/KillZone.json", "position": [wx(W / 2), wy(H + 3)],
             "scale": [1.2, 1]}]

    # screen 0: the greeter by the gatehouse (gone at night)
    if not evil:
        objs.append(passer_by("Greeter", [wx(11.5), wy(G) + 1], "lvl5_good_greeter"))
    # screen 1
    objs.append(gunner("Gunner 1", [wx(31.5), wy(5)]))
    # screen 3: the floor button opens the gate under the vault
    objs.append({"name": "Gate", "template": "templates/world/Platform.json", "position": [wx(65.5), wy(G)]})
    objs.append({"name": "Gate Button", "template": "templates/world/PlatformButton.json", "position": [wx(60.5), wy(G)],
                 "fields": {"PlatformButton": {"platform": "Gate"}}})
    objs.append(remark("Gate Remark", [wx(57.5), wy(G) + 1.5], [line("hero", "lvl5_gate_01")]))
    # screen 4: the village
    talk, thanks = quest_lines("villager_keep", "lvl5_evil" if evil else "lvl5_good")
    objs.append(villager("Villager", [wx(75.5), wy(G) + 1], talk, thanks, things_path + "Lost Child",
                         look="sprites/world/villager_keep.png"))
    objs.append({"name": "House", "template": "templates/world/HouseNight.json" if evil else "templates/world/House.json", "position": [wx(HOUSE_COL), wy(G)]})
    # The pet waits in the cottage's room, found when the hero walks up to it.
    room = [wx(HOUSE_COL) + 3.5, wy(G) - 40]
    objs.append({"name": "Pet", "template": "templates/creatures/Pet.json", "position": room,
                 "fields": {"EntityMovement": {"direction": 0}}})
    objs.append(pet_found([room[0] - 0.5, room[1] + 1], [2, 2], "lvl5_pet_found"))
    # screen 5
    objs.append({"name": "Guillotine 1", "template": "templates/world/Guillotine.json", "position": [wx(95.5), wy(G)]})
    objs.append({"name": "Guillotine 2", "template": "templates/world/Guillotine.json", "position": [wx(102.0), wy(G)],
                 "fields": {"Guillotine": {"speed": 1.3}}})
    # screen 6: the crusher in its pit; the two thieves thrown in free a stash of apples
    objs.append({"name": "Crusher", "template": "templates/world/Crusher.json", "position": [wx(116.5), wy(H - 1)],
                 "fields": {"Crusher": {"questTargetTag": "Pest", "onQuestFinished": crusher_done("lvl5_crusher_done")}}})
    objs.append(crusher_stash([wx(119.5), wy(G)]))
    objs.append(remark("Crusher Remark", [wx(112.5), wy(G) + 1.5],
                       [line("hero", "lvl5_crusher_01"), line("hero", "lvl5_crusher_02")]))
    # screen 8: the tower's gunner
    objs.append(gunner("Gunner 2", [wx(156.5), wy(5)]))
    # screen 9: stepping into the courtyard drops an ambush from the battlements
    objs.append({"name": "Ambush", "active": False, "position": [0, 0],
                 "children": [{"name": "Ambusher %d" % (i + 1), "template": "templates/creatures/Enemy.json",
                               "position": [wx(c), wy(2)], "fields": {"EntityMovement": {"direction": -1}}}
                              for i, c in enumerate((175.0, 177.0) if not evil else (175.0, 176.5, 178.0))]})
    objs.append(area("Ambush Trigger", 165.0, [1, 4], [
        call("Level", "ActivationTrue", {"object": "Ambush"}),
        call("Level", "ShowScreenInfoText", "lvl5_ambush", component="UIManager"),
        call("Level", "DestroyThis", {"object": "Ambush Trigger"})]))
    # screen 10: the armoury and a guillotine by the frogs' wall
    for kind, c in (("Axe", 182.5), ("Helmet", 185.0), ("Armor", 187.5)):
        objs.append(offer(kind, c, player))
    objs.append({"name": "Guillotine 3", "template": "templates/world/Guillotine.json", "position": [wx(196.0), wy(G)],
                 "fields": {"Guillotine": {"speed": 1.2}}})
    # screen 11: the watchman and the way out
    objs.append(passer_by("Watchman", [wx(206.0), wy(G) + 1], "lvl5_%s_watchman" % ("evil" if evil else "good")))
    # The way out: the closing dialogue stores the verdict; the next land follows by the meter.
    objs.append(level_end([wx(211.5), wy(G)], "LevelEndDialogue05Good", 6, sign=(0, 0)))
    about = ("The fifth land by night, after the hero's evil deeds: the old keep with more enemies and zombies, "
             "frightened creatures and fearful villagers." if evil else
             "The fifth land by day: the old keep on the ridge, twelve fixed screens joined by teleporters, "
             "every mechanism of the game once; a pet waits in the village cottage.")
    return land_scene(about, stem, ORIGIN, objs, "make_level5.py")


if __name__ == "__main__":
    write_land(out_folder(__doc__.splitlines()[0]), 5,
               lambda evil: tmj(ground(), things(evil), "keep_night.tsj" if evil else "keep.tsj"), scene)
