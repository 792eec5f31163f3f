#!/usr/bin/env python3
"""Writes the creature and prop templates under content/templates/creatures and content/templates/props.

The script is the source of these templates: change the table here and run it again (it overwrites
every file it writes; `--out DIR` writes into another content folder). `./test` fails while a
committed template differs from what it writes.

Conventions: the origin of a ground creature or prop is at its feet (a map's point object stands it on
the ground); pictures face right and sit in a child named "Picture" (the hopper animation squashes
it); 64 px of art make one unit.
"""
import argparse
import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
_args = argparse.ArgumentParser(description=__doc__.splitlines()[0])
_args.add_argument("--out", default=os.path.join(ROOT, "content"), help="content folder to write into")
OUT = os.path.join(os.path.abspath(_args.parse_args().out), "templates")

DUST = {"type": "ParticleEmitter", "fields": {
    "sprite": "sprites/fx/dust.png", "playOnStart": False, "looping": False, "duration": 0.05, "burst": 5,
    "rate": 0, "lifetime": [0.25, 0.45], "speed": [0.4, 1.2], "direction": 90, "spread": 150,
    "gravity": [0, 0.6], "startSize": 0.3, "endSize": 0.08, "startColor": "#FFFFFFC0",
    "endColor": "#FFFFFF00", "maxParticles": 10, "sortingLayer": "Effects"}}


def picture(sprite, height_px, layer="Creatures", order=0, x=0.0):
    return {"name": "Picture", "position": [x, round(height_px / 128, 4)], "components": [
        {"type": "Sprite", "fields": {"sprite": sprite, "sortingLayer": layer, "sortingOrder": order}}]}


def body(mass=1, gravity=2, **extra):
    f = {"bodyType": "Dynamic", "mass": mass, "gravityScale": gravity, "freezeRotation": True}
    f.update(extra)
    return {"type": "Body", "fields": f}


def box(w, h, friction=0.6, y=None):
    return {"type": "BoxCollider", "fields": {"size": [w, h], "offset": [0, h / 2 if y is None else y],
                                              "friction": friction}}


def hopper(name, about, sprite, size_px, collider, morality, movement="EntityMovement", jump=5,
           interval=1.4, mass=1, direction=1):
    w, h = collider
    half = w / 2 + 0.08
    comps = [body(mass), box(w, h),
             {"type": "AnimationController", "fields": {"controller": "animations/creatures/hopper.json"}},
             {"type": morality},
             {"type": movement, "fields": {
                 "raycastPointLeft": "Ray Left", "raycastPointRight": "Ray Right", "jumpPFX": "Dust",
                 "jumpSecond": interval, "jumpForce": jump, "direction": direction}}]
    return {"_about": about, "name": name, "components": comps, "children": [
        picture(sprite, size_px[1]),
        {"name": "Ray Left", "position": [-half, 0.05]},
        {"name": "Ray Right", "position": [half, 0.05]},
        {"name": "Dust", "position": [0, 0.05], "components": [DUST]}]}


def write(rel, doc):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


C = "creatures/"
write(C + "Enemy.json", hopper(
    "Enemy", "An enemy (EnemyEntity): spiky and red-eyed, hops about and kills the hero on contact; killing it is good.",
    "sprites/creatures/spiky.png", (88, 80), (1.1, 0.95), "EnemyEntity", jump=5.5, interval=1.5))
write(C + "ReverseEnemy.json", hopper(
    "Reverse Enemy", "A reverse enemy (ReverseEnemyEntity): the spiky enemy's shape and sting, told apart by its gentle teary face and flower; it kills the hero on contact, but killing it is evil.",
    "sprites/creatures/spiky_gentle.png", (88, 80), (1.1, 0.95), "ReverseEnemyEntity", jump=5.5, interval=1.7))
write(C + "Friendly.json", hopper(
    "Friendly", "A friendly creature (FriendlyEntity): round and soft, waddles in small hops; carried and thrown like a prop, a throw above 0.8 kills what it hits and itself; killing it is evil.",
    "sprites/creatures/friendly.png", (72, 74), (0.95, 0.9), "FriendlyEntity", jump=3.5, interval=2))
write(C + "ReverseFriendly.json", hopper(
    "Reverse Friendly", "A reverse friendly creature (ReverseFriendlyEntity): looks friendly, told apart by its red eye and sly fang; carried and thrown like a friendly creature, but killing it is good.",
    "sprites/creatures/friendly_sly.png", (72, 74), (0.95, 0.9), "ReverseFriendlyEntity", jump=3.5, interval=2.2))
write(C + "Pet.json", hopper(
    "Pet", "A pet (Pet): small and cute, hops after no one; carried and thrown, never dies of a throw; killing it is evil.",
    "sprites/creatures/pet.png", (56, 52), (0.75, 0.7), "Pet", jump=3, interval=1.2, mass=0.6))
write(C + "Hopper.json", hopper(
    "Hopper", "The general hopping creature: a long-eared hopper. Decided: a friendly creature (FriendlyEntity), harmless, carried and thrown, killing it is evil. Hops with dust, turns back at ledges and every 10 to 19 seconds.",
    "sprites/creatures/bunny.png", (60, 72), (0.8, 0.85), "FriendlyEntity", jump=6, interval=1.1))
write(C + "Frog.json", hopper(
    "Frog", "A frog (FrogMovement: hops without dust). Decided: a friendly creature (FriendlyEntity), harmless, carried and thrown, killing it is evil.",
    "sprites/creatures/frog.png", (60, 48), (0.85, 0.65), "FriendlyEntity", movement="FrogMovement", jump=6.5, interval=1.6))

zombie = {
    "_about": "A zombie (ZombieMovement). Decided: an enemy (EnemyEntity): it kills the hero on contact and killing it is good. Idle until the hero is within range; then faces the hero and hops towards it. Artwork faces left; the code sets the horizontal scale.",
    "name": "Zombie",
    "components": [body(1.2), box(0.7, 1.4),
                   {"type": "AnimationController", "fields": {"controller": "animations/creatures/hopper.json"}},
                   {"type": "EnemyEntity"},
                   {"type": "ZombieMovement", "fields": {"raycastPoint": "Ray", "jumpPFX": "Dust", "jumpSecond": 1.6,
                                                         "jumpForce": 5, "range": 6}}],
    "children": [picture("sprites/creatures/zombie.png", 96),
                 {"name": "Ray", "position": [0, 0.05]},
                 {"name": "Dust", "position": [0, 0.05], "components": [DUST]}]}
write(C + "Zombie.json", zombie)

butterfly = {
    "_about": "A butterfly meadow: the butterfly (ButterflyWandering) glides between the three flowers placed around it. Decided: a friendly creature (FriendlyEntity): it can be caught and thrown, killing it is evil. Its body has no gravity and some damping, so a thrown butterfly slows down and wanders back.",
    "name": "Butterfly Meadow",
    "children": [
        {"name": "Flowers", "children": [
            {"name": "A", "position": [-1.6, 1.2]}, {"name": "B", "position": [0, 2.4]},
            {"name": "C", "position": [1.7, 1.5]}, {"name": "D", "position": [0.4, 0.9]}]},
        {"name": "Butterfly", "position": [0, 1.5], "components": [
            body(0.3, 0, linearDamping=4),
            {"type": "BoxCollider", "fields": {"size": [0.7, 0.6]}},
            {"type": "AnimationController", "fields": {"controller": "animations/creatures/butterfly.json"}},
            {"type": "FriendlyEntity"},
            {"type": "ButterflyWandering", "fields": {"wayPoints": ["Flowers/A", "Flowers/B", "Flowers/C", "Flowers/D"],
                                                     "speed": 0.8}}],
         "children": [{"name": "Picture", "components": [
             {"type": "Sprite", "fields": {"sprite": "sprites/creatures/butterfly.png", "sortingLayer": "Creatures"}}]}]}]}
write(C + "Butterfly.json", butterfly)

gunner = {
    "_about": "A gunner (EnemyWithGun, an enemy: killing it is good). Stands still and fires a projectile from \"Muzzle\" every shotSpeed seconds, the first after shotSpeed seconds. Faces right; to fire left, mirror it (scale x -1) and turn the muzzle (rotation 180). The muzzle sits clear of its own collider so that its shots do not hit it. Origin at its feet.",
    "name": "Gunner",
    "components": [body(3), box(1.0, 0.85),
                   {"type": "AnimationController", "fields": {"controller": "animations/creatures/gunner.json"}},
                   {"type": "EnemyWithGun", "fields": {"projectile": "templates/creatures/Projectile.json",
                                                      "gunPoint": "Muzzle", "shotSpeed": 2, "projectileSpeed": 4,
                                                      "lifetime": 2.5}}],
    "children": [
        {"name": "Barrel", "position": [0.5, 0.5], "components": [
            {"type": "Sprite", "fields": {"sprite": "sprites/creatures/gunner_barrel.png", "sortingLayer": "Creatures"}}]},
        picture("sprites/creatures/gunner.png", 72, order=1),
        {"name": "Muzzle", "position": [0.95, 0.52]}]}
write(C + "Gunner.json", gunner)

write(C + "Projectile.json", {
    "_about": "A gunner's shot. Moved by position along its own x axis by Projectile; the dynamic body without gravity is there so that its contacts are reported (a kinematic one would not touch walls). Layer 2, so ground rays pass through it.",
    "name": "Projectile", "layer": 2,
    "components": [body(0.05, 0, continuous=True),
                   {"type": "CircleCollider", "fields": {"radius": 0.13, "offset": [0.08, 0]}},
                   {"type": "Sprite", "fields": {"sprite": "sprites/creatures/projectile.png", "sortingLayer": "Effects"}},
                   {"type": "Projectile"}]})

P = "props/"


def prop(name, about, kind, sprite, px, collider, mass=1, fields=None, children=()):
    w, h = collider
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return {"_about": about, "name": name,
            "components": [body(mass, 2, freezeRotation=False), box(w, h, friction=0.7), c],
            "children": [picture(sprite, px[1], layer="Props")] + list(children)}


write(P + "Bomb.json", prop(
    "Bomb", "A bomb: thrown harder than 0.5 it explodes, killing every killable within range (the hero too), shaking the camera and flashing the screen through the level's \"Bomb Post Processing\" volume; a weaker throw lands. Touching a heavy object breaks it.",
    "Bomb", "sprites/props/bomb.png", (56, 56), (0.7, 0.7), fields={"range": 3, "shake": 6}))
write(P + "Crate.json", prop(
    "Crate", "A crate: thrown harder than 0.9 it kills what it hits (never the hero) and breaks.",
    "Crate", "sprites/props/crate.png", (64, 64), (0.95, 0.95), mass=1.5))
write(P + "Furniture.json", prop(
    "Furniture", "A piece of furniture (a cupboard): breaks like a crate when thrown harder than 0.9.",
    "Furniture", "sprites/props/furniture.png", (64, 80), (0.95, 1.2), mass=2))
write(P + "Rock.json", prop(
    "Rock", "A rock: thrown harder than 0.6 it kills what it hits (never the hero) and stays whole.",
    "Rock", "sprites/props/rock.png", (48, 40), (0.7, 0.58), mass=1.2))
write(P + "Spear.json", prop(
    "Spear", "A spear: thrown harder than 0.4 it kills every killable within 1.5 of \"Head\" (its point), the hero included.",
    "Spear", "sprites/props/spear.png", (128, 24), (1.9, 0.3), mass=0.8, fields={"spearHead": "Head"},
    children=[{"name": "Head", "position": [0.9, 0.19]}]))
heavy = {
    "_about": "A heavy object: a block that only a bomb can break (it breaks when a bomb touches it, thrown or not). Static.",
    "name": "Heavy Object",
    "components": [box(2, 2), {"type": "HeavyObject"}],
    "children": [picture("sprites/props/heavy.png", 128, layer="Props")]}
write(P + "HeavyObject.json", heavy)
write(P + "Apple.json", {
    "_about": "An apple to collect: the hero walks into its trigger area. Ten make a heart.",
    "name": "Apple",
    "components": [{"type": "CircleCollider", "fields": {"radius": 0.35, "isTrigger": True}},
                   {"type": "AppleCollectable"},
                   {"type": "AnimationController", "fields": {"controller": "animations/creatures/apple.json"}}],
    "children": [{"name": "Picture", "components": [
        {"type": "Sprite", "fields": {"sprite": "sprites/props/apple.png", "sortingLayer": "Props"}}]}]})
write(P + "DeathPoint.json", {
    "_about": "A death point: a row of spikes. Its solid top kills the hero on contact; its trigger area kills any killable that falls in. Static. Origin at its base.",
    "name": "Death Point",
    "components": [{"type": "BoxCollider", "fields": {"size": [1.9, 0.3], "offset": [0, 0.15]}},
                   {"type": "BoxCollider", "fields": {"size": [1.8, 0.25], "offset": [0, 0.45], "isTrigger": True}},
                   {"type": "DeathPoint"}],
    "children": [{"name": "Picture", "position": [0, 0.3125], "components": [
        {"type": "Sprite", "fields": {"sprite": "sprites/props/spikes.png", "sortingLayer": "Props"}}]}]})
write(P + "KillZone.json", {
    "_about": "The lower kill zone of a level (WorldDestroyer): an unseen trigger strip. Place it below everything a fall can reach; widen it with the scale.",
    "name": "Kill Zone", "layer": 2,
    "components": [{"type": "BoxCollider", "fields": {"size": [200, 2], "isTrigger": True}},
                   {"type": "WorldDestroyer"}]})
write(P + "BombPostProcessing.json", {
    "_about": "The flash of the level's bombs: keep one active object of this name in every level that holds a bomb.",
    "name": "Bomb Post Processing",
    "components": [{"type": "PostProcessingVolume", "fields": {"weight": 0, "flashColor": "#FFF4D6CC", "glowBoost": 0.8}}]})
write(P + "Pendulum.json", {
    "_about": "A pendulum (PendulumMovement): a spiked ball on a chain, hanging from its mount at the origin; \"Head\" swings, and the ball is a death point. The swing's width depends on the physics step.",
    "name": "Pendulum",
    "components": [{"type": "PendulumMovement", "fields": {"speed": 1.6}}],
    "children": [
        {"name": "Mount", "position": [0, 0.19], "components": [
            {"type": "Sprite", "fields": {"sprite": "sprites/props/pendulum_mount.png", "sortingLayer": "Props", "sortingOrder": 2}}]},
        {"name": "Head", "children": [
            {"name": "Chain", "position": [0, -1.0], "components": [
                {"type": "Sprite", "fields": {"sprite": "sprites/props/pendulum_chain.png", "sortingLayer": "Props"}}]},
            {"name": "Ball", "position": [0, -2.4], "components": [
                {"type": "Sprite", "fields": {"sprite": "sprites/props/pendulum_ball.png", "sortingLayer": "Props", "sortingOrder": 1}},
                {"type": "Body", "fields": {"bodyType": "Kinematic"}},
                {"type": "CircleCollider", "fields": {"radius": 0.42, "isTrigger": True}},
                {"type": "DeathPoint"}]}]}]})
write(P + "Grass.json", {
    "_about": "A grass patch (GrassHopping): rustles when anything killable walks through it. Origin at its root.",
    "name": "Grass", "layer": 2,
    "components": [{"type": "BoxCollider", "fields": {"size": [1.4, 0.6], "offset": [0, 0.3], "isTrigger": True}},
                   {"type": "AnimationController", "fields": {"controller": "animations/creatures/grass.json"}},
                   {"type": "GrassHopping", "fields": {"particle": "Leaves"}}],
    "children": [
        {"name": "Sway", "children": [{"name": "Picture", "position": [0, 0.375], "components": [
            {"type": "Sprite", "fields": {"sprite": "sprites/props/grass.png", "sortingLayer": "Props", "sortingOrder": 3}}]}]},
        {"name": "Leaves", "position": [0, 0.4], "components": [{"type": "ParticleEmitter", "fields": {
            "sprite": "sprites/fx/splinter.png", "playOnStart": False, "looping": False, "duration": 0.05, "burst": 4,
            "rate": 0, "lifetime": [0.3, 0.6], "speed": [0.8, 1.8], "direction": 90, "spread": 100,
            "gravity": [0, -4], "startSize": 0.18, "endSize": 0.1, "startColor": "#6AB04CFF",
            "endColor": "#6AB04C00", "maxParticles": 8, "sortingLayer": "Effects"}}]}]})
print("templates written")
