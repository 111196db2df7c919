#!/usr/bin/env python3
"""Draws the pictures of the bakery's sample equipment into Data/Images/Equipment:
the mixer, the oven, the display stand, the fridge and the cooling rack (the
seventh day's cake collector: two wire shelves of two places each), each with its
highlight and broken picture, the mixer's working strip, the oven's five door pictures (open to
closed) and its flame strip, the fridge's top image, the recipe buttons with their
highlights, the status bar strip and the mistake animation that food trays play (a
red cross that pops in). Strips hold one cel per row. Everything is drawn with the
town's look (tools/art/townstyle.py) and is deterministic.

Usage: /usr/bin/python3 tools/art/equipmentart/equipmentart.py [--out DATA_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402


def rows(count, width, height, draw):
    """A strip of count cels stacked downwards: draw(ctx, index) draws cel index."""
    surface, ctx = ts.canvas(width, height * count)
    for i in range(count):
        ctx.save()
        ctx.translate(0, i * height)
        ctx.rectangle(0, 0, width, height)
        ctx.clip()
        draw(ctx, i)
        ctx.restore()
    return surface


def single(width, height, draw):
    surface, ctx = ts.canvas(width, height)
    draw(ctx)
    return surface


def glow(ctx, w, h):
    """The highlight: a warm rim round the whole picture."""
    ts.rounded_rect(ctx, 2, 2, w - 4, h - 4, 14)
    ctx.set_source_rgba(*ts.color("butter", 0.9))
    ctx.set_line_width(5)
    ctx.stroke()


def broken(ctx, w, h):
    """A broken picture: a crack and a red warning sign (the body is drawn grey)."""
    ctx.move_to(w * 0.30, h * 0.18)
    for x, y in ((0.42, 0.32), (0.36, 0.44), (0.50, 0.58), (0.44, 0.70)):
        ctx.line_to(w * x, h * y)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.arc(w * 0.78, h * 0.20, 11, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "cherry", width=2)
    ts.text(ctx, w * 0.78, h * 0.20 + 6, "!", size=16, fill="white", align="center")


# --- Mixer ----------------------------------------------------------------------------


def mixer_body(ctx, color="mint"):
    ts.soft_shadow(ctx, 60, 112, 46, 7)
    # base and arm
    ts.rounded_rect(ctx, 18, 88, 84, 22, 8)
    ts.shaded_fill(ctx, color, 88, 110)
    ts.rounded_rect(ctx, 74, 16, 26, 80, 10)
    ts.shaded_fill(ctx, color, 16, 96)
    ts.rounded_rect(ctx, 26, 14, 72, 26, 12)
    ts.shaded_fill(ctx, color, 14, 40)
    ts.shine(ctx, 34, 18, 40, 10)
    # the bowl
    ctx.move_to(24, 56)
    ctx.curve_to(26, 96, 70, 96, 72, 56)
    ctx.close_path()
    ts.shaded_fill(ctx, "steel", 56, 92)
    ts.shine(ctx, 30, 60, 16, 18, 0.5)


def whisk(ctx, turn):
    ctx.move_to(48, 40)
    ctx.line_to(48, 52)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(3)
    ctx.stroke()
    for k in range(3):
        a = turn + k * math.pi / 3
        rx = 10 * abs(math.cos(a)) + 2
        ctx.save()
        ctx.translate(48, 62)
        ctx.scale(rx, 12)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(*ts.color("steel"))
        ctx.set_line_width(2)
        ctx.stroke()


def mixer(ctx):
    mixer_body(ctx)
    whisk(ctx, 0)


def mixer_hl(ctx):
    mixer(ctx)
    glow(ctx, 120, 120)


def mixer_broken(ctx):
    mixer_body(ctx, "stone")
    whisk(ctx, 0)
    broken(ctx, 120, 120)


def mixer_work(ctx, i):
    # Only the whisk and a few splashes: drawn over the mixer while it works.
    whisk(ctx, i * math.pi / 8)
    for k in range(3):
        a = i * 0.9 + k * 2.1
        ctx.arc(48 + 18 * math.cos(a), 50 + 6 * math.sin(a), 3, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "cream", width=1)


# --- Oven -----------------------------------------------------------------------------


def oven_body(ctx, color="strawberry"):
    ts.soft_shadow(ctx, 70, 124, 60, 7)
    ts.rounded_rect(ctx, 8, 8, 124, 114, 14)
    ts.shaded_fill(ctx, color, 8, 122)
    ts.shine(ctx, 18, 12, 60, 12)
    # the dark baking chamber the door covers
    ts.rounded_rect(ctx, 20, 40, 100, 64, 8)
    ts.fill_and_outline(ctx, ts.darker(ts.PALETTE["chocolate"], 0.3), width=2)
    for k in range(3):
        ctx.arc(36 + k * 34, 26, 6, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "cream", width=2)


def oven(ctx):
    oven_body(ctx)


def oven_hl(ctx):
    oven(ctx)
    glow(ctx, 140, 130)


def oven_broken(ctx):
    oven_body(ctx, "stone")
    broken(ctx, 140, 130)


def oven_door(step):
    """Door picture step of 0 (open: the door folded down) .. 4 (closed: glass door)."""
    def draw(ctx):
        t = step / 4.0
        height = 8 + 56 * t
        top = 64 - height
        ts.rounded_rect(ctx, 2, top, 96, height, 6)
        ts.shaded_fill(ctx, "steel", top, 64, width=2)
        if height > 24:
            ts.rounded_rect(ctx, 12, top + 8, 76, height - 20, 4)
            ctx.set_source_rgba(1.0, 0.85, 0.55, 0.55)
            ctx.fill()
        ts.rounded_rect(ctx, 34, top + 2, 32, 5, 2)
        ts.fill_and_outline(ctx, "ink", width=0)
    return draw


def flame(ctx, i):
    for k in range(3):
        x = 14 + k * 16
        h = 26 + 10 * math.sin(i * 1.7 + k * 2.0)
        ctx.move_to(x - 9, 48)
        ctx.curve_to(x - 10, 48 - h * 0.5, x - 2, 48 - h * 0.7, x, 48 - h)
        ctx.curve_to(x + 3, 48 - h * 0.6, x + 10, 48 - h * 0.5, x + 9, 48)
        ctx.close_path()
        ts.fill_and_outline(ctx, ts.vertical_gradient(48 - h, 48, "butter", "cherry"), width=2)


# --- Display stand and fridge -----------------------------------------------------------


def stand_body(ctx, color="wood"):
    ts.soft_shadow(ctx, 70, 96, 64, 6)
    ts.rounded_rect(ctx, 6, 40, 128, 54, 10)
    ts.shaded_fill(ctx, color, 40, 94)
    # the glass dome over the shelf
    ctx.move_to(14, 44)
    ctx.curve_to(14, 4, 126, 4, 126, 44)
    ctx.close_path()
    ctx.set_source_rgba(0.75, 0.9, 1.0, 0.35)
    ctx.fill_preserve()
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(2)
    ctx.stroke()
    ts.shine(ctx, 30, 14, 34, 10, 0.6)
    ts.text(ctx, 70, 78, "CAKES", size=14, fill="cream", align="center")


def stand(ctx):
    stand_body(ctx)


def stand_hl(ctx):
    stand(ctx)
    glow(ctx, 140, 100)


def stand_broken(ctx):
    stand_body(ctx, "stone")
    broken(ctx, 140, 100)


RACK_W, RACK_H = 140, 130
RACK_SHELVES = (52, 104)  # the wire shelves' heights, where the cakes stand


def rack_body(ctx, color="wood"):
    ts.soft_shadow(ctx, 70, RACK_H - 4, 64, 6)
    # the two posts with their feet
    for x in (8, RACK_W - 22):
        ts.rounded_rect(ctx, x, 6, 14, RACK_H - 12, 6)
        ts.shaded_fill(ctx, color, 6, RACK_H - 6, width=2.5)
    # the wire shelves: a frame with its bars
    for y in RACK_SHELVES:
        ctx.set_line_cap(1)
        ctx.set_source_rgba(*ts.color("steel"))
        ctx.set_line_width(2)
        for bx in range(28, RACK_W - 26, 10):
            ctx.move_to(bx, y - 4)
            ctx.line_to(bx, y + 4)
        ctx.stroke()
        ts.rounded_rect(ctx, 20, y - 5, RACK_W - 40, 10, 4)
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(2.5)
        ctx.stroke()
    # the top with its sign
    ts.rounded_rect(ctx, 30, 2, RACK_W - 60, 20, 8)
    ts.shaded_fill(ctx, "mint" if color == "wood" else color, 2, 22, width=2.5)
    ts.text(ctx, 70, 17, "COOL", size=12, fill="cream", align="center", outline="ink")


def rack(ctx):
    rack_body(ctx)


def rack_hl(ctx):
    rack(ctx)
    glow(ctx, RACK_W, RACK_H)


def rack_broken(ctx):
    rack_body(ctx, "stone")
    broken(ctx, RACK_W, RACK_H)


def fridge_body(ctx, color="sky"):
    ts.soft_shadow(ctx, 50, 146, 44, 6)
    ts.rounded_rect(ctx, 8, 8, 84, 136, 12)
    ts.shaded_fill(ctx, color, 8, 144)
    ctx.move_to(10, 56)
    ctx.line_to(90, 56)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(2)
    ctx.stroke()
    for y in (30, 92):
        ts.rounded_rect(ctx, 74, y, 8, 22, 3)
        ts.fill_and_outline(ctx, "cream", width=2)
    ts.shine(ctx, 16, 14, 30, 40, 0.4)


def fridge(ctx):
    fridge_body(ctx)


def fridge_hl(ctx):
    fridge(ctx)
    glow(ctx, 100, 150)


def fridge_broken(ctx):
    fridge_body(ctx, "stone")
    broken(ctx, 100, 150)


def fridge_top(ctx):
    # A jar of milk and a butter block on top of the fridge.
    ts.rounded_rect(ctx, 20, 2, 22, 30, 6)
    ts.shaded_fill(ctx, "white", 2, 32, width=2)
    ts.rounded_rect(ctx, 50, 18, 30, 14, 3)
    ts.shaded_fill(ctx, "butter", 18, 32, width=2)


# --- Buttons and the status bar -----------------------------------------------------------


def button(symbol, base, highlighted):
    def draw(ctx):
        ctx.arc(22, 22, 19, 0, 2 * math.pi)
        ts.shaded_fill(ctx, "butter" if highlighted else "cream", 3, 41)
        ctx.arc(22, 22, 12, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, base, width=2)
        ts.text(ctx, 22, 27, symbol, size=13, fill="white", align="center")
    return draw


def status_bar(ctx, i):
    ts.rounded_rect(ctx, 2, 2, 60, 10, 5)
    ts.fill_and_outline(ctx, "cream", width=2)
    filled = 56 * (i + 1) / 8.0
    ts.rounded_rect(ctx, 4, 4, filled, 6, 3)
    ts.fill_and_outline(ctx, "leaf", width=0)


def mistake(ctx, i):
    scale = [0.4, 0.75, 1.1, 1.0][i]
    ctx.translate(24, 24)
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "..", "Data"))
    out = os.path.join(parser.parse_args().out, "Images", "Equipment")
    pictures = {
        "mixer.png": single(120, 120, mixer),
        "mixer_hl.png": single(120, 120, mixer_hl),
        "mixer_broken.png": single(120, 120, mixer_broken),
        "mixer_work.png": rows(4, 120, 120, mixer_work),
        "oven.png": single(140, 130, oven),
        "oven_hl.png": single(140, 130, oven_hl),
        "oven_broken.png": single(140, 130, oven_broken),
        "oven_flame.png": rows(4, 60, 50, flame),
        "display_stand.png": single(140, 100, stand),
        "display_stand_hl.png": single(140, 100, stand_hl),
        "display_stand_broken.png": single(140, 100, stand_broken),
        "cooling_rack.png": single(RACK_W, RACK_H, rack),
        "cooling_rack_hl.png": single(RACK_W, RACK_H, rack_hl),
        "cooling_rack_broken.png": single(RACK_W, RACK_H, rack_broken),
        "fridge.png": single(100, 150, fridge),
        "fridge_hl.png": single(100, 150, fridge_hl),
        "fridge_broken.png": single(100, 150, fridge_broken),
        "fridge_top.png": single(100, 36, fridge_top),
        "status_bar.png": rows(8, 64, 14, status_bar),
        "mistake.png": rows(4, 48, 48, mistake),
    }
    for step in range(5):
        pictures["oven_door_%d.png" % step] = single(100, 64, oven_door(step))
    for name, symbol, base in (("vanilla", "V", "caramel"), ("chocolate", "C", "chocolate"),
                               ("bake", "B", "cherry")):
        pictures["button_%s.png" % name] = single(44, 44, button(symbol, base, False))
        pictures["button_%s_hl.png" % name] = single(44, 44, button(symbol, base, True))
    for name, surface in sorted(pictures.items()):
        ts.save(surface, os.path.join(out, name))


if __name__ == "__main__":
    main()
