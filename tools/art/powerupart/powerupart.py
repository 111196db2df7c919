#!/usr/bin/env python3
"""Draws the power-ups' art into Data/Images/PowerUps: the day clock (an alarm
clock face with eight sectors, and its hand, which turns about the middle of its
bottom edge), the bakery's sugar-rush bar (background with a cupcake and the slot,
and the candy filling drawn into the slot) and the rush logo, and the break
power-up (a tray with a teacup and three empty saucers, one for each cup of tea
a day's break tray holds at most, the cup of tea one point sets on a saucer, and
the break logo). Everything is drawn
with the town's look (tools/art/townstyle.py) and is deterministic.

Usage: /usr/bin/python3 tools/art/powerupart/powerupart.py [--out DATA_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

# The clock: face size, and the point the hand turns about.
CLOCK_W, CLOCK_H = 120, 132
PIVOT_X, PIVOT_Y = 60, 72
DIAL_R = 50
HAND_W, HAND_H = 14, 44

# The bar: background size and the slot the filling is drawn into.
BAR_W, BAR_H = 300, 44
SLOT_X, SLOT_Y, SLOT_W, SLOT_H = 54, 14, 232, 16


def bell(ctx, cx, cy, r):
    ctx.arc(cx, cy, r, math.pi, 2 * math.pi)
    ctx.close_path()
    ts.shaded_fill(ctx, "gold", cy - r, cy)


def clock_face():
    surface, ctx = ts.canvas(CLOCK_W, CLOCK_H)
    # Bells and their hammer, feet.
    bell(ctx, 28, 30, 17)
    bell(ctx, 92, 30, 17)
    ctx.rectangle(57, 12, 6, 12)
    ts.shaded_fill(ctx, "steel", 12, 24, width=2)
    for x in (30, 90):
        ctx.move_to(x, 112)
        ctx.line_to(x + (-10 if x < 60 else 10), 128)
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(6)
        ctx.stroke()
    # Body and dial.
    ctx.arc(PIVOT_X, PIVOT_Y, DIAL_R + 8, 0, 2 * math.pi)
    ts.shaded_fill(ctx, "strawberry", PIVOT_Y - DIAL_R - 8, PIVOT_Y + DIAL_R + 8)
    ctx.arc(PIVOT_X, PIVOT_Y, DIAL_R, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "cream", width=2)
    # Eight sectors of the day, the morning ones lighter.
    for i in range(8):
        a0 = -math.pi / 2 + i * math.pi / 4
        ctx.move_to(PIVOT_X, PIVOT_Y)
        ctx.arc(PIVOT_X, PIVOT_Y, DIAL_R - 4, a0, a0 + math.pi / 4)
        ctx.close_path()
        shade = ts.lighter(ts.PALETTE["butter"], 0.15 + 0.08 * (i % 2) + 0.05 * i)
        ts.fill_and_outline(ctx, shade, outline=None)
    for i in range(8):
        a = -math.pi / 2 + i * math.pi / 4
        ctx.move_to(PIVOT_X + math.cos(a) * (DIAL_R - 12), PIVOT_Y + math.sin(a) * (DIAL_R - 12))
        ctx.line_to(PIVOT_X + math.cos(a) * (DIAL_R - 3), PIVOT_Y + math.sin(a) * (DIAL_R - 3))
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(4 if i % 2 == 0 else 2)
        ctx.stroke()
    ts.shine(ctx, PIVOT_X - 38, PIVOT_Y - 44, 40, 22, alpha=0.55)
    # The cap the hand turns on.
    ctx.arc(PIVOT_X, PIVOT_Y, 6, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "chocolate", width=2)
    return surface


def clock_hand():
    surface, ctx = ts.canvas(HAND_W, HAND_H)
    cx = HAND_W / 2.0
    ctx.move_to(cx, 2)
    ctx.line_to(HAND_W - 2, 16)
    ctx.line_to(cx + 2.5, 14)
    ctx.line_to(cx + 2.5, HAND_H - 1)
    ctx.line_to(cx - 2.5, HAND_H - 1)
    ctx.line_to(cx - 2.5, 14)
    ctx.line_to(2, 16)
    ctx.close_path()
    ts.shaded_fill(ctx, "cherry", 2, HAND_H, width=2)
    return surface


def cupcake(ctx, x, y):
    """A 40 x 38 cupcake with its top-left corner at (x, y)."""
    ctx.move_to(x + 7, y + 20)
    ctx.line_to(x + 33, y + 20)
    ctx.line_to(x + 29, y + 37)
    ctx.line_to(x + 11, y + 37)
    ctx.close_path()
    ts.shaded_fill(ctx, "caramel", y + 20, y + 37, width=2)
    for i in range(4):
        ctx.move_to(x + 12 + i * 5.5, y + 22)
        ctx.line_to(x + 13 + i * 4.5, y + 36)
        ctx.set_source_rgba(*ts.color("ink", 0.4))
        ctx.set_line_width(1.5)
        ctx.stroke()
    ctx.move_to(x + 4, y + 21)
    ctx.curve_to(x + 0, y + 8, x + 14, y + 12, x + 20, y + 3)
    ctx.curve_to(x + 26, y + 12, x + 40, y + 8, x + 36, y + 21)
    ctx.close_path()
    ts.shaded_fill(ctx, "peach", y + 3, y + 21, width=2)
    ctx.arc(x + 20, y + 4, 4, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "cherry", width=2)
    ts.shine(ctx, x + 8, y + 9, 12, 6, alpha=0.6)


def bar_back():
    surface, ctx = ts.canvas(BAR_W, BAR_H)
    ts.rounded_rect(ctx, 2, 2, BAR_W - 4, BAR_H - 4, 16)
    ts.shaded_fill(ctx, "cream", 2, BAR_H - 2)
    ts.rounded_rect(ctx, SLOT_X - 3, SLOT_Y - 3, SLOT_W + 6, SLOT_H + 6, 10)
    ts.fill_and_outline(ctx, ts.darker(ts.PALETTE["chocolate"], 0.2), width=2)
    cupcake(ctx, 8, 2)
    return surface


def bar_meter():
    surface, ctx = ts.canvas(SLOT_W, SLOT_H)
    ts.rounded_rect(ctx, 0, 0, SLOT_W, SLOT_H, 8)
    ctx.save()
    ctx.clip_preserve()
    ctx.set_source(ts.vertical_gradient(0, SLOT_H, ts.lighter(ts.PALETTE["strawberry"], 0.35),
                                        ts.PALETTE["strawberry"]))
    ctx.fill()
    # Candy stripes.
    for x in range(-SLOT_H, SLOT_W + SLOT_H, 14):
        ctx.move_to(x, SLOT_H)
        ctx.line_to(x + SLOT_H, 0)
        ctx.line_to(x + SLOT_H + 6, 0)
        ctx.line_to(x + 6, SLOT_H)
        ctx.close_path()
        ctx.set_source_rgba(1, 1, 1, 0.45)
        ctx.fill()
    ctx.rectangle(0, 2, SLOT_W, 4)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.fill()
    ctx.restore()
    return surface


def rush_logo():
    w, h = 380, 120
    surface, ctx = ts.canvas(w, h)
    # A ribbon with folded ends.
    for side in (-1, 1):
        x0 = w / 2 + side * 150
        ctx.move_to(x0, 40)
        ctx.line_to(x0 + side * 36, 40)
        ctx.line_to(x0 + side * 24, 66)
        ctx.line_to(x0 + side * 36, 92)
        ctx.line_to(x0, 92)
        ctx.close_path()
        ts.shaded_fill(ctx, "cherry", 40, 92)
    ts.rounded_rect(ctx, 30, 24, w - 60, 62, 20)
    ts.shaded_fill(ctx, "strawberry", 24, 86)
    ts.shine(ctx, 60, 30, 200, 18, alpha=0.5)
    ts.text(ctx, w / 2, 70, "SUGAR RUSH!", size=38, fill="cream", align="center", outline="ink")
    # Sparkles.
    for sx, sy, r in ((24, 18, 9), (352, 22, 11), (300, 104, 8), (70, 102, 7)):
        ctx.move_to(sx, sy - r)
        for k in range(1, 8):
            a = -math.pi / 2 + k * math.pi / 4
            rr = r if k % 2 == 0 else r * 0.38
            ctx.line_to(sx + math.cos(a) * rr, sy + math.sin(a) * rr)
        ctx.close_path()
        ts.fill_and_outline(ctx, "butter", width=1.5)
    return surface


# The break power-up: the tray, and the saucers a point is drawn on, one for each
# cup the tray holds (the days' BreakTime maximum, 3 at most).
SAUCERS = 3
SAUCER_X, SAUCER_STEP, SAUCER_Y = 64, 34, 28
POINT_SIZE = 30
BREAK_W, BREAK_H = SAUCER_X + (SAUCERS - 1) * SAUCER_STEP + POINT_SIZE // 2 + 19, 56


def teacup(ctx, cx, cy, scale, body="mint"):
    """A teacup on its saucer centred on (cx, cy), about 40 x 34 at scale 1."""
    ts.ellipse(ctx, cx, cy + 12 * scale, 19 * scale, 5 * scale)
    ts.fill_and_outline(ctx, "cream", width=1.5)
    ctx.arc(cx + 13 * scale, cy - 1 * scale, 6 * scale, -math.pi / 2, math.pi / 2)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(3 * scale)
    ctx.stroke()
    ctx.move_to(cx - 14 * scale, cy - 9 * scale)
    ctx.line_to(cx + 14 * scale, cy - 9 * scale)
    ctx.curve_to(cx + 13 * scale, cy + 6 * scale, cx + 8 * scale, cy + 11 * scale, cx, cy + 11 * scale)
    ctx.curve_to(cx - 8 * scale, cy + 11 * scale, cx - 13 * scale, cy + 6 * scale, cx - 14 * scale, cy - 9 * scale)
    ctx.close_path()
    ts.shaded_fill(ctx, body, cy - 9 * scale, cy + 11 * scale, width=2)
    ts.ellipse(ctx, cx, cy - 9 * scale, 14 * scale, 3 * scale)
    ts.fill_and_outline(ctx, "caramel", width=1.5)
    ts.shine(ctx, cx - 10 * scale, cy - 5 * scale, 8 * scale, 5 * scale, alpha=0.6)


def steam(ctx, cx, top, height):
    for dx in (-5, 4):
        ctx.move_to(cx + dx, top + height)
        ctx.curve_to(cx + dx - 6, top + height * 0.66, cx + dx + 6, top + height * 0.33, cx + dx, top)
        ctx.set_source_rgba(*ts.color("white", 0.9))
        ctx.set_line_width(3)
        ctx.stroke()


def break_back():
    surface, ctx = ts.canvas(BREAK_W, BREAK_H)
    ts.rounded_rect(ctx, 2, 2, BREAK_W - 4, BREAK_H - 4, 18)
    ts.shaded_fill(ctx, "cream", 2, BREAK_H - 2)
    teacup(ctx, 28, 30, 1.0, body="strawberry")
    steam(ctx, 28, 4, 14)
    for i in range(SAUCERS):
        ts.ellipse(ctx, SAUCER_X + i * SAUCER_STEP + POINT_SIZE / 2, SAUCER_Y + 10, 14, 4)
        ts.fill_and_outline(ctx, ts.darker(ts.PALETTE["cream"], 0.12), width=1.5)
    return surface


def break_point():
    surface, ctx = ts.canvas(POINT_SIZE, POINT_SIZE)
    teacup(ctx, POINT_SIZE / 2, POINT_SIZE / 2 + 1, 0.62)
    return surface


def break_logo():
    w, h = 380, 120
    surface, ctx = ts.canvas(w, h)
    ts.rounded_rect(ctx, 30, 24, w - 60, 62, 20)
    ts.shaded_fill(ctx, "mint", 24, 86)
    ts.shine(ctx, 60, 30, 200, 18, alpha=0.5)
    ts.text(ctx, w / 2 + 24, 70, "TEA BREAK!", size=36, fill="cream", align="center", outline="ink")
    teacup(ctx, 62, 58, 1.1, body="strawberry")
    steam(ctx, 62, 14, 22)
    return surface


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "Data")
    parser.add_argument("--out", default=root, help="the Data folder to write into")
    args = parser.parse_args()
    folder = os.path.join(args.out, "Images", "PowerUps")
    for name, draw in (("clock_back.png", clock_face), ("clock_hand.png", clock_hand),
                       ("rush_bar_back.png", bar_back), ("rush_bar_meter.png", bar_meter),
                       ("rush_logo.png", rush_logo), ("break_back.png", break_back),
                       ("break_point.png", break_point), ("break_logo.png", break_logo)):
        ts.save(draw(), os.path.join(folder, name))
        print(os.path.join(folder, name))


if __name__ == "__main__":
    main()
