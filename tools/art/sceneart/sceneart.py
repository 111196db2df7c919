#!/usr/bin/env python3
"""Draws the sample scene's art into Data/Images/Scene: a street background, a
walking cat, a flapping bird, potted trees, a cake stand, a balloon, a chimney
puff, a blinking lamp and the task check sign. Everything is drawn with the
town's look (tools/art/townstyle.py) and is deterministic.

Usage: /usr/bin/python3 tools/art/sceneart/sceneart.py [--out DATA_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402


def street():
    """1024 x 768: sky, a row of shop fronts with a chimney, pavement and road."""
    surface, ctx = ts.canvas(1024, 768)
    ctx.rectangle(0, 0, 1024, 768)
    ctx.set_source(ts.vertical_gradient(0, 330, ts.lighter(ts.PALETTE["sky"], 0.5), ts.PALETTE["sky"]))
    ctx.fill()
    # Distant hills.
    ctx.move_to(0, 300)
    for x in range(0, 1025, 32):
        ctx.line_to(x, 280 - 30 * math.sin(x / 140.0) - 12 * math.sin(x / 47.0))
    ctx.line_to(1024, 330)
    ctx.line_to(0, 330)
    ctx.close_path()
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["leaf"], 0.45), outline=None)
    # Shop fronts.
    fronts = [(40, "strawberry", "BAKERY"), (370, "lilac", "PIZZA"), (700, "mint", "BOUTIQUE")]
    for x, colour, name in fronts:
        ts.rounded_rect(ctx, x, 150, 290, 230, 10)
        ts.shaded_fill(ctx, colour, 150, 380)
        ts.rounded_rect(ctx, x + 20, 170, 250, 46, 12)
        ts.fill_and_outline(ctx, "cream")
        ts.text(ctx, x + 145, 203, name, size=26, align="center")
        # Awning stripes.
        for i in range(7):
            ctx.rectangle(x + 10 + i * 38.5, 226, 38.5, 26)
            ts.fill_and_outline(ctx, "cream" if i % 2 else colour, width=2)
        # Window and door.
        ts.rounded_rect(ctx, x + 24, 272, 130, 86, 8)
        ts.fill_and_outline(ctx, ts.vertical_gradient(272, 358, (0.85, 0.93, 1.0), ts.PALETTE["sky"]))
        ts.shine(ctx, x + 34, 280, 60, 26)
        ts.rounded_rect(ctx, x + 184, 266, 72, 114, 8)
        ts.shaded_fill(ctx, "wood", 266, 380)
        ctx.arc(x + 244, 326, 5, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "gold", width=2)
    # Chimney of the bakery (the container's smoke rises from it).
    ctx.rectangle(226, 96, 44, 60)
    ts.shaded_fill(ctx, "caramel", 96, 156)
    ctx.rectangle(218, 88, 60, 14)
    ts.shaded_fill(ctx, "chocolate", 88, 102)
    # Lamp post beside the pizza shop (the lamp blinks on top of it).
    ctx.rectangle(681, 250, 10, 180)
    ts.shaded_fill(ctx, "steel", 250, 430)
    # Pavement and road.
    ctx.rectangle(0, 380, 1024, 150)
    ctx.set_source(ts.vertical_gradient(380, 530, ts.lighter(ts.PALETTE["stone"], 0.3), ts.PALETTE["stone"]))
    ctx.fill()
    ctx.set_source_rgba(*ts.color("ink", 0.18))
    ctx.set_line_width(2)
    for x in range(0, 1024, 64):
        ctx.move_to(x + (32 if (x // 64) % 2 else 0), 380)
        ctx.line_to(x - 40, 530)
        ctx.stroke()
    for y in (430, 480):
        ctx.move_to(0, y)
        ctx.line_to(1024, y)
        ctx.stroke()
    ctx.rectangle(0, 530, 1024, 238)
    ctx.set_source(ts.vertical_gradient(530, 768, ts.lighter(ts.PALETTE["leaf"], 0.2), ts.PALETTE["leaf"]))
    ctx.fill()
    ctx.move_to(0, 530)
    ctx.line_to(1024, 530)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(3)
    ctx.stroke()
    return surface


def cat(ctx, i):
    """One of four walking cels facing right, 96 x 64."""
    phase = i * math.pi / 2
    ts.soft_shadow(ctx, 48, 58, 36, 5)
    # Legs swing in pairs.
    for k, base in enumerate((30, 40, 62, 72)):
        swing = 7 * math.sin(phase + (0 if k % 2 == 0 else math.pi))
        ctx.move_to(base, 40)
        ctx.line_to(base + swing, 56)
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(7)
        ctx.stroke()
        ctx.move_to(base, 40)
        ctx.line_to(base + swing, 56)
        ctx.set_source_rgba(*ts.color("gold"))
        ctx.set_line_width(3.5)
        ctx.stroke()
    # Tail.
    ctx.move_to(18, 30)
    ctx.curve_to(4, 24, 8, 6 + 3 * math.sin(phase), 16, 8 + 3 * math.sin(phase))
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(8)
    ctx.stroke()
    ctx.move_to(18, 30)
    ctx.curve_to(4, 24, 8, 6 + 3 * math.sin(phase), 16, 8 + 3 * math.sin(phase))
    ctx.set_source_rgba(*ts.color("gold"))
    ctx.set_line_width(4)
    ctx.stroke()
    # Body and head.
    ctx.save()
    ctx.translate(48, 33 + math.sin(phase * 2))
    ctx.scale(32, 13)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ts.shaded_fill(ctx, "gold", 20, 46)
    ctx.arc(78, 24, 13, 0, 2 * math.pi)
    ts.shaded_fill(ctx, "gold", 11, 37)
    for ex in (70, 84):
        ctx.move_to(ex - 5, 15)
        ctx.line_to(ex, 4)
        ctx.line_to(ex + 5, 15)
        ctx.close_path()
        ts.fill_and_outline(ctx, "gold", width=2.5)
    ctx.arc(82, 22, 2, 0, 2 * math.pi)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.fill()
    ts.shine(ctx, 36, 22, 26, 8)


def bird(ctx, i):
    """One of four flapping cels, 48 x 40, flying towards the bottom of the cel
    (angle 0 of the path: the sprite is turned with the curve)."""
    flap = math.sin(i * math.pi / 2)
    # Wings.
    for side in (-1, 1):
        ctx.move_to(24 + side * 4, 18)
        ctx.curve_to(24 + side * 14, 12 - 10 * flap, 24 + side * 22, 10 - 14 * flap, 24 + side * 23, 16 - 12 * flap)
        ctx.curve_to(24 + side * 16, 22, 24 + side * 10, 24, 24 + side * 4, 24)
        ctx.close_path()
        ts.shaded_fill(ctx, "blue", 4, 26, width=2.5)
    # Body pointing down, tail up.
    ctx.save()
    ctx.translate(24, 21)
    ctx.scale(7, 12)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ts.shaded_fill(ctx, "sky", 9, 33, width=2.5)
    ctx.move_to(21, 33)
    ctx.line_to(24, 39)
    ctx.line_to(27, 33)
    ctx.close_path()
    ts.fill_and_outline(ctx, "gold", width=2)
    for ex in (21, 27):
        ctx.arc(ex, 29, 1.5, 0, 2 * math.pi)
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.fill()


def tree():
    """A potted tree, 90 x 150: the sort point is its pot on the pavement."""
    surface, ctx = ts.canvas(90, 150)
    ts.soft_shadow(ctx, 45, 144, 34, 5)
    ctx.rectangle(40, 70, 10, 50)
    ts.shaded_fill(ctx, "chocolate", 70, 120)
    for cx, cy, r in ((45, 48, 34), (26, 62, 20), (64, 62, 20)):
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ts.shaded_fill(ctx, "leaf", cy - r, cy + r)
    ts.shine(ctx, 30, 22, 26, 14)
    ctx.move_to(22, 112)
    ctx.line_to(68, 112)
    ctx.line_to(62, 144)
    ctx.line_to(28, 144)
    ctx.close_path()
    ts.shaded_fill(ctx, "caramel", 112, 144)
    return surface


def cake_stand():
    """A cake on a stand, 110 x 120; round, so its corners are clear."""
    surface, ctx = ts.canvas(110, 120)
    ts.soft_shadow(ctx, 55, 114, 40, 5)
    ctx.move_to(45, 112)
    ctx.line_to(50, 80)
    ctx.line_to(60, 80)
    ctx.line_to(65, 112)
    ctx.close_path()
    ts.shaded_fill(ctx, "steel", 80, 112)
    ctx.save()
    ctx.translate(55, 80)
    ctx.scale(48, 8)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ts.shaded_fill(ctx, "steel", 72, 88)
    ts.rounded_rect(ctx, 16, 34, 78, 42, 12)
    ts.shaded_fill(ctx, "peach", 34, 76)
    ts.rounded_rect(ctx, 14, 28, 82, 18, 9)
    ts.fill_and_outline(ctx, "cream")
    ctx.arc(55, 20, 9, 0, 2 * math.pi)
    ts.shaded_fill(ctx, "cherry", 11, 29)
    ts.shine(ctx, 24, 44, 30, 10)
    return surface


def balloon():
    """A balloon on a string, 70 x 130: everything around the round part is clear."""
    surface, ctx = ts.canvas(70, 130)
    ctx.move_to(35, 84)
    ctx.curve_to(28, 100, 42, 112, 34, 128)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.save()
    ctx.translate(35, 44)
    ctx.scale(30, 38)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ts.shaded_fill(ctx, "strawberry", 6, 82)
    ctx.move_to(30, 86)
    ctx.line_to(35, 80)
    ctx.line_to(40, 86)
    ctx.close_path()
    ts.fill_and_outline(ctx, "strawberry", width=2)
    ts.shine(ctx, 16, 16, 18, 24, alpha=0.6)
    return surface


def smoke(ctx, i):
    """Six cels of a puff rising and fading, 80 x 100."""
    t = i / 5.0
    for k, (dx, r) in enumerate(((0, 12), (-9, 9), (10, 8))):
        cy = 88 - t * 62 - k * 9
        radius = r + t * 12
        ctx.arc(40 + dx * (1 + t), cy, radius, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.85 * (1 - t) + 0.1)
        ctx.fill_preserve()
        ctx.set_source_rgba(*ts.color("ink", 0.35 * (1 - t)))
        ctx.set_line_width(2)
        ctx.stroke()


def lamp(ctx, i):
    """Two cels of a lamp head, off and lit, 56 x 56."""
    if i == 1:
        ctx.arc(28, 30, 26, 0, 2 * math.pi)
        ctx.set_source(ts.radial_gradient(28, 30, 26, ts.color("butter", 0.9), ts.color("butter", 0)))
        ctx.fill()
    ts.rounded_rect(ctx, 16, 16, 24, 28, 8)
    ctx.set_source_rgba(*ts.color("butter" if i == 1 else "cream"))
    ctx.fill_preserve()
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.rectangle(12, 10, 32, 8)
    ts.shaded_fill(ctx, "steel", 10, 18)


def check_sign():
    """The task sign, 44 x 44: a green tick in a cream bubble."""
    surface, ctx = ts.canvas(44, 44)
    ctx.arc(22, 22, 18, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "cream")
    ctx.move_to(12, 22)
    ctx.line_to(19, 30)
    ctx.line_to(32, 13)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(8)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*ts.color("leaf"))
    ctx.set_line_width(4.5)
    ctx.stroke()
    return surface


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
    parser.add_argument("--out", default=os.path.join(root, "Data"))
    args = parser.parse_args()
    folder = os.path.join(args.out, "Images", "Scene")
    ts.save(street(), os.path.join(folder, "street.png"))
    ts.save(ts.strip(4, 96, 64, cat), os.path.join(folder, "cat.png"))
    ts.save(ts.strip(4, 48, 40, bird), os.path.join(folder, "bird.png"))
    ts.save(tree(), os.path.join(folder, "tree.png"))
    ts.save(cake_stand(), os.path.join(folder, "cake_stand.png"))
    ts.save(balloon(), os.path.join(folder, "balloon.png"))
    ts.save(ts.strip(6, 80, 100, smoke), os.path.join(folder, "smoke.png"))
    ts.save(ts.strip(2, 56, 56, lamp), os.path.join(folder, "lamp.png"))
    ts.save(check_sign(), os.path.join(folder, "check.png"))


if __name__ == "__main__":
    main()
