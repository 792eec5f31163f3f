#!/usr/bin/env python3
"""Writes the first cut of the first land, a meadow (content/maps/level1.tmj), and its scene
(content/scenes/level_1.json).

After this first cut the .tmj is the source of the layout: open it in Tiled and edit it there (keep
Map > Tile Layer Format at CSV). The scene file binds the editor events (camps, the pet, the way out);
run this again only to start over.

Ten screens of 18 x 12 tiles, one idea at a time: a ledge for the first jump, a pit, a lone enemy for the
sword, a cliff for the double jump, a villager whose little one waits on a hill across a pit (carry it
home), a pen of friendly creatures, an arena of enemies with crates and rocks to throw, a wide pit over
planks, and the way out. The pet sits on a floating island above the hill, off the path.
Camps (checkpoints) are object layers named "Camp N", each holding one "Checkpoint": the first is shown,
the others wait hidden until the hero reaches them, and the one before is removed then.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "content")

W, H = 180, 12
GROUND = 9                      # top row of the ground: world y = -2 with the origin (-9, 7)
ORIGIN = (-9, 7)
PITS = [(19, 21), (63, 65), (128, 132)]
PEN = (55, 59)                  # a dip one tile deep the friendly creatures cannot hop out of
CAMPS = [3, 38, 61, 90, 124, 150]
END_COL = 172

solid = [[False] * W for _ in range(H)]


def fill(c0, c1, r0, r1):
    for r in range(r0, r1 + 1):
        for c in range(c0, c1 + 1):
            solid[r][c] = True


def clear(c0, c1, r0, r1):
    for r in range(r0, r1 + 1):
        for c in range(c0, c1 + 1):
            solid[r][c] = False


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


def tile_at(r, c):
    """Picks grass, edges and dirt from the neighbours (gid = index + 1)."""
    if not solid[r][c]:
        return 0
    if c in (0, W - 1):
        return 13 + 1
    up = r > 0 and solid[r - 1][c]
    left = c > 0 and solid[r][c - 1]
    right = c < W - 1 and solid[r][c + 1]
    down = r < H - 1 and solid[r + 1][c]
    if not up:
        index = 9 if not left and not right else 0 if not left else 2 if not right else 1
    elif not down:
        index = 6 if not left else 8 if not right else 7
    else:
        index = 3 if not left else 5 if not right else (15 if (r * 7 + c * 3) % 11 == 0 else 4)
    return index + 1


ground = [tile_at(r, c) for r in range(H) for c in range(W)]

planks = [0] * (W * H)
for r, c0, c1 in [(GROUND - 6, 72, 74),       # from the hill up towards the pet
                  (GROUND - 2, 129, 131),     # over the wide pit
                  (GROUND - 4, 134, 136)]:
    for c in range(c0, c1 + 1):
        planks[r * W + c] = (10 if c == c0 else 12 if c == c1 else 11) + 1

decor = [0] * (W * H)
for c in [5, 8, 15, 25, 28, 41, 47, 68, 88, 95, 108, 117, 138, 155, 163, 168]:
    if solid[GROUND][c] and not solid[GROUND - 1][c]:
        decor[(GROUND - 1) * W + c] = 14 + 1

next_id = [1]


def prop(name, value, kind="string"):
    return {"name": name, "type": kind, "value": value}


def obj(name, cls, x, y, props=None, visible=True):
    """A point object at tile coordinates (x, y), y down from the map's top row."""
    o = {"id": next_id[0], "name": name, "class": cls, "type": cls, "point": True, "x": x * 64, "y": y * 64,
         "width": 0, "height": 0, "rotation": 0, "visible": visible}
    next_id[0] += 1
    if props:
        o["properties"] = props
    return o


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

layers = [
    {"id": 1, "name": "Ground", "type": "tilelayer", "width": W, "height": H, "x": 0, "y": 0,
     "visible": True, "opacity": 1, "data": ground},
    {"id": 2, "name": "Planks", "type": "tilelayer", "width": W, "height": H, "x": 0, "y": 0,
     "visible": True, "opacity": 1, "data": planks},
    {"id": 3, "name": "Decor", "type": "tilelayer", "width": W, "height": H, "x": 0, "y": 0,
     "visible": True, "opacity": 1, "data": decor},
]


def group(name, objects, visible=True):
    layers.append({"id": len(layers) + 1, "name": name, "type": "objectgroup", "visible": visible, "opacity": 1,
                   "x": 0, "y": 0, "draworder": "topdown", "objects": objects})


group("Things", things)
group("Enemies", enemies)
group("Friends", friends)
group("Pet", [pet])
group("Props", props_)
group("Apples", apples)
for i, c in enumerate(CAMPS):
    group("Camp %d" % (i + 1), [obj("Checkpoint", "Checkpoint", *on(c, top(c)))], visible=i == 0)
group("Hazards", [obj("Kill Zone", "props/KillZone", W / 2, H + 2)])

tmj = {
    "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
    "renderorder": "right-down", "infinite": False, "width": W, "height": H,
    "tilewidth": 64, "tileheight": 64, "nextlayerid": len(layers) + 1, "nextobjectid": next_id[0],
    "tilesets": [{"firstgid": 1, "source": "ground.tsj"}], "layers": layers,
}

with open(os.path.join(ROOT, "maps", "level1.tmj"), "w") as f:
    json.dump(tmj, f, indent=1)


# ---- the scene: the sandbox's sky and scenery, the level template, and the editor events ----

def world(col, row):
    return [col + ORIGIN[0], ORIGIN[1] - row]


def call(component, operation, arg=None, target="Level"):
    c = {"target": target, "component": component, "operation": operation}
    if arg is not None:
        c["arg"] = arg
    return c


def area(name, col, row, size, actions):
    x, y = world(col + 0.5, row)
    return {"name": name, "position": [x, y], "layer": 2, "components": [
        {"type": "BoxCollider", "fields": {"size": size, "offset": [0, size[1] / 2], "isTrigger": True}},
        {"type": "TriggerAnAction", "fields": {"actionEnter": actions}}]}


events = []
for i in range(1, len(CAMPS)):
    c = CAMPS[i]
    name = "Camp %d Reached" % (i + 1)
    events.append(area(name, c, top(c), [1.5, 6], [
        call("GameManager", "ActivationTrue", {"object": "level1/Camp %d" % (i + 1)}),
        call("GameManager", "DestroyThis", {"object": "level1/Camp %d" % i}),
        call("UIManager", "ShowScreenInfoText", "lvl_01_camp"),
        call("GameManager", "DestroyThis", {"object": name}),
    ]))
events.append(area("Pet Found", 77, GROUND - 8, [2.5, 2], [
    call("GameManager", "PetCollected"),
    call("UIManager", "ShowScreenInfoText", "lvl_01_pet_found"),
    call("GameManager", "DestroyThis", {"object": "Pet Found"}),
]))
events.append(area("Way Out", END_COL, GROUND, [2, 6], [
    call("GameManager", "SaveHeart"),
    call("GameManager", "LevelEndDialogue"),
    call("GameManager", "NextSceneWithFade", 2),
    call("GameManager", "DestroyThis", {"object": "Way Out/Way Out Trigger"}),
]))
# The signpost stays where the hero left; only the trigger goes, so the way out is crossed once.
way_out = events.pop()
way_out["name"] = "Way Out Trigger"
events.append({"name": "Way Out", "position": way_out.pop("position"), "children": [
    dict(way_out, position=[0, 0]),
    {"name": "Sign", "position": [0, 1], "components": [
        {"type": "Sprite", "fields": {"sprite": "sprites/levels/way_out.png", "sortingLayer": "Props"}}]}]})

with open(os.path.join(ROOT, "scenes", "sandbox.json")) as f:
    sandbox = json.load(f)
camera = next(o for o in sandbox["objects"] if o["name"] == "Main Camera")
for c in camera["components"]:
    if c["type"] == "CameraFollow":
        c["fields"]["maxPosition"] = [W - 18, 3]
level = {
    "name": "Level", "template": "templates/Level.json",
    "fields": {"GameManager": {"isDarkLevel": False}},
    "overrides": [
        {"path": "Canvas/Controls/Jump Button", "fields": {"Button": {"onPress": [
            call("PlayerController", "Jump", target="level1/Things/Player")]}}},
        {"path": "Canvas/Controls/Attack Button", "fields": {"Button": {"onPress": [
            call("PlayerController", "Attack", target="level1/Things/Player")]}}},
    ],
}
scene = {
    "_about": "The first land, a meadow: walking, both jumps, the sword, carrying and a villager's lost little one; "
              "a pet on a floating island off the path. Layout in maps/level1.tmj (edit it in Tiled); the camps, "
              "the pet and the way out (closing dialogue, then the good or evil Level 2) are bound here. "
              "Written by tools/maps/make_level1.py.",
    "settings": {"physicsStep": 0.02},
    "map": {"file": "maps/level1.tmj", "origin": list(ORIGIN)},
    "objects": [camera,
                {"name": "Audio", "template": "templates/AudioManager.json"},
                {"name": "Rewarded Ad", "template": "templates/ads/RewardedAd.json"},
                {"name": "Language", "components": [{"type": "SetDefaultLanguage"}]},
                {"name": "Progress", "components": [{"type": "SaveLevel"}]},
                level] + events,
}
with open(os.path.join(ROOT, "scenes", "level_1.json"), "w") as f:
    json.dump(scene, f, indent=1)
print("wrote level1.tmj and level_1.json")
