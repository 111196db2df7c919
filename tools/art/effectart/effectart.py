#!/usr/bin/python3
"""Draws what special customers put on the others, in the town's look: the block of
ice a frozen customer stands in with its twinkling star, the puff of smoke that
hides a customer, the three pictures a dude's bubble shows in turn, the three
daydreams Jack's bubble shows between glimpses of his order, and the sparkling
whirl a mutator's neighbours turn into another customer in.

    /usr/bin/python3 tools/art/effectart/effectart.py

Writes Data/Images/Customers/Effects/: ice.png (160 x 210, over a customer of
120 x 180), star.png (4 cels of 28 x 28), smoke.png (170 x 170) and dude_1.png to
dude_3.png and jack_1.png to jack_3.png (44 x 44, drawn over the order bubble), mutation.png (5 rows of 150 x
150, one after the other). The manifest
Data/Resources/Customers/CustomerResources.xml names them.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "..")
OUT = os.path.join(ROOT, "Data", "Images", "Customers", "Effects")


def draw_ice(ctx):
    # A tall, slightly tilted block of pale blue ice with bevelled corners.
    ctx.save()
    ctx.translate(80, 105)
    ctx.rotate(-0.03)
    ts.rounded_rect(ctx, -72, -100, 144, 200, 18)
    ts.fill_and_outline(ctx, ts.vertical_gradient(-100, 100, (0.86, 0.95, 1.0, 0.80), (0.55, 0.78, 0.95, 0.70)),
                        outline="blue", width=3)
    # Frost streaks and a bright edge.
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.set_line_width(6)
    for x0, y0, x1, y1 in ((-50, -80, -10, -20), (-45, -30, -20, 10), (20, 40, 50, 80)):
        ctx.move_to(x0, y0)
        ctx.line_to(x1, y1)
        ctx.stroke()
    ts.shine(ctx, -60, -92, 60, 34, alpha=0.5)
    ctx.restore()


def draw_star(ctx, index):
    # A four-pointed twinkle that grows, shines and fades.
    scale = (0.35, 0.75, 1.0, 0.6)[index]
    ctx.save()
    ctx.translate(14, 14)
    ctx.scale(scale, scale)
    for k in range(8):
        a = math.pi / 4 * k - math.pi / 2
        r = 13 if k % 2 == 0 else 3.5
        ctx.line_to(r * math.cos(a), r * math.sin(a))
    ctx.close_path()
    ctx.set_source_rgba(1, 1, 0.92, 1)
    ctx.fill_preserve()
    ctx.set_source_rgba(*ts.color("sky"))
    ctx.set_line_width(1.5)
    ctx.stroke()
    ctx.restore()


def draw_smoke(ctx):
    # A soft grey cloud of round puffs: one outline round the whole, then the
    # puffs filled over it, lighter towards the top left.
    puffs = ((85, 60, 42), (45, 85, 36), (125, 88, 38), (60, 125, 40), (110, 128, 40), (85, 100, 46))
    ctx.set_source_rgba(*ts.color("ink", 0.45))
    for cx, cy, r in puffs:
        ctx.new_sub_path()
        ts.ellipse(ctx, cx, cy, r + 2, r + 2)
    ctx.fill()
    for cx, cy, r in puffs:
        ctx.new_sub_path()
        ts.ellipse(ctx, cx, cy, r, r)
        ctx.set_source(ts.radial_gradient(cx - r / 3, cy - r / 3, r * 1.3, (0.95, 0.94, 0.97, 1.0),
                                          (0.62, 0.60, 0.68, 1.0)))
        ctx.fill()


def draw_heart(ctx):
    ctx.move_to(22, 36)
    ctx.curve_to(4, 24, 4, 8, 15, 8)
    ctx.curve_to(19, 8, 22, 12, 22, 15)
    ctx.curve_to(22, 12, 25, 8, 29, 8)
    ctx.curve_to(40, 8, 40, 24, 22, 36)
    ctx.close_path()
    ts.fill_and_outline(ctx, "strawberry", width=2.5)
    ts.shine(ctx, 10, 11, 10, 6)


def draw_note(ctx):
    # A pair of musical notes.
    for x, y in ((12, 32), (30, 28)):
        ts.ellipse(ctx, x, y, 6, 4.5)
        ts.fill_and_outline(ctx, "plum", width=2)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(3)
    ctx.move_to(17, 31)
    ctx.line_to(17, 9)
    ctx.line_to(35, 5)
    ctx.line_to(35, 27)
    ctx.stroke()


def draw_swirl(ctx):
    # A dizzy spiral.
    ctx.set_source_rgba(*ts.color("mint"))
    ctx.set_line_width(5)
    for step in range(120):
        a = step * 0.16
        r = 2 + step * 0.15
        x, y = 22 + r * math.cos(a), 22 + r * math.sin(a)
        ctx.line_to(x, y) if step else ctx.move_to(x, y)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*ts.color("leaf"))
    ctx.set_line_width(1.5)
    ctx.stroke()


def draw_moon(ctx):
    # A sleepy crescent moon with a twinkle beside it: the full disc, a bite of a
    # second disc taken out of it, and the bite's edge outlined inside the disc.
    ctx.push_group()
    ctx.arc(20, 24, 15, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "butter", width=2.5)
    ctx.set_operator(ts.cairo.OPERATOR_CLEAR)
    ctx.arc(28, 18, 12, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_operator(ts.cairo.OPERATOR_OVER)
    ctx.save()
    ctx.arc(20, 24, 15, 0, 2 * math.pi)
    ctx.clip()
    ctx.arc(28, 18, 12, 0, 2 * math.pi)
    ctx.set_source_rgb(*ts.PALETTE["ink"])
    ctx.set_line_width(2.5)
    ctx.stroke()
    ctx.restore()
    ctx.pop_group_to_source()
    ctx.paint()
    ctx.save()
    ctx.translate(22, 0)
    ctx.scale(0.7, 0.7)
    draw_star(ctx, 2)
    ctx.restore()


def draw_rainbow(ctx):
    # A little rainbow over a cloud.
    for i, colour in enumerate(("strawberry", "gold", "mint", "sky")):
        ctx.arc(22, 30, 19 - 4 * i, math.pi, 2 * math.pi)
        ctx.set_source_rgba(*ts.color(colour))
        ctx.set_line_width(4.5)
        ctx.stroke()
    draw_puff(ctx, 10, 31, 0.7)


def draw_puff(ctx, x, y, scale):
    # A cloud of three round puffs with one outline round them all: the outlines
    # first, thick, then the puffs filled over their inner halves.
    puffs = ((0, 4, 8), (10, -2, 10), (20, 4, 8))
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(scale, scale)
    for fill, colour in ((False, ts.PALETTE["ink"]), (True, ts.PALETTE["white"])):
        ctx.new_path()
        for cx, cy, r in puffs:
            ctx.new_sub_path()
            ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ctx.set_source_rgb(*colour)
        if fill:
            ctx.fill()
        else:
            ctx.set_line_width(2 * ts.OUTLINE_WIDTH / scale)
            ctx.stroke()
    ctx.restore()


def draw_daydream(ctx):
    # A thought cloud with a slice of pizza floating in it.
    draw_puff(ctx, 10, 20, 0.95)
    ctx.move_to(21, 13)
    ctx.line_to(30, 24)
    ctx.line_to(15, 25)
    ctx.close_path()
    ts.fill_and_outline(ctx, "butter", width=2)
    for px, py in ((21, 19), (19, 23)):
        ctx.arc(px, py, 2, 0, 2 * math.pi)
        ctx.set_source_rgba(*ts.color("cherry"))
        ctx.fill()
    for cx, cy, r in ((9, 36, 3), (4, 41, 2)):
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "white", width=1.5)


def draw_mutation(ctx, index):
    # A whirl of coloured sparks that opens out, spins and fades: row `index` of
    # five.
    grow = (0.35, 0.7, 1.0, 1.0, 0.85)[index]
    alpha = (0.9, 1.0, 1.0, 0.75, 0.4)[index]
    ctx.save()
    ctx.translate(75, 75)
    ctx.rotate(index * 0.6)
    colours = ("strawberry", "sky", "mint", "plum", "gold")
    for arm in range(5):
        ctx.save()
        ctx.rotate(arm * 2 * math.pi / 5)
        ctx.set_source_rgba(*ts.color(colours[arm], alpha))
        ctx.set_line_width(7 * grow)
        for step in range(30):
            a = step * 0.09
            r = 6 + step * 2.1 * grow
            x, y = r * math.cos(a), r * math.sin(a)
            ctx.line_to(x, y) if step else ctx.move_to(x, y)
        ctx.stroke()
        ctx.restore()
    for k in range(8):
        a = k * math.pi / 4 + index * 0.4
        r = 58 * grow
        ctx.save()
        ctx.translate(r * math.cos(a), r * math.sin(a))
        ctx.scale(0.5 + 0.4 * grow, 0.5 + 0.4 * grow)
        draw_star(ctx, k % 4)
        ctx.restore()
    ctx.restore()


def rows(count, width, height, draw):
    """A vertical strip of `count` rows: draw(ctx, index) draws row index at the origin."""
    surface = ts.single(width, height * count, lambda ctx: None)
    ctx = ts.cairo.Context(surface)
    for i in range(count):
        ctx.save()
        ctx.translate(0, i * height)
        ctx.rectangle(0, 0, width, height)
        ctx.clip()
        draw(ctx, i)
        ctx.restore()
    return surface


def main():
    os.makedirs(OUT, exist_ok=True)
    ts.save(ts.single(160, 210, draw_ice), os.path.join(OUT, "ice.png"))
    ts.save(ts.strip(4, 28, 28, draw_star), os.path.join(OUT, "star.png"))
    ts.save(ts.single(170, 170, draw_smoke), os.path.join(OUT, "smoke.png"))
    for index, draw in enumerate((draw_heart, draw_note, draw_swirl), start=1):
        ts.save(ts.single(44, 44, draw), os.path.join(OUT, "dude_%d.png" % index))
    for index, draw in enumerate((draw_moon, draw_rainbow, draw_daydream), start=1):
        ts.save(ts.single(44, 44, draw), os.path.join(OUT, "jack_%d.png" % index))
    ts.save(rows(5, 150, 150, draw_mutation), os.path.join(OUT, "mutation.png"))


if __name__ == "__main__":
    main()
