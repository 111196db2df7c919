#!/usr/bin/env python3
"""Writes the game's movies as Lottie animations (JSON) in the town's look.

Writes into Data/Movies/ of the repository (or the folder given with --out):
  intro.json   the town wakes up and the bakery opens its door (12 s)
  outro.json   the whole town lit at night with fireworks (11 s)
  shop1.json   a new shop's awning unrolls (4 s)
  shop2.json   a second new shop's awning unrolls (4 s)

A movie's commands are markers at their frames ("SOUND_PLAY:<alias>",
"FINISH_STATUS:TRUE"); its texts are shape layers named "text:<id>" whose box
says where the game writes the text <id> of the movie's text file, in the
colour of the box's fill (drawn at 1 % so that it does not show). The colours
are townstyle's palette; the output is deterministic. Run with Debian's Python:
    /usr/bin/python3 tools/art/movieart/movieart.py
"""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from townstyle import PALETTE  # noqa: E402

WIDTH, HEIGHT, RATE = 1024, 768, 25


def rgb(name, amount=0.0):
    """A palette colour as a Lottie colour; amount > 0 lightens, < 0 darkens."""
    r, g, b = PALETTE[name]
    if amount > 0:
        r, g, b = (c + (1 - c) * amount for c in (r, g, b))
    elif amount < 0:
        r, g, b = (c * (1 + amount) for c in (r, g, b))
    return [round(r, 3), round(g, 3), round(b, 3), 1]


def still(value):
    return {"a": 0, "k": value}


def moving(*keys):
    """Keyframes (frame, value), eased in and out."""
    frames = []
    for i, (t, value) in enumerate(keys):
        value = value if isinstance(value, list) else [value]
        key = {"t": t, "s": value}
        if i + 1 < len(keys):
            nxt = keys[i + 1][1]
            key["e"] = nxt if isinstance(nxt, list) else [nxt]
            key["i"] = {"x": [0.5], "y": [1]}
            key["o"] = {"x": [0.5], "y": [0]}
        frames.append(key)
    return {"a": 1, "k": frames}


def prop(value):
    return value if isinstance(value, dict) else still(value)


def transform(position=(0, 0), scale=(100, 100), rotation=0, opacity=100, anchor=(0, 0)):
    return {"ty": "tr", "p": prop(list(position) if not isinstance(position, dict) else position),
            "a": still(list(anchor)), "s": prop(list(scale) if not isinstance(scale, dict) else scale),
            "r": prop(rotation), "o": prop(opacity)}


def fill(colour, opacity=100):
    return {"ty": "fl", "c": prop(colour), "o": prop(opacity), "r": 1}


def stroke(colour, width=3, opacity=100):
    return {"ty": "st", "c": prop(colour), "o": prop(opacity), "w": still(width), "lc": 2, "lj": 2}


def rect(w, h, x=0, y=0, round_=0):
    return {"ty": "rc", "d": 1, "s": still([w, h]), "p": still([x, y]), "r": still(round_)}


def ellipse(w, h, x=0, y=0):
    return {"ty": "el", "d": 1, "s": prop([w, h] if not isinstance(w, dict) else w), "p": still([x, y])}


def path(points, closed=True):
    zero = [[0, 0]] * len(points)
    return {"ty": "sh", "ks": still({"c": closed, "v": [list(p) for p in points], "i": zero, "o": zero})}


def group(*items, **placement):
    return {"ty": "gr", "it": list(items) + [transform(**placement)]}


def inked(shape, colour, width=3):
    """A shape filled and outlined in the town's ink."""
    return group(shape, stroke(rgb("ink"), width), fill(colour))


def layer(name, shapes, first=0, last=None, position=(0, 0), scale=(100, 100), opacity=100, anchor=(0, 0)):
    def three(value, z):
        if isinstance(value, dict):
            return value
        return still(list(value) + [z])
    return {"ddd": 0, "ty": 4, "nm": name, "sr": 1, "ao": 0, "bm": 0, "ip": first, "op": last, "st": 0,
            "ks": {"o": prop(opacity), "r": still(0), "p": three(position, 0), "a": three(anchor, 0),
                   "s": three(scale, 100)},
            "shapes": shapes}


def text_place(text_id, x, y, w, h, colour, first, last, rise=0):
    """Where the game writes text <id>: a box fading nowhere, drawn at 1 %."""
    position = still([x, y, 0]) if not rise else moving((first, [x, y + rise, 0]), (first + 15, [x, y, 0]))
    return layer("text:" + text_id, [group(rect(w, h, w / 2, h / 2), fill(rgb(colour), 1))], first, last, position)


def movie(name, seconds, layers, markers):
    frames = seconds * RATE
    for index, item in enumerate(layers, 1):
        item["ind"] = index
        if item["op"] is None:
            item["op"] = frames
    return {"v": "5.5.2", "fr": RATE, "ip": 0, "op": frames, "w": WIDTH, "h": HEIGHT, "nm": name, "ddd": 0,
            "assets": [], "layers": layers,
            "markers": [{"tm": t, "cm": command, "dr": 0} for t, command in markers]}


# --- The town's pieces -----------------------------------------------------------------

def sky(top_colours, frames):
    """The sky's colour over time: (frame, colour) pairs."""
    colour = moving(*[(t, c) for t, c in zip(frames, top_colours)]) if len(frames) > 1 else still(top_colours[0])
    return layer("sky", [group(rect(WIDTH, HEIGHT, WIDTH / 2, HEIGHT / 2), fill(colour))])


def hills():
    return layer("hills", [
        inked(ellipse(900, 300, 200, 700), rgb("leaf", 0.25)),
        inked(ellipse(1000, 320, 850, 720), rgb("leaf", 0.1)),
        group(rect(WIDTH, 120, WIDTH / 2, 720), fill(rgb("stone", 0.2))),
        group(rect(WIDTH, 6, WIDTH / 2, 660), fill(rgb("ink"))),
    ])


def house(x, width, height, wall, roof, lit_from=None, lit_until=None):
    """A house standing on the street at 660, its window lit from a frame on."""
    base = 660
    top = base - height
    shapes = [
        inked(path([(x - width / 2 - 14, top), (x, top - 70), (x + width / 2 + 14, top)]), rgb(roof)),
        inked(rect(width, height, x, base - height / 2), rgb(wall, 0.2)),
        inked(rect(34, 56, x, base - 28), rgb("chocolate")),
    ]
    window = rect(44, 40, x, top + 46)
    if lit_from is None:
        shapes.insert(0, inked(window, rgb("sky", 0.5)))
    else:
        glow = moving((lit_from, rgb("steel", -0.3)), (lit_from + 10, rgb("butter")))
        shapes.insert(0, group(window, stroke(rgb("ink")), fill(glow)))
    return shapes


def bakery(door_opens_at):
    """The bakery in the middle: cream walls, a striped awning, a sign and a door
    that swings open on its left hinge."""
    x, base, width, height = 512, 660, 300, 250
    top = base - height
    stripes = []
    for i in range(6):
        left = x - width / 2 - 20 + i * (width + 40) / 6
        colour = rgb("strawberry") if i % 2 == 0 else rgb("cream")
        stripes.append(inked(path([(left, top + 40), (left + (width + 40) / 6, top + 40),
                                   (left + (width + 40) / 6, top + 80), (left, top + 80)]), colour, 2))
    door_scale = moving((door_opens_at, [100, 100]), (door_opens_at + 20, [12, 100]))
    door = layer("door", [inked(rect(70, 110, 35, -55), rgb("chocolate")),
                          group(ellipse(10, 10, 58, -55), fill(rgb("gold")))],
                 position=(x - 35, base), scale=door_scale)
    inside = layer("inside", [group(rect(70, 110, x, base - 55), fill(rgb("butter")))])
    building = layer("bakery", [
        inked(rect(width + 60, 46, x, top - 8, 10), rgb("peach")),
        *stripes,
        inked(rect(width, height, x, base - height / 2), rgb("cream")),
        inked(rect(80, 60, x - 95, base - 120), rgb("sky", 0.4)),
        inked(rect(80, 60, x + 95, base - 120), rgb("sky", 0.4)),
        inked(ellipse(70, 40, x - 95, base - 40), rgb("caramel")),
    ])
    return [door, inside, building]


def sun(rise_from, rise_until):
    position = moving((rise_from, [820, 640, 0]), (rise_until, [820, 170, 0]))
    rays = [group(rect(14, 50, 0, -95, 7), fill(rgb("butter")), rotation=angle) for angle in range(0, 360, 45)]
    return layer("sun", [group(*rays, rotation=moving((0, 0), (300, 90))),
                         inked(ellipse(120, 120), rgb("butter"))], position=position)


def clouds(frames):
    drift = moving((0, [-100, 0, 0]), (frames, [140, 0, 0]))
    puffs = []
    for cx, cy in ((200, 150), (560, 110)):
        puffs += [group(ellipse(150, 70, cx, cy), fill(rgb("white"))),
                  group(ellipse(90, 70, cx - 40, cy - 25), fill(rgb("white")))]
    return layer("clouds", puffs, position=drift)


def town(lit_from=None):
    houses = []
    for (x, w, h, wall, roof), delay in zip(((120, 120, 150, "peach", "cherry"), (260, 100, 190, "mint", "blue"),
                                             (770, 110, 170, "lilac", "plum"), (910, 120, 140, "sky", "caramel")),
                                            (0, 12, 24, 36)):
        houses += house(x, w, h, wall, roof, None if lit_from is None else lit_from + delay)
    return layer("houses", houses)


def firework(name, x, y, at, colour):
    burst = []
    for angle in range(0, 360, 30):
        a = math.radians(angle)
        burst.append(group(ellipse(12, 12, 60 * math.cos(a), 60 * math.sin(a)), fill(rgb(colour))))
    scale = moving((at, [10, 10]), (at + 20, [160, 160]))
    fade = moving((at, 100), (at + 12, 100), (at + 30, 0))
    return layer(name, [group(*burst, scale=scale, opacity=fade)], at, at + 31, position=(x, y))


def stars():
    twinkle = []
    for i, (x, y) in enumerate(((90, 80), (240, 160), (400, 60), (620, 140), (760, 70), (940, 180), (330, 250))):
        twinkle.append(group(ellipse(8, 8, x, y), fill(rgb("butter", 0.5)),
                             opacity=moving((0, 30 + 10 * i), (60 + 7 * i, 100), (120 + 9 * i, 40))))
    return layer("stars", twinkle)


# --- The movies ----------------------------------------------------------------------

def intro():
    seconds = 12
    frames = seconds * RATE
    layers = [
        text_place("title", 112, 40, 800, 60, "ink", 40, None, rise=30),
        text_place("line", 112, 700, 800, 50, "ink", 215, None, rise=20),
        *bakery(door_opens_at=185),
        town(),
        hills(),
        clouds(frames),
        sun(0, 150),
        sky([rgb("plum", 0.2), rgb("peach", 0.3), rgb("sky", 0.2)], [0, 90, 170]),
    ]
    markers = [(5, "SOUND_PLAY:SOUND_MOVIE_ROOSTER"), (185, "SOUND_PLAY:SOUND_MOVIE_BELL"),
               (frames - 5, "FINISH_STATUS:TRUE")]
    return movie("intro", seconds, layers, markers)


def outro():
    seconds = 11
    frames = seconds * RATE
    layers = [
        text_place("title", 112, 40, 800, 60, "cream", 20, None, rise=30),
        text_place("thanks", 112, 700, 800, 50, "cream", 150, None, rise=20),
        firework("firework1", 250, 240, 60, "strawberry"),
        firework("firework2", 760, 200, 90, "butter"),
        firework("firework3", 500, 150, 125, "mint"),
        firework("firework4", 330, 180, 170, "lilac"),
        firework("firework5", 690, 260, 200, "gold"),
        *bakery(door_opens_at=30),
        town(lit_from=10),
        hills(),
        layer("moon", [inked(ellipse(90, 90), rgb("cream"))], position=(880, 110)),
        stars(),
        sky([rgb("blue", -0.45)], [0]),
    ]
    markers = [(60, "SOUND_PLAY:SOUND_MOVIE_POP"), (125, "SOUND_PLAY:SOUND_MOVIE_POP"),
               (200, "SOUND_PLAY:SOUND_MOVIE_POP"), (frames - 5, "FINISH_STATUS:TRUE")]
    return movie("outro", seconds, layers, markers)


def shop(name, awning, wall):
    seconds = 4
    frames = seconds * RATE
    unroll = moving((10, [100, 0]), (40, [100, 100]))
    stripes = []
    for i in range(8):
        colour = rgb(awning) if i % 2 == 0 else rgb("cream")
        stripes.append(inked(rect(60, 90, -210 + i * 60, 45), colour, 2))
    layers = [
        text_place("title", 112, 60, 800, 60, "ink", 30, None, rise=30),
        layer("awning", [group(*stripes)], position=(512, 300), scale=unroll),
        layer("shop", [inked(rect(520, 300, 512, 510), rgb(wall, 0.3)),
                       inked(rect(90, 140, 512, 590), rgb("chocolate")),
                       inked(rect(120, 80, 370, 500), rgb("sky", 0.4)),
                       inked(rect(120, 80, 654, 500), rgb("sky", 0.4))]),
        hills(),
        clouds(frames),
        sky([rgb("sky", 0.3)], [0]),
    ]
    return movie(name, seconds, layers, [(40, "SOUND_PLAY:SOUND_MOVIE_BELL"), (frames - 3, "FINISH_STATUS:TRUE")])


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "Data", "Movies"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, made in (("intro", intro()), ("outro", outro()), ("shop1", shop("shop1", "blue", "mint")),
                       ("shop2", shop("shop2", "plum", "lilac"))):
        with open(os.path.join(args.out, name + ".json"), "w") as out:
            json.dump(made, out, separators=(",", ":"))
            out.write("\n")


if __name__ == "__main__":
    main()
