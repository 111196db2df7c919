#!/usr/bin/env python3
"""Draws the pictures of the bakery's cake components into Data/Images/Products:
the two tiers and the cupcake body of each cake, the icing of each frosting and
its swirl on each cake's cupcake, the toppings (large for cakes, small for
cupcakes), the heart plaque that the special decoration adds, and the decorating
picture of that decoration with its rose piece. Each component picture is one
layer of a composed cake (Data/Resources/Products/Bakery). Everything is drawn
with the town's look (tools/art/townstyle.py) and is deterministic.

Usage: /usr/bin/python3 tools/art/cakeart/cakeart.py [--out DATA_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

CAKES = {
    "vanilla": (0.99, 0.90, 0.66),
    "chocolate": ts.PALETTE["chocolate"],
    "strawberry": (0.98, 0.62, 0.66),
}
FROSTINGS = {
    "pink": (0.98, 0.70, 0.80),
    "white": (1.0, 0.98, 0.94),
    "chocolate": (0.40, 0.23, 0.14),
}


def tier(ctx, width, height, rgb):
    """A round cake tier seen from the front: a body with a lighter top oval."""
    top = height * 0.28
    ctx.move_to(2, top)
    ctx.line_to(2, height - top - 2)
    ctx.curve_to(2, height - 2, width - 2, height - 2, width - 2, height - top - 2)
    ctx.line_to(width - 2, top)
    ctx.close_path()
    ts.shaded_fill(ctx, ts.darker(rgb, 0.08), 0, height)
    ts.ellipse(ctx, width / 2, top, width / 2 - 2, top - 2)
    ts.fill_and_outline(ctx, ts.lighter(rgb, 0.3))
    # A layer of cream through the middle of the body.
    ctx.set_source_rgba(1, 0.97, 0.9, 0.8)
    ctx.rectangle(3, height * 0.58, width - 6, 3)
    ctx.fill()


def cupcake(ctx, rgb):
    """The cupcake body: a fluted paper case with the cake rising out of it."""
    ts.ellipse(ctx, 30, 12, 27, 10)
    ts.shaded_fill(ctx, rgb, 2, 22)
    ctx.move_to(4, 12)
    ctx.line_to(56, 12)
    ctx.line_to(50, 38)
    ctx.line_to(10, 38)
    ctx.close_path()
    ts.shaded_fill(ctx, "sky", 12, 38)
    ctx.set_source_rgba(*ts.color("blue", 0.6))
    ctx.set_line_width(1.5)
    for i in range(1, 8):
        x = 4 + i * 6.5
        ctx.move_to(x, 13)
        ctx.line_to(10 + (x - 4) * 40 / 52, 37)
        ctx.stroke()


def icing(ctx, rgb):
    """Icing over the top tier, dripping down its side."""
    ctx.move_to(4, 8)
    ctx.curve_to(20, -2, 76, -2, 92, 8)
    ctx.line_to(92, 14)
    for i in range(6, 0, -1):
        x = 4 + i * 14.6
        drop = 10 + (i % 3) * 4
        ctx.curve_to(x + 2, 14, x, 14 + drop, x - 4, 14 + drop)
        ctx.curve_to(x - 8, 14 + drop, x - 8, 14, x - 10, 14)
    ctx.line_to(4, 14)
    ctx.close_path()
    ts.shaded_fill(ctx, rgb, 0, 24)
    ts.shine(ctx, 20, 3, 30, 5)


def swirl(ctx, rgb, cake_rgb):
    """A frosting swirl on a cupcake, with crumbs of the cake under it."""
    for i, (y, rx) in enumerate([(30, 28), (21, 22), (13, 15)]):
        ts.ellipse(ctx, 32, y, rx, 8)
        ts.shaded_fill(ctx, rgb, y - 8, y + 8)
    ctx.move_to(27, 8)
    ctx.curve_to(30, 0, 36, 0, 37, 8)
    ctx.close_path()
    ts.shaded_fill(ctx, rgb, 0, 8)
    ctx.set_source_rgba(*ts.darker(cake_rgb, 0.1), 1.0)
    for x in (8, 18, 46, 56):
        ctx.arc(x, 36, 2.2, 0, 2 * math.pi)
        ctx.fill()


def cherry(ctx, scale):
    ctx.scale(scale, scale)
    ctx.move_to(12, 14)
    ctx.curve_to(12, 6, 16, 2, 20, 1)
    ctx.set_source_rgba(*ts.color("leaf"))
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.arc(12, 20, 8, 0, 2 * math.pi)
    ts.shaded_fill(ctx, "cherry", 12, 28)
    ts.shine(ctx, 7, 15, 5, 4)


def strawberry(ctx, scale):
    ctx.scale(scale, scale)
    ctx.move_to(12, 29)
    ctx.curve_to(2, 20, 2, 8, 12, 8)
    ctx.curve_to(22, 8, 22, 20, 12, 29)
    ts.shaded_fill(ctx, "strawberry", 8, 29)
    ctx.set_source_rgba(*ts.color("butter"))
    for x, y in ((9, 14), (15, 14), (12, 19), (8, 21), (16, 21)):
        ctx.arc(x, y, 1, 0, 2 * math.pi)
        ctx.fill()
    ctx.move_to(6, 8)
    ctx.line_to(12, 4)
    ctx.line_to(18, 8)
    ctx.line_to(12, 10)
    ctx.close_path()
    ts.fill_and_outline(ctx, "leaf")


def candle(ctx, scale):
    ctx.scale(scale, scale)
    ts.rounded_rect(ctx, 8, 11, 8, 18, 2)
    ts.shaded_fill(ctx, "sky", 11, 29)
    ctx.set_source_rgba(*ts.color("white", 0.8))
    for y in (14, 20, 26):
        ctx.move_to(9, y)
        ctx.line_to(15, y - 3)
        ctx.set_line_width(1.5)
        ctx.stroke()
    ctx.move_to(12, 1)
    ctx.curve_to(17, 6, 15, 10, 12, 10)
    ctx.curve_to(9, 10, 7, 6, 12, 1)
    ts.fill_and_outline(ctx, "gold", width=1)


TOPPINGS = {"cherry": cherry, "strawberry": strawberry, "candle": candle}


def heart_path(ctx, cx, cy, size):
    ctx.move_to(cx, cy + size * 0.9)
    ctx.curve_to(cx - size * 1.3, cy + size * 0.1, cx - size * 0.7, cy - size * 0.9, cx, cy - size * 0.35)
    ctx.curve_to(cx + size * 0.7, cy - size * 0.9, cx + size * 1.3, cy + size * 0.1, cx, cy + size * 0.9)
    ctx.close_path()


def plaque(ctx):
    """The heart plaque a decorated cake wears on its front."""
    heart_path(ctx, 18, 15, 14)
    ts.shaded_fill(ctx, "strawberry", 2, 28)
    ts.shine(ctx, 8, 6, 8, 5)


def decorating_top(ctx):
    """The decorating picture: the cake seen from above with a heart outline on
    which the roses go."""
    ts.ellipse(ctx, 100, 100, 94, 94)
    ts.fill_and_outline(ctx, ts.lighter(FROSTINGS["pink"], 0.2))
    ts.ellipse(ctx, 100, 100, 80, 80)
    ctx.set_source_rgba(*ts.color("white", 0.5))
    ctx.set_line_width(3)
    ctx.stroke()
    heart_path(ctx, 100, 100, 60)
    ctx.set_source_rgba(*ts.color("cherry", 0.5))
    ctx.set_dash([6, 6])
    ctx.set_line_width(3)
    ctx.stroke()


def rose(ctx):
    ctx.arc(10, 10, 8, 0, 2 * math.pi)
    ts.shaded_fill(ctx, "cherry", 2, 18)
    ctx.set_source_rgba(*ts.color("strawberry"))
    ctx.set_line_width(1.5)
    ctx.arc(10, 10, 4.5, 0.5, 5.5)
    ctx.stroke()


def heart_spots():
    """Eight points along the heart outline of the decorating picture, clockwise
    from the top notch (the special decoration's segments)."""
    return [(100, 79), (135, 55), (160, 88), (132, 130), (100, 154), (68, 130), (40, 88), (65, 55)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "..", "Data"))
    args = parser.parse_args()
    folder = os.path.join(args.out, "Images", "Products")

    def save(surface, name):
        ts.save(surface, os.path.join(folder, name))

    for name, rgb in CAKES.items():
        save(ts.single(130, 50, tier, 130, 50, rgb), "cake_%s_bottom.png" % name)
        save(ts.single(90, 40, tier, 90, 40, rgb), "cake_%s_top.png" % name)
        save(ts.single(60, 40, cupcake, rgb), "cake_%s_cup.png" % name)
    for name, rgb in FROSTINGS.items():
        save(ts.single(96, 30, icing, rgb), "frosting_%s_icing.png" % name)
        for cake, cake_rgb in CAKES.items():
            save(ts.single(64, 40, swirl, rgb, cake_rgb), "frosting_%s_on_%s.png" % (name, cake))
    for name, draw in TOPPINGS.items():
        save(ts.single(24, 30, draw, 1.0), "topping_%s.png" % name)
        save(ts.single(16, 20, draw, 16 / 24.0), "topping_%s_small.png" % name)
    save(ts.single(36, 30, plaque), "decoration_heart.png")
    save(ts.single(200, 200, decorating_top), "decorating_heart.png")
    save(ts.single(20, 20, rose), "decorating_rose.png")


if __name__ == "__main__":
    main()
