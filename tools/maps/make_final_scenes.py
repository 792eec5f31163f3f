#!/usr/bin/env python3
"""Writes the three scenes of the final level from one description, so that they stay alike.

  scenes/good_ending.json          "Good Ending"           isGoodEnding true
  scenes/animal_lover_ending.json  "Animal Lover Ending"   isGoodEnding true, the pets along, own last lines
  scenes/bad_ending.json           "Bad Ending"            isGoodEnding false, at dusk

The layout is maps/final_level.tmj (final_level_dusk.tmj for the evil variant): the hero walks the
approach onto Adam's bridge; the bridge falls into the arena below, where the boss is set down at
(50.6, -9.18) and the checkpoint at (64, -10).

The script is the source of the three scenes: change them here and run it again (`./test` fails while
a committed file differs from what it writes).
"""
from maplib import level_object, out_folder, write

BRIDGE_X0, BRIDGE_X1, BRIDGE_Y = 47, 67, -4
# A view 18 wide centred at x = 56 would begin exactly at the approach's wall (x = 47) and show its
# outline as a dark line down the left edge; a tenth further right keeps it out.
ARENA_CAMERA = [56.1, -6.2, -10]
ARENA_X0, ARENA_X1 = 47, 67  # the arena floor between the approach's wall and the far wall
# The arena camera frames the floor at the screen's foot, where the dialogue box covers it: while the
# arena's lines are spoken the view eases down by this much, so that the hero and the giant (head
# and all) both stand above the box.
TALK_CAMERA_SHIFT = [0, -1.9]
PLAYER_START = [34.5, -4]  # the map's Player


def companions():
    """The pets the hero found, sitting around him where he starts and, under the last fade, again
    around him in the arena. Offsets from the hero; those on his right look back at him."""
    # The forest's fox kit, the hamlet's owlet, and the pets of the other lands.
    pets = [(-2.3, 0.93, "pet"), (-1.3, 1.0, "pet_forest"), (1.2, 1.07, "pet_cliffs"), (2.2, 0.96, "pet"),
            (3.1, 1.03, "pet")]
    return {"name": "Pets", "position": PLAYER_START + [0], "children": [
        {"name": f"Pet {i + 1}", "template": "templates/creatures/PetCompanion.json", "position": [dx, 0],
         "overrides": [{"path": "", "fields": {"AnimationController": {"playbackSpeed": speed}}},
                       {"path": "Picture", "fields": {"Sprite": {"sprite": f"sprites/creatures/{look}.png",
                                                                 "flipX": dx > 0}}}]}
        for i, (dx, speed, look) in enumerate(pets)]}


def sprite(name, path, layer, order, pos, scale=None, **fields):
    o = {"name": name, "position": pos, "components": [
        {"type": "Sprite", "fields": dict(sprite=path, sortingLayer=layer, sortingOrder=order, **fields)}]}
    if scale:
        o["scale"] = scale
    return o


def parallax(name, y, factor, picture, layer, order):
    # The copies overlap by a pixel a side, so that no seam of sky shows between them; more would
    # shift a steep hillside at the join by as many pixels.
    return {"name": name, "position": [0, y, 0],
            "components": [{"type": "Parallax", "fields": {"factor": factor, "tileWidth": 16}}],
            "children": [dict(sprite(f"{name} {i}", picture, layer, order, [16 * i, 0]), scale=[1.002, 1])
                         for i in (-1, 0, 1)]}


def backdrop(dusk, above=0):
    """The sky, the sun or moon, the hills and the trees; `above` lifts every sorting order by that much."""
    v = "_dusk" if dusk else ""
    return [parallax("Sky", 0, 0.0, f"sprites/bg/sky{v}.png", "Background", 0 + above),
            sprite("Moon" if dusk else "Sun", "sprites/bg/moon.png" if dusk else "sprites/bg/sun.png",
                   "Background", 1 + above, [5.5, 2.6], [0.6, 0.6]),
            parallax("Hills", 1.2, 0.25, f"sprites/bg/hills{v}.png", "Background", 2 + above),
            parallax("Trees", 0.4, 0.55, f"sprites/bg/trees{v}.png", "Scenery", 0 + (1 if above else 0))]


# Every sprite draws in every camera. The main camera carries the backdrop along the approach; in the
# arena the hero may stand well left of the arena camera, where the main camera then stays, and its
# backdrop would end inside the arena's view. So the arena camera carries its own, above the main
# one's and made active with it; the only other scenery here is the map's tiles, on a layer above.
def scene(title, good, dusk):
    animal = title == "Animal Lover Ending"
    mapname = "final_level_dusk" if dusk else "final_level"
    things = mapname + "/Things"
    # The clear colour is the sky picture's top edge: a window taller than 4:3 (the world keeps the
    # 16:9 width and shows more above) sees the sky go on above the picture, not a band of another blue.
    sky = "#2E2A78" if dusk else "#5DB8E8"
    bridge = {
        "name": "Bridge",
        "position": [(BRIDGE_X0 + BRIDGE_X1) / 2, BRIDGE_Y, 0],
        "components": [{"type": "BoxCollider", "fields": {"size": [BRIDGE_X1 - BRIDGE_X0, 0.4], "offset": [0, -0.2]}}],
        "children": [sprite(f"Plank {i}", "sprites/bosses/platform.png", "Tiles", 1,
                            [-(BRIDGE_X1 - BRIDGE_X0) / 2 + 0.5 + i, -0.25])
                     for i in range(BRIDGE_X1 - BRIDGE_X0)],
    }
    return {
        "_about": f"The final level, {'good' if good else 'evil'} variant"
                  + (" (reached with three pets or more)" if title == "Animal Lover Ending" else "")
                  + ": Adam's warning on the bridge, the fall into the arena, the grinning giant, and the "
                  + ("giant purified under a fade" if good else "giant destroyed")
                  + ". Written by tools/maps/make_final_scenes.py; layout in maps/" + mapname + ".tmj.",
        "settings": {"physicsStep": 0.02},
        "map": {"file": f"maps/{mapname}.tmj", "origin": [30, 2]},
        "objects": [
            {"name": "Main Camera", "position": [39, -2.8, -10], "components": [
                {"type": "Camera", "fields": {"priority": 10, "backgroundColor": sky}},
                {"type": "PostProcessingLayer", "fields": {"glowIntensity": 0.3, "vignette": 0.45 if dusk else 0.35}},
                {"type": "CameraFollow", "fields": {"targetTag": "Player", "offset": [0, 1.2], "smoothing": 5,
                                                    "minPosition": [39, ARENA_CAMERA[1]],
                                                    "maxPosition": [ARENA_CAMERA[0], -2.8]}}],
             "children": backdrop(dusk)},
            {"name": "Arena Camera", "active": False, "position": ARENA_CAMERA, "components": [
                {"type": "Camera", "fields": {"priority": 20, "backgroundColor": sky}},
                {"type": "PostProcessingLayer", "fields": {"glowIntensity": 0.3, "vignette": 0.45 if dusk else 0.35}}],
             "children": backdrop(dusk, above=3)},
            {"name": "Audio", "template": "templates/AudioManager.json"},
            {"name": "Language", "components": [{"type": "SetDefaultLanguage"}]},
            {"name": "Save", "components": [{"type": "SaveLevel"}]},
            level_object(things + "/Player"),
            {"name": "Cinema", "components": [
                {"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "sortingOrder": 5}}],
             # The cut-scene's bar: a shade that clears towards its foot, not a solid band, so that the
             # sky reads to the top of the screen as in the lands; it goes when the fight starts.
             "children": [{"name": "Top Bar", "components": [
                 {"type": "WidgetRect", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "size": [0, 150],
                                                   "pivot": [0.5, 1]}},
                 {"type": "Image", "fields": {"sprite": "sprites/ui/top_shade.png", "color": "#FFFFFF",
                                              "catchesPointer": False}}]}]},
            bridge,
            {"name": "Intro Area", "position": [60, BRIDGE_Y + 1.5, 0], "components": [
                {"type": "BoxCollider", "fields": {"size": [1, 3], "isTrigger": True}},
                {"type": "TriggerAnAction", "fields": {"actionEnter": [
                    {"target": "Ending", "component": "EndingManager", "operation": "Trigger"}]}}]},
            {"name": "Adam", "template": "templates/bosses/Adam.json", "position": [63, BRIDGE_Y, 0]},
            {"name": "Smiley Man", "template": "templates/bosses/SmileyMan.json", "position": [50.6, 30, 0]},
            {"name": "Good Smiley", "template": "templates/bosses/GoodSmiley.json", "active": False,
             "position": [50.6, -9.18, 0]},
            {"name": "Ending", "position": [50.6, -7.5, 0], "components": [
                {"type": "EndingManager", "fields": {
                    "isGoodEnding": good,
                    "adamSpr": "sprites/portraits/adam.png",
                    "goodSmiley": "sprites/portraits/smiley_good.png",
                    "badSmiley": "sprites/portraits/smiley_bad.png",
                    "topBar": "Cinema/Top Bar",
                    "npc": "Adam",
                    "platform": "Bridge",
                    "secondCamera": "Arena Camera",
                    "smileyman": "Smiley Man",
                    "checkpoint": things + "/Checkpoint",
                    "goodSmileyGo": "Good Smiley"}
                    | {"talkCameraShift": TALK_CAMERA_SHIFT}
                    | ({"goodDeathKeys": [f"npc_smiley_0{n}_animal_death" for n in range(1, 6)],
                        "companions": "Pets", "companionsRange": [ARENA_X0 + 0.5, ARENA_X1 - 0.5]} if animal else {})}]},
        ] + ([companions()] if animal else []),
    }


out = out_folder(__doc__.splitlines()[0])
for file, title, good, dusk in [("good_ending", "Good Ending", True, False),
                                 ("animal_lover_ending", "Animal Lover Ending", True, False),
                                 ("bad_ending", "Bad Ending", False, True)]:
    write(out, "scenes/%s.json" % file, scene(title, good, dusk))
