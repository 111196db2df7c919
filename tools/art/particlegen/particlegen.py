#!/usr/bin/env python3
"""Writes the game's 32 particle templates and their sprites into Data/Particles.

Sprites (white, tinted by each particle's colour when drawn):
    softdot.png  a soft round glow
    spark.png    a bright core with a four-pointed twinkle
    star.png     a five-pointed star with the town's soft shading

Templates particle01.psi ... particle32.psi: a 128-byte little-endian
description followed by tagged records (blend mode, start position, sprite
name, clip polygon, emitter path, path time and mode). Speeds are pixels per
step (the game steps its emitters 20 times a second); gravity and the
accelerations add to the velocity per second.

Usage: /usr/bin/python3 tools/art/particlegen/particlegen.py [--out DATA_DIR]
The output is deterministic; commit it.
"""

import argparse
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

TAU = 2 * math.pi
SPRITE_FOLDER = "Data\\Particles\\"

# Record tags after the description.
TAG_ADDITIVE = 0
TAG_START = 1
TAG_SPRITE = 2
TAG_CLIP = 3
TAG_PATH = 4
TAG_PATH_TIMING = 5

ONCE, LOOP, BACK_AND_FORTH = 0, 1, 2


# --- Sprites --------------------------------------------------------------------

def soft_dot(size=32):
    surface, ctx = ts.canvas(size, size)
    c = size / 2.0
    g = ts.radial_gradient(c, c, c, (1, 1, 1, 1), (1, 1, 1, 0))
    g.add_color_stop_rgba(0.35, 1, 1, 1, 0.75)
    ctx.set_source(g)
    ctx.paint()
    return surface


def spark(size=32):
    surface, ctx = ts.canvas(size, size)
    c = size / 2.0
    ctx.set_source(ts.radial_gradient(c, c, c * 0.55, (1, 1, 1, 1), (1, 1, 1, 0)))
    ctx.paint()
    # Four thin rays, fading towards their tips.
    for angle in (0, math.pi / 2):
        ctx.save()
        ctx.translate(c, c)
        ctx.rotate(angle)
        ctx.move_to(-c, 0)
        ctx.line_to(0, -1.6)
        ctx.line_to(c, 0)
        ctx.line_to(0, 1.6)
        ctx.close_path()
        ctx.restore()
        ray = ts.radial_gradient(c, c, c, (1, 1, 1, 0.95), (1, 1, 1, 0))
        ctx.set_source(ray)
        ctx.fill()
    return surface


def star(size=32):
    surface, ctx = ts.canvas(size, size)
    c = size / 2.0
    outer, inner = c - 2.5, (c - 2.5) * 0.45
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / 5
        (ctx.move_to if k == 0 else ctx.line_to)(c + r * math.cos(a), c + r * math.sin(a))
    ctx.close_path()
    # Light top fading to a soft grey base, with a thin grey rim: tinted, it keeps
    # the town's shaded look.
    ts.fill_and_outline(ctx, ts.vertical_gradient(2, size - 2, (1, 1, 1, 1), (0.82, 0.82, 0.82, 1)),
                        outline=(0.55, 0.55, 0.55, 0.9), width=1.2)
    ts.shine(ctx, c - 6, c - 8, 7, 5, alpha=0.7)
    return surface


SPRITES = {"softdot": soft_dot, "spark": spark, "star": star}


# --- Templates ------------------------------------------------------------------

def rgba(name, alpha=1.0):
    r, g, b = ts.PALETTE[name] if isinstance(name, str) else name
    return (r, g, b, alpha)


# What every template starts from; each entry below changes what it needs.
BASE = dict(
    sprite="softdot", additive=True, rate=60, lifetime=-1.0, life=(0.6, 1.0),
    direction=0.0, spread=TAU, relative=False, speed=(0.5, 1.5), gravity=(0.0, 0.0),
    radial=(0.0, 0.0), tangential=(0.0, 0.0), size=(0.6, 0.2, 0.3), spin=(0.0, 0.0, 0.0),
    start=rgba("white"), end=rgba("white", 0.0), color_var=0.0, alpha_var=0.0,
    position=None, clip=None, path=None, path_time=None, dot_prefix=False,
)


def circle_points(cx, cy, r, n):
    return [(int(round(cx + r * math.cos(TAU * k / n))), int(round(cy + r * math.sin(TAU * k / n))))
            for k in range(n)]


def polyline(corners, spacing):
    """Points about `spacing` pixels apart along the corners in order: the
    emitter stands on each path point in turn, so a smooth run needs many."""
    points = []
    for (x0, y0), (x1, y1) in zip(corners, corners[1:]):
        n = max(1, int(round(math.hypot(x1 - x0, y1 - y0) / spacing)))
        points += [(int(round(x0 + (x1 - x0) * k / n)), int(round(y0 + (y1 - y0) * k / n))) for k in range(n)]
    return points + [corners[-1]]


FRAME = polyline([(0, 0), (140, 0), (140, 100), (0, 100), (0, 0)], 6)

TEMPLATES = [
    # 01 goal logo burst: gold stars thrown out and falling
    dict(sprite="star", rate=240, lifetime=0.25, life=(0.8, 1.3), speed=(3.0, 6.0), gravity=(5.0, 7.0),
         size=(0.9, 0.3, 0.4), spin=(2.0, 6.0, 1.0), start=rgba("butter"), end=rgba("gold", 0.0), color_var=0.3),
    # 02 soft glow that hangs about a spot
    dict(rate=30, life=(0.8, 1.4), speed=(0.1, 0.4), size=(1.6, 2.4, 0.3), start=rgba("butter", 0.5),
         end=rgba("peach", 0.0)),
    # 03 mouse trail
    dict(rate=80, life=(0.3, 0.5), speed=(0.0, 0.3), size=(0.7, 0.1, 0.2), start=rgba("sky"),
         end=rgba("lilac", 0.0), dot_prefix=True),
    # 04 coins of money rising
    dict(sprite="spark", rate=40, lifetime=0.6, life=(0.6, 0.9), spread=0.5, speed=(1.5, 3.0),
         gravity=(-1.0, 0.0), size=(0.8, 0.4, 0.2), start=rgba("gold"), end=rgba("butter", 0.0)),
    # 05 happy customer: pink dots drifting up
    dict(rate=25, lifetime=1.0, life=(0.9, 1.4), spread=0.8, speed=(0.6, 1.2), gravity=(-0.5, -0.2),
         size=(0.7, 0.4, 0.3), start=rgba("strawberry"), end=rgba("peach", 0.0)),
    # 06 - 09 button fireworks in four colours
    dict(sprite="spark", rate=900, lifetime=0.1, life=(0.6, 1.0), speed=(4.0, 7.0), gravity=(3.0, 4.0),
         size=(0.7, 0.1, 0.2), start=rgba("cherry"), end=rgba("strawberry", 0.0), color_var=0.2),
    dict(sprite="spark", rate=900, lifetime=0.1, life=(0.6, 1.0), speed=(4.0, 7.0), gravity=(3.0, 4.0),
         size=(0.7, 0.1, 0.2), start=rgba("blue"), end=rgba("sky", 0.0), color_var=0.2),
    dict(sprite="spark", rate=900, lifetime=0.1, life=(0.6, 1.0), speed=(4.0, 7.0), gravity=(3.0, 4.0),
         size=(0.7, 0.1, 0.2), start=rgba("leaf"), end=rgba("mint", 0.0), color_var=0.2),
    dict(sprite="spark", rate=900, lifetime=0.1, life=(0.6, 1.0), speed=(4.0, 7.0), gravity=(3.0, 4.0),
         size=(0.7, 0.1, 0.2), start=rgba("gold"), end=rgba("butter", 0.0), color_var=0.2),
    # 10 fountain
    dict(rate=120, life=(0.9, 1.2), spread=0.5, speed=(4.0, 5.0), gravity=(8.0, 9.0), size=(0.5, 0.3, 0.2),
         start=rgba("sky"), end=rgba("blue", 0.0)),
    # 11 snow, drawn normally
    dict(additive=False, rate=20, life=(2.5, 3.5), direction=math.pi, spread=1.4, speed=(0.4, 0.9),
         size=(0.35, 0.3, 0.3), start=rgba("white", 0.9), end=rgba("white", 0.0)),
    # 12 smoke puff
    dict(additive=False, rate=50, lifetime=0.4, life=(1.0, 1.6), spread=0.9, speed=(0.4, 0.9),
         gravity=(-0.4, -0.1), size=(0.8, 2.2, 0.3), start=rgba("stone", 0.7), end=rgba("steel", 0.0)),
    # 13 steam from a pot
    dict(additive=False, rate=18, life=(1.2, 1.8), spread=0.35, speed=(0.5, 0.8), tangential=(-1.0, 1.0),
         size=(0.5, 1.8, 0.2), start=rgba("white", 0.6), end=rgba("cream", 0.0)),
    # 14 confetti
    dict(sprite="star", additive=False, rate=300, lifetime=0.15, life=(1.4, 2.0), spread=1.6,
         speed=(3.0, 6.0), gravity=(4.0, 5.0), size=(0.4, 0.35, 0.3), spin=(-8.0, 8.0, 1.0),
         start=rgba("strawberry"), end=rgba("sky", 0.8), color_var=1.0),
    # 15 dialog border: sparkles running round a frame
    dict(sprite="spark", rate=70, life=(0.4, 0.7), speed=(0.0, 0.4), size=(0.6, 0.1, 0.2),
         start=rgba("butter"), end=rgba("gold", 0.0), path=FRAME, path_time=3.2, path_mode=LOOP),
    # 16 a light running back and forth along a bar
    dict(rate=60, life=(0.3, 0.5), speed=(0.0, 0.3), size=(0.8, 0.2, 0.2), start=rgba("mint"),
         end=rgba("leaf", 0.0), path=polyline([(0, 0), (120, 0)], 6), path_time=1.05, path_mode=BACK_AND_FORTH),
    # 17 stars circling
    dict(sprite="star", rate=40, life=(0.5, 0.8), speed=(0.0, 0.2), size=(0.5, 0.1, 0.2), spin=(3.0, 3.0, 0.0),
         start=rgba("lilac"), end=rgba("plum", 0.0), path=circle_points(60, 60, 55, 48), path_time=2.4,
         path_mode=LOOP),
    # 18 a glow kept inside a box
    dict(rate=150, life=(0.8, 1.2), speed=(2.5, 4.0), size=(0.5, 0.3, 0.2), start=rgba("peach"),
         end=rgba("strawberry", 0.0), position=(60.0, 60.0),
         clip=[(15, 35), (105, 35), (105, 85), (15, 85)]),
    # 19 clock tick
    dict(sprite="spark", rate=200, lifetime=0.1, life=(0.2, 0.35), speed=(1.0, 2.0), size=(0.4, 0.1, 0.2),
         start=rgba("cream"), end=rgba("butter", 0.0)),
    # 20 rush: a big orange burst
    dict(sprite="star", rate=600, lifetime=0.15, life=(0.5, 0.9), speed=(5.0, 9.0), size=(1.2, 0.2, 0.3),
         spin=(-4.0, 4.0, 1.0), start=rgba("gold"), end=rgba("cherry", 0.0), color_var=0.4),
    # 21 bubbles, drawn normally
    dict(additive=False, rate=12, life=(2.0, 3.0), spread=0.6, speed=(0.5, 1.0), tangential=(-2.0, 2.0),
         size=(0.3, 0.6, 0.4), start=rgba("sky", 0.7), end=rgba("white", 0.0)),
    # 22 magic swirl: a short burst (the fireworks of a button popping up)
    dict(rate=400, lifetime=0.15, life=(1.0, 1.4), speed=(1.0, 1.5), radial=(-10.0, -8.0), tangential=(40.0, 50.0),
         size=(0.5, 0.1, 0.2),
         start=rgba("lilac"), end=rgba("plum", 0.0), color_var=0.3),
    # 23 vortex pulling in
    dict(sprite="spark", rate=100, life=(0.9, 1.1), speed=(2.0, 2.5), radial=(-14.0, -10.0),
         tangential=(6.0, 8.0), size=(0.5, 0.1, 0.2), start=rgba("sky"), end=rgba("white", 0.0)),
    # 24 comet: the tail turns with the emitter's movement
    dict(rate=140, relative=True, spread=0.4, speed=(0.5, 1.0), life=(0.4, 0.6), size=(0.9, 0.1, 0.2),
         start=rgba("butter"), end=rgba("cherry", 0.0), path=polyline([(0, 40), (40, 0), (80, 40), (120, 0)], 5),
         path_time=1.8, path_mode=BACK_AND_FORTH),
    # 25 sparkle rain
    dict(sprite="spark", rate=60, life=(0.8, 1.2), direction=math.pi, spread=0.3, speed=(2.0, 3.0),
         gravity=(2.0, 3.0), size=(0.4, 0.2, 0.3), start=rgba("sky"), end=rgba("white", 0.0)),
    # 26 gold dust, drifting
    dict(rate=35, life=(1.5, 2.5), speed=(0.1, 0.3), size=(0.25, 0.1, 0.5), start=rgba("butter", 0.9),
         end=rgba("gold", 0.0), alpha_var=0.5),
    # 27 star pop
    dict(sprite="star", rate=400, lifetime=0.05, life=(0.5, 0.7), speed=(2.0, 3.5), size=(0.8, 0.2, 0.2),
         spin=(6.0, 0.0, 0.5), start=rgba("white"), end=rgba("butter", 0.0)),
    # 28 twinkling decoration
    dict(sprite="star", rate=4, life=(1.5, 2.0), speed=(0.0, 0.1), size=(0.2, 0.7, 0.5), spin=(1.0, -1.0, 1.0),
         start=rgba("butter"), end=rgba("white", 0.0), dot_prefix=True),
    # 29 fire
    dict(rate=140, life=(0.5, 0.8), spread=0.5, speed=(0.6, 1.4), gravity=(-3.0, -2.0), size=(1.2, 0.3, 0.3),
         start=rgba("gold"), end=rgba("cherry", 0.0), color_var=0.3),
    # 30 candle flame
    dict(rate=50, life=(0.3, 0.5), spread=0.2, speed=(0.4, 0.7), size=(0.6, 0.2, 0.2), start=rgba("butter"),
         end=rgba("gold", 0.0)),
    # 31 petals falling, drawn normally
    dict(sprite="star", additive=False, rate=10, life=(2.5, 3.5), direction=math.pi, spread=1.2,
         speed=(0.5, 0.9), tangential=(-1.5, 1.5), size=(0.35, 0.3, 0.3), spin=(-3.0, 3.0, 1.0),
         start=rgba("strawberry"), end=rgba("peach", 0.0), color_var=0.5),
    # 32 level-up ring
    dict(rate=2000, lifetime=0.05, life=(0.5, 0.55), speed=(4.0, 4.2), size=(0.6, 0.1, 0.0),
         start=rgba("mint"), end=rgba("sky", 0.0)),
]


def describe(t):
    """The 128-byte description block, little-endian, field by field."""
    blend = 0 if t["additive"] else 1 << 17
    size_start, size_end, size_var = t["size"]
    spin_start, spin_end, spin_var = t["spin"]
    out = struct.pack("<Iif", blend, int(t["rate"]), t["lifetime"])
    out += struct.pack("<ffff", t["life"][0], t["life"][1], t["direction"], t["spread"])
    out += struct.pack("<B3x", 1 if t["relative"] else 0)
    out += struct.pack("<ffffffff", *t["speed"], *t["gravity"], *t["radial"], *t["tangential"])
    out += struct.pack("<ffffff", size_start, size_end, size_var, spin_start, spin_end, spin_var)
    out += struct.pack("<ffff", *t["start"]) + struct.pack("<ffff", *t["end"])
    out += struct.pack("<ff", t["color_var"], t["alpha_var"])
    assert len(out) == 128
    return out


def points_record(tag, points):
    out = struct.pack("<Bi", tag, len(points))
    for x, y in points:
        out += struct.pack("<ii", x, y)
    return out


def records(t):
    out = struct.pack("<BB", TAG_ADDITIVE, 1 if t["additive"] else 0)
    if t["position"]:
        out += struct.pack("<Bff", TAG_START, *t["position"])
    name = (".\\" if t["dot_prefix"] else "") + SPRITE_FOLDER + t["sprite"] + ".png"
    raw = name.encode("ascii")
    out += struct.pack("<Bi", TAG_SPRITE, len(raw)) + raw
    if t["clip"]:
        out += points_record(TAG_CLIP, t["clip"])
    if t["path"]:
        out += points_record(TAG_PATH, t["path"])
        out += struct.pack("<Bfi", TAG_PATH_TIMING, t["path_time"], t["path_mode"])
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "..", "Data"))
    args = parser.parse_args()
    folder = os.path.join(args.out, "Particles")
    os.makedirs(folder, exist_ok=True)
    for name, draw in SPRITES.items():
        ts.save(draw(), os.path.join(folder, name + ".png"))
    assert len(TEMPLATES) == 32
    for number, changes in enumerate(TEMPLATES, start=1):
        template = dict(BASE)
        unknown = set(changes) - set(BASE) - {"path_mode"}
        assert not unknown, unknown
        template.update(changes)
        with open(os.path.join(folder, "particle%02d.psi" % number), "wb") as f:
            f.write(describe(template) + records(template))


if __name__ == "__main__":
    main()
