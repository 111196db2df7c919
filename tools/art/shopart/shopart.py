#!/usr/bin/env python3
"""Draws the pictures of the bakery's equipment shop into Data/Images/Shop: the sun
that turns behind the heroine and the automatic server (a strip of 8 cels), the
arrow that bobs over the item a dialog is about (6 cels), the "Time to shop!"
banner, and the heroine's shoes of levels 2 to 5 whole and worn through. Strips
are one cel per column. Everything is drawn in the town's look
(tools/art/townstyle.py) and is deterministic.

Usage: /usr/bin/python3 tools/art/shopart/shopart.py [--out DATA_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402


def sun(size, frames=8, rays=12):
    def draw(ctx, i):
        c = size / 2.0
        turn = (2 * math.pi / rays) * (i / float(frames))
        for r in range(rays):
            a = turn + r * 2 * math.pi / rays
            ctx.move_to(c, c)
            ctx.arc(c, c, c * 0.98, a - 0.09, a + 0.09)
            ctx.close_path()
        ctx.set_source(ts.radial_gradient(c, c, c, ts.color("butter", 0.75), ts.color("butter", 0.0)))
        ctx.fill()
        ts.ellipse(ctx, c, c, c * 0.45, c * 0.45)
        ctx.set_source(ts.radial_gradient(c, c, c * 0.45, ts.color("cream", 0.7), ts.color("butter", 0.0)))
        ctx.fill()
    return ts.strip(frames, size, size, draw)


def arrow(frames=6, w=48, h=64):
    def draw(ctx, i):
        bob = 6 * math.sin(i * 2 * math.pi / frames)
        y = 6 + bob
        ctx.move_to(16, y)
        ctx.line_to(32, y)
        ctx.line_to(32, y + 26)
        ctx.line_to(44, y + 26)
        ctx.line_to(24, y + 50)
        ctx.line_to(4, y + 26)
        ctx.line_to(16, y + 26)
        ctx.close_path()
        ts.shaded_fill(ctx, "strawberry", y, y + 50)
        ts.shine(ctx, 17, y + 3, 8, 18, 0.5)
    return ts.strip(frames, w, h, draw)


def banner(ctx):
    w, h = 420, 120
    ts.rounded_rect(ctx, 10, 18, w - 20, h - 36, 30)
    ts.shaded_fill(ctx, "mint", 18, h - 18)
    ts.rounded_rect(ctx, 22, 28, w - 44, h - 56, 22)
    ctx.set_source_rgba(*ts.color("cream", 0.35))
    ctx.set_line_width(2)
    ctx.stroke()
    ts.text(ctx, w / 2.0, 74, "Time to shop!", size=38, fill="cream", align="center", outline="ink")
    for x, y in ((40, 20), (380, 22), (60, 100), (360, 98)):
        star(ctx, x, y, 10)


def star(ctx, cx, cy, r):
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        (ctx.line_to if k else ctx.move_to)(cx + rr * math.cos(a), cy + rr * math.sin(a))
    ctx.close_path()
    ts.fill_and_outline(ctx, "butter", width=1.5)


SHOE_COLOURS = {2: "sky", 3: "leaf", 4: "lilac", 5: "gold"}


def shoe(ctx, level, worn):
    body = SHOE_COLOURS[level]
    ts.soft_shadow(ctx, 40, 54, 32, 5)
    # the sole and the upper of one shoe seen from the side
    ctx.move_to(8, 46)
    ctx.curve_to(8, 30, 20, 22, 30, 22)
    ctx.line_to(40, 34)
    ctx.curve_to(52, 34, 70, 36, 72, 46)
    ctx.line_to(72, 50)
    ctx.line_to(8, 50)
    ctx.close_path()
    ts.shaded_fill(ctx, body, 22, 50)
    ctx.rectangle(8, 48, 64, 5)
    ts.fill_and_outline(ctx, "chocolate", width=1.5)
    for k in range(level - 1):
        ts.ellipse(ctx, 30 + 7 * k, 30 + 2 * k, 2.2, 2.2)
        ts.fill_and_outline(ctx, "cream", width=1)
    ts.shine(ctx, 18, 28, 14, 8, 0.5)
    if worn:
        # a hole in the toe and a loose sole
        ts.ellipse(ctx, 62, 43, 5, 3.5)
        ts.fill_and_outline(ctx, "ink", width=1)
        ctx.move_to(48, 53)
        ctx.line_to(72, 58)
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(2)
        ctx.stroke()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "..", "Data"))
    args = parser.parse_args()
    out = os.path.join(args.out, "Images", "Shop")
    ts.save(sun(160), os.path.join(out, "sun.png"))
    ts.save(sun(120), os.path.join(out, "autoserver_sun.png"))
    ts.save(arrow(), os.path.join(out, "arrow.png"))
    ts.save(ts.single(420, 120, banner), os.path.join(out, "timetoshop_logo.png"))
    for level in range(2, 6):
        ts.save(ts.single(80, 60, shoe, level, False), os.path.join(out, "shoes_%d.png" % level))
        ts.save(ts.single(80, 60, shoe, level, True), os.path.join(out, "shoes_broken_%d.png" % level))


if __name__ == "__main__":
    main()
