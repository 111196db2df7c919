#!/usr/bin/env python3
"""Draws the bakery screen's art into Data/Images/Bakery: the shop inside (wall,
window, shelves, tiled floor and the serving counter the customers queue at),
the shop's name sign, the closed sign that swings in when the shop closes, the money-up sparkle of a
payment and the three goal logos (daily special, goal, super goal; the super
goal's also smaller, for the day's accounts). Everything
is drawn with the town's look (tools/art/townstyle.py) and is deterministic.

Usage: /usr/bin/python3 tools/art/bakeryart/bakeryart.py [--out DATA_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

FLOOR_Y = 430
COUNTER_Y = 560


def back():
    """1024 x 768: the bakery's inside."""
    surface, ctx = ts.canvas(1024, 768)
    # Wall with a wainscot.
    ctx.rectangle(0, 0, 1024, FLOOR_Y)
    ctx.set_source(ts.vertical_gradient(0, FLOOR_Y, ts.lighter(ts.PALETTE["peach"], 0.55), ts.PALETTE["peach"]))
    ctx.fill()
    for x in range(0, 1024, 48):
        ctx.rectangle(x, 0, 24, FLOOR_Y - 90)
        ctx.set_source_rgba(1, 1, 1, 0.18)
        ctx.fill()
    ctx.rectangle(0, FLOOR_Y - 90, 1024, 90)
    ts.shaded_fill(ctx, "wood", FLOOR_Y - 90, FLOOR_Y)
    ctx.rectangle(0, FLOOR_Y - 96, 1024, 10)
    ts.fill_and_outline(ctx, "caramel", width=2)
    # The shop window with the street outside.
    ts.rounded_rect(ctx, 600, 60, 300, 190, 14)
    ts.fill_and_outline(ctx, ts.vertical_gradient(60, 250, (0.85, 0.93, 1.0), ts.PALETTE["sky"]))
    ctx.rectangle(748, 60, 6, 190)
    ts.fill_and_outline(ctx, "cream", width=2)
    ctx.rectangle(600, 152, 300, 6)
    ts.fill_and_outline(ctx, "cream", width=2)
    ts.shine(ctx, 616, 72, 110, 40)
    for i in range(8):
        ctx.rectangle(590 + i * 40, 44, 40, 26)
        ts.fill_and_outline(ctx, "cream" if i % 2 else "strawberry", width=2)
    # Shelves with jars and loaves.
    for row, y in enumerate((140, 220)):
        ctx.rectangle(110, y, 380, 12)
        ts.shaded_fill(ctx, "chocolate", y, y + 12)
        for i in range(6):
            x = 130 + i * 60
            if (i + row) % 2:
                ts.rounded_rect(ctx, x, y - 40, 34, 40, 8)
                ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["sky"], 0.3), width=2)
                ctx.rectangle(x - 2, y - 46, 38, 10)
                ts.fill_and_outline(ctx, "strawberry" if i % 3 else "mint", width=2)
            else:
                ctx.save()
                ctx.translate(x + 18, y - 14)
                ctx.scale(1.0, 0.55)
                ctx.arc(0, 0, 24, math.pi, 2 * math.pi)
                ctx.close_path()
                ctx.restore()
                ts.shaded_fill(ctx, "caramel", y - 28, y)
    # Tiled floor.
    ctx.rectangle(0, FLOOR_Y, 1024, 768 - FLOOR_Y)
    ctx.set_source(ts.vertical_gradient(FLOOR_Y, 768, ts.lighter(ts.PALETTE["stone"], 0.4), ts.PALETTE["stone"]))
    ctx.fill()
    for row in range(0, 9):
        y = FLOOR_Y + row * 40
        for col in range(0, 27):
            if (row + col) % 2 == 0:
                ctx.rectangle(col * 40, y, 40, 40)
                ctx.set_source_rgba(*ts.darker(ts.PALETTE["stone"], 0.08), 0.7)
                ctx.fill()
    # The serving counter along the right, where the customers queue.
    ts.rounded_rect(ctx, 600, COUNTER_Y - 24, 424, 60, 10)
    ts.shaded_fill(ctx, "wood", COUNTER_Y - 24, COUNTER_Y + 36)
    ctx.rectangle(596, COUNTER_Y - 34, 432, 16)
    ts.fill_and_outline(ctx, "cream", width=2)
    for i in range(4):
        ts.rounded_rect(ctx, 624 + i * 100, COUNTER_Y - 6, 72, 30, 6)
        ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["caramel"], 0.2), width=2)
    return surface


def name_sign():
    """The shop's name board, 226 x 58: the scene hangs it above the shelves,
    right of the head-up counters (the cash and the goal beside the clock, as in
    the other shops), where the closed sign comes to rest over it."""
    surface, ctx = ts.canvas(226, 58)
    ts.rounded_rect(ctx, 4, 4, 218, 50, 16)
    ts.fill_and_outline(ctx, "cream")
    ts.text(ctx, 113, 37, "SWEET BAKERY", size=22, align="center")
    return surface


def closed_sign():
    """A hanging "CLOSED" board, 240 x 120, its board wide and tall enough to hide
    the name sign whole where it comes to rest."""
    surface, ctx = ts.canvas(240, 120)
    ctx.move_to(70, 2)
    ctx.line_to(120, 14)
    ctx.line_to(170, 2)
    ctx.set_source_rgb(*ts.PALETTE["ink"])
    ctx.set_line_width(3)
    ctx.stroke()
    ts.rounded_rect(ctx, 4, 16, 232, 98, 14)
    ts.shaded_fill(ctx, "cherry", 16, 114)
    ts.rounded_rect(ctx, 20, 32, 200, 66, 10)
    ts.fill_and_outline(ctx, "cream", width=2)
    ts.text(ctx, 120, 78, "CLOSED", size=30, fill="cherry", align="center")
    ctx.arc(120, 14, 6, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "gold", width=2)
    return surface


def money_up(frames=6, size=80):
    """A rising coin with sparkles, `frames` cels in a row."""

    def draw(ctx, i):
        w = h = size
        t = i / (frames - 1)
        cy = h * 0.7 - t * h * 0.4
        alpha = 1.0 - 0.8 * t
        ctx.arc(w / 2, cy, 16, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, ts.color("gold", alpha), outline=None)
        ctx.arc(w / 2, cy, 16, 0, 2 * math.pi)
        ctx.set_source_rgba(*ts.PALETTE["ink"], alpha)
        ctx.set_line_width(2)
        ctx.stroke()
        ts.text(ctx, w / 2, cy + 6, "$", size=16, align="center")
        for k in range(4):
            a = k * math.pi / 2 + t * 1.5
            r = 22 + 10 * t
            x, y = w / 2 + r * math.cos(a), cy + r * math.sin(a)
            ctx.move_to(x, y - 5)
            ctx.line_to(x + 2, y)
            ctx.line_to(x, y + 5)
            ctx.line_to(x - 2, y)
            ctx.close_path()
            ctx.set_source_rgba(*ts.PALETTE["butter"], alpha)
            ctx.fill()

    return ts.strip(frames, size, size, draw)


def logo(word, colour, ribbon, scale=1.0):
    """A round badge with a ribbon, 300 x 170 times `scale`."""
    surface, ctx = ts.canvas(round(300 * scale), round(170 * scale))
    ctx.scale(scale, scale)
    ts.soft_shadow(ctx, 150, 150, 120, 14)
    for i, dx in enumerate((-1, 1)):
        ctx.move_to(150 + dx * 60, 100)
        ctx.line_to(150 + dx * 140, 110)
        ctx.line_to(150 + dx * 120, 130)
        ctx.line_to(150 + dx * 140, 150)
        ctx.line_to(150 + dx * 50, 140)
        ctx.close_path()
        ts.fill_and_outline(ctx, ts.darker(ts.PALETTE[ribbon], 0.15), width=2)
    ts.rounded_rect(ctx, 30, 30, 240, 100, 40)
    ts.shaded_fill(ctx, colour, 30, 130)
    ts.rounded_rect(ctx, 44, 42, 212, 76, 32)
    ts.fill_and_outline(ctx, "cream", width=2)
    ts.text(ctx, 150, 94, word, size=30, align="center")
    for k in range(5):
        x = 60 + k * 45
        ctx.arc(x, 26 - (k % 2) * 6, 6, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "butter", width=2)
    return surface


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    parser.add_argument("--out", default=os.path.join(root, "Data"))
    args = parser.parse_args()
    folder = os.path.join(args.out, "Images", "Bakery")
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "bakery_back.png": back(),
        "closed_sign.png": closed_sign(),
        "name_sign.png": name_sign(),
        "money_up.png": money_up(),
        "logo_daily_special.png": logo("SPECIAL!", "lilac", "plum"),
        "logo_goal.png": logo("GOAL!", "mint", "leaf"),
        "logo_super_goal.png": logo("SUPER!", "butter", "strawberry"),
        # The day's accounts show the super goal's badge smaller, beside the figures.
        "logo_super_goal_small.png": logo("SUPER!", "butter", "strawberry", 0.6),
    }
    for name, surface in pictures.items():
        ts.save(surface, os.path.join(folder, name))
        print(os.path.join(folder, name))


if __name__ == "__main__":
    main()
