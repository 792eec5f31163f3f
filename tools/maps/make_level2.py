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

After this first cut the .tmj files are the source for the layout: open them in Tiled and edit them
there (keep Map > Tile Layer Format at CSV). Run this again only to start over.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "content")

W, H = 168, 16
FLOOR = 8           # top row of the ground: world y = 5 - 8 = -3
ORIGIN = [-9, 5]    # world x = column - 9, world y = 5 - row


def wx(col):
    return col + ORIGIN[0]


def wy(row):
    return ORIGIN[1] - row


class Grid:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.solid = [[False] * w for _ in range(h)]

    def fill(self, c0, c1, r0, r1):
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.solid[r][c] = True

    def clear(self, c0, c1, r0, r1):
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.solid[r][c] = False

    def tile_at(self, r, c):
        s = self.solid
        if not s[r][c]:
            return 0
        up = r > 0 and s[r - 1][c]
        left = c > 0 and s[r][c - 1]
        right = c < self.w - 1 and s[r][c + 1]
        down = r < self.h - 1 and s[r + 1][c]
        if not up:
            index = 9 if not left and not right else 0 if not left else 2 if not right else 1
        elif not down:
            index = 6 if not left else 8 if not right else 7
        else:
            index = 3 if not left else 5 if not right else (15 if (r * 7 + c * 3) % 11 == 0 else 4)
        return index + 1

    def data(self):
        return [self.tile_at(r, c) for r in range(self.h) for c in range(self.w)]


def prop(name, value, kind="string"):
    return {"name": name, "type": kind, "value": value}


class Things:
    def __init__(self):
        self.objects = []

    def add(self, name, cls, col, row, props=None):
        o = {"id": len(self.objects) + 1, "name": name, "class": cls, "type": cls, "point": True, "x": col * 64,
             "y": row * 64, "width": 0, "height": 0, "rotation": 0, "visible": True}
        if props:
            o["properties"] = props
        self.objects.append(o)
        return o["id"]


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
    decor = [0] * (grid.w * grid.h)
    for c in (4, 21, 37, 52, 68, 93, 119, 138, 151):
        if grid.solid[FLOOR][c] and not grid.solid[FLOOR - 1][c]:
            decor[(FLOOR - 1) * grid.w + c] = 14 + 1
    layers = [{"id": 1, "name": "Ground", "type": "tilelayer", "width": grid.w, "height": grid.h, "x": 0, "y": 0,
               "visible": True, "opacity": 1, "data": grid.data()},
              {"id": 2, "name": "Decor", "type": "tilelayer", "width": grid.w, "height": grid.h,
               "x": 0, "y": 0, "visible": True, "opacity": 1, "data": decor},
              {"id": 3, "name": "Things", "type": "objectgroup", "visible": True, "opacity": 1, "x": 0, "y": 0,
               "draworder": "topdown", "objects": objs.objects}]
    return {"type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
            "renderorder": "right-down", "infinite": False, "width": grid.w, "height": grid.h,
            "tilewidth": 64, "tileheight": 64, "nextlayerid": 4, "nextobjectid": len(objs.objects) + 1,
            "tilesets": [{"firstgid": 1, "source": tileset}], "layers": layers}


def sprite(path, layer, order):
    return {"type": "Sprite", "fields": {"sprite": path, "sortingLayer": layer, "sortingOrder": order}}


def strip(name, y, factor, path, layer, order):
    return {"name": name, "position": [0, y, 0],
            "components": [{"type": "Parallax", "fields": {"factor": factor, "tileWidth": 16}}],
            "children": [{"name": "%s %d" % (name, i), "position": [16 * i, 0], "components": [sprite(path, layer, order)],
                          "scale": [1.01, 1]} for i in (-1, 0, 1)]}


def camera(evil):
    kind = "_night" if evil else ""
    return {"name": "Main Camera", "position": [0, 0, -10],
            "components": [
                {"type": "Camera", "fields": {"priority": 10, "backgroundColor": "#1E2440" if evil else "#9AD3F0"}},
                {"type": "PostProcessingLayer", "fields": {"glowIntensity": 0.45 if evil else 0.3,
                                                           "vignette": 0.5 if evil else 0.35}},
                {"type": "CameraFollow", "fields": {"targetTag": "Player", "offset": [0, 1.2], "smoothing": 5,
                                                    "minPosition": [0, -1], "maxPosition": [W - 18, 3]}}],
            "children": [
                strip("Sky", 0.0, 0.0, "sprites/bg/sky%s.png" % kind, "Background", 0),
                {"name": "Moon" if evil else "Sun", "position": [5.5, 2.6], "scale": [0.6, 0.6],
                 "components": [sprite("sprites/bg/%s.png" % ("moon" if evil else "sun"), "Background", 1)]},
                strip("Canopy", 1.2, 0.25, "sprites/forestbg/canopy%s.png" % kind, "Background", 2),
                strip("Trunks", 0.4, 0.55, "sprites/forestbg/trunks%s.png" % kind, "Scenery", 0)]}


def call(target, op, arg=None, component="GameManager"):
    e = {"target": target, "component": component, "operation": op}
    if arg is not None:
        e["arg"] = arg
    return e


def area(name, col, size, actions, row=FLOOR):
    return {"name": name, "position": [wx(col), wy(row) + size[1] / 2], "layer": 2,
            "components": [{"type": "BoxCollider", "fields": {"size": size, "isTrigger": True}},
                           {"type": "TriggerAnAction", "fields": {"actionEnter": actions}}]}


def line(who, key):
    return {"who": "sprites/portraits/%s.png" % who, "key": key}


CHECKPOINTS = [3.5, 24.5, 52.5, 80.5, 100.5, 120.5, 146.5]


def scene(evil):
    stem = "level2_evil" if evil else "level2_good"
    things_path = stem + "/Things/"
    v = "evil" if evil else "good"
    objs = [camera(evil),
            {"name": "Audio", "template": "templates/AudioManager.json"},
            {"name": "Language", "components": [{"type": "SetDefaultLanguage"}]},
            {"name": "Save", "components": [{"type": "SaveLevel"}]},
            {"name": "Level", "template": "templates/Level.json",
             "fields": {"GameManager": {"isDarkLevel": evil}},
             "overrides": [
                 {"path": "Canvas/Controls/Jump Button",
                  "fields": {"Button": {"onPress": [call(things_path + "Player", "Jump", component="PlayerController")]}}},
                 {"path": "Canvas/Controls/Attack Button",
                  "fields": {"Button": {"onPress": [call(things_path + "Player", "Attack", component="PlayerController")]}}}]},
            {"name": "Bomb Post Processing", "template": "templates/props/BombPostProcessing.json"}]
    # Checkpoints: each flag stands inactive until the hero reaches it; the one active "Checkpoint" is
    # where the hero comes back.
    for i, c in enumerate(CHECKPOINTS):
        holder = "Checkpoint %d" % (i + 1)
        cp = {"name": "Checkpoint", "template": "templates/Checkpoint.json", "position": [0, 0], "active": i == 0}
        o = {"name": holder, "position": [wx(c), wy(FLOOR)], "children": [cp]}
        if i > 0:
            o["layer"] = 2
            o["components"] = [
                {"type": "BoxCollider", "fields": {"size": [1, 4], "offset": [0, 2], "isTrigger": True}},
                {"type": "TriggerAnAction", "fields": {"actionEnter": [
                    call("Level", "ActivationFalse" if j != i else "ActivationTrue",
                         {"object": "Checkpoint %d/Checkpoint" % (j + 1)}) for j in range(len(CHECKPOINTS))]}}]
        objs.append(o)
    # The villager of the land and her lost little one (further on, beyond the bomb).
    if evil:
        talk = [line("villager_forest", "lvl2_evil_villager_01"), line("hero", "lvl2_evil_villager_02"),
                line("villager_forest", "lvl2_evil_villager_03")]
        thanks = [line("villager_forest", "lvl2_evil_villager_thanks_01"), line("hero", "lvl2_evil_villager_thanks_02")]
    else:
        talk = [line("villager_forest", "lvl2_good_villager_01"), line("hero", "lvl2_good_villager_02"),
                line("villager_forest", "lvl2_good_villager_03")]
        thanks = [line("villager_forest", "lvl2_good_villager_thanks_01"), line("hero", "lvl2_good_villager_thanks_02")]
    objs.append({"name": "Villager", "template": "templates/dialogue/Villager.json",
                 "position": [wx(44.5), wy(FLOOR) + 1],
                 "fields": {"Sprite": {"sprite": "sprites/world/villager_forest.png"},
                            "NPCController": {"dialogues": talk, "questCompletedDialogues": thanks,
                                              "myLostChild": things_path + "Lost Child"}}})
    if not evil:
        objs.append({"name": "Greeter", "template": "templates/dialogue/Villager.json",
                     "position": [wx(10.5), wy(FLOOR) + 1],
                     "fields": {"NPCController": {"dialogues": [line("villager", "lvl2_good_greeter_01"),
                                                                line("hero", "lvl2_good_greeter_02")],
                                                  "questCompletedDialogues": [line("villager", "lvl2_good_greeter_01")]}}})
    # Gunners, facing the way the hero comes from.
    gunners = [(60.5, 5), (127.5, FLOOR)] + ([(106.5, 6), (150.5, FLOOR)] if evil else [(152.5, FLOOR)])
    for i, (c, r) in enumerate(gunners):
        objs.append({"name": "Gunner %d" % (i + 1), "template": "templates/creatures/Gunner.json",
                     "position": [wx(c), wy(r)], "scale": [-1, 1],
                     "overrides": [{"path": "Muzzle", "rotation": 180}]})
    # The crusher in its pit: two sly creatures thrown in finish its quest and free a stash of apples.
    # Its counter shows from the remark on, when the hero has heard what it wants.
    objs.append({"name": "Crusher", "template": "templates/world/Crusher.json", "position": [wx(85.5), wy(13)],
                 "overrides": [{"path": "Quest", "active": False}],
                 "fields": {"Crusher": {"questTargetTag": "Pest", "onQuestFinished": [
                     call("Level", "ShowScreenInfoText", "lvl2_crusher_done", component="UIManager"),
                     call("Level", "ActivationTrue", {"object": "Crusher Stash"}),
                     call("Level", "IncreaseGood", 10)]}}})
    objs.append({"name": "Crusher Stash", "active": False, "position": [wx(92), wy(FLOOR)],
                 "children": [{"name": "Stash Apple %d" % i, "template": "templates/props/Apple.json",
                               "position": [i * 1.0, 1.4]} for i in range(4)]})
    objs.append({"name": "Crusher Remark", "position": [wx(81.5), wy(FLOOR) + 1.5], "layer": 2,
                 "components": [{"type": "BoxCollider", "fields": {"size": [1, 3], "isTrigger": True}},
                                {"type": "DialogueTrigger", "fields": {"dialogues": [
                                    line("hero", "lvl2_crusher_01"), line("hero", "lvl2_crusher_02")]}}]})
    # Beside the remark, which removes itself once it has spoken.
    objs.append({"name": "Crusher Sighted", "position": [wx(81.5), wy(FLOOR) + 1.5], "layer": 2,
                 "components": [{"type": "BoxCollider", "fields": {"size": [1, 3], "isTrigger": True}},
                                {"type": "TriggerAnAction", "fields": {"actionEnter": [
                                    call("Level", "ActivationTrue", {"object": "Crusher/Quest"}),
                                    call("Level", "DestroyThis", {"object": "Crusher Sighted"})]}}]})
    # The pet, high above the path: found when the hero reaches it.
    objs.append({"name": "Pet Found", "position": [wx(130.5), wy(1) + 1], "layer": 2,
                 "components": [{"type": "BoxCollider", "fields": {"size": [3, 2], "isTrigger": True}},
                                {"type": "TriggerAnAction", "fields": {"actionEnter": [
                                    call("Level", "PetCollected"),
                                    call("Level", "ShowScreenInfoText", "lvl2_pet_found", component="UIManager"),
                                    call("Level", "DestroyThis", {"object": "Pet Found"})]}}]})
    # The way out: the closing dialogue stores the verdict; the next land follows by the meter.
    objs.append({"name": "Level End", "position": [wx(162.5), wy(FLOOR)], "layer": 2,
                 "components": [{"type": "BoxCollider", "fields": {"size": [2, 4], "offset": [0, 2], "isTrigger": True}},
                                {"type": "TriggerAnAction", "fields": {"actionEnter": [
                                    call("Level", "SaveHeart"),
                                    call("Level", "LevelEndDialogue02Good"),
                                    call("Level", "NextSceneWithFade", 3),
                                    call("Level", "DestroyThis", {"object": "Level End"})]}}],
                 "children": [{"name": "Sign", "position": [0, 1],
                               "components": [sprite("sprites/props/flag.png", "Props", 0)]}]})
    about = ("The second land by night, after the hero's evil deeds: more enemies, a frightened villager."
             if evil else "The second land by day: friendly creatures, a villager and her lost little one, "
             "gunners, frogs, bombs and a crusher quest; a pet hides high above the path.")
    return {"_about": about + " Layout in maps/%s.tmj (edit it in Tiled); made by tools/maps/make_level2.py." % stem,
            "settings": {"physicsStep": 0.02},
            "map": {"file": "maps/%s.tmj" % stem, "origin": ORIGIN},
            "objects": objs}


def tileset(name, image):
    """The forest's tilesets: the ground tileset's cells and colliders over the forest's own sheets."""
    with open(os.path.join(CONTENT, "maps", "ground.tsj")) as f:
        ts = json.load(f)
    ts["name"], ts["image"] = name, "../sprites/forest/%s.png" % image
    return ts


if __name__ == "__main__":
    for name, image in (("forest", "forest"), ("forest_night", "forest_night")):
        with open(os.path.join(CONTENT, "maps", name + ".tsj"), "w") as f:
            json.dump(tileset(name, image), f, indent=1)
    for evil in (False, True):
        stem = "level2_evil" if evil else "level2_good"
        objs, _ = things(evil)
        with open(os.path.join(CONTENT, "maps", stem + ".tmj"), "w") as f:
            json.dump(tmj(ground(), objs, "forest_night.tsj" if evil else "forest.tsj"), f, indent=1)
        with open(os.path.join(CONTENT, "scenes", "level_2_%s.json" % ("evil" if evil else "good")), "w") as f:
            json.dump(scene(evil), f, indent=1)
        print("wrote", stem)
