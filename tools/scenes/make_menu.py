#!/usr/bin/env python3
"""Writes the main menu and the two outro scenes, and the level template's pause panel (with its
settings panel), from one description of their layout. The script is the source of all four: run it
after editing (`--out DIR` writes into another content folder); the outputs are committed, and
`./test` fails while one differs from what this writes:

    tools/scenes/make_menu.py

Every label carries a LocalisedText key (content/data.json); no label holds text of its own.
Layout is in the interface's reference units (1920 x 1080, y up), centred so that it fits a phone in
landscape (wider) and a desktop window (taller) alike.
"""
import argparse
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
INK = "#2A2238"
WHITE = "#FFFFFF"


def rect(amin, amax, size, pivot=(0.5, 0.5)):
    return {"type": "WidgetRect", "fields": {"anchorMin": list(amin), "anchorMax": list(amax),
                                             "size": list(size), "pivot": list(pivot)}}


def centred(size):
    return rect((0.5, 0.5), (0.5, 0.5), size)


def full():
    return rect((0, 0), (1, 1), (0, 0))


def obj(name, components, children=None, position=None, active=True):
    o = {"name": name}
    if position is not None:
        o["position"] = list(position)
    if not active:
        o["active"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def label_components(key, size=44, color=WHITE, align="Center", valign="Middle"):
    fields = {"text": "", "fontSize": size, "color": color, "alignment": align}
    if valign != "Middle":
        fields["verticalAlignment"] = valign
    return [{"type": "TextLabel", "fields": fields}, {"type": "LocalisedText", "fields": {"key": key}}]


def label(name, key, position, size, font=44, color=WHITE, align="Center", valign="Middle"):
    return obj(name, [centred(size)] + label_components(key, font, color, align, valign), position=position)


def image(sprite=None, color=WHITE, **extra):
    fields = {"color": color}
    if sprite:
        fields["sprite"] = sprite
    fields.update(extra)
    return {"type": "Image", "fields": fields}


def button(name, key, position, size=(480, 104), on_click=None, font=48):
    # An opaque dimmed look: a translucent one shows the seams of the nine-slice.
    fields = {"disabledColor": [0.62, 0.64, 0.7, 1]}
    if on_click:
        fields["onClick"] = on_click
    return obj(name, [centred(size), image("sprites/ui/button_bg.png", slice=32), {"type": "Button", "fields": fields}],
               [obj("Label", [full()] + label_components(key, font))], position=position)


def call(target, component, operation, arg=None):
    c = {"target": target, "component": component, "operation": operation}
    if arg is not None:
        c["arg"] = arg
    return c


def focus_frame():
    """The keyboard and pad focus, hidden until a key is used; it moves under the focused control."""
    return obj("Focus Frame", [rect((0, 0), (1, 1), (28, 28)),
                               image("sprites/menu/focus_ring.png", slice=32, catchesPointer=False)], active=False)


def panel_window(size, children, position=None):
    return obj("Window", [centred(size), image("sprites/ui/panel.png", catchesPointer=True, slice=48)], children,
               position=position)


def selector(name, code, keys, position, title_key, path, stores_at_once=False):
    """A row: the option's name on the left, the selector (arrows round the entry) on the right."""
    sel = {"selectorCode": code, "keys": keys, "leftButton": path + "/Left", "rightButton": path + "/Right",
           "textMesh": path + "/Value"}
    if stores_at_once:
        sel["storesAtOnce"] = True
    return obj(name, [centred((760, 96)), {"type": "UI_Selector", "fields": sel}], [
        obj("Title", [rect((0, 0.5), (0, 0.5), (320, 96), (0, 0.5))] + label_components(title_key, 38, INK, "Left")),
        obj("Left", [rect((0, 0.5), (0, 0.5), (96, 96), (0, 0.5)), image("sprites/menu/arrow_left.png"),
                     {"type": "Button", "fields": {}}], position=(328, 0)),
        obj("Value", [rect((0, 0.5), (0, 0.5), (240, 96), (0, 0.5)),
                      {"type": "TextLabel", "fields": {"text": "", "fontSize": 38, "color": INK, "alignment": "Center"}}],
            position=(424, 0)),
        obj("Right", [rect((0, 0.5), (0, 0.5), (96, 96), (0, 0.5)), image("sprites/menu/arrow_right.png"),
                      {"type": "Button", "fields": {}}], position=(664, 0)),
    ], position=position)


def slider(name, title_key, position, slider_name="Slider"):
    """A row: the volume's name, then a track whose fill and handle show the value (0 to 1)."""
    return obj(name, [centred((760, 96))], [
        obj("Title", [rect((0, 0.5), (0, 0.5), (320, 96), (0, 0.5))] + label_components(title_key, 38, INK, "Left")),
        obj(slider_name, [rect((0, 0.5), (0, 0.5), (396, 96), (0, 0.5)), image(color="#00000000"),
                          {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0.5}}], [
            obj("Track", [rect((0, 0.5), (1, 0.5), (0, 20)), image("sprites/ui/pixel_white.png", color="#3B3B98")]),
            obj("Fill", [rect((0, 0.5), (1, 0.5), (0, 20)),
                         image("sprites/ui/pixel_white.png", color="#F2B705", fillMethod="Horizontal", catchesPointer=False)]),
            obj("Handle", [rect((0.5, 0.5), (0.5, 0.5), (64, 64)),
                           image("sprites/ui/joystick_knob.png", catchesPointer=False)]),
        ], position=(336, 0)),
    ], position=position)


GRAPHICS = ["graphics_simple", "graphics_glow"]
THROW = ["throw_slow", "throw_normal", "throw_fast"]
LANGUAGES = ["turkish", "german", "spanish", "french", "portuguese", "russian", "chinese", "chinese-tw",
             "japanese", "korean", "indonesian", "polish", "italian", "english"]  # the language table's order
SHAKE = ["shake_off", "shake_half", "shake_full"]
FLASHES = ["flashes_full", "flashes_reduced"]
CONTROLS = ["controls_small", "controls_normal", "controls_large"]


def background(night=False):
    sfx = "_night" if night else ""
    layers = []
    for name, sprite, layer, order in [("Sky", "sky", "Background", 0), ("Hills", "hills", "Scenery", 0),
                                       ("Trees", "trees", "Scenery", 1)]:
        spr = lambda: {"type": "Sprite", "fields": {"sprite": f"sprites/bg/{sprite}{sfx}.png", "sortingLayer": layer,
                                                    "sortingOrder": order}}
        layers.append(obj(name, [spr()], [obj(name + " Left", [spr()], position=(-16, 0)),
                                          obj(name + " Right", [spr()], position=(16, 0))], position=(0, 0)))
    light = "moon" if night else "sun"
    layers.insert(1, obj("Sky Light", [{"type": "Sprite", "fields": {"sprite": f"sprites/bg/{light}.png",
                                                                     "sortingLayer": "Background", "sortingOrder": 1}}],
                         position=(5.5, 3.2)))
    return layers


def camera(color, post=True):
    """The menu switches its post-processing by the graphics setting; the outros, which apply no
    setting, draw without any."""
    comps = [{"type": "Camera", "fields": {"priority": 10, "backgroundColor": color}}]
    if post:
        comps.append({"type": "PostProcessingLayer", "fields": {"glowIntensity": 0.3, "vignette": 0.35}})
    return obj("Main Camera", comps, position=(0, 0, -10))


def common():
    return [{"template": "templates/AudioManager.json"}, obj("Language", [{"type": "SetDefaultLanguage"}])]


def main_menu():
    P = "Canvas/Settings Panel/Window"
    ctl = "Main Menu"
    menu_call = lambda op: call(ctl, "MainMenuController", op)
    settings = obj("Settings Panel", [full()], [
        obj("Backdrop", [full(), image(color="#1E2440C8")]),
        # Raised and shorter than the screen, so that it ends above the banner strip at the foot.
        panel_window((1640, 890), [
            label("Title", "settings_title", (0, 375), (1200, 110), 72, INK),
            selector("Graphics", "Graphics", GRAPHICS, (-400, 235), "settings_graphics", P + "/Graphics"),
            selector("Throw Speed", "ThrowSpeed", THROW, (-400, 120), "settings_throw_speed", P + "/Throw Speed"),
            selector("Language", "Language", LANGUAGES, (-400, 5), "settings_language", P + "/Language"),
            selector("Screen Shake", "ShakeStrength", SHAKE, (400, 235), "settings_shake", P + "/Screen Shake"),
            selector("Flashes", "ReducedFlashes", FLASHES, (400, 120), "settings_flashes", P + "/Flashes"),
            selector("Control Size", "ControlsSize", CONTROLS, (400, 5), "settings_controls", P + "/Control Size"),
            slider("Music", "settings_music", (-400, -130), "Music Slider"),
            slider("Sound", "settings_sound", (400, -130), "Sound Slider"),
            button("Apply Button", "settings_apply", (-280, -330), (460, 110)),
            button("Back Button", "settings_back", (280, -330), (460, 110), [menu_call("CloseSettings")]),
        ], position=(0, 55)),
        focus_frame(),
    ], active=False)
    settings["components"].append({"type": "UI_MenuFocus", "fields": {
        "items": [P + "/" + row for row in ["Graphics", "Throw Speed", "Language", "Screen Shake", "Flashes",
                                             "Control Size", "Music/Music Slider", "Sound/Sound Slider",
                                             "Apply Button", "Back Button"]],
        "focusFrame": "Canvas/Settings Panel/Focus Frame"}})

    # The names start on one line under the pictures, a name of two lines going on below it.
    def ending(name, key, position, sprite):
        return obj(name, [centred((250, 300)),
                          {"type": "EndingTextMainMenu", "fields": {"myKey": {"Good Entry": "Good", "Bad Entry": "Bad",
                                                                               "Animal Entry": "Animal"}[name],
                                                                     "unlockedSprite": sprite}}],
                   [obj("Image", [rect((0.5, 1), (0.5, 1), (190, 190), (0.5, 1)),
                                  image("sprites/menu/ending_locked.png")], position=(0, -6)),
                    obj("Label", [rect((0.5, 0), (0.5, 0), (250, 100), (0.5, 0))] +
                        label_components(key, 30, INK, "Center", "Top"))], position=position)

    endings = obj("Endings", [centred((860, 460)), image("sprites/ui/panel.png", catchesPointer=True, slice=48)], [
        label("Title", "menu_endings", (0, 175), (800, 80), 52, INK),
        ending("Good Entry", "ending_good", (-270, -40), "sprites/menu/ending_good.png"),
        ending("Bad Entry", "ending_bad", (0, -40), "sprites/menu/ending_bad.png"),
        ending("Animal Entry", "ending_animal", (270, -40), "sprites/menu/ending_animal.png"),
    ], position=(420, -110))

    canvas = obj("Canvas", [{"type": "Canvas", "fields": {}}], [
        obj("Title", [rect((0.5, 1), (0.5, 1), (1600, 170), (0.5, 1))] + label_components("menu_title", 150, INK),
            position=(0, -40)),
        obj("Subtitle", [rect((0.5, 1), (0.5, 1), (1600, 80), (0.5, 1))] + label_components("menu_subtitle", 52, "#3B3B98"),
            position=(0, -205)),
        obj("Buttons", [centred((520, 560))], [
            button("Continue Button", "menu_continue", (0, 210)),
            button("New Game Button", "menu_new_game", (0, 80)),
            button("Settings Button", "menu_settings", (0, -50), on_click=[menu_call("OpenSettings")]),
            button("Quit Button", "menu_quit", (0, -180)),
            focus_frame(),
        ], position=(-500, -110)),
        endings,
        settings,
        obj("Scene Fade", [full(), image("sprites/ui/fade_pattern.png", color="#FFFFFF00", tiled=True, patternScale=0.4,
                                         catchesPointer=True),
                           {"type": "AnimationController", "fields": {"controller": "animations/ui/level_end.json"}}],
            active=False),
    ])

    buttons = next(c for c in canvas["children"] if c["name"] == "Buttons")
    buttons["components"].append({"type": "UI_MenuFocus", "fields": {
        "items": ["Canvas/Buttons/" + b for b in ["Continue Button", "New Game Button", "Settings Button", "Quit Button"]],
        "focusFrame": "Canvas/Buttons/Focus Frame", "blockedBy": "Canvas/Settings Panel"}})
    controller = {"type": "MainMenuController", "fields": {
        "sceneFade": "Canvas/Scene Fade",
        "continueButton": "Canvas/Buttons/Continue Button",
        "newGameButton": "Canvas/Buttons/New Game Button",
        "applySettingsButton": P + "/Apply Button",
        "graphicsSelector": P + "/Graphics",
        "throwSpeedSelector": P + "/Throw Speed",
        "languageSelector": P + "/Language",
        "good": "Canvas/Endings/Good Entry",
        "bad": "Canvas/Endings/Bad Entry",
        "animal": "Canvas/Endings/Animal Entry",
        "soundSlider": P + "/Sound/Sound Slider",
        "musicSlider": P + "/Music/Music Slider",
        "shakeSelector": P + "/Screen Shake",
        "flashesSelector": P + "/Flashes",
        "controlsSelector": P + "/Control Size",
        "settingsPanel": "Canvas/Settings Panel",
        "quitButton": "Canvas/Buttons/Quit Button",
    }}
    return {
        "_about": "The main menu: continue, new game, the settings and the endings reached. Made by tools/scenes/make_menu.py.",
        "settings": {},
        # The run's rewarded-video keeper starts here; the menu shows the banner at its bottom centre.
        "objects": [camera("#9AD3F0")] + background() + common() + [
            {"template": "templates/ads/RewardedAd.json"}, {"template": "templates/ads/BannerAds.json"},
            obj(ctl, [controller]), canvas],
    }


OUTRO_FLOOR = -2.5  # the valley's grass top in the outros, world units (the camera at 0)
GIANT = 0.75        # the giant's size there: his head stays under the outro text and the journey


def world_sprite(name, sprite, layer, order, position, scale=None, color=None):
    """A picture in the world (tiles a hair larger than their cell, so that no seam opens between them)."""
    fields = {"sprite": sprite, "sortingLayer": layer, "sortingOrder": order}
    if color:
        fields["color"] = color
    o = obj(name, [{"type": "Sprite", "fields": fields}], position=position)
    if scale:
        o["scale"] = list(scale)
    return o


def outro_ground(night):
    """The valley's floor across any screen's width: grass on top, earth below to past a 4:3 screen's foot."""
    sheet = "sprites/tiles/%s.png" % ("tiles_night" if night else "tiles")
    tiles = []
    for x in range(-13, 14):
        tiles.append(world_sprite("Grass %d" % x, sheet + "#1", "Tiles", 0, (x, OUTRO_FLOOR - 0.5), (1.02, 1.02)))
        for row in range(1, 5):
            tiles.append(world_sprite("Earth %d,%d" % (x, row), sheet + ("#15" if (x * 7 + row * 3) % 11 == 0 else "#4"),
                                      "Tiles", 0, (x, OUTRO_FLOOR - 0.5 - row), (1.02, 1.02)))
    return obj("Ground", [], tiles)


def hero_rig(template):
    """The hero's rig, posed as the template has it (its idle), without the controller."""
    with open(os.path.join(ROOT, "content", "templates", template), encoding="utf-8") as f:
        hero = json.load(f)
    root = hero["objects"][0] if "objects" in hero else hero
    return next(ch for ch in root["children"] if ch["name"] == "Rig")


def outro_cast(bad):
    """Who stands in the valley at the end: by day the hero, the giant in his gentle form and (after the
    animal-lover ending) the pets found; by night the hero turned, the giant dimmed, two of the dead."""
    if bad:
        return [
            world_sprite("Giant", "sprites/bosses/smiley_man.png", "Creatures", 0, (-5.8, OUTRO_FLOOR + 2.6 * GIANT),
                         scale=(GIANT, GIANT), color="#5A5A80"),
            dict(obj("Hero", [{"type": "AnimationController", "fields": {"controller": "animations/player.json"}}],
                     [hero_rig("levels/EvilDouble.json")], position=(-1.2, OUTRO_FLOOR)), scale=[-0.4, 0.4]),
            world_sprite("Zombie Left", "sprites/creatures/zombie.png", "Creatures", 1, (-3.0, OUTRO_FLOOR + 0.7)),
            dict(world_sprite("Zombie Right", "sprites/creatures/zombie.png", "Creatures", 1, (1.2, OUTRO_FLOOR + 0.7)),
                 scale=[-1, 1]),
        ]
    pets = [world_sprite("Pet %d" % (i + 1), sprite, "Creatures", 2, (x, OUTRO_FLOOR + 0.4))
            for i, (sprite, x) in enumerate([("sprites/creatures/pet.png", 0.2), ("sprites/creatures/pet_forest.png", 1.3),
                                             ("sprites/creatures/pet_cliffs.png", 2.4), ("sprites/creatures/pet.png", -0.3),
                                             ("sprites/creatures/pet_forest.png", 3.3)])]
    return [
        dict(obj("Giant", [], [
            world_sprite("Glow", "sprites/fx/glow.png", "Scenery", 5, (0, 2.2), scale=(5, 5), color="#F2B70560"),
            world_sprite("Picture", "sprites/bosses/smiley_good.png", "Creatures", 0, (0, 2.6))],
            position=(-5.8, OUTRO_FLOOR)), scale=[GIANT, GIANT]),
        dict(obj("Hero", [{"type": "AnimationController", "fields": {"controller": "animations/player.json"}}],
                 [hero_rig("Player.json")], position=(-1.6, OUTRO_FLOOR)), scale=[-0.4, 0.4]),
        obj("Pets", [], pets, active=False),
    ]


def journey_strip(night):
    """The lands passed, a sun or a moon each by its verdict, and the count of each (filled in by Outro)."""
    badges = [obj("Land %d" % (i + 1), [rect((0, 0.5), (0, 0.5), (76, 76), (0, 0.5)), image("sprites/ui/icon_sun.png")],
                  position=(24 + i * 88, 0)) for i in range(6)]
    counts = []
    for n, (name, icon) in enumerate([("Sun Count", "sprites/ui/icon_sun.png"), ("Moon Count", "sprites/ui/icon_moon.png")]):
        x = 590 + n * 200
        counts += [obj(name + " Icon", [rect((0, 0.5), (0, 0.5), (64, 64), (0, 0.5)), image(icon)], position=(x, 0)),
                   obj(name, [rect((0, 0.5), (0, 0.5), (110, 76), (0, 0.5)),
                              {"type": "TextLabel", "fields": {"text": "0", "fontSize": 52, "color": WHITE,
                                                               "alignment": "Left"}}], position=(x + 72, 0))]
    return obj("Journey", [rect((0, 0), (0, 0), (1000, 100), (0, 1)), image(color="#1E2440B0", catchesPointer=False)],
               badges + counts, position=(0, -14))


CREDITS = [("credits_made_with", 44, "#F2B705"), ("credits_engine", 36, WHITE), ("credits_art", 36, WHITE),
           ("credits_sound", 36, WHITE), ("credits_text", 36, WHITE), ("credits_thanks", 48, "#F2B705")]


def credits_roll():
    """A column at the right that the credits roll up through, from below the screen's foot."""
    lines, y = [], 0
    for key, size, color in CREDITS:
        lines.append(obj(key, [rect((0, 1), (1, 1), (-40, 170), (0.5, 1))] + label_components(key, size, color),
                         position=(0, -y)))
        y += 200
    return obj("Credits", [rect((1, 0), (1, 1), (600, 0), (1, 0.5)), image(color="#1E2440A0", catchesPointer=False)], [
        obj("Roll", [rect((0, 0), (1, 0), (0, y), (0.5, 1))], lines, position=(0, 0), active=False)], position=(-40, 0))


def ending_panel(name, key, night):
    """The ending's last words and "The End", in the right-hand column once the credits have rolled."""
    return obj(name, [rect((1, 0.5), (1, 0.5), (600, 480), (1, 0.5)), image(color="#1E2440C8", catchesPointer=False)], [
        obj("Line", [rect((0, 1), (1, 1), (-60, 300), (0.5, 1))] + label_components(key, 42, WHITE), position=(0, -24)),
        obj("The End", [rect((0, 0), (1, 0), (0, 120), (0.5, 0))] + label_components("outro_the_end", 84,
                                                                                       "#F2B705" if not night else "#A99CF5"),
            position=(0, 16)),
    ], position=(-40, -20), active=False)


def outro(bad):
    night = bad
    text_key = "outro_bad_text" if bad else "outro_good_text"
    end_key = "outro_bad_ending" if bad else "outro_good_ending"
    canvas = obj("Canvas", [{"type": "Canvas", "fields": {}}], [
        # Top left, over the sky: the outro's words and the journey recalled under them.
        obj("Outro Text", [rect((0, 1), (0, 1), (1000, 250), (0, 1)), image(color="#1E2440B0", catchesPointer=False)],
            [obj("Text", [rect((0, 0), (1, 1), (-80, -40))] + label_components(text_key, 46, WHITE)),
             journey_strip(night)],
            position=(40, -40), active=False),
        credits_roll(),
        ending_panel("Ending Text", end_key, night),
    ] + ([] if bad else [ending_panel("Animal Lover Ending Text", "outro_animal_ending", night)]) + [
        obj("Fade", [full(), image(color="#000000FF", catchesPointer=False),
                     {"type": "AnimationController", "fields": {"controller": "animations/ui/outro_fade.json"}},
                     {"type": "Fade"}]),
    ])
    fields = {"isBadEnding": bad, "fade": "Canvas/Fade", "outroText": "Canvas/Outro Text",
              "endingText": "Canvas/Ending Text", "journey": "Canvas/Outro Text/Journey",
              "sunIcon": "sprites/ui/icon_sun.png", "moonIcon": "sprites/ui/icon_moon.png",
              "credits": "Canvas/Credits/Roll", "creditsTravel": 2700}
    if not bad:
        # The animal-lover ending shares the good outro and has its own last words and companions there.
        fields.update({"animalLoverEndingText": "Canvas/Animal Lover Ending Text", "pets": "Pets"})
    return {
        "_about": ("The outro of the %s ending: dark, then the valley comes up with who is left in it, the outro "
                   "text and the journey, the credits rolling, the ending text, and back to the main menu. "
                   "Made by tools/scenes/make_menu.py." % ("evil" if bad else "good")),
        "settings": {},
        "objects": [camera("#1E2440" if night else "#9AD3F0", post=False)] + background(night) + common() +
                   [outro_ground(night)] + outro_cast(bad) + [obj("Outro", [{"type": "Outro", "fields": fields}]), canvas],
    }


def pause_panel():
    """The level's pause panel and its settings panel, as they sit under the level template's canvas."""
    S = "Canvas/Pause Panel/Settings Panel/Window"
    hide = lambda path: call("", "GameManager", "ActivationFalse", {"object": path})
    window = panel_window((560, 800), [
        label("Title", "pause_title", (0, 320), (540, 90), 64, INK),
        button("Close Button", "pause_resume", (0, 170), (360, 104), font=44),
        button("Restart Button", "pause_restart", (0, 50), (360, 104), font=44),
        button("Settings Button", "menu_settings", (0, -70), (360, 104), font=44),
        button("Main Menu Button", "pause_main_menu", (0, -190), (360, 104), font=44),
        focus_frame(),
    ])
    W = "Canvas/Pause Panel/Window"
    window["components"].append({"type": "UI_MenuFocus", "fields": {
        "items": [W + "/" + b for b in ["Close Button", "Restart Button", "Settings Button", "Main Menu Button"]],
        "focusFrame": W + "/Focus Frame", "blockedBy": "Canvas/Pause Panel/Settings Panel"}})
    settings = obj("Settings Panel", [full()], [
        obj("Backdrop", [full(), image(color="#1E2440C0")]),
        panel_window((1640, 820), [
            label("Title", "settings_title", (0, 330), (1200, 100), 64, INK),
            slider("Music", "settings_music", (-400, 180), "Music Slider"),
            slider("Sound", "settings_sound", (400, 180), "Sound Slider"),
            selector("Screen Shake", "ShakeStrength", SHAKE, (-400, 40), "settings_shake", S + "/Screen Shake", True),
            selector("Flashes", "ReducedFlashes", FLASHES, (400, 40), "settings_flashes", S + "/Flashes", True),
            selector("Control Size", "ControlsSize", CONTROLS, (-400, -100), "settings_controls", S + "/Control Size", True),
            button("Back Button", "settings_back", (0, -290), (420, 110), [hide("Canvas/Pause Panel/Settings Panel")]),
        ]),
        focus_frame(),
    ], active=False)
    settings["components"].append({"type": "UI_VolumeSettings"})
    settings["components"].append({"type": "UI_MenuFocus", "fields": {
        "items": [S + "/" + row for row in ["Music/Music Slider", "Sound/Sound Slider", "Screen Shake", "Flashes",
                                             "Control Size", "Back Button"]],
        "focusFrame": "Canvas/Pause Panel/Settings Panel/Focus Frame"}})
    return obj("Pause Panel", [full()], [obj("Backdrop", [full(), image(color="#1E2440A0")]), window, settings],
               active=False)


def outro_fade():
    return {
        "_about": "The outro's fade: black from the start; \"Out\" lifts it to show the picture, then hides it.",
        "parameters": [{"name": "Out", "type": "trigger"}],
        "clips": {
            "Dark": {"curves": [{"path": "", "component": "Image", "channel": "color.a", "keys": [[0, 1]]}]},
            "Out": {"length": 1.5, "curves": [
                {"path": "", "component": "Image", "channel": "color.a", "keys": [[0, 1], [1.5, 0]]}],
                "events": [{"time": 1.5, "operation": "Disable"}]},
        },
        "layers": [{"default": "Dark", "states": [{"name": "Dark", "clip": "Dark", "loop": False},
                                                  {"name": "Out", "clip": "Out", "loop": False}],
                    "transitions": [{"from": "*", "to": "Out", "when": [{"trigger": "Out"}], "restart": True}]}],
    }


def write(out, rel, doc):
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


def patch_level_template(out):
    """The level template is written by hand but for its pause panel (and the controls' size
    setting), which come from here."""
    with open(os.path.join(ROOT, "content", "templates", "Level.json"), encoding="utf-8") as f:
        level = json.load(f)
    canvas = next(c for c in level["children"] if c["name"] == "Canvas")
    i = next(i for i, c in enumerate(canvas["children"]) if c["name"] == "Pause Panel")
    canvas["children"][i] = pause_panel()
    # The on-screen controls take their size from the player's setting.
    controls = next(c for c in canvas["children"] if c["name"] == "Controls")
    if not any(c["type"] == "UI_ControlsSize" for c in controls["components"]):
        controls["components"].append({"type": "UI_ControlsSize"})
    write(out, "templates/Level.json", level)


if __name__ == "__main__":
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "content"), help="content folder to write into")
    out = os.path.abspath(ap.parse_args().out)
    write(out, "scenes/main_menu.json", main_menu())
    write(out, "scenes/good_outro.json", outro(False))
    write(out, "scenes/bad_outro.json", outro(True))
    write(out, "animations/ui/outro_fade.json", outro_fade())
    patch_level_template(out)
