#!/usr/bin/env python3
"""Draws the pictures of the loading animation (Data/Resources/Loading/Animation.xml)
into Data/Images/Loading: a mixing bowl whose whisk stirs the batter, a cupcake
that hops along under it, twinkling sugar stars, and the starry night over the
town's rooftops that the loading screen shows after the movie player
(ID_IMAGE_BACK_STARS). Everything is drawn with the town's look
(tools/art/townstyle.py) and is deterministic.

Usage: /usr/bin/python3 tools/art/loadingart/loadingart.py [--out DATA_DIR]
"""

import argparse
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

BOWL_W, BOWL_H, BOWL_CELS = 160, 140, 8
CUPCAKE_W, CUPCAKE_H, CUPCAKE_CELS = 48, 56, 4
STAR_W, STAR_H, STAR_CELS = 24, 24, 6


def bowl(ctx, i):
    """A cream mixing bowl of strawberry batter, the whisk going round once in 8 cels."""
    angle = 2 * math.pi * i / BOWL_CELS
    cx = BOWL_W / 2.0
    ctx.translate(0, 22)  # room above for the whisk's handle
    ts.soft_shadow(ctx, cx, 112, 60, 7)
    # Batter surface, seen a little from above.
    ctx.save()
    ctx.translate(cx, 52)
    ctx.scale(62, 14)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["strawberry"], 0.35))
    # A swirl in the batter that follows the whisk.
    ctx.save()
    ctx.translate(cx, 52)
    ctx.scale(1.0, 0.22)
    ctx.arc(0, 0, 30, angle, angle + 2.2)
    ctx.restore()
    ctx.set_source_rgba(*ts.color("cream", 0.8))
    ctx.set_line_width(3)
    ctx.stroke()
    # The whisk: its wires dip into the batter where the handle points.
    wx = cx + 30 * math.cos(angle)
    wy = 52 + 7 * math.sin(angle)
    ctx.set_line_width(2.5)
    for k in (-1, 0, 1):
        ctx.move_to(wx + 6 * k, wy + 2)
        ctx.curve_to(wx + 14 * k, wy - 14, wx + 5 * k, wy - 30, wx + 2 * k, wy - 36)
        ctx.set_source_rgba(*ts.color("steel"))
        ctx.stroke_preserve()
        ctx.set_source_rgba(*ts.color("ink", 0.6))
        ctx.set_line_width(1)
        ctx.stroke()
        ctx.set_line_width(2.5)
    ts.rounded_rect(ctx, wx - 4, wy - 64, 8, 30, 4)
    ts.shaded_fill(ctx, "wood", wy - 64, wy - 34, width=2)
    # The front of the bowl hides the whisk's foot.
    ctx.move_to(cx - 66, 52)
    ctx.curve_to(cx - 62, 100, cx - 36, 108, cx, 108)
    ctx.curve_to(cx + 36, 108, cx + 62, 100, cx + 66, 52)
    ctx.curve_to(cx + 40, 70, cx - 40, 70, cx - 66, 52)
    ctx.close_path()
    ts.shaded_fill(ctx, "cream", 52, 108)
    # A band of mint round the bowl and its shine.
    ctx.move_to(cx - 62, 74)
    ctx.curve_to(cx - 30, 90, cx + 30, 90, cx + 62, 74)
    ctx.set_source_rgba(*ts.color("mint"))
    ctx.set_line_width(6)
    ctx.stroke()
    ts.shine(ctx, cx - 48, 78, 22, 12)


def cupcake(ctx, i):
    """A cupcake hopping: squashed on the ground (cel 0), stretched in the air."""
    stretch = [0.82, 1.0, 1.1, 1.0][i]
    cx = CUPCAKE_W / 2.0
    base = CUPCAKE_H - 4
    ts.soft_shadow(ctx, cx, base + 1, 16 / stretch, 3)
    ctx.save()
    ctx.translate(cx, base)
    ctx.scale(1.0 / math.sqrt(stretch), stretch)
    # Paper cup.
    ctx.move_to(-15, -22)
    ctx.line_to(15, -22)
    ctx.line_to(11, 0)
    ctx.line_to(-11, 0)
    ctx.close_path()
    ts.shaded_fill(ctx, "sky", -22, 0, width=2.5)
    for k in range(-2, 3):
        ctx.move_to(5 * k, -21)
        ctx.line_to(4 * k, -1)
    ctx.set_source_rgba(*ts.color("blue", 0.6))
    ctx.set_line_width(1.5)
    ctx.stroke()
    # Icing in three puffs and a cherry.
    for dx, dy, r in ((-9, -25, 9), (9, -25, 9), (0, -33, 10)):
        ctx.arc(dx, dy, r, 0, 2 * math.pi)
        ctx.close_path()
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["peach"], 0.4), width=2.5)
    ctx.arc(0, -45, 4.5, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "cherry", width=2)
    ts.shine(ctx, -10, -38, 9, 5)
    ctx.restore()


def sugar_star(ctx, i):
    """A sugar star that swells and fades back, 6 cels."""
    size = [0.35, 0.6, 0.9, 1.0, 0.7, 0.4][i]
    cx = cy = STAR_W / 2.0
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(i * 0.25)
    ctx.scale(size, size)
    for k in range(10):
        r = 10 if k % 2 == 0 else 4.2
        a = -math.pi / 2 + k * math.pi / 5
        (ctx.move_to if k == 0 else ctx.line_to)(r * math.cos(a), r * math.sin(a))
    ctx.close_path()
    ctx.restore()
    ts.fill_and_outline(ctx, "butter", width=1.5)


def starry_night():
    """1024 x 768: a deep blue night with stars and a moon over the town's rooftops."""
    surface, ctx = ts.canvas(1024, 768)
    ctx.rectangle(0, 0, 1024, 768)
    ctx.set_source(ts.vertical_gradient(0, 768, (0.08, 0.10, 0.27), (0.30, 0.25, 0.50)))
    ctx.fill()
    rng = random.Random(2024)
    for _ in range(220):
        x, y = rng.uniform(0, 1024), rng.uniform(0, 560)
        r = rng.choice((0.8, 1.0, 1.3, 1.8))
        ctx.arc(x, y, r, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 0.9, rng.uniform(0.5, 1.0))
        ctx.fill()
    for _ in range(14):
        x, y = rng.uniform(40, 984), rng.uniform(30, 460)
        ctx.save()
        ctx.translate(x, y)
        sugar_star(ctx, 3)
        ctx.restore()
    # Moon with a soft halo.
    ctx.arc(820, 140, 110, 0, 2 * math.pi)
    ctx.set_source(ts.radial_gradient(820, 140, 110, (1, 0.96, 0.8, 0.35), (1, 0.96, 0.8, 0)))
    ctx.fill()
    ctx.arc(820, 140, 56, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, ts.vertical_gradient(84, 196, (1, 0.98, 0.88), ts.PALETTE["butter"]))
    for dx, dy, r in ((-18, -10, 9), (14, 16, 7), (20, -22, 5)):
        ctx.arc(820 + dx, 140 + dy, r, 0, 2 * math.pi)
        ctx.set_source_rgba(*ts.color("gold", 0.35))
        ctx.fill()
    # Rooftops with lit windows.
    roofs = [(0, 560, 180, "strawberry"), (170, 520, 210, "lilac"), (370, 580, 170, "mint"),
             (530, 540, 230, "peach"), (750, 570, 160, "sky"), (900, 530, 124, "caramel")]
    for x, top, w, colour in roofs:
        body = ts.darker(ts.PALETTE[colour], 0.55)
        ctx.move_to(x, 768)
        ctx.line_to(x, top + 40)
        ctx.line_to(x + w / 2.0, top)
        ctx.line_to(x + w, top + 40)
        ctx.line_to(x + w, 768)
        ctx.close_path()
        ts.fill_and_outline(ctx, body)
        for row in range(2):
            for col in range(max(1, int(w // 70))):
                wx = x + 24 + col * 70
                wy = top + 70 + row * 70
                ts.rounded_rect(ctx, wx, wy, 28, 34, 5)
                lit = rng.random() < 0.7
                ts.fill_and_outline(ctx, "butter" if lit else ts.darker(ts.PALETTE["blue"], 0.4), width=2)
    return surface


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
    parser.add_argument("--out", default=os.path.join(root, "Data"))
    args = parser.parse_args()
    folder = os.path.join(args.out, "Images", "Loading")
    ts.save(ts.strip(BOWL_CELS, BOWL_W, BOWL_H, bowl), os.path.join(folder, "bowl.png"))
    ts.save(ts.strip(CUPCAKE_CELS, CUPCAKE_W, CUPCAKE_H, cupcake), os.path.join(folder, "cupcake.png"))
    ts.save(ts.strip(STAR_CELS, STAR_W, STAR_H, sugar_star), os.path.join(folder, "sugar_star.png"))
    ts.save(starry_night(), os.path.join(folder, "back_stars.png"))
    print("wrote", folder)


if __name__ == "__main__":
    main()
