#!/usr/bin/env python3
"""Writes the fourth land, the swamp, in its two variants: the maps content/maps/level4_good.tmj and
level4_evil.tmj (ground, bog pits, ledges, the creatures and props placed in Tiled) and the scenes
content/scenes/level_4_good.json and level_4_evil.json (camera and parallax, the level template, the
villager, gunners, pendulums, the guillotine, the gate and its button, the hollow in the middle, the
checkpoints, the pet's find and the way out).

The good variant is the swamp by day, and the hollow in its middle is the slime boss's arena: its
entry stands open, and only the boss's death opens the way on. The evil variant is the
same swamp at night after the hero's deeds: the slime has left its hollow, and the bog's dead rise
there instead; a gate at the far end of the hollow opens from a floor button on a ledge at its back.

The script is the source of these files: change the land here and run it again (`./test` fails
while a committed file differs from what it writes). docs/LEVELS.md tells how to try a change in
Tiled first and carry it back here.
"""
from maplib import Grid, Things, call, checkpoints, gunner, land_objects, land_scene, line, main_camera, \
    object_layer, out_folder, pet_found, prop, quest_lines, remark, sky, sprite, tile_layer, tiled_map, trigger, \
    villager, world_axes, write, write_land

W, H = 172, 16
FLOOR = 8           # top row of the ground: world y = 5 - 8 = -3
ORIGIN = [-9, 5]    # world x = column - 9, world y = 5 - row
ARENA = 92          # first column of the hollow (18 columns): the arena's origin is its left end
PITS = [(17, 19), (40, 43), (128, 131), (146, 148)]
PENDULUMS = [31.5, 138.5]
GUILLOTINE = 72.5
GATE = 122.5        # the gate after the hollow, opened by a floor button on the ledge before it
END_COL = 165.5
WATER = 17          # tile ids (gid - 1) of the bog's surface and its depth
WATER_DEEP = 18

wx, wy = world_axes(ORIGIN)


def ground(evil):
    g = Grid(W, H)
    g.fill(0, W - 1, FLOOR, H - 1)
    g.fill(0, 0, 0, H - 1)              # the walls at both ends
    g.fill(W - 1, W - 1, 0, H - 1)
    for c0, c1 in PITS:
        g.clear(c0, c1, FLOOR, H - 1)
    g.fill(24, 26, 6, 7)                # a mossy hump with apples
    g.fill(46, 49, 6, 7)                # the little one's hummock, just past the wide pit
    g.fill(59, 63, 4, 4)                # the gunner's perch: its shots fly over a hero on the ground
    g.fill(69, 76, 0, 2)                # the overhang the guillotine hangs from: no way over it
    g.fill(80, 82, 5, 5)                # stepping stones up to the pet's island
    g.fill(83, 84, 3, 3)
    g.fill(86, 90, 1, 1)
    if evil:
        g.fill(ARENA + 12, ARENA + 15, 5, 7)  # the ledge at the back of the hollow, with the button
    g.fill(114, 117, 6, 7)              # a rise before the gate, the floor button on top
    # Stone above the barriers up to the top of the map: no jump clears them.
    g.fill(ARENA + 17, ARENA + 17, 0, 3 if not evil else 4)
    g.fill(int(GATE), int(GATE), 0, 4)
    g.fill(154, 158, 6, 7)              # the last hump
    return g


def water_layer(g):
    data = [0] * (W * H)
    for c0, c1 in PITS:
        for c in range(c0, c1 + 1):
            data[10 * W + c] = WATER + 1
            for r in range(11, H):
                data[r * W + c] = WATER_DEEP + 1
    return data


def things(evil):
    t = Things()
    still = [prop("EntityMovement.direction", 0, "int")]
    left = [prop("EntityMovement.direction", -1, "int")]
    sitting = [prop("FrogMovement.direction", 0, "int")]
    t.add("Player", "Player", 3.5, FLOOR)
    n = [0]

    def apple(col, row):
        n[0] += 1
        t.add("Apple %d" % n[0], "props/Apple", col, row)

    for c in (7.5, 8.5, 9.5, 24.5, 25.5, 26.5):
        apple(c, FLOOR - 1 if c < 20 else 5)
    t.add("Enemy 1", "creatures/Enemy", 22.5, FLOOR, left)
    t.add("Frog 1", "creatures/Frog", 37.5, FLOOR, sitting)
    lost = t.add("Lost Child", "creatures/ChildSwampNight" if evil else "creatures/ChildSwamp", 47.5, 6, still)
    t.add("Zombie 1", "creatures/Zombie", 53.5, FLOOR)
    t.add("Zombie 2", "creatures/Zombie", 56.5, FLOOR)
    for c in (59.5, 60.5, 62.5):
        apple(c, 3)
    t.add("Enemy 2", "creatures/Enemy", 66.5, FLOOR, left)
    for c in (81.5, 83.5, 84.5):
        apple(c, 4 if c < 83 else 2)
    t.add("Pet", "creatures/Pet", 88.5, 1, still)
    for c in (111.5, 112.5, 115.5, 116.5):
        apple(c, FLOOR - 1 if c < 114 else 5)
    t.add("Enemy 3", "creatures/Enemy", 113.0 if evil else 119.5, FLOOR, left)
    t.add("Frog 2", "creatures/Frog", 144.0, FLOOR, sitting)
    t.add("Zombie 3", "creatures/Zombie", 125.0, FLOOR)
    for c in (155.5, 156.5, 158.5):
        apple(c, 5)
    t.add("Enemy 4", "creatures/Enemy", 152.5, FLOOR, left)
    t.add("Frog 3", "creatures/Frog", 160.5, FLOOR, sitting)
    if evil:
        # The night brings more of them; the friendly creatures cower where the hero passes.
        for name, c in (("Night Enemy 1", 14.5), ("Night Enemy 2", 34.5)):
            t.add(name, "creatures/Enemy", c, FLOOR, left)
        t.add("Frog 4", "creatures/Frog", 111.5, FLOOR, sitting)
        for i, c in enumerate((2.0, 6.5, 28.5, 38.5, 50.5, 68.5, 77.5, 162.0)):
            t.add("Friendly %d" % (i + 1), "creatures/Friendly", c, FLOOR, still)
        # The hollow's dead, waiting in the mud until the hero comes near.
        for i, (c, r) in enumerate(((ARENA + 5.5, FLOOR), (ARENA + 8.5, FLOOR), (ARENA + 10.5, FLOOR),
                                    (ARENA + 13.5, 5))):
            t.add("Hollow Zombie %d" % (i + 1), "creatures/Zombie", c, r)
    else:
        for name, c, r in (("Friendly 1", 1.5, FLOOR), ("Friendly 2", 48.5, 6), ("Friendly 3", 87.5, 1)):
            t.add(name, "creatures/Friendly", c, r, still)
        for name, c, r in (("Butterfly 1", 2.5, FLOOR - 1), ("Butterfly 2", 168.5, FLOOR - 1)):
            t.add(name, "creatures/Butterfly", c, r)
    for name, c in (("Grass 1", 5.5), ("Grass 2", 29.5), ("Grass 3", 51.5), ("Grass 4", 110.5), ("Grass 5", 136.5)):
        t.add(name, "props/GrassNight" if evil else "props/Grass", c, FLOOR)
    t.add("Kill Zone", "props/KillZone", W / 2, H)
    return t, lost


def tmj(grid, objs, tileset):
    decor = grid.grass((4, 9, 22, 36, 52, 66, 79, 112, 126, 135, 143, 159, 163), FLOOR)
    return tiled_map(grid, [tile_layer(1, "Ground", grid, grid.data()), tile_layer(2, "Bog", grid, water_layer(grid)),
                            tile_layer(3, "Decor", grid, decor), object_layer(4, "Things", objs.objects)], tileset)


def camera(evil):
    return main_camera("#1E2440" if evil else "#B8D8C8", 0.45 if evil else 0.3, 0.55 if evil else 0.35,
                       sky(evil, [5.5, 2.6], [0.55, 0.55], ("Far Trees", 1.0, 0.25, "sprites/swamp/far%s.png"),
                           ("Reeds", 0.2, 0.55, "sprites/swamp/near%s.png"), sky_path="sprites/swamp/sky%s.png"),
                       follow_max=[W - 18, 3])


# Checkpoints (columns): each flag waits inactive until the hero reaches it; the one active
# "Checkpoint" is where the hero comes back. The fifth stands just inside the hollow.
CHECKPOINTS = [3.5, 21.5, 45.5, 68.5, ARENA + 1.3, 111.5, 133.5, 151.5]
ARENA_CHECKPOINT = 4


def scene(evil):
    stem = "level4_evil" if evil else "level4_good"
    th = stem + "/Things/"
    # The way back stays open at the hollow: a servant that followed the hero out must still be
    # reachable, or the boss could never lose its last hit points.
    hint = call("Level", "ShowScreenInfoText", "lvl4_hollow_warning" if evil else "lvl4_arena_hint", component="UIManager")
    objs = land_objects(camera(evil), th + "Player", evil)
    objs += checkpoints([[wx(c), wy(FLOOR)] for c in CHECKPOINTS], {ARENA_CHECKPOINT: [hint]})

    # The fisherwoman of the swamp and her little one on the hummock past the wide pit.
    talk, thanks = quest_lines("villager", "lvl4_evil" if evil else "lvl4_good")
    objs.append(villager("Villager", [wx(12.5), wy(FLOOR) + 1], talk, thanks, th + "Lost Child",
                         "sprites/swamp/fisher_night.png" if evil else "sprites/swamp/fisher.png"))

    # Gunners, facing the way the hero comes from.
    gunners = [(61.5, 4), (157.5, 6)]
    for i, (c, r) in enumerate(gunners):
        o = gunner("Gunner %d" % (i + 1), [wx(c), wy(r)])
        if i == 1:
            # Its shots die out before the bog behind it, so a jump over the last pit is not a lottery.
            o["fields"] = {"EnemyWithGun": {"lifetime": 1.5}}
        objs.append(o)

    # Pendulums over the path: pass under one as it swings away from you.
    for i, c in enumerate(PENDULUMS):
        objs.append({"name": "Pendulum %d" % (i + 1), "template": "templates/props/Pendulum.json",
                     "position": [wx(c), wy(FLOOR) + 3.2], "fields": {"PendulumMovement": {"speed": 3}}})
    # The guillotine under the overhang: the only way on is through it, between two drops.
    objs.append({"name": "Guillotine", "template": "templates/world/Guillotine.json",
                 "position": [wx(GUILLOTINE), wy(FLOOR)]})
    objs.append(remark("Guillotine Remark", [wx(GUILLOTINE - 4), wy(FLOOR) + 1.5], [line("hero", "lvl4_guillotine_01")]))

    # The gate after the hollow and its floor button on the rise before it.
    objs.append({"name": "Gate", "template": "templates/world/Platform.json", "position": [wx(GATE), wy(FLOOR)]})
    objs.append({"name": "Gate Button", "template": "templates/world/PlatformButton.json",
                 "position": [wx(115.5), wy(6)], "fields": {"PlatformButton": {"platform": "Gate"}}})

    if evil:
        # The hollow without its slime: the dead walk there, and its far gate opens from the ledge.
        objs.append({"name": "Hollow Gate", "template": "templates/world/Platform.json",
                     "position": [wx(ARENA + 17.5), wy(FLOOR)]})
        objs.append({"name": "Hollow Button", "template": "templates/world/PlatformButton.json",
                     "position": [wx(ARENA + 14.5), wy(5)], "fields": {"PlatformButton": {"platform": "Hollow Gate"}}})
        objs.append({"name": "Hollow Slime", "position": [wx(ARENA + 9), wy(FLOOR) + 0.3],
                     "components": [sprite("sprites/swamp/slime_puddle.png", "Props", 0)]})
    else:
        objs.append({"name": "Slime Boss Arena", "template": "templates/bosses/SlimeBossArena.json",
                     "position": [wx(ARENA), wy(FLOOR)],
                     "overrides": [{"path": "Entry Door", "active": False}]})
        objs.append(remark("Arena Remark", [wx(ARENA - 4), wy(FLOOR) + 1.5],
                           [line("hero", "lvl4_arena_01"), line("hero", "lvl4_arena_02")]))

    # The pet on its island above the path, found when the hero reaches it.
    objs.append(pet_found([wx(88.5), wy(1) + 1], [3, 2], "lvl4_pet_found"))
    # The way out: the closing dialogue stores the verdict; the next land follows by the meter.
    # The signpost stays where the hero left; only its trigger goes, so the way out is crossed once.
    objs.append({"name": "Way Out", "position": [wx(END_COL), wy(FLOOR)], "children": [
        {"name": "Sign", "position": [0, 1], "components": [sprite("sprites/levels/way_out.png", "Props", 0)]},
        {"name": "Level End", "layer": 2, "components": trigger([2, 4], [
            call("Level", "SaveHeart"), call("Level", "LevelEndDialogue04Good"), call("Level", "NextSceneWithFade", 5),
            call("Level", "DestroyThis", {"object": "Way Out/Level End"})], offset=[0, 2])}]})
    about = ("The fourth land by night, after the hero's evil deeds: more enemies, a frightened fisherwoman, and "
             "the slime's empty hollow where the dead rise; its far gate opens from a button on the ledge at its back."
             if evil else "The fourth land, the swamp by day: pendulums, a guillotine under an overhang, zombies, "
             "gunners, a gate and its button, a fisherwoman's lost little one, a pet on an island above the path, "
             "and in the middle the slime boss's arena, whose exit opens when the boss bursts.")
    return land_scene(about, stem, ORIGIN, objs, "make_level4.py")


def tileset(name, image):
    """The swamp's tileset: the ground layout of the shared one plus the bog's water (not solid)."""
    solid = [i for i in range(16) if i != 14]
    return {"type": "tileset", "version": "1.10", "tiledversion": "1.10.2", "name": name,
            "tilewidth": 64, "tileheight": 64, "tilecount": 24, "columns": 8, "margin": 0, "spacing": 0,
            "image": image, "imagewidth": 512, "imageheight": 192,
            "tiles": [{"id": i, "properties": [{"name": "solid", "type": "bool", "value": True}]} for i in solid]}


def main():
    out = out_folder(__doc__.splitlines()[0])
    for name, image in (("swamp", "../sprites/swamp/tiles.png"), ("swamp_night", "../sprites/swamp/tiles_night.png")):
        write(out, "maps/%s.tsj" % name, tileset(name, image))
    write_land(out, 4, lambda evil: tmj(ground(evil), things(evil)[0], "swamp_night.tsj" if evil else "swamp.tsj"), scene)


if __name__ == "__main__":
    main()
