#!/usr/bin/env python3
"""Draws the pictures of the sample foods into Data/Images/Food: the bakery's
cookie, croissant, coffee and juice, the pizza shop's dough, sauce, cheese,
toppings and drinks, their preparing strips (one cel per row, raw at the top,
done at the bottom), the steam that rises while they cook, bubble icons, the
finished pizzas and the sparkle every food plays when it is done. Everything is
drawn with the town's look (tools/art/townstyle.py) and is deterministic.

Usage: /usr/bin/python3 tools/art/foodart/foodart.py [--out DATA_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

# Dough colours from raw to baked.
RAW_DOUGH = (0.99, 0.93, 0.78)
BAKED_DOUGH = ts.PALETTE["caramel"]


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a[:3], b[:3]))


def vstrip(rows, width, height, draw):
    """A strip of rows cels stacked downwards: draw(ctx, index, t) draws cel index
    at the origin with t running from 0 (first row) to 1 (last)."""
    surface, ctx = ts.canvas(width, height * rows)
    for i in range(rows):
        ctx.save()
        ctx.translate(0, i * height)
        ctx.rectangle(0, 0, width, height)
        ctx.clip()
        draw(ctx, i, i / float(max(rows - 1, 1)))
        ctx.restore()
    return surface


# --- Bakery -------------------------------------------------------------------------


def cookie(ctx, t, size=64):
    """A cookie from a raw dough ball (t = 0) to a flat golden biscuit (t = 1)."""
    s = size / 64.0
    ctx.save()
    ctx.scale(s, s)
    ts.soft_shadow(ctx, 32, 54, 24, 4)
    ry = 18 - 6 * t
    rx = 20 + 6 * t
    ts.ellipse(ctx, 32, 36, rx, ry)
    body = mix(RAW_DOUGH, ts.PALETTE["gold"], t)
    ts.shaded_fill(ctx, body, 36 - ry, 36 + ry)
    for cx, cy in ((24, 32), (38, 28), (33, 41), (44, 38), (21, 41)):
        ctx.arc(cx + (cx - 32) * 0.2 * t, cy, 2.6, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "chocolate", width=1.2)
    ts.shine(ctx, 20, 24, 18, 7, alpha=0.4 * (1 - t) + 0.2)
    ctx.restore()


def croissant(ctx, t, size=64):
    """A croissant from pale rolled dough to a golden crescent."""
    s = size / 64.0
    ctx.save()
    ctx.scale(s, s)
    ts.soft_shadow(ctx, 32, 54, 26, 4)
    body = mix(RAW_DOUGH, ts.PALETTE["caramel"], t)
    segments = ((14, 40, 8), (22, 34, 10), (32, 31, 12), (42, 34, 10), (50, 40, 8))
    for cx, cy, r in segments:
        ts.ellipse(ctx, cx, cy + 2 * t, r, r * 0.9)
        ts.shaded_fill(ctx, body, cy - r, cy + r)
    ts.shine(ctx, 24, 24, 18, 6, alpha=0.35)
    ctx.restore()


def coffee(ctx, t):
    """A cream cup filling with coffee, 64 x 64 (t = 0 empty, t = 1 full)."""
    ts.soft_shadow(ctx, 32, 58, 22, 4)
    ctx.arc(48, 38, 8, -math.pi / 2, math.pi / 2)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(7)
    ctx.stroke()
    ctx.arc(48, 38, 8, -math.pi / 2, math.pi / 2)
    ctx.set_source_rgba(*ts.color("cream"))
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.move_to(14, 22)
    ctx.line_to(50, 22)
    ctx.line_to(46, 54)
    ctx.line_to(18, 54)
    ctx.close_path()
    ts.shaded_fill(ctx, "cream", 22, 54)
    ts.ellipse(ctx, 32, 22, 18, 5)
    ts.fill_and_outline(ctx, mix(ts.PALETTE["cream"], ts.PALETTE["chocolate"], t), width=2.5)
    ts.shine(ctx, 20, 28, 8, 18, alpha=0.35)


def juice(ctx):
    """A glass of orange juice with a straw, 48 x 72."""
    ts.soft_shadow(ctx, 24, 68, 16, 3)
    ctx.move_to(30, 4)
    ctx.line_to(26, 40)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(6)
    ctx.stroke()
    ctx.move_to(30, 4)
    ctx.line_to(26, 40)
    ctx.set_source_rgba(*ts.color("strawberry"))
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.move_to(8, 18)
    ctx.line_to(40, 18)
    ctx.line_to(36, 66)
    ctx.line_to(12, 66)
    ctx.close_path()
    ts.fill_and_outline(ctx, ts.vertical_gradient(18, 66, (1.0, 0.80, 0.35), ts.PALETTE["gold"]))
    ts.shine(ctx, 13, 24, 7, 26, alpha=0.5)


def steam(ctx, i, t):
    """Four cels of curling steam, 48 x 64: the wisps rise a quarter step each."""
    for k in range(3):
        phase = (i / 4.0 + k / 3.0) % 1.0
        y = 58 - phase * 50
        x = 24 + 8 * math.sin(phase * 2 * math.pi + k)
        alpha = math.sin(phase * math.pi)
        ctx.arc(x, y, 6 + 7 * phase, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.9 * alpha)
        ctx.fill_preserve()
        ctx.set_source_rgba(*ts.color("ink", 0.4 * alpha))
        ctx.set_line_width(1.5)
        ctx.stroke()


# --- Pizza shop ---------------------------------------------------------------------


def dough(ctx, t, size=128):
    """A pizza base from a pale raw disc to a baked crust."""
    c = size / 2.0
    ts.soft_shadow(ctx, c, c + size * 0.36, size * 0.42, size * 0.06)
    ts.ellipse(ctx, c, c, size * 0.46, size * 0.42)
    crust = mix(RAW_DOUGH, BAKED_DOUGH, t)
    ts.shaded_fill(ctx, crust, c - size * 0.42, c + size * 0.42)
    ts.ellipse(ctx, c, c, size * 0.38, size * 0.34)
    ts.fill_and_outline(ctx, mix(RAW_DOUGH, ts.PALETTE["butter"], t * 0.7), width=1.5)
    # Blisters where it browns.
    for k in range(7):
        a = k * 0.9
        ctx.arc(c + math.cos(a) * size * 0.42, c + math.sin(a) * size * 0.38, 2 + 2 * t, 0, 2 * math.pi)
        ctx.set_source_rgba(*ts.color("chocolate", 0.15 + 0.45 * t))
        ctx.fill()


def sauce(ctx, size=112):
    c = size / 2.0
    ts.ellipse(ctx, c, c, size * 0.43, size * 0.39)
    ts.fill_and_outline(ctx, ts.radial_gradient(c - 10, c - 10, size * 0.5, (0.95, 0.40, 0.30), ts.PALETTE["cherry"]),
                        width=2)
    for k in range(9):
        a = k * 1.7
        ctx.arc(c + math.cos(a) * size * 0.25, c + math.sin(a) * size * 0.22, 2, 0, 2 * math.pi)
        ctx.set_source_rgba(*ts.color("leaf", 0.6))
        ctx.fill()


def cheese(ctx, melted, size=112):
    c = size / 2.0
    if melted:
        ctx.move_to(c + size * 0.38, c)
        for k in range(1, 25):
            a = k * 2 * math.pi / 24
            r = size * (0.36 + 0.04 * math.sin(k * 2.3))
            ctx.line_to(c + math.cos(a) * r, c + math.sin(a) * r * 0.9)
        ctx.close_path()
        ts.fill_and_outline(ctx, ts.radial_gradient(c, c, size * 0.4, (1.0, 0.95, 0.65), ts.PALETTE["butter"]),
                            width=2)
        ts.shine(ctx, c - 30, c - 28, 30, 14, alpha=0.5)
        return
    for k in range(40):
        a = k * 2.39996
        r = size * 0.36 * math.sqrt((k + 0.5) / 40.0)
        x = c + math.cos(a) * r
        y = c + math.sin(a) * r * 0.9
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(a)
        ts.rounded_rect(ctx, -6, -2, 12, 4, 2)
        ctx.restore()
        ts.fill_and_outline(ctx, "butter", width=1)


def mushroom(ctx):
    ctx.arc(14, 12, 10, math.pi, 2 * math.pi)
    ctx.close_path()
    ts.shaded_fill(ctx, "wood", 2, 12, width=2)
    ts.rounded_rect(ctx, 10, 11, 8, 13, 3)
    ts.fill_and_outline(ctx, "cream", width=2)


def pepperoni(ctx):
    ctx.arc(14, 14, 11, 0, 2 * math.pi)
    ts.shaded_fill(ctx, "cherry", 3, 25, width=2)
    for x, y in ((10, 11), (18, 13), (13, 19)):
        ctx.arc(x, y, 1.8, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 0.9, 0.8, 0.8)
        ctx.fill()


def olive(ctx):
    ctx.arc(12, 12, 8, 0, 2 * math.pi)
    ctx.arc_negative(12, 12, 3.5, 2 * math.pi, 0)
    ts.fill_and_outline(ctx, (0.25, 0.22, 0.25), width=2)


def pepper(ctx):
    ctx.move_to(4, 14)
    ctx.curve_to(4, 2, 24, 2, 24, 14)
    ctx.curve_to(20, 10, 8, 10, 4, 14)
    ctx.close_path()
    ts.shaded_fill(ctx, "leaf", 4, 14, width=2)


def basil(ctx):
    ctx.move_to(4, 20)
    ctx.curve_to(6, 6, 18, 2, 24, 4)
    ctx.curve_to(22, 14, 14, 22, 4, 20)
    ctx.close_path()
    ts.shaded_fill(ctx, "leaf", 4, 22, width=2)
    ctx.move_to(6, 18)
    ctx.line_to(20, 7)
    ctx.set_source_rgba(*ts.color("ink", 0.5))
    ctx.set_line_width(1)
    ctx.stroke()


def bottle(ctx, body, label):
    """A drink bottle, 40 x 72."""
    ts.soft_shadow(ctx, 20, 68, 14, 3)
    ctx.move_to(16, 4)
    ctx.line_to(24, 4)
    ctx.line_to(24, 18)
    ctx.curve_to(34, 22, 34, 28, 34, 34)
    ctx.line_to(34, 62)
    ctx.curve_to(34, 66, 32, 66, 30, 66)
    ctx.line_to(10, 66)
    ctx.curve_to(8, 66, 6, 66, 6, 62)
    ctx.line_to(6, 34)
    ctx.curve_to(6, 28, 6, 22, 16, 18)
    ctx.close_path()
    ts.shaded_fill(ctx, body, 4, 66)
    ts.rounded_rect(ctx, 6, 38, 28, 14, 2)
    ts.fill_and_outline(ctx, label, width=2)
    ts.shine(ctx, 10, 22, 6, 36, alpha=0.5)


def toppings_on(ctx, size, items):
    """Small toppings on a finished pizza picture: (drawer, count)."""
    c = size / 2.0
    k = 0
    for draw, count in items:
        for j in range(count):
            a = k * 2.39996 + 0.5
            r = size * 0.24 * math.sqrt((k + 0.7) / 8.0)
            ctx.save()
            ctx.translate(c + math.cos(a) * r - 7, c + math.sin(a) * r * 0.9 - 7)
            ctx.scale(0.5, 0.5)
            draw(ctx)
            ctx.restore()
            k += 1


def finished_pizza(ctx, items):
    """A baked pizza picture of 96 x 96 with its toppings (the dish's ready image)."""
    dough(ctx, 1.0, 96)
    ctx.save()
    ctx.translate(7, 7)
    sauce(ctx, 82)
    cheese(ctx, True, 82)
    ctx.restore()
    toppings_on(ctx, 96, items)


def sparkle(ctx, i):
    """Six cels of a star burst, 64 x 64: it opens, shines and fades."""
    t = i / 5.0
    grow = math.sin(t * math.pi * 0.5 + 0.3)
    alpha = 1.0 - max(0.0, t - 0.5) * 1.8
    for k in range(8):
        a = k * math.pi / 4 + t * 0.6
        r0 = 6 + 8 * t
        r1 = 12 + 20 * grow
        ctx.move_to(32 + math.cos(a) * r0, 32 + math.sin(a) * r0)
        ctx.line_to(32 + math.cos(a) * r1, 32 + math.sin(a) * r1)
        ctx.set_source_rgba(*ts.color("gold", alpha))
        ctx.set_line_width(3.5)
        ctx.stroke()
    ctx.move_to(32, 32 - 12 * grow)
    for k in range(1, 9):
        a = -math.pi / 2 + k * math.pi / 4
        r = (12 if k % 2 == 0 else 5) * grow
        ctx.line_to(32 + math.cos(a) * r, 32 + math.sin(a) * r)
    ctx.close_path()
    ctx.set_source_rgba(*ts.color("butter", alpha))
    ctx.fill_preserve()
    ctx.set_source_rgba(*ts.color("ink", alpha))
    ctx.set_line_width(2)
    ctx.stroke()


def icon(draw, *args, size=40, scale=0.62):
    """A bubble icon: the food small on a cream round."""
    surface, ctx = ts.canvas(size, size)
    ctx.arc(size / 2.0, size / 2.0, size / 2.0 - 2, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "cream", width=2)
    ctx.save()
    ctx.translate(size * (1 - scale) / 2.0, size * (1 - scale) / 2.0)
    ctx.scale(scale * size / 64.0, scale * size / 64.0)
    draw(ctx, *args)
    ctx.restore()
    return surface


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
    parser.add_argument("--out", default=os.path.join(root, "Data"))
    args = parser.parse_args()
    food = os.path.join(args.out, "Images", "Food")

    def save(surface, name):
        ts.save(surface, os.path.join(food, name))

    # Bakery.
    save(ts.single(64, 64, cookie, 0.0), "cookie_raw.png")
    save(vstrip(4, 64, 64, lambda c, i, t: cookie(c, t)), "cookie_baking.png")
    save(ts.single(64, 64, cookie, 1.0), "cookie.png")
    save(icon(cookie, 1.0), "cookie_icon.png")
    save(ts.single(64, 64, croissant, 0.0), "croissant_raw.png")
    save(vstrip(4, 64, 64, lambda c, i, t: croissant(c, t)), "croissant_baking.png")
    save(ts.single(64, 64, croissant, 1.0), "croissant.png")
    save(icon(croissant, 1.0), "croissant_icon.png")
    save(ts.single(64, 64, coffee, 0.0), "coffee_cup.png")
    save(vstrip(4, 64, 64, lambda c, i, t: coffee(c, t)), "coffee_brewing.png")
    save(ts.single(64, 64, coffee, 1.0), "coffee.png")
    save(icon(coffee, 1.0), "coffee_icon.png")
    save(ts.single(48, 72, juice), "juice.png")
    save(vstrip(4, 48, 64, steam), "steam.png")
    save(ts.strip(6, 64, 64, sparkle), "sparkle.png")

    # Pizza shop.
    save(ts.single(128, 128, dough, 0.0), "dough_raw.png")
    save(vstrip(4, 128, 128, lambda c, i, t: dough(c, t)), "dough_baking.png")
    save(ts.single(128, 128, dough, 1.0), "dough.png")
    save(ts.single(112, 112, sauce), "sauce.png")
    save(ts.single(112, 112, cheese, False), "cheese_raw.png")
    save(ts.single(112, 112, cheese, True), "cheese.png")
    save(icon(lambda c: (c.scale(64 / 112.0, 64 / 112.0), sauce(c))), "sauce_icon.png")
    save(icon(lambda c: (c.scale(64 / 112.0, 64 / 112.0), cheese(c, True))), "cheese_icon.png")
    for name, draw in (("mushroom", mushroom), ("pepperoni", pepperoni), ("olive", olive), ("pepper", pepper),
                       ("basil", basil)):
        save(ts.single(28, 28, draw), name + ".png")
        save(icon(lambda c, d=draw: (c.scale(2, 2), d(c))), name + "_icon.png")
    save(ts.single(40, 72, bottle, "cherry", "cream"), "cola.png")
    save(ts.single(40, 72, bottle, "butter", "leaf"), "lemonade.png")
    save(icon(lambda c: (c.translate(12, -4), bottle(c, "cherry", "cream"))), "cola_icon.png")
    save(icon(lambda c: (c.translate(12, -4), bottle(c, "butter", "leaf"))), "lemonade_icon.png")
    save(icon(lambda c: (c.scale(0.5, 0.5), dough(c, 1.0))), "pizza_icon.png")
    pizzas = {
        "margherita": [(basil, 3)],
        "funghi": [(mushroom, 5)],
        "pepperoni": [(pepperoni, 6)],
        "veggie": [(pepper, 3), (olive, 3), (mushroom, 2)],
    }
    for name, items in pizzas.items():
        save(ts.single(96, 96, finished_pizza, items), "pizza_" + name + ".png")


if __name__ == "__main__":
    main()
