#!/usr/bin/env python3
"""Draws the pictures of the sample bakery equipment into Data/Images/Equipment:
the mixer, the oven and the display stand with their highlighted pictures (a warm
glow round the body), and the mistake animation that food trays play (a red cross
that pops in, four cels stacked downwards). Everything is drawn with the town's look
(tools/art/townstyle.py) and is deterministic.

Usage: /usr/bin/python3 tools/equipmentart/equipmentart.py [--out DATA_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "art"))
import townstyle as ts  # noqa: E402


def glow(ctx, w, h):
    """The highlight: a soft butter glow behind the body."""
    ctx.set_source(ts.radial_gradient(w / 2, h / 2, max(w, h) / 1.6,
                                      ts.color("butter", 0.85), ts.color("butter", 0.0)))
    ctx.rectangle(0, 0, w, h)
    ctx.fill()


def mixer(ctx, w, h):
    ts.soft_shadow(ctx, w / 2, h - 8, w * 0.38, 7)
    ts.rounded_rect(ctx, w * 0.22, h * 0.62, w * 0.56, h * 0.3, 10)  # base
    ts.shaded_fill(ctx, "lilac", h * 0.62, h * 0.92)
    ts.rounded_rect(ctx, w * 0.6, h * 0.12, w * 0.16, h * 0.55, 8)  # column
    ts.shaded_fill(ctx, "lilac", h * 0.12, h * 0.67)
    ts.rounded_rect(ctx, w * 0.2, h * 0.1, w * 0.58, h * 0.16, 9)  # head
    ts.shaded_fill(ctx, "plum", h * 0.1, h * 0.26)
    ctx.move_to(w * 0.24, h * 0.4)  # bowl
    ctx.curve_to(w * 0.26, h * 0.66, w * 0.56, h * 0.66, w * 0.58, h * 0.4)
    ctx.close_path()
    ts.shaded_fill(ctx, "steel", h * 0.4, h * 0.62)
    ctx.move_to(w * 0.41, h * 0.26)  # whisk
    ctx.line_to(w * 0.41, h * 0.42)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(4)
    ctx.stroke()
    ts.shine(ctx, w * 0.28, h * 0.13, w * 0.2, h * 0.06)


def oven(ctx, w, h):
    ts.soft_shadow(ctx, w / 2, h - 8, w * 0.44, 8)
    ts.rounded_rect(ctx, w * 0.08, h * 0.12, w * 0.84, h * 0.8, 12)
    ts.shaded_fill(ctx, "cherry", h * 0.12, h * 0.92)
    ts.rounded_rect(ctx, w * 0.18, h * 0.36, w * 0.64, h * 0.44, 8)  # door
    ts.shaded_fill(ctx, "chocolate", h * 0.36, h * 0.8)
    ts.rounded_rect(ctx, w * 0.26, h * 0.44, w * 0.48, h * 0.26, 6)  # window
    ts.fill_and_outline(ctx, ts.radial_gradient(w / 2, h * 0.57, w * 0.3,
                                                ts.color("butter"), ts.color("gold")))
    for i in range(3):  # knobs
        ctx.arc(w * (0.3 + 0.2 * i), h * 0.24, 7, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "cream", width=2)
    ts.shine(ctx, w * 0.14, h * 0.15, w * 0.3, h * 0.06)


def stand(ctx, w, h):
    ts.soft_shadow(ctx, w / 2, h - 8, w * 0.44, 8)
    ts.rounded_rect(ctx, w * 0.06, h * 0.5, w * 0.88, h * 0.42, 10)  # counter
    ts.shaded_fill(ctx, "wood", h * 0.5, h * 0.92)
    ctx.move_to(w * 0.1, h * 0.5)  # glass dome
    ctx.curve_to(w * 0.1, h * 0.05, w * 0.9, h * 0.05, w * 0.9, h * 0.5)
    ctx.close_path()
    ts.fill_and_outline(ctx, ts.color("sky", 0.45))
    ts.shine(ctx, w * 0.2, h * 0.16, w * 0.26, h * 0.12, 0.6)
    ts.rounded_rect(ctx, w * 0.2, h * 0.6, w * 0.6, h * 0.08, 4)
    ts.fill_and_outline(ctx, "cream", width=2)


def mistake_cel(ctx, i):
    size = 48
    scale = [0.4, 0.75, 1.1, 1.0][i]
    ctx.translate(size / 2, size / 2)
    ctx.scale(scale, scale)
    ctx.arc(0, 0, 18, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "cherry")
    for a in (math.pi / 4, -math.pi / 4):
        ctx.save()
        ctx.rotate(a)
        ts.rounded_rect(ctx, -12, -3, 24, 6, 3)
        ctx.restore()
    ctx.set_source_rgba(*ts.color("white"))
    ctx.fill()


def picture(out, name, w, h, draw, highlighted=False):
    surface, ctx = ts.canvas(w, h)
    if highlighted:
        glow(ctx, w, h)
    draw(ctx, w, h)
    ts.save(surface, os.path.join(out, name))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "Data"))
    args = parser.parse_args()
    out = os.path.join(args.out, "Images", "Equipment")
    for name, w, h, draw in (("mixer", 130, 150, mixer), ("oven", 170, 160, oven),
                             ("display_stand", 190, 140, stand)):
        picture(out, name + ".png", w, h, draw)
        picture(out, name + "_hl.png", w, h, draw, highlighted=True)
    surface, ctx = ts.canvas(48, 48 * 4)
    for i in range(4):
        ctx.save()
        ctx.translate(0, 48 * i)
        ctx.rectangle(0, 0, 48, 48)
        ctx.clip()
        mistake_cel(ctx, i)
        ctx.restore()
    ts.save(surface, os.path.join(out, "mistake.png"))


if __name__ == "__main__":
    main()
