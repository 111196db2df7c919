#!/usr/bin/env python3
"""Draws the pictures of the bakery's decorating day into Data/Images: the froster
that ices a cake (with its working strip and its button), the decorating station
with the baker standing behind it (a strip of her idle, working, calling and losing
cels), the sugar puff over it while she works, the marker of a spot still empty,
the frosted tops the decorating dialog shows under the pieces, the rose plaque a
decorated cake carries, and the automatic server with its icon. Everything is
drawn in the town's look (tools/art/townstyle.py) and is deterministic.

Usage: /usr/bin/python3 tools/art/stationart/stationart.py [--out DATA_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "equipmentart"))
import townstyle as ts  # noqa: E402
from equipmentart import broken, button, glow, rows, single  # noqa: E402

FROSTINGS = {"pink": "strawberry", "white": "cream", "chocolate": "chocolate"}


# --- Froster ----------------------------------------------------------------------------


def froster_body(ctx, color="lilac"):
    ts.soft_shadow(ctx, 60, 112, 46, 7)
    ts.rounded_rect(ctx, 16, 86, 88, 24, 8)
    ts.shaded_fill(ctx, color, 86, 110)
    # the icing tank on its column
    ts.rounded_rect(ctx, 80, 30, 20, 62, 8)
    ts.shaded_fill(ctx, color, 30, 92)
    ts.rounded_rect(ctx, 30, 8, 70, 34, 14)
    ts.shaded_fill(ctx, color, 8, 42)
    ts.shine(ctx, 38, 12, 36, 10)
    # the nozzle over the turntable
    ctx.move_to(42, 42)
    ctx.line_to(56, 42)
    ctx.line_to(49, 56)
    ctx.close_path()
    ts.fill_and_outline(ctx, "steel", width=2)
    ts.ellipse(ctx, 49, 84, 30, 7)
    ts.fill_and_outline(ctx, "cream", width=2)


def froster_drops(ctx, i):
    # Icing dropping from the nozzle while it works.
    for k in range(3):
        y = 58 + ((i * 6 + k * 9) % 24)
        ctx.arc(49 + (k - 1) * 3, y, 3, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "strawberry", width=1)


def froster(ctx):
    froster_body(ctx)


def froster_hl(ctx):
    froster(ctx)
    glow(ctx, 120, 120)


def froster_broken(ctx):
    froster_body(ctx, "stone")
    broken(ctx, 120, 120)


# --- Decorating station ------------------------------------------------------------------


def decorator_body(ctx, color="peach"):
    ts.soft_shadow(ctx, 80, 96, 72, 6)
    # the table with its turntable
    ts.rounded_rect(ctx, 6, 40, 148, 54, 10)
    ts.shaded_fill(ctx, color, 40, 94)
    ts.ellipse(ctx, 80, 40, 40, 9)
    ts.shaded_fill(ctx, "steel", 31, 49, width=2)
    # piping bags and a tub of sprinkles
    for x, c in ((24, "strawberry"), (40, "mint")):
        ctx.move_to(x, 20)
        ctx.line_to(x + 12, 20)
        ctx.line_to(x + 6, 40)
        ctx.close_path()
        ts.fill_and_outline(ctx, c, width=2)
    ts.rounded_rect(ctx, 122, 20, 22, 20, 4)
    ts.shaded_fill(ctx, "butter", 20, 40, width=2)
    ts.text(ctx, 80, 78, "DECOR", size=14, fill="cream", align="center")


def decorator(ctx):
    decorator_body(ctx)


def decorator_hl(ctx):
    decorator(ctx)
    glow(ctx, 160, 100)


def decorator_broken(ctx):
    decorator_body(ctx, "stone")
    broken(ctx, 160, 100)


def baker(ctx, cel):
    """The baker behind the station, from the waist up: cels 0-1 idle, 2-3 working
    (piping), 4-5 calling (a hand up, a bell), 6 losing (slumped)."""
    slump = 10 if cel == 6 else 0
    bob = (cel % 2) * 2
    cx, top = 45, 18 + slump + bob
    # body and apron
    ts.rounded_rect(ctx, cx - 24, top + 36, 48, 60, 14)
    ts.shaded_fill(ctx, "white", top + 36, top + 96)
    ts.rounded_rect(ctx, cx - 14, top + 48, 28, 44, 6)
    ts.fill_and_outline(ctx, "strawberry", width=2)
    # head and hat
    ctx.arc(cx, top + 22, 15, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "peach", width=2)
    ts.rounded_rect(ctx, cx - 14, top - 6, 28, 16, 7)
    ts.fill_and_outline(ctx, "white", width=2)
    # eyes and mouth
    for dx in (-5, 5):
        ctx.arc(cx + dx, top + 20, 1.8, 0, 2 * math.pi)
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.fill()
    ctx.arc(cx, top + 26, 5, 0.2 * math.pi, 0.8 * math.pi) if cel != 6 else ctx.arc(
        cx, top + 31, 5, 1.2 * math.pi, 1.8 * math.pi)
    ctx.set_line_width(2)
    ctx.stroke()
    # arms
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(5)
    if cel in (2, 3):
        # piping onto the turntable
        ctx.move_to(cx - 20, top + 46)
        ctx.line_to(cx - 4, top + 70 + bob * 2)
        ctx.move_to(cx + 20, top + 46)
        ctx.line_to(cx + 6, top + 68)
        ctx.stroke()
        ctx.move_to(cx - 8, top + 62)
        ctx.line_to(cx + 8, top + 62)
        ctx.line_to(cx, top + 80 + bob)
        ctx.close_path()
        ts.fill_and_outline(ctx, "mint", width=2)
    elif cel in (4, 5):
        ctx.move_to(cx + 20, top + 46)
        ctx.line_to(cx + 34, top + 10 - bob * 2)
        ctx.stroke()
        ctx.arc(cx + 36, top + 4 - bob * 2, 7, math.pi, 2 * math.pi)
        ctx.close_path()
        ts.fill_and_outline(ctx, "gold", width=2)
        ts.text(ctx, cx - 30, top + 6, "!", size=18, fill="cherry", align="center")
    else:
        ctx.move_to(cx - 20, top + 46)
        ctx.line_to(cx - 22, top + 80)
        ctx.move_to(cx + 20, top + 46)
        ctx.line_to(cx + 22, top + 80)
        ctx.stroke()


def puff(ctx, i):
    # A little cloud of icing sugar that swells and fades.
    alpha = [0.9, 0.75, 0.5, 0.25][i]
    radius = 8 + 5 * i
    for k in range(5):
        a = k * 2 * math.pi / 5 + i * 0.3
        ctx.arc(30 + radius * 0.6 * math.cos(a), 30 + radius * 0.5 * math.sin(a), radius * 0.45, 0,
                2 * math.pi)
        ctx.set_source_rgba(*ts.color("white", alpha))
        ctx.fill()


def marker(ctx):
    ctx.arc(9, 9, 6, 0, 2 * math.pi)
    ctx.set_source_rgba(*ts.color("cherry", 0.85))
    ctx.set_line_width(2)
    ctx.set_dash([3, 2])
    ctx.stroke()


def frosted_top(frosting):
    """The top of a frosted cake as the decorating dialog shows it (200 x 200)."""
    def draw(ctx):
        ts.ellipse(ctx, 100, 112, 92, 80)
        ts.shaded_fill(ctx, "caramel", 32, 192)
        ts.ellipse(ctx, 100, 104, 86, 74)
        ts.shaded_fill(ctx, FROSTINGS[frosting], 30, 178)
        # drips round the rim
        for k in range(10):
            a = math.pi * (0.1 + 0.8 * k / 9)
            ts.ellipse(ctx, 100 + 86 * math.cos(a), 104 + 74 * math.sin(a), 6, 9)
            ts.fill_and_outline(ctx, FROSTINGS[frosting], width=0)
        ts.shine(ctx, 50, 50, 60, 24, 0.35)
    return draw


def rose_plaque(ctx):
    """The decoration a decorated layer cake shows: a ring of roses (36 x 30)."""
    ts.ellipse(ctx, 18, 16, 16, 12)
    ts.fill_and_outline(ctx, "cream", width=2)
    for k in range(6):
        a = k * math.pi / 3
        ctx.arc(18 + 10 * math.cos(a), 16 + 7 * math.sin(a), 4, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "strawberry", width=1)


# --- Automatic server --------------------------------------------------------------------


def server_body(ctx, color="sky", lit=True):
    ts.soft_shadow(ctx, 40, 92, 30, 5)
    # a little serving trolley with a bell
    for x in (18, 62):
        ctx.arc(x, 86, 6, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "ink", width=0)
    ts.rounded_rect(ctx, 8, 44, 64, 38, 8)
    ts.shaded_fill(ctx, color, 44, 82)
    ts.rounded_rect(ctx, 4, 36, 72, 10, 4)
    ts.shaded_fill(ctx, "steel", 36, 46, width=2)
    ctx.arc(40, 34, 16, math.pi, 2 * math.pi)
    ctx.close_path()
    ts.shaded_fill(ctx, "butter" if lit else "stone", 18, 34, width=2)
    ctx.arc(40, 16, 3, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "gold" if lit else "stone", width=2)
    ts.text(ctx, 40, 70, "AUTO", size=12, fill="cream", align="center")


def server(ctx):
    server_body(ctx)


def server_off(ctx):
    server_body(ctx, "stone", lit=False)


def server_icon(ctx):
    # The bell carried to a customer.
    ctx.arc(24, 30, 16, math.pi, 2 * math.pi)
    ctx.close_path()
    ts.shaded_fill(ctx, "butter", 14, 30, width=2)
    ts.rounded_rect(ctx, 4, 30, 40, 6, 3)
    ts.shaded_fill(ctx, "steel", 30, 36, width=2)
    ctx.arc(24, 12, 3, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "gold", width=2)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "..", "Data"))
    data = parser.parse_args().out
    equipment = os.path.join(data, "Images", "Equipment")
    products = os.path.join(data, "Images", "Products")
    pictures = {
        os.path.join(equipment, "froster.png"): single(120, 120, froster),
        os.path.join(equipment, "froster_hl.png"): single(120, 120, froster_hl),
        os.path.join(equipment, "froster_broken.png"): single(120, 120, froster_broken),
        os.path.join(equipment, "froster_work.png"): rows(4, 120, 120, froster_drops),
        os.path.join(equipment, "decorator.png"): single(160, 100, decorator),
        os.path.join(equipment, "decorator_hl.png"): single(160, 100, decorator_hl),
        os.path.join(equipment, "decorator_broken.png"): single(160, 100, decorator_broken),
        os.path.join(equipment, "decorator_baker.png"): rows(7, 90, 130, baker),
        os.path.join(equipment, "decorator_puff.png"): rows(4, 60, 60, puff),
        os.path.join(equipment, "decorator_marker.png"): single(18, 18, marker),
        os.path.join(equipment, "autoserver.png"): single(80, 100, server),
        os.path.join(equipment, "autoserver_off.png"): single(80, 100, server_off),
        os.path.join(equipment, "autoserver_icon.png"): single(48, 40, server_icon),
        os.path.join(products, "decoration_rose.png"): single(36, 30, rose_plaque),
    }
    for frosting in sorted(FROSTINGS):
        pictures[os.path.join(products, "decorating_top_%s.png" % frosting)] = single(
            200, 200, frosted_top(frosting))
    for name, symbol, base in (("pink", "P", "strawberry"), ("white", "W", "stone"),
                               ("decorate", "D", "plum")):
        pictures[os.path.join(equipment, "button_%s.png" % name)] = single(44, 44, button(symbol, base, False))
        pictures[os.path.join(equipment, "button_%s_hl.png" % name)] = single(44, 44, button(symbol, base, True))
    for path, surface in sorted(pictures.items()):
        ts.save(surface, path)


if __name__ == "__main__":
    main()
