#!/usr/bin/python3
"""Draws the sample customers: five townsfolk, each with a strip of frames for
every state animation their sequence file names (idle, happy, upset, reading the
menu, leaving served, leaving angry, and the behaviours' two poses turned to a
neighbour on either side), in the town's look.

    /usr/bin/python3 tools/art/customerart/customerart.py

Writes Data/Images/Customers/<name>_<state>.png (cels of 120 x 180 side by side).
The resource manifest Data/Resources/Customers/CustomerResources.xml and the
sequence files under Data/Resources/Customers/Sequences/ name these pictures.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "..")
OUT = os.path.join(ROOT, "Data", "Images", "Customers")

CEL_W = 120
CEL_H = 180
HEAD = (60, 50)
HEAD_R = 25

SKIN = {
    "fair": (1.00, 0.84, 0.72),
    "rosy": (0.99, 0.78, 0.66),
    "tan": (0.86, 0.62, 0.44),
    "brown": (0.66, 0.45, 0.30),
}

# The townsfolk: skin, hair, clothes and what makes each one recognisable.
PEOPLE = {
    "granny": dict(skin="fair", hair=(0.86, 0.85, 0.84), top="lilac", bottom="plum",
                   style="bun", glasses=True, shoes="chocolate"),
    "postman": dict(skin="tan", hair=(0.30, 0.20, 0.14), top="blue", bottom=(0.24, 0.32, 0.52),
                    style="cap", bag=True, shoes="ink"),
    "schoolgirl": dict(skin="rosy", hair=(0.85, 0.45, 0.20), top="strawberry", bottom="strawberry",
                       style="pigtails", collar=True, shoes="cherry"),
    "gardener": dict(skin="brown", hair=(0.35, 0.22, 0.14), top="sky", bottom="leaf",
                     style="straw", beard=True, overalls=True, shoes="wood"),
    # Jack, the pizza shop's dreamer: a mop of curls, a striped scarf and eyes
    # half closed in a daydream.
    "jack": dict(skin="rosy", hair=(0.95, 0.75, 0.35), top="mint", bottom=(0.36, 0.34, 0.48),
                 style="mop", scarf=True, dreamy=True, shoes="plum"),
}


def rgb(c):
    return ts.PALETTE[c] if isinstance(c, str) else c


def limb(ctx, points, colour, width):
    """A rounded limb through the points: ink first, the colour inside."""
    for w, c in ((width + 2 * ts.OUTLINE_WIDTH, ts.PALETTE["ink"]), (width, rgb(colour))):
        ctx.move_to(*points[0])
        for p in points[1:]:
            ctx.line_to(*p)
        ctx.set_source_rgb(*c)
        ctx.set_line_width(w)
        ctx.stroke()


def hand(ctx, x, y, skin):
    ctx.arc(x, y, 6, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, skin, width=2.5)


# --- Poses ------------------------------------------------------------------------
# Arms as (elbow, hand) from each shoulder, in cel coordinates before the bounce.
ARMS = {
    "down": (((27, 106), (27, 128)), ((93, 106), (93, 128))),
    "up": (((20, 66), (26, 38)), ((100, 66), (94, 38))),
    "half": (((16, 92), (12, 70)), ((104, 92), (108, 70))),
    "shrug": (((18, 102), (9, 90)), ((102, 102), (111, 90))),
    "menu": (((30, 112), (46, 104)), ((90, 112), (74, 104))),
    "wave": (((27, 106), (27, 128)), ((104, 70), (104, 44))),
    "fists": (((24, 104), (34, 118)), ((96, 104), (86, 118))),
    "point_right": (((27, 106), (27, 128)), ((104, 92), (111, 86))),
    "point_left": (((16, 92), (9, 86)), ((93, 106), (93, 128))),
}


def draw_person(ctx, person, pose):
    skin = SKIN[person["skin"]]
    dx = pose.get("dx", 0)
    dy = pose.get("dy", 0)
    shoulders = pose.get("shoulders", 0)
    ctx.save()
    ts.soft_shadow(ctx, 60 + dx, 172, 30, 6)
    ctx.translate(dx, dy)

    # Legs and shoes, swinging when walking.
    step = pose.get("step", 0)
    for side, x in ((-1, 50), (1, 70)):
        swing = side * step
        limb(ctx, [(x, 128), (x + swing, 164)], person["bottom"], 11)
        ts.ellipse(ctx, x + swing + 3, 167, 9, 5)
        ts.fill_and_outline(ctx, person["shoes"], width=2.5)

    # Arms behind the body when raised, in front otherwise.
    arms = ARMS[pose.get("arms", "down")]
    sleeve = person["top"]

    def draw_arms():
        for (sx, sy), (elbow, hnd) in zip(((34, 86 - shoulders), (86, 86 - shoulders)), arms):
            limb(ctx, [(sx, sy), elbow, hnd], sleeve, 9)
            hand(ctx, hnd[0], hnd[1], skin)

    raised = pose.get("arms") in ("up", "half", "shrug", "wave")
    if raised:
        draw_arms()

    # Body.
    ts.rounded_rect(ctx, 31, 76 - shoulders, 58, 58 + shoulders, 16)
    ts.shaded_fill(ctx, person["top"], 76, 134)
    if person.get("overalls"):
        ts.rounded_rect(ctx, 38, 100, 44, 34, 8)
        ts.shaded_fill(ctx, person["bottom"], 100, 134, width=2.5)
        for x in (44, 76):
            ctx.move_to(x, 80 - shoulders)
            ctx.line_to(x, 102)
            ctx.set_source_rgb(*ts.PALETTE["leaf"])
            ctx.set_line_width(5)
            ctx.stroke()
        ctx.arc(60, 114, 4, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "butter", width=2)
    else:
        for y in (96, 110, 124):
            ctx.arc(60, y, 2.6, 0, 2 * math.pi)
            ts.fill_and_outline(ctx, "butter" if person.get("bag") else "cream", width=1.5)
    if person.get("collar"):
        for side in (-1, 1):
            ctx.move_to(60, 80 - shoulders)
            ctx.line_to(60 + side * 16, 78 - shoulders)
            ctx.line_to(60 + side * 10, 90 - shoulders)
            ctx.close_path()
            ts.fill_and_outline(ctx, "white", width=2)
    if person.get("scarf"):
        draw_scarf(ctx, shoulders)
    if person.get("bag"):
        ctx.move_to(36, 80 - shoulders)
        ctx.line_to(84, 122)
        ctx.set_source_rgb(*ts.PALETTE["chocolate"])
        ctx.set_line_width(5)
        ctx.stroke()
        ts.rounded_rect(ctx, 74, 114, 24, 20, 5)
        ts.shaded_fill(ctx, "caramel", 114, 134, width=2.5)
    ts.shine(ctx, 38, 80, 18, 12, 0.3)

    if pose.get("menu"):
        ctx.save()
        ctx.translate(60, 100)
        ctx.rotate(-0.06)
        ts.rounded_rect(ctx, -24, -20, 48, 34, 4)
        ts.fill_and_outline(ctx, "cream", width=2.5)
        ctx.set_source_rgba(*ts.color("cherry", 0.9))
        ctx.rectangle(-16, -14, 32, 4)
        ctx.fill()
        ctx.set_source_rgba(*ts.color("ink", 0.55))
        for y in (-4, 2, 8):
            ctx.rectangle(-16, y, 26, 2)
            ctx.fill()
        ctx.restore()
    if not raised:
        draw_arms()

    draw_head(ctx, person, pose, skin)
    ctx.restore()

    if pose.get("steam"):
        for i, (x, y, r) in enumerate(((30, 22, 7), (92, 18, 8), (100, 34, 6))):
            a = 0.35 + 0.2 * ((pose["steam"] + i) % 3)
            ctx.arc(x + dx, y + dy - 2 * (pose["steam"] % 3), r, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 1, 1, a)
            ctx.fill_preserve()
            ctx.set_source_rgba(*ts.color("stone", a))
            ctx.set_line_width(2)
            ctx.stroke()
    if pose.get("hearts"):
        for i, (x, y) in enumerate(((24, 24), (98, 16))):
            if i < pose["hearts"]:
                small_heart(ctx, x + dx, y + dy, 7)


def draw_scarf(ctx, shoulders):
    """A striped scarf round the neck, one end hanging down the chest."""
    top = 76 - shoulders
    ts.rounded_rect(ctx, 38, top - 2, 44, 12, 6)
    ts.fill_and_outline(ctx, "strawberry", width=2.5)
    ts.rounded_rect(ctx, 64, top + 4, 12, 34, 4)
    ts.fill_and_outline(ctx, "strawberry", width=2.5)
    ctx.set_source_rgba(*ts.color("butter", 0.95))
    for y in (top + 12, top + 22):
        ctx.rectangle(65.5, y, 9, 4)
        ctx.fill()
    for x in (46, 58, 70):
        ctx.rectangle(x, top - 0.5, 4, 9)
        ctx.fill()


def small_heart(ctx, x, y, s):
    ctx.move_to(x, y + s)
    ctx.curve_to(x - 2 * s, y - 0.2 * s, x - s, y - 1.6 * s, x, y - 0.5 * s)
    ctx.curve_to(x + s, y - 1.6 * s, x + 2 * s, y - 0.2 * s, x, y + s)
    ctx.close_path()
    ts.fill_and_outline(ctx, "strawberry", width=2)


def draw_head(ctx, person, pose, skin):
    cx, cy = HEAD
    tilt = pose.get("tilt", 0)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(tilt)
    ctx.translate(-cx, -cy)
    hair = person["hair"]
    style = person["style"]

    # Hair behind the head.
    if style == "pigtails":
        for side in (-1, 1):
            ts.ellipse(ctx, cx + side * 30, cy + 8, 9, 16)
            ts.fill_and_outline(ctx, hair, width=2.5)
            ctx.arc(cx + side * 27, cy - 8, 5, 0, 2 * math.pi)
            ts.fill_and_outline(ctx, "strawberry", width=2)
    if style == "bun":
        ctx.arc(cx, cy - 28, 11, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, hair, width=2.5)

    # Face.
    face = skin
    if pose.get("red"):
        face = tuple(min(1.0, c * 0.85 + r * 0.15) for c, r in zip(skin, (0.95, 0.25, 0.25)))
    ctx.arc(cx, cy, HEAD_R, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, face)
    for side in (-1, 1):
        ctx.arc(cx + side * HEAD_R, cy + 4, 5, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, face, width=2.5)

    # Hair on top.
    if style in ("bun", "pigtails", "cap"):
        ctx.move_to(cx - HEAD_R - 1, cy - 2)
        ctx.curve_to(cx - HEAD_R, cy - 34, cx + HEAD_R, cy - 34, cx + HEAD_R + 1, cy - 2)
        if style == "pigtails":
            ctx.curve_to(cx + 14, cy - 14, cx - 4, cy - 16, cx - 8, cy - 8)
            ctx.curve_to(cx - 12, cy - 16, cx - 20, cy - 12, cx - HEAD_R - 1, cy - 2)
        else:
            ctx.curve_to(cx + 12, cy - 18, cx - 12, cy - 18, cx - HEAD_R - 1, cy - 2)
        ctx.close_path()
        ts.fill_and_outline(ctx, hair, width=2.5)

    if style == "mop":
        # Curls all over the top, a few falling on the brow.
        for angle in range(-100, 101, 25):
            a = math.radians(angle - 90)
            ctx.arc(cx + 22 * math.cos(a), cy - 4 + 22 * math.sin(a), 10, 0, 2 * math.pi)
            ts.fill_and_outline(ctx, hair, width=2.5)
        ctx.arc(cx, cy - 22, 13, 0, 2 * math.pi)
        ctx.set_source_rgb(*rgb(hair))
        ctx.fill()

    draw_face(ctx, person, pose)

    if person.get("beard"):
        ctx.move_to(cx - 20, cy + 6)
        ctx.curve_to(cx - 18, cy + 36, cx + 18, cy + 36, cx + 20, cy + 6)
        ctx.curve_to(cx + 10, cy + 14, cx - 10, cy + 14, cx - 20, cy + 6)
        ctx.close_path()
        ts.fill_and_outline(ctx, hair, width=2.5)
        draw_mouth(ctx, pose, cx, cy + 17, light=True)

    if style == "cap":
        ctx.move_to(cx - HEAD_R - 2, cy - 8)
        ctx.curve_to(cx - HEAD_R, cy - 38, cx + HEAD_R, cy - 38, cx + HEAD_R + 2, cy - 8)
        ctx.close_path()
        ts.shaded_fill(ctx, "blue", cy - 36, cy - 8, width=2.5)
        ts.rounded_rect(ctx, cx - 6, cy - 14, 40, 8, 4)
        ts.fill_and_outline(ctx, (0.20, 0.30, 0.50), width=2.5)
        ctx.arc(cx, cy - 22, 4, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "butter", width=2)
    if style == "straw":
        ts.ellipse(ctx, cx, cy - 14, 40, 9)
        ts.fill_and_outline(ctx, "butter", width=2.5)
        ctx.move_to(cx - 22, cy - 14)
        ctx.curve_to(cx - 20, cy - 40, cx + 20, cy - 40, cx + 22, cy - 14)
        ctx.close_path()
        ts.shaded_fill(ctx, "butter", cy - 38, cy - 14, width=2.5)
        ctx.rectangle(cx - 21, cy - 22, 42, 6)
        ctx.set_source_rgb(*ts.PALETTE["cherry"])
        ctx.fill()
    ctx.restore()


def draw_face(ctx, person, pose):
    cx, cy = HEAD
    mood = pose.get("mood", "neutral")
    look = pose.get("look", 0)
    ink = ts.PALETTE["ink"]
    # Eyes.
    for side in (-1, 1):
        ex, ey = cx + side * 9 + look, cy - 2
        if pose.get("blink") or mood == "grin":
            ctx.move_to(ex - 4, ey + (1 if mood == "grin" else 0))
            if mood == "grin":
                ctx.curve_to(ex - 2, ey - 4, ex + 2, ey - 4, ex + 4, ey + 1)
            else:
                ctx.line_to(ex + 4, ey)
            ctx.set_source_rgb(*ink)
            ctx.set_line_width(2.5)
            ctx.stroke()
        else:
            ts.ellipse(ctx, ex, ey, 3, 4)
            ctx.set_source_rgb(*ink)
            ctx.fill()
            ctx.arc(ex + 1, ey - 1.5, 1, 0, 2 * math.pi)
            ctx.set_source_rgb(1, 1, 1)
            ctx.fill()
        if mood in ("frown", "angry"):
            # Brows: sad ones rise towards the nose, angry ones fall to it.
            inner, outer = (ey - 10, ey - 6) if mood == "frown" else (ey - 5, ey - 10)
            ctx.move_to(ex - side * 5, inner)
            ctx.line_to(ex + side * 5, outer)
            ctx.set_source_rgb(*ink)
            ctx.set_line_width(3)
            ctx.stroke()
    if person.get("dreamy") and mood not in ("grin", "angry") and not pose.get("blink"):
        # Heavy lids: the upper half of each eye under a skin-coloured lid.
        for side in (-1, 1):
            ex, ey = cx + side * 9 + look, cy - 2
            ctx.rectangle(ex - 4, ey - 5, 8, 5)
            ctx.set_source_rgb(*SKIN[person["skin"]])
            ctx.fill()
            ctx.move_to(ex - 4, ey)
            ctx.line_to(ex + 4, ey)
            ctx.set_source_rgb(*ink)
            ctx.set_line_width(2.5)
            ctx.stroke()
    if person.get("glasses"):
        for side in (-1, 1):
            ctx.arc(cx + side * 9 + look, cy - 2, 7.5, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 1, 1, 0.25)
            ctx.fill_preserve()
            ctx.set_source_rgb(*ink)
            ctx.set_line_width(2)
            ctx.stroke()
        ctx.move_to(cx - 2 + look, cy - 3)
        ctx.line_to(cx + 2 + look, cy - 3)
        ctx.stroke()
    # Cheeks.
    if mood in ("smile", "grin", "neutral"):
        for side in (-1, 1):
            ts.ellipse(ctx, cx + side * 15, cy + 7, 5, 3)
            ctx.set_source_rgba(*ts.color("strawberry", 0.35))
            ctx.fill()
    # Nose.
    ctx.move_to(cx - 2, cy + 5)
    ctx.curve_to(cx, cy + 8, cx + 2, cy + 8, cx + 3, cy + 5)
    ctx.set_source_rgb(*ink)
    ctx.set_line_width(2)
    ctx.stroke()
    if not person.get("beard"):
        draw_mouth(ctx, pose, cx, cy + 13)


def draw_mouth(ctx, pose, x, y, light=False):
    mood = pose.get("mood", "neutral")
    ink = ts.PALETTE["ink"]
    ctx.set_line_width(2.5)
    if mood == "grin":
        ctx.move_to(x - 8, y - 2)
        ctx.curve_to(x - 6, y + 9, x + 6, y + 9, x + 8, y - 2)
        ctx.close_path()
        ts.fill_and_outline(ctx, "cherry", width=2.5)
    elif mood == "smile":
        ctx.move_to(x - 6, y - 1)
        ctx.curve_to(x - 3, y + 4, x + 3, y + 4, x + 6, y - 1)
        ctx.set_source_rgb(*ink)
        ctx.stroke()
    elif mood == "frown":
        ctx.move_to(x - 6, y + 3)
        ctx.curve_to(x - 3, y - 2, x + 3, y - 2, x + 6, y + 3)
        ctx.set_source_rgb(*ink)
        ctx.stroke()
    elif mood == "angry":
        ts.rounded_rect(ctx, x - 7, y - 2, 14, 6, 2)
        ts.fill_and_outline(ctx, "white", width=2)
        ctx.move_to(x - 7, y + 1)
        ctx.line_to(x + 7, y + 1)
        ctx.set_source_rgb(*ink)
        ctx.set_line_width(1.5)
        ctx.stroke()
    elif mood == "oh":
        ts.ellipse(ctx, x, y + 1, 3, 4)
        ts.fill_and_outline(ctx, "cherry", width=2)
    else:
        ctx.move_to(x - 4, y + 1)
        ctx.line_to(x + 4, y + 1)
        ctx.set_source_rgb(*ink)
        ctx.stroke()


# --- The state animations ---------------------------------------------------------
# One list of poses per state: the frames of its strip.
STATES = {
    "idle": [dict(mood="smile"), dict(mood="smile", dy=1), dict(mood="smile", dy=1, look=2),
             dict(mood="smile", blink=True)],
    "happy": [dict(mood="grin", arms="half"), dict(mood="grin", arms="up", dy=-8, hearts=1),
              dict(mood="grin", arms="up", dy=-12, hearts=2), dict(mood="grin", arms="half", dy=-4, hearts=2)],
    "upset": [dict(mood="frown"), dict(mood="frown", arms="half", shoulders=4, tilt=-0.06),
              dict(mood="frown", arms="shrug", shoulders=6, tilt=-0.1),
              dict(mood="frown", arms="shrug", shoulders=6, tilt=0.06)],
    "menu": [dict(mood="neutral", arms="menu", menu=True, look=-3, tilt=0.05),
             dict(mood="neutral", arms="menu", menu=True, look=0, tilt=0.05),
             dict(mood="oh", arms="menu", menu=True, look=3, tilt=0.05),
             dict(mood="smile", arms="menu", menu=True, look=0, blink=True)],
    "away1": [dict(mood="grin", arms="wave", dx=2 * i, step=(6 if i % 2 else -6), hearts=1 + i % 2)
              for i in range(6)],
    "away2": [dict(mood="angry", arms="fists", red=True, dx=-3 * i, step=(6 if i % 2 else -6), steam=i + 1)
              for i in range(6)],
    # The behaviours' poses, turned to a neighbour: on the right (special), on the
    # left (special2).
    "special": [dict(mood="oh", arms="point_right", look=3), dict(mood="grin", arms="point_right", look=3, dy=-3),
                dict(mood="grin", arms="point_right", look=3, dy=-5, hearts=1),
                dict(mood="smile", arms="point_right", look=3)],
    "special2": [dict(mood="oh", arms="point_left", look=-3), dict(mood="grin", arms="point_left", look=-3, dy=-3),
                 dict(mood="grin", arms="point_left", look=-3, dy=-5, hearts=1),
                 dict(mood="smile", arms="point_left", look=-3)],
}


def main():
    for name, person in PEOPLE.items():
        for state, poses in STATES.items():
            surface = ts.strip(len(poses), CEL_W, CEL_H,
                               lambda ctx, i, p=person, ps=poses: draw_person(ctx, p, ps[i]))
            ts.save(surface, os.path.join(OUT, "%s_%s.png" % (name, state)))
    print("customer pictures written to %s" % os.path.normpath(OUT))


if __name__ == "__main__":
    main()
