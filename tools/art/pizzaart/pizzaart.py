#!/usr/bin/env python3
"""Draws the pizza shop's pictures in the town's look (tools/art/townstyle.py):
into Data/Images/PizzaShop the room seen from behind the counter (the back wall
with its window, door and menu board, the long counter the customers stand at,
and the worktop in front) and the closed sign; into Data/Images/Equipment the
pizza oven that stands at each customer's place on the counter (its brick front
with the mouth the pizza is built in, a coaster for a drink at its side, the dark
inside drawn behind the pizza and the glass door in four pictures from open to
shut, and the whole oven, its inside glowing, as the book shows it),
the bowls the foods are taken from (dough, sauce, cheese and each topping, with
the food's own picture from Data/Images/Food in them), the cola cooler and its upgrade the fridge, the
bowl of lemons and the blender that mixes a lemonade from one, and a highlighted picture of each;
the blender's jug while it mixes (lemonade whirling round in four cels, one a row) and at rest;
into Data/Images/Character the heroine's portrait in the corner of the shop, as she
looks while she waits, when a customer is pleased and when one leaves angry, and
beside it her portrait's folder Data/Resources/Character/PizzaShop; into
Data/Images/PowerUps the combo chain's bar (a pizza slice beside the slot, the
tomato filling drawn into the slot) and its logo.

Usage: /usr/bin/python3 tools/art/pizzaart/pizzaart.py [--out DATA_DIR]
Deterministic: the same code writes the same bytes.
"""

import argparse
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "equipmentart"))
import townstyle as ts  # noqa: E402
from equipmentart import glow, rows, single  # noqa: E402

W, H = 1024, 768
COUNTER_TOP = 392  # where the customers stand (their feet), and the counter's top edge
COUNTER_FRONT = 430
WORKTOP = 600
SEATS = (140, 380, 620, 860)

OVEN_W, OVEN_H = 200, 170
MOUTH = (18, 24, 140, 132)  # x, y, w, h of the oven's mouth
GLASS_CELS = 4


def food_picture(name):
    root = os.path.join(os.path.dirname(__file__), "..", "..", "..", "Data", "Images", "Food")
    return cairo.ImageSurface.create_from_png(os.path.join(root, name))


# --- The room ---------------------------------------------------------------------------------


def room(ctx):
    # The back wall: warm stripes under a cream frieze.
    ctx.rectangle(0, 0, W, COUNTER_TOP)
    ctx.set_source(ts.vertical_gradient(0, COUNTER_TOP, ts.lighter(ts.PALETTE["peach"], 0.3), ts.PALETTE["peach"]))
    ctx.fill()
    for x in range(0, W, 64):
        ctx.rectangle(x, 40, 32, COUNTER_TOP - 40)
        ctx.set_source_rgba(*ts.color("butter", 0.25))
        ctx.fill()
    ctx.rectangle(0, 0, W, 40)
    ts.fill_and_outline(ctx, "cream", width=0)
    for x in range(0, W, 48):  # the frieze's scallops
        ctx.arc(x + 24, 40, 24, 0, math.pi)
        ctx.set_source_rgba(*ts.color("cream"))
        ctx.fill()
        ctx.arc(x + 24, 40, 24, 0, math.pi)
        ctx.set_source_rgba(*ts.color("strawberry", 0.6))
        ctx.set_line_width(3)
        ctx.stroke()
    # A window with the town's sky on the left, the door on the right.
    ts.rounded_rect(ctx, 250, 90, 200, 150, 18)
    ctx.set_source(ts.vertical_gradient(90, 240, ts.PALETTE["sky"], ts.lighter(ts.PALETTE["sky"], 0.5)))
    ctx.fill_preserve()
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(4)
    ctx.stroke()
    for hill, c in ((200, "leaf"), (215, "mint")):
        ctx.move_to(252, hill + 20)
        ctx.curve_to(300, hill - 10, 380, hill + 30, 448, hill)
        ctx.line_to(448, 238)
        ctx.line_to(252, 238)
        ctx.close_path()
        ctx.set_source_rgba(*ts.color(c))
        ctx.fill()
    ctx.move_to(350, 90)
    ctx.line_to(350, 240)
    ctx.move_to(250, 165)
    ctx.line_to(450, 165)
    ctx.set_source_rgba(*ts.color("wood"))
    ctx.set_line_width(8)
    ctx.stroke()
    ts.rounded_rect(ctx, 250, 90, 200, 150, 18)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(4)
    ctx.stroke()
    ts.shine(ctx, 262, 98, 60, 30, 0.5)
    # The menu board.
    ts.rounded_rect(ctx, 560, 70, 250, 170, 14)
    ts.shaded_fill(ctx, "chocolate", 70, 240)
    ts.rounded_rect(ctx, 574, 84, 222, 142, 10)
    ts.fill_and_outline(ctx, (0.22, 0.30, 0.26), width=2)
    ts.text(ctx, 685, 120, "Pizza!", size=30, fill="cream", align="center")
    for i, line in enumerate(("Margherita", "Funghi", "Diavola", "Ortolana")):
        ts.text(ctx, 600, 150 + i * 20, line, size=14, fill="butter", bold=False)
        ctx.arc(772, 145 + i * 20, 5, 0, 2 * math.pi)
        ctx.set_source_rgba(*ts.color(("strawberry", "caramel", "cherry", "leaf")[i]))
        ctx.fill()
    # The door.
    ts.rounded_rect(ctx, 880, 110, 110, COUNTER_TOP - 100, 20)
    ts.shaded_fill(ctx, "wood", 110, COUNTER_TOP)
    ts.rounded_rect(ctx, 898, 130, 74, 90, 14)
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["sky"], 0.3), width=3)
    ctx.arc(972, 270, 7, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "gold", width=2)
    # A shelf of jars on the left.
    ctx.rectangle(40, 200, 160, 12)
    ts.shaded_fill(ctx, "wood", 200, 212, width=2)
    for i, c in enumerate(("strawberry", "leaf", "butter", "cherry")):
        ts.rounded_rect(ctx, 50 + i * 38, 150, 30, 50, 8)
        ts.shaded_fill(ctx, c, 150, 200, width=2)
        ts.shine(ctx, 54 + i * 38, 156, 8, 20, 0.5)
    # The counter: its top edge, a checked front.
    ctx.rectangle(0, COUNTER_TOP - 6, W, 24)
    ts.shaded_fill(ctx, "caramel", COUNTER_TOP - 6, COUNTER_TOP + 18)
    ctx.rectangle(0, COUNTER_TOP + 18, W, WORKTOP - COUNTER_TOP - 18)
    ctx.set_source(ts.vertical_gradient(COUNTER_TOP + 18, WORKTOP, ts.PALETTE["cream"], ts.PALETTE["stone"]))
    ctx.fill()
    size = 26
    for row, y in enumerate(range(COUNTER_TOP + 18, WORKTOP, size)):
        for col, x in enumerate(range(0, W, size)):
            if (row + col) % 2 == 0:
                ctx.rectangle(x, y, size, min(size, WORKTOP - y))
                ctx.set_source_rgba(*ts.color("strawberry", 0.35))
                ctx.fill()
    # The worktop in front: a wooden board the bowls stand on.
    ctx.rectangle(0, WORKTOP, W, H - WORKTOP)
    ctx.set_source(ts.vertical_gradient(WORKTOP, H, ts.lighter(ts.PALETTE["wood"], 0.25), ts.PALETTE["wood"]))
    ctx.fill()
    for y in range(WORKTOP + 30, H, 42):
        ctx.move_to(0, y)
        ctx.line_to(W, y)
        ctx.set_source_rgba(*ts.color("ink", 0.18))
        ctx.set_line_width(2)
        ctx.stroke()
    ctx.rectangle(0, WORKTOP - 4, W, 10)
    ts.fill_and_outline(ctx, "chocolate", width=0)


def closed_sign(ctx):
    ctx.move_to(110, 0)
    ctx.line_to(40, 34)
    ctx.move_to(110, 0)
    ctx.line_to(180, 34)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(3)
    ctx.stroke()
    ts.rounded_rect(ctx, 6, 30, 208, 84, 18)
    ts.shaded_fill(ctx, "strawberry", 30, 114)
    ts.text(ctx, 110, 86, "Closed", size=34, fill="cream", align="center", outline="ink")


# --- The pizza oven ---------------------------------------------------------------------------


def oven_body(ctx, lit=False, red=False):
    ts.soft_shadow(ctx, 90, OVEN_H - 4, 86, 6)
    mx, my, mw, mh = MOUTH
    # The brick front with a round top.
    def front(ctx):
        ctx.move_to(4, OVEN_H - 8)
        ctx.line_to(4, 50)
        ctx.curve_to(4, 4, 176, 4, 176, 50)
        ctx.line_to(176, OVEN_H - 8)
        ctx.close_path()
        mouth_path(ctx)

    front(ctx)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ts.shaded_fill(ctx, "strawberry", 4, OVEN_H)
    # The bricks at the sides, kept within the front: none beside its round top.
    ctx.save()
    front(ctx)
    ctx.clip()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    for y in range(18, OVEN_H - 8, 16):
        for x0, x1 in ((6, mx - 2), (mx + mw + 2, 174)):
            ctx.move_to(x0, y)
            ctx.line_to(x1, y)
    ctx.set_source_rgba(*ts.color("ink", 0.25))
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()
    # The sill the pizza rests on.
    ts.rounded_rect(ctx, mx - 8, my + mh - 4, mw + 16, 14, 6)
    ts.shaded_fill(ctx, "stone", my + mh - 4, my + mh + 10)
    # The coaster for a drink at the side.
    ts.rounded_rect(ctx, 160, OVEN_H - 26, 38, 16, 6)
    ts.shaded_fill(ctx, "butter", OVEN_H - 26, OVEN_H - 10, width=2)
    if lit:
        glow(ctx, OVEN_W, OVEN_H)
    if red:  # the flash of its customer's bubble at the last heart
        ts.rounded_rect(ctx, 2, 2, OVEN_W - 4, OVEN_H - 4, 14)
        ctx.set_source_rgba(*ts.color("cherry", 0.9))
        ctx.set_line_width(5)
        ctx.stroke()


def oven(ctx):
    oven_body(ctx)


def oven_shop(ctx):
    """The oven as the book shows it: its glowing inside behind the front."""
    oven_inside(ctx)
    oven_body(ctx)


def oven_hl(ctx):
    oven_body(ctx, lit=True)


def oven_red(ctx):
    oven_body(ctx, red=True)


def mouth_path(ctx):
    """The oven's arched mouth, the hole in its front."""
    mx, my, mw, mh = MOUTH
    ctx.move_to(mx, my + mh)
    ctx.line_to(mx, my + 36)
    ctx.curve_to(mx, my - 8, mx + mw, my - 8, mx + mw, my + 36)
    ctx.line_to(mx + mw, my + mh)
    ctx.close_path()


def oven_inside(ctx):
    mx, my, mw, mh = MOUTH
    mouth_path(ctx)
    ctx.set_source(ts.radial_gradient(mx + mw / 2, my + mh - 10, mw * 0.7, (0.95, 0.55, 0.20, 1), (0.30, 0.14, 0.10, 1)))
    ctx.fill()
    for i in range(5):  # the embers at the back
        ctx.arc(mx + 22 + i * 24, my + mh - 14, 7, math.pi, 2 * math.pi)
        ctx.set_source_rgba(*ts.color("gold", 0.8))
        ctx.fill()


def oven_glass(ctx, i):
    # Cel 0 open (the glass raised out of sight but its handle), the last shut.
    mx, my, mw, mh = MOUTH
    shown = (mh + 4) * i / (GLASS_CELS - 1)
    if shown < 8:
        shown = 8
    ctx.rectangle(0, 0, mw + 8, shown)
    ctx.set_source_rgba(0.80, 0.92, 1.0, 0.45)
    ctx.fill_preserve()
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(3)
    ctx.stroke()
    ts.shine(ctx, 10, 4, mw * 0.4, max(4, shown * 0.4), 0.5)
    ts.rounded_rect(ctx, mw / 2 - 16, shown - 10, 40, 8, 4)
    ts.fill_and_outline(ctx, "steel", width=2)


# --- Bowls, the cooler and the blender ----------------------------------------------------------

BOWL_W, BOWL_H = 100, 86


def bowl(color, picture, scale, lit=False):
    def draw(ctx):
        ts.soft_shadow(ctx, 50, BOWL_H - 6, 44, 6)
        # what lies in the bowl, cut by the bowl's rim
        pic = food_picture(picture)
        ctx.save()
        ts.ellipse(ctx, 50, 34, 40, 14)
        ctx.rectangle(6, 4, 88, 30)
        ctx.clip()
        ctx.translate(50 - pic.get_width() * scale / 2, 28 - pic.get_height() * scale / 2)
        ctx.scale(scale, scale)
        ctx.set_source_surface(pic, 0, 0)
        ctx.paint()
        ctx.restore()
        # the bowl
        ctx.move_to(8, 34)
        ctx.curve_to(10, 90, 90, 90, 92, 34)
        ctx.curve_to(70, 46, 30, 46, 8, 34)
        ctx.close_path()
        ts.shaded_fill(ctx, color, 34, 80)
        ts.ellipse(ctx, 50, 34, 42, 10)
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(3)
        ctx.stroke()
        ts.shine(ctx, 18, 46, 16, 16, 0.45)
        if lit:
            glow(ctx, BOWL_W, BOWL_H)
    return draw


BOWLS = {
    "dough": ("cream", "dough_raw.png", 0.45),
    "sauce": ("strawberry", "sauce.png", 0.5),
    "cheese": ("butter", "cheese_raw.png", 0.5),
    "basil": ("mint", "basil_icon.png", 1.0),
    "mushroom": ("stone", "mushroom_icon.png", 1.0),
    "pepperoni": ("cherry", "pepperoni_icon.png", 1.0),
}


def cooler(lit):
    def draw(ctx):
        ts.soft_shadow(ctx, 50, 118, 44, 6)
        ts.rounded_rect(ctx, 6, 6, 88, 110, 14)
        ts.shaded_fill(ctx, "blue", 6, 116)
        ts.rounded_rect(ctx, 16, 18, 68, 74, 10)
        ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["sky"], 0.4), width=2)
        pic = food_picture("cola.png")
        for i in range(3):
            ctx.save()
            ctx.translate(20 + i * 20, 26)
            ctx.scale(0.5, 0.8)
            ctx.set_source_surface(pic, 0, 0)
            ctx.paint()
            ctx.restore()
        ts.shine(ctx, 20, 22, 24, 40, 0.35)
        ts.text(ctx, 50, 110, "Cola", size=14, fill="cream", align="center")
        if lit:
            glow(ctx, 100, 124)
    return draw


def fridge(lit):
    """The cooler's upgrade: a red fridge with a glass door, two shelves of colas."""
    def draw(ctx):
        ts.soft_shadow(ctx, 50, 118, 46, 6)
        ts.rounded_rect(ctx, 4, 4, 92, 112, 10)
        ts.shaded_fill(ctx, "cherry", 4, 116)
        ts.rounded_rect(ctx, 12, 14, 76, 84, 6)
        ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["sky"], 0.55), width=2)
        pic = food_picture("cola.png")
        for row in range(2):
            ctx.move_to(14, 56 + row * 40)
            ctx.line_to(86, 56 + row * 40)
            ctx.set_source_rgba(1, 1, 1, 0.8)
            ctx.set_line_width(2)
            ctx.stroke()
            for i in range(4):
                ctx.save()
                ctx.translate(16 + i * 17, 22 + row * 40)
                ctx.scale(0.4, 0.55)
                ctx.set_source_surface(pic, 0, 0)
                ctx.paint()
                ctx.restore()
        ts.shine(ctx, 16, 18, 20, 70, 0.3)
        ts.text(ctx, 50, 112, "Cola", size=13, fill="cream", align="center")
        if lit:
            glow(ctx, 100, 124)
    return draw


def blender(lit):
    def draw(ctx):
        ts.soft_shadow(ctx, 72, 134, 66, 6)
        # the jug on its base
        ctx.move_to(12, 12)
        ctx.line_to(72, 12)
        ctx.line_to(64, 92)
        ctx.line_to(20, 92)
        ctx.close_path()
        ctx.set_source_rgba(0.85, 0.95, 1.0, 0.6)
        ctx.fill_preserve()
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(3)
        ctx.stroke()
        ts.shine(ctx, 18, 18, 12, 50, 0.5)
        ts.rounded_rect(ctx, 8, 4, 68, 12, 5)
        ts.fill_and_outline(ctx, "plum", width=2)
        ts.rounded_rect(ctx, 6, 92, 72, 40, 10)
        ts.shaded_fill(ctx, "lilac", 92, 132)
        ctx.arc(42, 112, 9, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "butter", width=2)
        # the coaster the mixed lemonade is poured out onto
        ts.rounded_rect(ctx, 90, 118, 56, 14, 6)
        ts.shaded_fill(ctx, "butter", 118, 132, width=2)
        if lit:
            glow(ctx, 150, 140)
    return draw


JUG_W, JUG_H = 84, 100  # the jug's part of the blender's picture, where its whirl is drawn
WHIRL_CELS = 4


def jug_outline(ctx):
    ctx.move_to(12, 12)
    ctx.line_to(72, 12)
    ctx.line_to(64, 92)
    ctx.line_to(20, 92)
    ctx.close_path()


def jug_whirl(ctx, i):
    """The lemonade in the blender's jug: still (i None) or whirling, cel i of
    WHIRL_CELS turning a quarter of the way round from one cel to the next."""
    ctx.save()
    jug_outline(ctx)
    ctx.clip()
    # the lemonade, its surface dipping in the middle while the blade turns
    dip = 0 if i is None else 10
    ctx.move_to(8, 38)
    ctx.curve_to(28, 38 + dip, 56, 38 + dip, 76, 38)
    ctx.line_to(76, 96)
    ctx.line_to(8, 96)
    ctx.close_path()
    ctx.set_source(ts.vertical_gradient(38, 92, ts.color("butter", 0.85), ts.color("gold", 0.85)))
    ctx.fill()
    if i is not None:
        phase = 2 * math.pi * i / WHIRL_CELS
        # white swirl strokes going round the jug's axis
        ctx.set_line_width(3)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        for k in range(3):
            a = phase + k * 2 * math.pi / 3
            cy = 56 + k * 12
            ctx.set_source_rgba(*ts.color("cream", 0.9))
            ctx.save()
            ctx.translate(42, cy)
            ctx.scale(1.0, 0.32)
            ctx.arc(0, 0, 18 + k * 2, a, a + 2.0)
            ctx.restore()
            ctx.stroke()
        # bits of lemon carried round
        for k in range(3):
            a = phase + 0.6 + k * 2 * math.pi / 3
            x = 42 + math.cos(a) * (14 + k * 3)
            y = 62 + k * 10 + math.sin(a) * 4
            ctx.arc(x, y, 3.5, 0, 2 * math.pi)
            ctx.set_source_rgba(*ts.color("leaf", 0.9))
            ctx.fill()
        # the blade a blur at the bottom
        ts.ellipse(ctx, 42, 86, 16, 3)
        ctx.set_source_rgba(*ts.color("steel", 0.8))
        ctx.fill()
    ctx.restore()
    ts.shine(ctx, 18, 18, 12, 50, 0.5)
    jug_outline(ctx)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(3)
    ctx.stroke()


def lemon_bowl(lit):
    def draw(ctx):
        ts.soft_shadow(ctx, 50, BOWL_H - 6, 44, 6)
        for cx, cy, a in ((34, 26, -0.4), (62, 24, 0.3), (48, 16, 0.0)):
            ctx.save()
            ctx.translate(cx, cy)
            ctx.rotate(a)
            ts.ellipse(ctx, 0, 0, 15, 11)
            ts.shaded_fill(ctx, "butter", -11, 11, width=2)
            ts.shine(ctx, -9, -8, 10, 6, 0.6)
            ctx.restore()
        ctx.move_to(8, 34)
        ctx.curve_to(10, 90, 90, 90, 92, 34)
        ctx.curve_to(70, 46, 30, 46, 8, 34)
        ctx.close_path()
        ts.shaded_fill(ctx, "leaf", 34, 80)
        ts.ellipse(ctx, 50, 34, 42, 10)
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(3)
        ctx.stroke()
        ts.shine(ctx, 18, 46, 16, 16, 0.45)
        if lit:
            glow(ctx, BOWL_W, BOWL_H)
    return draw


# --- The order bubble's marks -------------------------------------------------------------------


def plus(size):
    def draw(ctx):
        arm = size * 0.18
        c = size / 2.0
        ctx.rectangle(c - arm, 3, 2 * arm, size - 6)
        ctx.rectangle(3, c - arm, size - 6, 2 * arm)
        ts.fill_and_outline(ctx, "gold", width=2)
        ctx.rectangle(c - arm + 1.5, 4.5, 2 * arm - 3, size - 9)
        ctx.rectangle(4.5, c - arm + 1.5, size - 9, 2 * arm - 3)
        ctx.set_source_rgba(*ts.color("gold"))
        ctx.fill()
    return draw


def tick(ctx):
    ctx.move_to(5, 15)
    ctx.line_to(12, 22)
    ctx.line_to(24, 6)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(8)
    ctx.stroke()
    ctx.move_to(5, 15)
    ctx.line_to(12, 22)
    ctx.line_to(24, 6)
    ctx.set_source_rgba(*ts.color("leaf"))
    ctx.set_line_width(4)
    ctx.stroke()


def wrong(ctx):
    for width, c in ((8, "ink"), (4, "cherry")):
        ctx.move_to(6, 6)
        ctx.line_to(22, 22)
        ctx.move_to(22, 6)
        ctx.line_to(6, 22)
        ctx.set_source_rgba(*ts.color(c))
        ctx.set_line_width(width)
        ctx.stroke()


# --- The heroine's portrait ------------------------------------------------------------------

PORTRAIT = 84  # the cameo's width and height
DRAWN = 112  # the size the face is drawn at, scaled down to the cameo
PORTRAIT_AT = (466, 0)  # its top left corner on the screen: on the frieze above the cookie oven
SKIN = (1.00, 0.85, 0.73)
HAIR = (0.55, 0.30, 0.16)


def portrait(mood):
    """The heroine's face in a round cameo with a strawberry rim: "idle" smiles,
    "happy" beams with closed eyes and rosy cheeks, "angry" frowns."""

    def draw(ctx):
        ctx.scale(PORTRAIT / DRAWN, PORTRAIT / DRAWN)
        c = DRAWN / 2.0
        ring = {"idle": "strawberry", "happy": "gold", "angry": "cherry"}[mood]
        ctx.arc(c, c, c - 3, 0, 2 * math.pi)
        ctx.set_source(ts.radial_gradient(c, c * 0.8, c, ts.lighter(ts.PALETTE["sky"], 0.6), ts.PALETTE["sky"]))
        ctx.fill_preserve()
        ctx.set_source_rgba(*ts.color(ring))
        ctx.set_line_width(6)
        ctx.stroke()
        ctx.save()
        ctx.arc(c, c, c - 7, 0, 2 * math.pi)
        ctx.clip()
        # Shoulders in her dress and apron.
        ts.ellipse(ctx, c, DRAWN + 14, 46, 40)
        ts.fill_and_outline(ctx, "strawberry")
        ts.ellipse(ctx, c, DRAWN + 18, 24, 30)
        ts.fill_and_outline(ctx, "cream")
        # Her hair behind the face, the face, her fringe.
        ts.ellipse(ctx, c, c - 2, 36, 38)
        ts.fill_and_outline(ctx, HAIR)
        ts.ellipse(ctx, c, c + 6, 28, 31)
        ts.fill_and_outline(ctx, SKIN)
        ctx.move_to(c - 30, c - 2)
        ctx.curve_to(c - 24, c - 30, c + 18, c - 34, c + 30, c - 4)
        ctx.curve_to(c + 14, c - 16, c - 8, c - 16, c - 30, c - 2)
        ctx.close_path()
        ts.fill_and_outline(ctx, HAIR, width=2)
        # The baker's cap.
        ts.ellipse(ctx, c, c - 36, 30, 14)
        ts.fill_and_outline(ctx, "white", width=2.5)
        ctx.restore()
        ink = ts.color("ink")
        ctx.set_source_rgba(*ink)
        ctx.set_line_width(3)
        eye_y = c + 4
        for ex in (c - 11, c + 11):
            if mood == "happy":  # closed, smiling eyes
                ctx.arc_negative(ex, eye_y + 3, 5, 0, math.pi)
                ctx.stroke()
            else:
                ts.ellipse(ctx, ex, eye_y, 3.5, 4.5)
                ctx.fill()
        if mood == "angry":  # brows drawn down towards the nose
            for ex, d in ((c - 11, 1), (c + 11, -1)):
                ctx.move_to(ex - 7 * d, eye_y - 11)
                ctx.line_to(ex + 6 * d, eye_y - 6)
                ctx.stroke()
        cheeks = {"idle": 0.35, "happy": 0.7, "angry": 0.0}[mood]
        for ex in (c - 18, c + 18):
            ts.ellipse(ctx, ex, eye_y + 11, 6, 4)
            ctx.set_source_rgba(*ts.color("strawberry", cheeks))
            ctx.fill()
        ctx.set_source_rgba(*ink)
        mouth_y = c + 22
        if mood == "happy":
            ctx.move_to(c - 10, mouth_y - 3)
            ctx.curve_to(c - 6, mouth_y + 9, c + 6, mouth_y + 9, c + 10, mouth_y - 3)
            ctx.close_path()
            ts.fill_and_outline(ctx, "cherry", width=2)
        elif mood == "angry":
            ctx.move_to(c - 8, mouth_y + 3)
            ctx.curve_to(c - 4, mouth_y - 4, c + 4, mouth_y - 4, c + 8, mouth_y + 3)
            ctx.stroke()
        else:
            ctx.move_to(c - 7, mouth_y - 1)
            ctx.curve_to(c - 3, mouth_y + 4, c + 3, mouth_y + 4, c + 7, mouth_y - 1)
            ctx.stroke()

    return draw


PORTRAIT_STATES = (
    # state, picture, show time (ms), return state, scale
    ("Idle", "idle", 0, None, None),
    ("Happy", "happy", 1500, "idle", "1.1"),
    ("Angry", "angry", 2000, "idle", None),
)


def portrait_folder(out):
    """The portrait's pictures (group "Character") and its states."""
    folder = os.path.join(out, "Resources", "Character", "PizzaShop")
    os.makedirs(folder, exist_ok=True)
    images = "".join('    <Image id="PIZZA_PORTRAIT_%s" path="pizza_portrait_%s.png"/>\n' % (p.upper(), p)
                     for _, p, _, _, _ in PORTRAIT_STATES)
    with open(os.path.join(folder, "resources.xml"), "w") as f:
        f.write('<?xml version="1.0"?>\n<!-- The heroine\'s portrait in the pizza shop '
                '(tools/art/pizzaart/pizzaart.py). -->\n<ResourceManifest>\n  <Resources id="Character">\n'
                '    <SetDefaults path="Data/Images/Character" idprefix="IMAGE_"/>\n' + images +
                '  </Resources>\n</ResourceManifest>\n')
    states = ""
    for name, p, show, back, scale in PORTRAIT_STATES:
        attrs = ' image="IMAGE_PIZZA_PORTRAIT_%s"' % p.upper()
        if show:
            attrs += ' show="%d" return="%s"' % (show, back)
        if scale:
            attrs += ' scale="%s"' % scale
        states += "    <%s%s/>\n" % (name, attrs)
    with open(os.path.join(folder, "config.xml"), "w") as f:
        f.write('<?xml version="1.0"?>\n<!--\n  The heroine\'s portrait at the top of the pizza shop, over the frieze '
                '(tools/art/pizzaart/pizzaart.py):\n  she smiles while she waits, beams for a pleased '
                'customer and frowns at an angry\n  one, each for a while before she goes back to '
                'waiting.\n-->\n<Character>\n  <Behaviour xdec="%d" ydec="%d">\n%s  </Behaviour>\n'
                '</Character>\n' % (PORTRAIT_AT[0], PORTRAIT_AT[1], states))


# --- The combo chain ---------------------------------------------------------------------------

# The bar's size and its slot, as the combo chain's configuration places the filling.
COMBO_W, COMBO_H = 236, 44
COMBO_SLOT = (54, 14, 168, 16)


def pizza_slice(ctx, x, y):
    """A 40 x 38 slice of pizza, its crust at the top, with its top-left corner at (x, y)."""
    ctx.move_to(x + 2, y + 8)
    ctx.curve_to(x + 14, y + 2, x + 26, y + 2, x + 38, y + 8)
    ctx.line_to(x + 20, y + 37)
    ctx.close_path()
    ts.shaded_fill(ctx, "butter", y + 2, y + 37, width=2)
    ctx.move_to(x + 2, y + 8)
    ctx.curve_to(x + 14, y + 2, x + 26, y + 2, x + 38, y + 8)
    ctx.curve_to(x + 26, y + 13, x + 14, y + 13, x + 2, y + 8)
    ctx.close_path()
    ts.fill_and_outline(ctx, "caramel", width=2)
    for px, py in ((13, 15), (25, 16), (19, 25)):
        ctx.arc(x + px, y + py, 3.5, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "cherry", width=1.5)


def combo_back(ctx):
    sx, sy, sw, sh = COMBO_SLOT
    ts.rounded_rect(ctx, 2, 2, COMBO_W - 4, COMBO_H - 4, 16)
    ts.shaded_fill(ctx, "cream", 2, COMBO_H - 2)
    ts.rounded_rect(ctx, sx - 3, sy - 3, sw + 6, sh + 6, 10)
    ts.fill_and_outline(ctx, ts.darker(ts.PALETTE["chocolate"], 0.2), width=2)
    pizza_slice(ctx, 8, 3)


def combo_meter(ctx):
    _, _, sw, sh = COMBO_SLOT
    ts.rounded_rect(ctx, 0, 0, sw, sh, 8)
    ctx.save()
    ctx.clip_preserve()
    ctx.set_source(ts.vertical_gradient(0, sh, ts.lighter(ts.PALETTE["cherry"], 0.35), ts.PALETTE["cherry"]))
    ctx.fill()
    for x in range(8, sw, 22):  # cheese bubbles on the sauce
        ts.ellipse(ctx, x, sh / 2.0 + (3 if (x // 22) % 2 else -2), 6, 3.5)
        ctx.set_source_rgba(*ts.color("butter", 0.85))
        ctx.fill()
    ctx.rectangle(0, 2, sw, 3)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.fill()
    ctx.restore()


def combo_logo(ctx):
    w = 380
    ts.rounded_rect(ctx, 30, 24, w - 60, 62, 20)
    ts.shaded_fill(ctx, "leaf", 24, 86)
    ts.shine(ctx, 60, 30, 200, 18, alpha=0.5)
    ts.text(ctx, w / 2, 70, "COMBO!", size=40, fill="cream", align="center", outline="ink")
    for sx, sy in ((40, 20), (340, 24), (300, 100), (74, 98)):
        ctx.arc(sx, sy, 7, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "butter", width=1.5)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "..", "Data"))
    out = parser.parse_args().out
    shop = os.path.join(out, "Images", "PizzaShop")
    ts.save(single(W, H, room), os.path.join(shop, "pizza_back.png"))
    ts.save(single(220, 120, closed_sign), os.path.join(shop, "closed_sign.png"))
    mx, my, mw, mh = MOUTH
    pictures = {
        "pizza_oven.png": single(OVEN_W, OVEN_H, oven),
        "pizza_oven_hl.png": single(OVEN_W, OVEN_H, oven_hl),
        "pizza_oven_red.png": single(OVEN_W, OVEN_H, oven_red),
        "pizza_oven_inside.png": single(OVEN_W, OVEN_H, oven_inside),
        "pizza_oven_shop.png": single(OVEN_W, OVEN_H, oven_shop),
        "pizza_cooler.png": single(100, 124, cooler(False)),
        "pizza_cooler_hl.png": single(100, 124, cooler(True)),
        "pizza_fridge.png": single(100, 124, fridge(False)),
        "pizza_fridge_hl.png": single(100, 124, fridge(True)),
        "pizza_blender.png": single(150, 140, blender(False)),
        "pizza_blender_hl.png": single(150, 140, blender(True)),
        "pizza_blender_still.png": single(JUG_W, JUG_H, lambda ctx: jug_whirl(ctx, None)),
        "pizza_blender_whirl.png": rows(WHIRL_CELS, JUG_W, JUG_H, jug_whirl),
        "pizza_bowl_lemons.png": single(BOWL_W, BOWL_H, lemon_bowl(False)),
        "pizza_bowl_lemons_hl.png": single(BOWL_W, BOWL_H, lemon_bowl(True)),
    }
    for i in range(GLASS_CELS):
        pictures["pizza_oven_glass_%d.png" % i] = single(mw + 8, mh + 8, lambda ctx, i=i: oven_glass(ctx, i))
    for name, (c, picture, scale) in BOWLS.items():
        pictures["pizza_bowl_%s.png" % name] = single(BOWL_W, BOWL_H, bowl(c, picture, scale))
        pictures["pizza_bowl_%s_hl.png" % name] = single(BOWL_W, BOWL_H, bowl(c, picture, scale, True))
    for name, surface in sorted(pictures.items()):
        ts.save(surface, os.path.join(out, "Images", "Equipment", name))
    marks = {
        "plus.png": single(14, 14, plus(14)),
        "plus_big.png": single(20, 20, plus(20)),
        "check.png": single(28, 28, tick),
        "wrong.png": single(28, 28, wrong),
    }
    for name, surface in sorted(marks.items()):
        ts.save(surface, os.path.join(out, "Images", "Bubbles", name))
    for _, mood, _, _, _ in PORTRAIT_STATES:
        ts.save(single(PORTRAIT, PORTRAIT, portrait(mood)),
                os.path.join(out, "Images", "Character", "pizza_portrait_%s.png" % mood))
    portrait_folder(out)
    _, _, sw, sh = COMBO_SLOT
    for name, surface in (("combo_bar_back.png", single(COMBO_W, COMBO_H, combo_back)),
                          ("combo_bar_meter.png", single(sw, sh, combo_meter)),
                          ("combo_logo.png", single(380, 120, combo_logo))):
        ts.save(surface, os.path.join(out, "Images", "PowerUps", name))


if __name__ == "__main__":
    main()
