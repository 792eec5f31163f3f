"""What every map and scene generator shares: the ground grid and its tile picker, Tiled's map and
layer layout, point objects and their custom properties, the pieces of a land's scene, and writing
into an output folder.

The generators are the source of what they write; `tools/check_generated.py` (part of `./test`)
regenerates everything into a scratch folder and fails on any difference from the committed files.
"""
import argparse
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")   # committed inputs (tilesets, templates) are read from here

TILE = 64           # pixels of a tile, and of one world unit
STONE = 13          # tile indices of the ground tileset (gid = index + 1)
GRASS = 14
PLANK_LEFT, PLANK, PLANK_RIGHT = 10, 11, 12


def out_folder(description=None):
    """The content folder to write into: `--out DIR`, else the repository's own."""
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("--out", default=CONTENT, help="content folder to write into (default: the repository's)")
    return os.path.abspath(ap.parse_args().out)


def write(out, rel, doc, newline=False):
    """Writes `doc` to `out`/`rel` as the committed files are laid out (one-space indent)."""
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        if newline:
            f.write("\n")
    print("wrote", rel)


def read(rel):
    with open(os.path.join(CONTENT, rel)) as f:
        return json.load(f)


# ---- the ground ----

class Grid:
    """Solid cells of a map; the Ground layer's tiles are picked from each cell's neighbours.
    `stone(r, c)`, when given, marks cells drawn as plain stone (walls) instead."""

    def __init__(self, w, h, stone=None):
        self.w, self.h = w, h
        self.solid = [[False] * w for _ in range(h)]
        self.stone = stone

    def fill(self, c0, c1, r0, r1, on=True):
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.solid[r][c] = on

    def clear(self, c0, c1, r0, r1):
        self.fill(c0, c1, r0, r1, False)

    def tile_at(self, r, c):
        """Grass on top, edges at the sides, dirt inside (gid = index + 1)."""
        s = self.solid
        if not s[r][c]:
            return 0
        if self.stone and self.stone(r, c):
            return STONE + 1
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

    def empty(self):
        return [0] * (self.w * self.h)

    def grass(self, cols, row):
        """A Decor layer: a tuft above the ground's top row `row` (or `row(col)`) in each of `cols`
        where there is ground and open air above it."""
        data = self.empty()
        for c in cols:
            r = row(c) if callable(row) else row
            if r is not None and r > 0 and self.solid[r][c] and not self.solid[r - 1][c]:
                data[(r - 1) * self.w + c] = GRASS + 1
        return data

    def planks(self, runs):
        """A layer of one-way planks: (row, first column, last column) each."""
        data = self.empty()
        for r, c0, c1 in runs:
            for c in range(c0, c1 + 1):
                data[r * self.w + c] = (PLANK_LEFT if c == c0 else PLANK_RIGHT if c == c1 else PLANK) + 1
        return data


def end_walls(c, w):
    """The stone predicate of maps whose two end columns are stone walls."""
    return c in (0, w - 1)


# ---- objects and properties ----

def prop(name, value, kind="string"):
    """A custom property of a placed object (`Component.field`, `tag`, ...)."""
    return {"name": name, "type": kind, "value": value}


def point(oid, name, cls, x, y, props=None, visible=True):
    """A point object at tile coordinates (x, y), y down from the map's top row; its class names a
    template (carried as type too, for Tiled 1.8)."""
    o = {"id": oid, "name": name, "class": cls, "type": cls, "point": True, "x": x * TILE, "y": y * TILE,
         "width": 0, "height": 0, "rotation": 0, "visible": visible}
    if props:
        o["properties"] = props
    return o


class Things:
    """Point objects numbered in the order they are made, as Tiled numbers them."""

    def __init__(self):
        self.objects = []
        self.next_id = 1

    def make(self, name, cls, x, y, props=None, visible=True):
        """A numbered object, for a layer of the caller's."""
        o = point(self.next_id, name, cls, x, y, props, visible)
        self.next_id += 1
        return o

    def add(self, name, cls, x, y, props=None):
        """A numbered object kept in `objects`; returns its id (for an object property)."""
        o = self.make(name, cls, x, y, props)
        self.objects.append(o)
        return o["id"]


# ---- the map ----

def tile_layer(lid, name, grid, data):
    return {"id": lid, "name": name, "type": "tilelayer", "width": grid.w, "height": grid.h, "x": 0, "y": 0,
            "visible": True, "opacity": 1, "data": data}


def object_layer(lid, name, objects, visible=True):
    return {"id": lid, "name": name, "type": "objectgroup", "visible": visible, "opacity": 1, "x": 0, "y": 0,
            "draworder": "topdown", "objects": objects}


def tiled_map(grid, layers, tileset="ground.tsj", next_layer_id=None):
    """A Tiled map (JSON, CSV tile layers) over one tileset."""
    ids = [o["id"] for layer in layers for o in layer.get("objects", [])]
    return {"type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
            "renderorder": "right-down", "infinite": False, "width": grid.w, "height": grid.h,
            "tilewidth": TILE, "tileheight": TILE,
            "nextlayerid": next_layer_id or max(layer["id"] for layer in layers) + 1,
            "nextobjectid": max(ids, default=0) + 1,
            "tilesets": [{"firstgid": 1, "source": tileset}], "layers": layers}


def ground_tileset(name, image):
    """A tileset with the ground tileset's cells and colliders over another sheet."""
    ts = read("maps/ground.tsj")
    ts["name"], ts["image"] = name, image
    return ts


# ---- scenes ----

def sprite(path, layer, order):
    return {"type": "Sprite", "fields": {"sprite": path, "sortingLayer": layer, "sortingOrder": order}}


def strip(name, y, factor, path, layer, order):
    """A parallax strip: three copies of a 16-unit picture side by side."""
    return {"name": name, "position": [0, y, 0],
            "components": [{"type": "Parallax", "fields": {"factor": factor, "tileWidth": 16}}],
            "children": [{"name": "%s %d" % (name, i), "position": [16 * i, 0], "components": [sprite(path, layer, order)],
                          "scale": [1.01, 1]} for i in (-1, 0, 1)]}


def call(target, op, arg=None, component="GameManager"):
    """An editor event: an operation of a component of the object at `target`."""
    e = {"target": target, "component": component, "operation": op}
    if arg is not None:
        e["arg"] = arg
    return e


def line(who, key):
    """A dialogue line: the speaker's portrait and the text's key."""
    return {"who": "sprites/portraits/%s.png" % who, "key": key}


def quest_lines(who, prefix):
    """A villager's plea for her lost little one and her thanks, between `who` and the hero."""
    talk = [line(who, prefix + "_villager_01"), line("hero", prefix + "_villager_02"), line(who, prefix + "_villager_03")]
    thanks = [line(who, prefix + "_villager_thanks_01"), line("hero", prefix + "_villager_thanks_02")]
    return talk, thanks


def passer_by(name, position, prefix):
    """A villager with two lines for the hero (`prefix`_01 and _02), and the first again later."""
    return villager(name, position, [line("villager", prefix + "_01"), line("hero", prefix + "_02")],
                    [line("villager", prefix + "_01")])


def villager(name, position, talk, thanks, child=None, look=None):
    """Someone to talk to; with `child`, the path of the little one she lost; `look`, her picture."""
    npc = {"dialogues": talk, "questCompletedDialogues": thanks}
    if child:
        npc["myLostChild"] = child
    o = {"name": name, "template": "templates/dialogue/Villager.json", "position": position,
         "fields": {"NPCController": npc}}
    if look:
        o["fields"]["Sprite"] = {"sprite": look}
    return o


def sky(evil, light_position, light_scale, far, near, sky_path="sprites/bg/sky%s.png"):
    """A land camera's backdrop: the sky, the sun (the moon by night) and two parallax strips, each
    strip (name, y, factor, picture with a %s for the night's suffix)."""
    night = "_night" if evil else ""
    return [strip("Sky", 0.0, 0.0, sky_path % night, "Background", 0),
            {"name": "Moon" if evil else "Sun", "position": light_position, "scale": light_scale,
             "components": [sprite("sprites/bg/%s.png" % ("moon" if evil else "sun"), "Background", 1)]},
            strip(far[0], far[1], far[2], far[3] % night, "Background", 2),
            strip(near[0], near[1], near[2], near[3] % night, "Scenery", 0)]


def main_camera(colour, glow, vignette, children, follow_max=None, position=(0, 0, -10)):
    """The land's camera; with `follow_max` it follows the hero between (0, -1) and that corner."""
    components = [{"type": "Camera", "fields": {"priority": 10, "backgroundColor": colour}},
                  {"type": "PostProcessingLayer", "fields": {"glowIntensity": glow, "vignette": vignette}}]
    if follow_max:
        components.append({"type": "CameraFollow", "fields": {"targetTag": "Player", "offset": [0, 1.2], "smoothing": 5,
                                                              "minPosition": [0, -1], "maxPosition": follow_max}})
    return {"name": "Main Camera", "position": list(position), "components": components, "children": children}


def level_object(player, dark=None):
    """The level template (managers, meter, controls, panels) with its jump and sword buttons bound to
    the map's hero at `player`."""
    o = {"name": "Level", "template": "templates/Level.json"}
    if dark is not None:
        o["fields"] = {"GameManager": {"isDarkLevel": dark}}
    o["overrides"] = [
        {"path": "Canvas/Controls/Jump Button",
         "fields": {"Button": {"onPress": [call(player, "Jump", component="PlayerController")]}}},
        {"path": "Canvas/Controls/Attack Button",
         "fields": {"Button": {"onPress": [call(player, "Attack", component="PlayerController")]}}}]
    return o


def land_objects(camera, player, dark, ads=True, bombs=True, save="Save"):
    """What every land's scene starts with: its camera, the sound, the rewarded ad, the language, the
    save, the level template and the bombs' flash."""
    objs = [camera, {"name": "Audio", "template": "templates/AudioManager.json"}]
    if ads:
        objs.append({"name": "Rewarded Ad", "template": "templates/ads/RewardedAd.json"})
    objs += [{"name": "Language", "components": [{"type": "SetDefaultLanguage"}]},
             {"name": save, "components": [{"type": "SaveLevel"}]},
             level_object(player, dark)]
    if bombs:
        objs.append({"name": "Bomb Post Processing", "template": "templates/props/BombPostProcessing.json"})
    return objs


def trigger(size, actions, offset=None):
    """A trigger area's components: a box, and the calls made when the hero walks in."""
    box = {"size": size}
    if offset is not None:
        box["offset"] = offset
    box["isTrigger"] = True
    return [{"type": "BoxCollider", "fields": box}, {"type": "TriggerAnAction", "fields": {"actionEnter": actions}}]


def remark(name, position, lines):
    """A spot where the hero says something once, on physics layer 2 (ground rays pass it)."""
    return {"name": name, "position": position, "layer": 2,
            "components": [{"type": "BoxCollider", "fields": {"size": [1, 3], "isTrigger": True}},
                           {"type": "DialogueTrigger", "fields": {"dialogues": lines}}]}


def pet_found(position, size, key):
    """The pet's find: counted, announced, and gone."""
    return {"name": "Pet Found", "position": position, "layer": 2, "components": trigger(size, [
        call("Level", "PetCollected"),
        call("Level", "ShowScreenInfoText", key, component="UIManager"),
        call("Level", "DestroyThis", {"object": "Pet Found"})])}


def checkpoints(positions, extra=None):
    """Camp flags: each stands inactive until the hero reaches it, and the one active "Checkpoint" is
    where the hero comes back. `extra` maps a flag's index to more calls when it is reached."""
    objs = []
    for i, position in enumerate(positions):
        cp = {"name": "Checkpoint", "template": "templates/Checkpoint.json", "position": [0, 0], "active": i == 0}
        o = {"name": "Checkpoint %d" % (i + 1), "position": position, "children": [cp]}
        if i > 0:
            actions = [call("Level", "ActivationFalse" if j != i else "ActivationTrue",
                            {"object": "Checkpoint %d/Checkpoint" % (j + 1)}) for j in range(len(positions))]
            o["layer"] = 2
            o["components"] = trigger([1, 4], actions + (extra or {}).get(i, []), offset=[0, 2])
        objs.append(o)
    return objs


def crusher_stash(position):
    """The apples a crusher's finished quest frees."""
    return {"name": "Crusher Stash", "active": False, "position": position,
            "children": [{"name": "Stash Apple %d" % i, "template": "templates/props/Apple.json",
                          "position": [i * 1.0, 1.4]} for i in range(4)]}


def crusher_done(key):
    """A crusher's reward when two sly creatures are thrown in: a message, the stash, the meter."""
    return [call("Level", "ShowScreenInfoText", key, component="UIManager"),
            call("Level", "ActivationTrue", {"object": "Crusher Stash"}),
            call("Level", "IncreaseGood", 10)]


def gunner(name, position, fields=None):
    """A gunner facing left, the way the hero comes from."""
    o = {"name": name, "template": "templates/creatures/Gunner.json", "position": position, "scale": [-1, 1]}
    if fields:
        o["fields"] = fields
    o["overrides"] = [{"path": "Muzzle", "rotation": 180}]
    return o


def level_end(position, dialogue, next_land, sign=(0, 1), picture="sprites/levels/way_out.png"):
    """The way out: hearts saved, the closing dialogue (it stores the verdict), the next land by the
    meter; the trigger goes once crossed."""
    return {"name": "Level End", "position": position, "layer": 2,
            "components": trigger([2, 4], [call("Level", "SaveHeart"), call("Level", dialogue),
                                           call("Level", "NextSceneWithFade", next_land),
                                           call("Level", "DestroyThis", {"object": "Level End"})], offset=[0, 2]),
            "children": [{"name": "Sign", "position": list(sign),
                          "components": [sprite(picture, "Props", 0)]}]}


def land_scene(about, stem, origin, objects, script=None):
    """A scene over the map maps/`stem`.tmj; with `script`, its _about names the generator of both."""
    if script:
        about += " Layout in maps/%s.tmj; both written by tools/maps/%s, their source." % (stem, script)
    return {"_about": about, "settings": {"physicsStep": 0.02},
            "map": {"file": "maps/%s.tmj" % stem, "origin": origin}, "objects": objects}


def write_land(out, number, make_map, make_scene):
    """Writes a land's two variants, day and night: make_map(evil) and make_scene(evil)."""
    for evil, v in ((False, "good"), (True, "evil")):
        write(out, "maps/level%d_%s.tmj" % (number, v), make_map(evil))
        write(out, "scenes/level_%d_%s.json" % (number, v), make_scene(evil))


def world_axes(origin):
    """World x of a map column and world y of a map row, for a map whose top-left corner is at `origin`."""
    return (lambda col: col + origin[0]), (lambda row: origin[1] - row)
