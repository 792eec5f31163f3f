#!/usr/bin/env python3
"""Writes the third land, the hamlet under the cliffs, in its two variants: the maps
content/maps/level3_good.tmj and level3_evil.tmj (ground, pits, ledges, creatures, hazards and props
placed in Tiled) and the scenes content/scenes/level_3_good.json and level_3_evil.json (the fixed
screens' camera and its teleporters, the level template, villagers, the house, gates and their floor
buttons, the pet's find and the way out, which bind events).

Twelve fixed screens of 18 x 10 tiles, walked left to right; the camera slides one screen on at each
border. One idea per screen, each a little harder: zombies among the graves, a pendulum, guillotines
under a gunner, the villager and her house (a pet hides inside), a floor button that opens a gate, the
graveyard, a row of guillotines out of step, pendulums over pits, frogs and a bomb, a second gate, and
the way out.

The good variant is the hamlet by day: friendly creatures keep to the corners, a greeter at the gate,
the villager asks for her little one. The evil variant is the same hamlet at night after the hero's
deeds: more zombies, the greeter gone, a frightened villager with other lines, the creatures hiding
in the house.

The script is the source of these files: change the land here and run it again (`./test` fails
while a committed file differs from what it writes). docs/LEVELS.md tells how to try a change in
Tiled first and carry it back here.
"""
from maplib import Grid, Things, gunner, land_objects, land_scene, level_end, line, main_camera, object_layer, \
    out_folder, passer_by, pet_found, prop, quest_lines, remark, sky, tile_layer, tiled_map, world_axes, \
    write_land

SCREENS = 12
W, H = 18 * SCREENS, 10
FLOOR = 7           # top row of the ground: world y = 5 - 7 = -2
ORIGIN = [-9, 5]    # world x = column - 9, world y = 5 - row; screen i spans columns 18 i .. 18 i + 17

wx, wy = world_axes(ORIGIN)


def S(i, col):
    """Column `col` of screen `i`."""
    return 18 * i + col


PITS = [(S(1, 7), S(1, 9)), (S(8, 2), S(8, 3)), (S(8, 14), S(8, 16)), (S(9, 9), S(9, 10))]
LEDGES = [  # (first column, last column, top row): solid from the top row down to the ground
    (S(0, 13), S(0, 14), 5),        # the first step up: one jump
    (S(5, 4), S(5, 6), 4),          # the floor button's ledge: the double jump
    (S(6, 6), S(6, 7), 6),          # gravestones' mound, with a bomb on it
    (S(10, 4), S(10, 6), 4),        # the second floor button's ledge
]


BEAMS = [  # (row, first column, last column): timber beams the path runs under
    (4, S(3, 10), S(3, 12)),        # the gunner's perch between the guillotines
    (4, S(4, 14), S(4, 17)),        # friendly creatures sit above the square
    (3, S(5, 14), S(5, 16)),        # the little one's perch behind the gate: the double jump
    (4, S(9, 4), S(9, 6)),          # the gunner's perch over the path
    (4, S(11, 6), S(11, 10)),       # friendly creatures by the way out
]


def ground():
    g = Grid(W, H)
    g.fill(0, W - 1, FLOOR, H - 1)
    g.fill(0, 0, 0, H - 1)                  # the walls at both ends
    g.fill(W - 1, W - 1, 0, H - 1)
    for c0, c1 in PITS:
        g.clear(c0, c1, FLOOR, H - 1)
    for c0, c1, r in LEDGES:
        g.fill(c0, c1, r, FLOOR - 1)
    return g


def things(evil):
    t = Things()
    still = [prop("EntityMovement.direction", 0, "int")]
    t.add("Player", "Player", S(0, 2.5), FLOOR)
    n = {"Apple": 0}

    def apple(col, row):
        n["Apple"] += 1
        t.add("Apple %d" % n["Apple"], "props/Apple", col, row)

    # 0: the gate of the hamlet.
    for c in (S(0, 9.5), S(0, 10.5)):
        apple(c, FLOOR - 1)
    for c in (S(0, 13.5), S(0, 14.5)):
        apple(c, 4)
    # 1: the first graves and a zombie beyond a pit.
    for c in (S(1, 7.5), S(1, 8.5), S(1, 9.5)):
        apple(c, 5)
    t.add("Zombie 1", "creatures/Zombie", S(1, 14.5), FLOOR)
    # 2: a pendulum swings over the path; an enemy waits past it.
    t.add("Pendulum 1", "props/Pendulum", S(2, 8.5), 3)
    for c in (S(2, 7.5), S(2, 9.5)):
        apple(c, FLOOR - 1)
    t.add("Enemy 1", "creatures/Enemy", S(2, 15.5), FLOOR, still)
    # 3: two guillotines with a gunner's perch between them.
    t.add("Guillotine 1", "world/Guillotine", S(3, 6.5), FLOOR)
    t.add("Guillotine 2", "world/Guillotine", S(3, 15.5), FLOOR, [prop("Guillotine.speed", 1.25, "float")])
    apple(S(3, 10.5), 3)
    apple(S(3, 12.5), 3)
    # 4: the villager's square and her house (placed in the scene); a pet hides inside.
    for c in (S(4, 3.5), S(4, 4.5)):
        apple(c, FLOOR - 1)
    # 5: a floor button on a high ledge opens the gate; the little one waits behind it.
    gate = t.add("Gate 1", "world/Platform", S(5, 11.5), FLOOR)
    t.add("Platform Button 1", "world/PlatformButton", S(5, 5.5), 4, [prop("PlatformButton.platform", gate, "object")])
    apple(S(5, 4.5), 3)
    apple(S(5, 6.5), 3)
    lost = t.add("Lost Child", "creatures/ChildCliffs", S(5, 15.5), 3, still)
    # 6: the graveyard.
    t.add("Bomb 1", "props/Bomb", S(6, 6.5), 6)
    t.add("Zombie 2", "creatures/Zombie", S(6, 11.5), FLOOR)
    t.add("Zombie 3", "creatures/Zombie", S(6, 15.5), FLOOR)
    apple(S(6, 6.5), 5)
    apple(S(6, 7.5), 5)
    # 7: guillotines out of step.
    for i, (c, speed) in enumerate(((S(7, 4.5), 1.0), (S(7, 9.5), 1.3), (S(7, 14.5), 0.8))):
        t.add("Guillotine %d" % (i + 3), "world/Guillotine", c, FLOOR, [prop("Guillotine.speed", speed, "float")])
    for c in (S(7, 7), S(7, 12)):
        apple(c, FLOOR - 1)
    # 8: a pendulum over the ground between two pits.
    t.add("Pendulum 2", "props/Pendulum", S(8, 9.5), 3)
    for c in (S(8, 2.5), S(8, 3.5), S(8, 15), S(8, 16)):
        apple(c, 5)
    # 9: a gunner on its perch, a pit and an enemy.
    t.add("Enemy 2", "creatures/Enemy", S(9, 14.5), FLOOR, still)
    apple(S(9, 9.5), 5)
    apple(S(9, 10.5), 5)
    # 10: a second button up the steps opens the last gate.
    gate = t.add("Gate 2", "world/Platform", S(10, 13.5), FLOOR)
    t.add("Platform Button 2", "world/PlatformButton", S(10, 5.5), 4, [prop("PlatformButton.platform", gate, "object")])
    t.add("Zombie 4", "creatures/Zombie", S(10, 16.5), FLOOR)
    apple(S(10, 4.5), 3)
    apple(S(10, 6.5), 3)
    # 11: the way out.
    for c in (S(11, 4.5), S(11, 5.5), S(11, 6.5)):
        apple(c, FLOOR - 1)
    if evil:
        # The night brings more of them.
        for name, c in (("Night Zombie 1", S(1, 16.5)), ("Night Zombie 2", S(5, 14)),
                        ("Night Zombie 3", S(6, 3)), ("Night Zombie 4", S(10, 11.5))):
            t.add(name, "creatures/Zombie", c, FLOOR)
        t.add("Night Enemy 1", "creatures/Enemy", S(2, 12.5), FLOOR, still)
        # Frightened friendly creatures cower on the beams and behind the start.
        for i, (c, r) in enumerate(((S(0, 1.5), FLOOR), (S(4, 15.5), 4), (S(4, 16.5), 4), (S(11, 7.5), 4),
                                    (S(11, 9.5), 4))):
            t.add("Friendly %d" % (i + 1), "creatures/Friendly", c, r, still)
    else:
        # Friendly creatures keep to the quiet corners: behind the start, in the square, by the way out.
        for i, (c, r) in enumerate(((S(0, 1.5), FLOOR), (S(4, 15.5), 4), (S(4, 16.5), 4),
                                    (S(11, 7.5), 4), (S(11, 8.5), 4), (S(11, 9.5), 4))):
            t.add("Friendly %d" % (i + 1), "creatures/Friendly", c, r, still)
        for i, (c, r) in enumerate(((S(0, 1.5), 5), (S(11, 8.5), 1))):
            t.add("Butterfly %d" % (i + 1), "creatures/Butterfly", c, r)
        for i, c in enumerate((S(11, 6.5), S(11, 10.5))):
            t.add("Frog %d" % (i + 1), "creatures/Frog", c, 4, [prop("FrogMovement.direction", 0, "int")])
    for i, c in enumerate((S(0, 6.5), S(4, 8.5), S(6, 2.5), S(11, 3.5))):
        t.add("Grass %d" % (i + 1), "props/GrassNight" if evil else "props/Grass", c, FLOOR)
    t.add("Kill Zone 1", "props/KillZone", W / 4, H + 2)
    t.add("Kill Zone 2", "props/KillZone", 3 * W / 4, H + 2)
    return t, lost


DECOR_COLS = [S(0, 4), S(1, 3), S(1, 12), S(2, 3), S(4, 11), S(6, 4), S(6, 10), S(6, 13), S(7, 2), S(9, 12),
              S(10, 10), S(11, 2), S(11, 8)]


def tmj(grid, objs, tileset):
    return tiled_map(grid, [tile_layer(1, "Ground", grid, grid.data()),
                            tile_layer(2, "Decor", grid, grid.grass(DECOR_COLS, FLOOR)),
                            tile_layer(3, "Beams", grid, grid.planks(BEAMS)),
                            object_layer(4, "Things", objs.objects)], tileset)


def camera(evil):
    return main_camera("#1E2440" if evil else "#9AD3F0", 0.45 if evil else 0.3, 0.5 if evil else 0.35,
                       sky(evil, [3.5, 3.1], [0.6, 0.6], ("Cliffs", 0.6, 0.2, "sprites/bg/cliffs%s.png"),
                           ("Hamlet", 0.2, 0.45, "sprites/bg/hamlet%s.png")))


def scene(evil):
    stem = "level3_evil" if evil else "level3_good"
    things_path = stem + "/Things/"
    objs = land_objects(camera(evil), things_path + "Player", evil)
    objs += [
        # The one camp of a land of fixed screens: each border crossed moves it to the hero.
        {"name": "Checkpoint", "template": "templates/Checkpoint.json", "position": [wx(S(0, 1.5)), wy(FLOOR)]},
        {"name": "Teleports", "components": [{"type": "TeleportManager", "fields": {
            "myCamera": "Main Camera", "player": things_path + "Player", "checkPoint": "Checkpoint", "index": 0}}]}]
    for i in range(1, SCREENS):
        objs.append({"name": "Teleporter %d" % i, "template": "templates/world/Teleporter.json",
                     "position": [wx(S(i, 0)), wy(FLOOR)]})
    # The greeter at the gate (gone at night), the villager of the square and her little one.
    if not evil:
        objs.append(passer_by("Greeter", [wx(S(0, 7.5)), wy(FLOOR) + 1], "lvl3_good_greeter"))
    talk, thanks = quest_lines("villager_cliffs", "lvl3_evil" if evil else "lvl3_good")
    objs.append({"name": "Villager", "template": "templates/dialogue/Villager.json",
                 "position": [wx(S(4, 5.5)), wy(FLOOR) + 1],
                 "fields": {"Sprite": {"sprite": "sprites/world/villager_cliffs.png"},
                            "NPCController": {"dialogues": talk, "questCompletedDialogues": thanks,
                                              "myLostChild": things_path + "Lost Child"}}})
    # The empty house on the square: a pet hides in its room.
    objs.append({"name": "House", "template": "templates/world/HouseNight.json" if evil else "templates/world/House.json",
                 "position": [wx(S(4, 10.5)), wy(FLOOR)]})
    objs.append({"name": "Pet", "template": "templates/creatures/PetCliffs.json",
                 "position": [wx(S(4, 10.5)) + 5, wy(FLOOR) - 40],
                 "fields": {"EntityMovement": {"direction": 0}}})
    if evil:
        # At night the hamlet's creatures hide from the hero in the corners of the house.
        for i, dx in enumerate((-8.6, -7.5, -6.4, -5.3, 6.7, 7.8)):
            objs.append({"name": "Hiding %d" % (i + 1), "template": "templates/creatures/Friendly.json",
                         "position": [wx(S(4, 10.5)) + dx, wy(FLOOR) - 40],
                         "fields": {"EntityMovement": {"direction": 0}}})
    objs.append(pet_found([wx(S(4, 10.5)) + 5, wy(FLOOR) - 40 + 1], [3, 2], "lvl3_pet_found"))
    # Gunners on their perches, facing the way the hero comes from.
    # A shot dies before it leaves the gunner's screen: what the player cannot see must not hit.
    gunners = [(S(3, 11.5), 4), (S(9, 5.5), 4)]
    for i, (c, r) in enumerate(gunners):
        reach = c - 18 * (c // 18) - 0.5
        objs.append(gunner("Gunner %d" % (i + 1), [wx(c), wy(r)],
                           {"EnemyWithGun": {"lifetime": round(min(2.5, reach / 4), 2)}}))
    # A first word about the traps, said once.
    objs.append(remark("Trap Remark", [wx(S(2, 3.5)), wy(FLOOR) + 1.5],
                       [line("hero", "lvl3_traps_01"), line("hero", "lvl3_traps_02")]))
    objs.append(level_end([wx(S(11, 12.5)), wy(FLOOR)], "LevelEndDialogue03Good", 4))
    about = ("The third land by night, after the hero's evil deeds: more zombies, the greeter gone, a frightened "
             "villager, the creatures hiding in the house." if evil else
             "The third land by day, a hamlet under the cliffs in twelve fixed screens: zombies, pendulums, "
             "guillotines, floor buttons that open gates, a villager and her lost little one, a house with a pet inside.")
    return land_scene(about, stem, ORIGIN, objs, "make_level3.py")


if __name__ == "__main__":
    write_land(out_folder(__doc__.splitlines()[0]), 3,
               lambda evil: tmj(ground(), things(evil)[0], "cliffs_night.tsj" if evil else "cliffs.tsj"), scene)
