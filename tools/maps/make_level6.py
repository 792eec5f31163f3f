#!/usr/bin/env python3
"""Writes the sixth land, the high pass, in its two variants: the maps content/maps/level6_good.tmj and
level6_evil.tmj and the scenes content/scenes/level_6_good.json and level_6_evil.json.

The land opens on the weighing ground, one screen held by the scripted scene's own camera, cut off by
a chasm. Walking in starts LevelSixController: the stored verdicts choose the side (not the variant
loaded). The good side ends with platforms of light over the chasm (the "Good World"), the evil side
with the double's entrance, the hero's change and slabs of thorn (the "Evil World", with more of the
moon's creatures beyond). Either way the pass climbs from there to the summit: sword fights, a gunner,
spikes, a guillotine, a pendulum over a drop, a crusher fed with sly creatures, zombies and a reverse enemy to jump, a floor button opening the gate to the giant's land. A
villager's little one waits on a ledge; the pet sits on a ledge above the plateau (a jump off the path). While the double is shown the hero stands in a sealed hollow of the floating weighing
stone at (137, 20). At the gate the closing dialogue (LevelEndDialogue06Good) leads to an ending:
"Bad Ending" after the evil turn, else "Good Ending", or "Animal Lover Ending" with three pets found.

The good variant is the pass by day; the evil variant the same pass at night after the hero's deeds:
more enemies, a frightened villager, fewer friendly creatures.

The script is the source of these files: change the land here and run it again (`./test` fails
while a committed file differs from what it writes). docs/LEVELS.md tells how to try a change in
Tiled first and carry it back here.
"""
from maplib import Grid, Things, call, checkpoints, crusher_done, crusher_stash, gunner, land_objects, land_scene, \
    line, main_camera, object_layer, out_folder, prop, sprite, strip, tile_layer, tiled_map, trigger, villager, \
    world_axes, write_land

W, H = 172, 32
ORIGIN = [-9, 24]   # world x = column - 9, world y = 24 - row
FLOOR = 27          # the weighing ground and the first mile: world y = -3
PLATEAU = 21        # y = 3
SUMMIT = 17         # y = 7
OFFSTAGE = (137, 20)

wx, wy = world_axes(ORIGIN)


# Top row of the ground per column range; None is a drop to the kill zone.
TOPS = [((1, 14), FLOOR), ((15, 28), None),            # the weighing ground, the chasm
        ((29, 52), FLOOR), ((53, 55), 30),             # the first mile, the spike pit
        ((56, 71), FLOOR), ((72, 75), 25), ((76, 79), 23),
        ((80, 89), PLATEAU), ((90, 92), None),         # the pendulum's drop
        ((93, 103), PLATEAU), ((104, 106), 25),        # the crusher's pit
        ((107, 127), PLATEAU), ((128, 131), 19), ((132, 170), SUMMIT)]
CHASM = (15, 28)
SPIKE_PIT = (53, 55)
PENDULUM_DROP = (90, 92)
CRUSHER_PIT = (104, 106)
LOST_CHILD_LEDGE = (44, 47, 23)     # columns and top row: a ledge over the path, four up
PET_LEDGE = (112, 117, 18)          # three up from the plateau: a full jump from just before it
STONE = (142, 150, 0, 7)            # the floating weighing stone ...
HOLLOW = (144, 148, 1, 3)           # ... and its sealed hollow, floor at row 4 (y = 20)
GATE_COL = 165
END_COL = 168


def ground():
    g = Grid(W, H)
    for (c0, c1), top in TOPS:
        if top is not None:
            g.fill(c0, c1, top, H - 1)
    g.fill(0, 0, 0, H - 1)
    g.fill(W - 1, W - 1, 0, H - 1)
    c0, c1, r = LOST_CHILD_LEDGE
    g.fill(c0, c1, r, r + 1)
    c0, c1, r = PET_LEDGE
    g.fill(c0, c1, r, r)
    c0, c1, r0, r1 = STONE
    g.fill(c0, c1, r0, r1)
    c0, c1, r0, r1 = HOLLOW
    g.clear(c0, c1, r0, r1)
    return g


def top(col):
    for (c0, c1), t in TOPS:
        if c0 <= col <= c1:
            return t
    return None


def things(evil):
    t = Things()
    t.add("Player", "Player", 3.5, FLOOR)
    n = {"apple": 0}

    def apple(col, row):
        n["apple"] += 1
        t.add("Apple %d" % n["apple"], "props/Apple", col, row)

    still = [prop("EntityMovement.direction", 0, "int")]
    left = still  # the pass is narrow: its creatures hold their ground and hop where they stand
    # The weighing ground: a few apples to walk through while the scales are read.
    for c in (5.5, 6.5, 7.5):
        apple(c, FLOOR - 1)
    # The first mile.
    for c in (38.5, 39.5, 40.5):
        apple(c, FLOOR - 1)
    t.add("Lost Child", "creatures/ChildPass", 46.5, LOST_CHILD_LEDGE[2], still)
    t.add("Rock", "props/Rock", 44.5, LOST_CHILD_LEDGE[2])
    t.add("Spear", "props/Spear", 47.6, LOST_CHILD_LEDGE[2])
    apple(45.5, LOST_CHILD_LEDGE[2] - 1)
    t.add("Enemy 1", "creatures/Enemy", 42.5, FLOOR, left)
    t.add("Enemy 2", "creatures/Enemy", 50.5, FLOOR, left)
    t.add("Spikes", "props/DeathPoint", 54.5, 30)
    for c in (53.5, 54.5, 55.5):
        apple(c, FLOOR - 2)
    t.add("Grass 1", "props/GrassNight" if evil else "props/Grass", 58.5, FLOOR)
    # The climb and the plateau.
    for c, r in ((73.5, 24), (77.5, 22), (81.5, PLATEAU - 1)):
        apple(c, r)
    t.add("Enemy 3", "creatures/Enemy", 86.5, PLATEAU, left)
    for c in (90.5, 91.5, 92.5):
        apple(c, PLATEAU - 2)
    t.add("Enemy 4", "creatures/Enemy", 97.5, PLATEAU, left)
    t.add("Sly One", "creatures/ReverseFriendly", 100.5, PLATEAU, [prop("tag", "Pest")] + still)
    t.add("Sly Two", "creatures/ReverseFriendly", 101.5, PLATEAU, [prop("tag", "Pest")] + still)
    t.add("Pet", "creatures/Pet", 115.0, PET_LEDGE[2], still)
    for c in (113.5, 114.5):
        apple(c, PET_LEDGE[2] - 1)
    t.add("Grass 2", "props/GrassNight" if evil else "props/Grass", 120.5, PLATEAU)
    t.add("Zombie 1", "creatures/Zombie", 126.5, PLATEAU)
    for c in (129.5, 130.5):
        apple(c, 18)
    # The summit.
    t.add("Zombie 2", "creatures/Zombie", 138.5, SUMMIT)
    t.add("Weeping One", "creatures/ReverseEnemy", 146.5, SUMMIT, still)
    t.add("Crate", "props/Crate", 152.5, SUMMIT)
    t.add("Enemy 5", "creatures/Enemy", 155.5, SUMMIT, left)
    for c in (158.5, 159.5, 160.5):
        apple(c, SUMMIT - 1)
    t.add("Grass 3", "props/GrassNight" if evil else "props/Grass", 162.5, SUMMIT)
    if evil:
        # The night brings more of them; the few friendly ones hide in corners.
        for i, (c, r) in enumerate(((40.5, FLOOR), (48.0, FLOOR), (88.5, PLATEAU), (95.5, PLATEAU),
                                    (123.5, PLATEAU), (151.5, SUMMIT))):
            t.add("Night Enemy %d" % (i + 1), "creatures/Enemy", c, r, left)
        t.add("Night Zombie", "creatures/Zombie", 141.5, SUMMIT)
        for i, (c, r) in enumerate(((1.5, FLOOR), (45.5, LOST_CHILD_LEDGE[2]), (2.5, FLOOR))):
            t.add("Friendly %d" % (i + 1), "creatures/Friendly", c, r, still)
    else:
        # Friendly creatures keep to the quiet corners: behind the start, beside the little one, by the gate.
        t.add("Friendly 1", "creatures/Friendly", 1.5, FLOOR, still)
        t.add("Friendly 2", "creatures/Friendly", 47.5, LOST_CHILD_LEDGE[2], still)
        t.add("Frog", "creatures/Frog", 30.5, FLOOR)
        t.add("Butterfly 1", "creatures/Butterfly", 1.5, FLOOR - 1)
        t.add("Butterfly 2", "creatures/Butterfly", 113.5, PET_LEDGE[2])
    t.add("Kill Zone", "props/KillZone", W / 2, H + 2)
    return t


def tmj(grid, objs, tileset):
    decor = grid.grass((4, 11, 36, 44, 60, 69, 83, 96, 110, 121, 135, 153, 161), top)
    return tiled_map(grid, [tile_layer(1, "Ground", grid, grid.data()), tile_layer(2, "Decor", grid, decor),
                            object_layer(3, "Things", objs.objects)], tileset)


def camera(evil):
    return main_camera("#1E2440" if evil else "#9AD3F0", 0.45 if evil else 0.3, 0.5 if evil else 0.35, backdrop(evil),
                       follow_max=[W - 18, 10], position=(0, -1, -10))


def backdrop(evil, over=False):
    """The sky and the two strips of the pass. `over`: the scripted scene's copy, drawn above the main
    camera's so that the main camera, which keeps following the hero, shows nothing through it."""
    night = "_night" if evil else ""
    back, scenery, base = ("Scenery", "Scenery", 10) if over else ("Background", "Scenery", 0)
    return [strip("Sky", 0.0, 0.0, "sprites/bg/sky%s.png" % night, back, base),
            {"name": "Moon" if evil else "Sun", "position": [5.5, 2.6], "scale": [0.6, 0.6],
             "components": [sprite("sprites/bg/%s.png" % ("moon" if evil else "sun"), back, base + 1)]},
            strip("Peaks", 1.0, 0.2, "sprites/peakbg/peaks%s.png" % night, back, base + 2),
            strip("Crags", 0.2, 0.5, "sprites/peakbg/crags%s.png" % night, scenery, base + 3 if over else 0)]


def slab(name, x, y, picture):
    """A platform of the new world, 3 units wide; its top is 0.25 above `y`, where the picture's top is."""
    return {"name": name, "position": [x, y], "children": [
        {"name": "Picture", "scale": [1.5, 1], "components": [sprite(picture, "Props", 0)]}],
            "components": [{"type": "BoxCollider", "fields": {"size": [3, 0.5], "offset": [0, 0]}}]}


def area(name, col, row, size, actions):
    return {"name": name, "position": [wx(col), wy(row)], "layer": 2,
            "components": trigger(size, actions, offset=[0, size[1] / 2])}


CHECKPOINTS = [(3.5, FLOOR), (30.5, FLOOR), (57.5, FLOOR), (82.5, PLATEAU), (102.5, PLATEAU),
               (122.5, PLATEAU), (136.5, SUMMIT), (157.5, SUMMIT)]


def scene(evil):
    stem = "level6_evil" if evil else "level6_good"
    hero = stem + "/Things/"
    rig = hero + "Player/Rig/"
    v = "evil" if evil else "good"
    objs = land_objects(camera(evil), hero + "Player", evil, bombs=False)

    # The weighing ground: the scripted scene's camera holds the first screen until either side ends.
    objs.append({"name": "Scene Camera", "position": [0, -1, -10],
                 "components": [{"type": "Camera", "fields": {"priority": 20,
                                                              "backgroundColor": "#1E2440" if evil else "#9AD3F0"}}],
                 "children": backdrop(evil, over=True)})
    # The double steps out of a moonlit mist at the chasm's lip, facing the hero (its rig is at 0.4 scale).
    objs.append({"name": "Double", "template": "templates/levels/EvilDouble.json",
                 "position": [wx(12.5), wy(FLOOR)], "active": False, "children": [
                     {"name": "Moon Glow", "position": [0, 2.2], "scale": [7, 7], "components": [
                         {"type": "Sprite", "fields": {"sprite": "sprites/fx/glow.png", "color": "#6C5CE7A0",
                                                       "sortingLayer": "Props", "sortingOrder": 0}}]},
                     {"name": "Mist", "position": [0, 0.3], "components": [
                         {"type": "ParticleEmitter", "fields": {
                             "playOnStart": True, "looping": True, "duration": 1, "rate": 4,
                             "sprite": "sprites/fx/smoke.png", "lifetime": [1.2, 2.0], "speed": [0.2, 0.6],
                             "direction": 90, "spread": 120, "gravity": [0, 0.1], "startSize": 0.4, "endSize": 1.0,
                             "startColor": "#3B3B9870", "endColor": "#6C5CE700", "sortingLayer": "Props",
                             "maxParticles": 10}}]}]})
    objs.append(area("Weighing", 7.5, FLOOR, [1, 4], [
        call("Sixth Level", "Trigger", component="LevelSixController"),
        call("Level", "DestroyThis", {"object": "Weighing"})]))
    # The two new worlds over the chasm (x 6 to 20): light slabs a jump apart, thorn slabs a little
    # higher, with more of the moon's creatures beyond.
    good = [slab("Light %d" % i, x, y, "sprites/peak/light_slab.png")
            for i, (x, y) in enumerate(((9.75, -3.3), (14.75, -2.8)))]
    good += [{"name": "Glow Butterfly %d" % i, "template": "templates/creatures/Butterfly.json", "position": [x, -1.5]}
             for i, x in enumerate((12.2, 17.4))]
    objs.append({"name": "Good World", "active": False, "children": good})
    bad = [slab("Thorn %d" % i, x, y, "sprites/peak/thorn_slab.png")
           for i, (x, y) in enumerate(((9.75, -2.9), (14.75, -2.2)))]
    bad += [{"name": "Moon Zombie %d" % i, "template": "templates/creatures/Zombie.json",
             "position": [wx(c), wy(r)]} for i, (c, r) in enumerate(((49.5, FLOOR), (123.0, PLATEAU), (160.5, SUMMIT)))]
    objs.append({"name": "Evil World", "active": False, "children": bad})
    objs.append({"name": "Sixth Canvas",
                 "components": [{"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "sortingOrder": 11}}],
                 # Below the sun and moon gauges, clear of the quest counter at the top centre.
                 "children": [{"name": "New Meter", "position": [24, -250], "components": [
                     {"type": "WidgetRect", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "size": [150, 150],
                                                       "pivot": [0, 1]}},
                     {"type": "WidgetGroup", "fields": {"opacity": 0}},
                     {"type": "Image", "fields": {"sprite": "sprites/ui/panel.png", "slice": 48, "catchesPointer": False}}],
                     "children": [{"name": "Portrait", "components": [
                         {"type": "WidgetRect", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                                           "size": [120, 120], "pivot": [0.5, 0.5]}},
                         {"type": "Image", "fields": {"sprite": "sprites/portraits/hero.png", "catchesPointer": False}}]}]}]})
    objs.append({"name": "Sixth Level", "components": [{"type": "LevelSixController", "fields": {
        "player": hero + "Player", "badPlayer": "Double", "newWorld": "Good World", "newBadWorld": "Evil World",
        "leftEyeBall": rig + "Head/EyeNear", "rightEyeBall": rig + "Head/EyeFar", "cameraGO": "Scene Camera",
        "leftArm": rig + "ArmBack", "rightArm": rig + "ArmFront", "leftLeg": rig + "LegBack",
        "rightLeg": rig + "LegFront", "body": rig + "Body", "head": rig + "Head",
        "leftArmSpr": "sprites/hero/arm_back_evil.png#part", "rightArmSpr": "sprites/hero/arm_front_evil.png#part",
        "leftLegSpr": "sprites/hero/leg_back_evil.png#part", "rightLegSpr": "sprites/hero/leg_front_evil.png#part",
        "bodySpr": "sprites/hero/body_evil.png#part", "headSpr": "sprites/hero/head_bad.png#part",
        "goodEvilBar": "Sixth Canvas/New Meter", "goodEvilCharacterImage": "Sixth Canvas/New Meter/Portrait",
        "badCharacterHeadForTheBar": "sprites/portraits/hero_bad.png"}}]})
    # Over the chasm the new meter shows whose side the hero is on.
    objs.append(area("Far Side", 29.5, FLOOR, [1, 5], [
        call("Sixth Level", "ActivateNewBar", component="LevelSixController"),
        call("Level", "ShowScreenInfoText", "lvl6_meter", component="UIManager"),
        call("Level", "DestroyThis", {"object": "Far Side"})]))

    objs += checkpoints([[wx(c), wy(r)] for c, r in CHECKPOINTS])

    # The last villager before the giant's land, and her little one on the ledge ahead.
    talk = [line("villager_pass", "lvl6_%s_villager_01" % v), line("villager_pass", "lvl6_%s_villager_02" % v)]
    thanks = [line("villager_pass", "lvl6_%s_villager_thanks_01" % v)]
    objs.append(villager("Villager", [wx(37.5), wy(FLOOR) + 1], talk, thanks, hero + "Lost Child",
                         "sprites/world/villager_pass.png"))

    # The guillotine over the path, and the gunner at the top of the first step.
    objs.append({"name": "Guillotine", "template": "templates/world/Guillotine.json",
                 "position": [wx(62.5), wy(FLOOR)]})
    # Its shots fly over the head of a hero on the ground and meet one who climbs to it.
    objs.append(gunner("Gunner", [wx(74.5), wy(25)]))
    # The pendulum swings over the drop on the plateau.
    objs.append({"name": "Pendulum", "template": "templates/props/Pendulum.json",
                 "position": [wx(91.5), wy(PLATEAU) + 6.1]})
    # The crusher in its pit: two sly creatures thrown in stop it and free a stash of apples.
    objs.append({"name": "Crusher", "template": "templates/world/Crusher.json",
                 "position": [wx(105.5), wy(25)],
                 "fields": {"Crusher": {"questTargetTag": "Pest", "onQuestFinished": crusher_done("lvl6_crusher_done")}}})
    objs.append(crusher_stash([wx(107.5), wy(PLATEAU)]))
    # The pet, on the ledge above the plateau.
    objs.append(area("Pet Found", 115.0, PET_LEDGE[2], [3, 2], [
        call("Level", "PetCollected"),
        call("Level", "ShowScreenInfoText", "lvl6_pet_found", component="UIManager"),
        call("Level", "DestroyThis", {"object": "Pet Found"})]))
    # The floor button on the summit opens the gate to the giant's land.
    objs.append({"name": "Gate", "template": "templates/world/Platform.json",
                 "position": [wx(GATE_COL + 0.5), wy(SUMMIT)]})
    objs.append({"name": "Gate Button", "template": "templates/world/PlatformButton.json",
                 "position": [wx(GATE_COL - 4.5), wy(SUMMIT)],
                 "fields": {"PlatformButton": {"platform": "Gate"}}})
    objs.append(area("Gate Remark", GATE_COL - 4.5, SUMMIT, [1, 3], [
        call("Level", "ShowScreenInfoText", "lvl6_gate_open", component="UIManager"),
        call("Level", "DestroyThis", {"object": "Gate Remark"})]))
    # The way out: the closing dialogue leads to an ending; no verdict is stored after this land.
    objs.append({"name": "Way Out", "position": [wx(END_COL + 0.5), wy(SUMMIT)], "children": [
        dict(area("Way Out Trigger", 0, 0, [2, 4], [
            call("Level", "SaveHeart"),
            call("Level", "LevelEndDialogue06Good"),
            call("Level", "DestroyThis", {"object": "Way Out/Way Out Trigger"})]), position=[0, 0]),
        {"name": "Sign", "position": [0.8, 1], "components": [sprite("sprites/levels/way_out.png", "Props", 0)]}]})
    about = ("The sixth land at night, after the hero's evil deeds: more enemies, a frightened villager." if evil else
             "The sixth land by day: the high pass to the giant's land.")
    return land_scene(about + " The weighing ground and its scripted scene (LevelSixController: the side is chosen "
                              "by the stored verdicts), the chasm and the two new worlds over it, the climb to the "
                              "summit gate and the closing dialogue that leads to an ending.", stem, ORIGIN, objs,
                      "make_level6.py")


if __name__ == "__main__":
    assert ground().solid[4][OFFSTAGE[0] - ORIGIN[0]] and not ground().solid[3][OFFSTAGE[0] - ORIGIN[0]], \
        "the offstage point must stand on the hollow's floor"
    write_land(out_folder(__doc__.splitlines()[0]), 6,
               lambda evil: tmj(ground(), things(evil), "peak_night.tsj" if evil else "peak.tsj"), scene)
