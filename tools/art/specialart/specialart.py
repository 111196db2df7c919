#!/usr/bin/env python3
"""Draws the pictures of the special equipment into Data/Images/Equipment: the bin
with its lid flapping open and shut as something goes in; the television set with
a clear screen (the programme is drawn under it), its channel knobs lit under the
mouse and its programmes (static between programmes, the tuning card, a dancing
cake, a cooking show, a garden show). Strips hold one cel per row. Everything is
drawn in the town's look (tools/art/townstyle.py) and is deterministic.
Besides: the cookie oven with its door strip and lamp, the drink machine with a
glass of lemonade filling, the telephone resting and ringing (tilted left and
right), and the flower machine's back wall, front, two leaves (open to shut),
working sparkles and a bouquet growing and withering, with the cabinet it stands
on; the buttons of the lemonade and the bouquet; and into Data/Images/Products the
three things these machines make, one component picture each: a cookie, a glass
of lemonade and a bouquet (the last cels of the lemonade filling and the bouquet
growing, so that what the machine shows is what the heroine takes), drawn twice
the size the machines show them, as cakes are, for the order bubbles.

Usage: /usr/bin/python3 tools/art/specialart/specialart.py [--out DATA_DIR]
"""

import argparse
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "equipmentart"))
import townstyle as ts  # noqa: E402
from equipmentart import broken, button, glow, rows, single  # noqa: E402


# --- Bin --------------------------------------------------------------------------------------


def bin_body(ctx, lid_angle=0.0, color="mint"):
    ts.soft_shadow(ctx, 40, 104, 30, 5)
    # a tapered pail with ribs
    ctx.move_to(14, 40)
    ctx.line_to(66, 40)
    ctx.line_to(60, 102)
    ctx.line_to(20, 102)
    ctx.close_path()
    ts.shaded_fill(ctx, color, 40, 102)
    for x in (30, 40, 50):
        ctx.move_to(x, 48)
        ctx.line_to(x - (x - 40) * 0.15, 96)
        ctx.set_source_rgba(*ts.color("ink", 0.5))
        ctx.set_line_width(2)
        ctx.stroke()
    ts.shine(ctx, 18, 46, 10, 30, alpha=0.35)
    # the lid hinged at the back right
    ctx.save()
    ctx.translate(68, 38)
    ctx.rotate(-lid_angle)
    ts.rounded_rect(ctx, -58, -6, 60, 10, 5)
    ts.shaded_fill(ctx, color, -6, 4, width=2)
    ctx.arc(-28, -9, 5, math.pi, 2 * math.pi)
    ts.fill_and_outline(ctx, "steel", width=2)
    ctx.restore()


def bin_picture(ctx):
    bin_body(ctx)


def bin_hl(ctx):
    bin_body(ctx)
    glow(ctx, 80, 110)


def bin_red(ctx):
    bin_body(ctx)
    ts.rounded_rect(ctx, 2, 2, 76, 106, 14)
    ctx.set_source_rgba(*ts.color("cherry", 0.9))
    ctx.set_line_width(5)
    ctx.stroke()


def bin_broken(ctx):
    bin_body(ctx, color="stone")
    broken(ctx, 80, 110)


def bin_throw(ctx, i):
    # The lid opens and shuts: cels 0-3 rising, the last one wide open.
    bin_body(ctx, lid_angle=(0.25, 0.6, 0.95, 1.2)[i])


# --- Television -------------------------------------------------------------------------------

SCREEN = (14, 12, 92, 62)  # the set's screen area (x, y, width, height)
KNOBS = ((1, "strawberry"), (2, "butter"), (3, "mint"))


def knob_place(channel):
    return 114, 16 + (channel - 1) * 22


def tv_body(ctx, color="wood"):
    ts.soft_shadow(ctx, 70, 116, 58, 5)
    # legs
    for x in (30, 110):
        ctx.move_to(x, 96)
        ctx.line_to(x + (-8 if x < 70 else 8), 114)
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(4)
        ctx.stroke()
    # the cabinet with a hole where the screen is
    x, y, w, h = SCREEN
    ts.rounded_rect(ctx, 4, 4, 132, 94, 14)
    ts.rounded_rect(ctx, x, y, w, h, 10)
    ctx.set_fill_rule(1)  # even-odd: the screen stays clear
    ts.shaded_fill(ctx, color, 4, 98)
    ctx.set_fill_rule(0)
    # a glass sheen over the screen's edge
    ts.rounded_rect(ctx, x, y, w, h, 10)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(3)
    ctx.stroke()
    ts.shine(ctx, x + 6, y + 4, 30, 10, alpha=0.4)
    # the speaker grille and the knobs
    for k in range(4):
        ctx.move_to(20 + k * 22, 84)
        ctx.line_to(34 + k * 22, 84)
        ctx.set_source_rgba(*ts.color("ink", 0.6))
        ctx.set_line_width(2)
        ctx.stroke()
    for channel, c in KNOBS:
        kx, ky = knob_place(channel)
        ctx.arc(kx + 9, ky + 9, 8, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, c, width=2)
        ts.text(ctx, kx + 9, ky + 13, str(channel), size=10, align="center")
    # an aerial
    for a in (-0.5, 0.5):
        ctx.move_to(70, 4)
        ctx.line_to(70 + 26 * math.sin(a), 4 - 18 * math.cos(a) + 18)
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(2)
        ctx.stroke()


def tv(ctx):
    tv_body(ctx)


def tv_broken(ctx):
    tv_body(ctx, "stone")
    broken(ctx, 140, 120)


def knob_lit(channel, c):
    def draw(ctx):
        ctx.arc(10, 10, 9.5, 0, 2 * math.pi)
        ctx.set_source_rgba(*ts.color("butter", 0.9))
        ctx.fill()
        ctx.arc(10, 10, 7, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE[c], 0.5), width=2)
        ts.text(ctx, 10, 14, str(channel), size=10, align="center")
    return draw


SW, SH = 92, 62  # programme cels: the screen's size


def screen_ground(ctx, top, bottom):
    ctx.rectangle(0, 0, SW, SH)
    ctx.set_source(ts.vertical_gradient(0, SH, top, bottom))
    ctx.fill()


def noise(ctx, i):
    rng = random.Random(100 + i)
    screen_ground(ctx, ts.PALETTE["stone"], ts.PALETTE["steel"])
    for _ in range(260):
        g = rng.random()
        ctx.rectangle(rng.randrange(SW), rng.randrange(SH), 3, 2)
        ctx.set_source_rgba(g, g, g, 0.9)
        ctx.fill()


def tuning(ctx, i):
    bars = ("white", "butter", "sky", "mint", "lilac", "strawberry", "blue")
    w = SW / len(bars)
    for k, c in enumerate(bars):
        ctx.rectangle(k * w, 0, w + 1, SH)
        ctx.set_source_rgba(*ts.color(c))
        ctx.fill()
    ctx.arc(SW / 2, SH / 2, 16, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "cream", width=2)
    ts.text(ctx, SW / 2, SH / 2 + 5, "..." if i % 2 else "TV", size=12, align="center")


def dancing_cake(ctx, i):
    screen_ground(ctx, ts.PALETTE["sky"], ts.lighter(ts.PALETTE["sky"], 0.6))
    ctx.save()
    ctx.translate(SW / 2, SH - 8)
    ctx.rotate((-0.2, 0.0, 0.2, 0.0)[i])
    ts.rounded_rect(ctx, -18, -30, 36, 26, 6)
    ts.shaded_fill(ctx, "peach", -30, -4, width=2)
    ts.rounded_rect(ctx, -20, -34, 40, 8, 4)
    ts.fill_and_outline(ctx, "strawberry", width=2)
    ctx.arc(0, -40, 4, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "cherry", width=2)
    for ex in (-7, 7):
        ctx.arc(ex, -18, 2, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "ink", width=0)
    ctx.restore()
    for k in range(3):
        ts.text(ctx, 10 + ((i * 13 + k * 29) % 74), 14 + (k * 7) % 12, "*", size=10, fill="gold")


def cooking_show(ctx, i):
    screen_ground(ctx, ts.PALETTE["butter"], ts.PALETTE["peach"])
    # the cook behind the counter, stirring
    ctx.arc(46, 22, 9, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "peach", width=2)
    ts.rounded_rect(ctx, 38, 4, 16, 10, 4)
    ts.fill_and_outline(ctx, "white", width=2)
    ts.rounded_rect(ctx, 4, 40, 84, 22, 3)
    ts.fill_and_outline(ctx, "wood", width=2)
    ts.ellipse(ctx, 46, 40, 14, 5)
    ts.fill_and_outline(ctx, "steel", width=2)
    a = i * math.pi / 2
    ctx.move_to(46 + 6 * math.cos(a), 38 + 2 * math.sin(a))
    ctx.line_to(58, 24)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(2)
    ctx.stroke()


def garden_show(ctx, i):
    screen_ground(ctx, ts.PALETTE["sky"], ts.PALETTE["mint"])
    ctx.rectangle(0, 46, SW, 16)
    ts.fill_and_outline(ctx, "leaf", width=0)
    for k in range(4):
        x = 12 + k * 22
        h = 10 + ((i + k) % 4) * 4
        ctx.move_to(x, 48)
        ctx.line_to(x, 48 - h)
        ctx.set_source_rgba(*ts.color("leaf"))
        ctx.set_line_width(2)
        ctx.stroke()
        ctx.arc(x, 48 - h, 4, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, ("strawberry", "butter", "lilac", "peach")[k], width=1)
    ctx.arc(78, 12, 7, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "gold", width=1)


# --- Microwave --------------------------------------------------------------------------------


def microwave_body(ctx, color="sky"):
    ts.soft_shadow(ctx, 60, 84, 52, 5)
    ts.rounded_rect(ctx, 6, 10, 108, 70, 10)
    ts.shaded_fill(ctx, color, 10, 80)
    # the window (the door's place) and the control panel
    ts.rounded_rect(ctx, 14, 18, 64, 52, 6)
    ts.fill_and_outline(ctx, ts.darker(ts.PALETTE["blue"], 0.3), width=2)
    ts.shine(ctx, 18, 22, 26, 10, alpha=0.35)
    ts.rounded_rect(ctx, 84, 18, 24, 52, 5)
    ts.fill_and_outline(ctx, "cream", width=2)
    for k in range(3):
        ctx.arc(96, 30 + k * 14, 4, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, ("strawberry", "butter", "mint")[k], width=1)


def microwave(ctx):
    microwave_body(ctx)


def microwave_door(ctx, i):
    """The door over the window: row 0 wide open, row 3 nearly shut (a shut door
    is the microwave's own picture)."""
    w = 64 * (0.25 + 0.25 * i)
    ts.rounded_rect(ctx, 0, 0, w, 52, 6)
    ts.shaded_fill(ctx, "sky", 0, 52, width=2)
    ts.shine(ctx, 3, 4, max(4, w - 10), 8, alpha=0.3)


def microwave_lamp(ctx):
    ctx.arc(8, 8, 6, 0, 2 * math.pi)
    ctx.set_source(ts.radial_gradient(8, 8, 8, (1, 0.9, 0.4, 1), (1, 0.6, 0.1, 0.2)))
    ctx.fill()


# --- Drink machine ----------------------------------------------------------------------------


def drinks_body(ctx, color="lilac"):
    ts.soft_shadow(ctx, 50, 128, 40, 5)
    ts.rounded_rect(ctx, 12, 6, 76, 118, 12)
    ts.shaded_fill(ctx, color, 6, 124)
    ts.rounded_rect(ctx, 22, 14, 56, 30, 6)
    ts.fill_and_outline(ctx, "cream", width=2)
    ts.text(ctx, 50, 35, "DRINKS", size=11, align="center")
    # the tap over the cup's place
    ts.rounded_rect(ctx, 24, 54, 52, 56, 6)
    ts.fill_and_outline(ctx, ts.darker(ts.PALETTE[color], 0.35), width=2)
    ts.rounded_rect(ctx, 44, 54, 12, 10, 3)
    ts.fill_and_outline(ctx, "steel", width=2)


def drinks(ctx):
    drinks_body(ctx)


def lemonade_pour(ctx, i, stream=True):
    # A glass filling under the tap (cels of 40 x 46).
    level = 8 + i * 8
    if stream:
        ctx.move_to(20, 8)
        ctx.line_to(20, 40 - level + 8)
        ctx.set_source_rgba(*ts.color("butter", 0.9))
        ctx.set_line_width(3)
        ctx.stroke()
    ts.rounded_rect(ctx, 8, 14, 24, 30, 4)
    ts.fill_and_outline(ctx, (1, 1, 1, 0.5), width=2)
    ctx.rectangle(10, 42 - level, 20, level)
    ctx.set_source_rgba(*ts.color("butter", 0.9))
    ctx.fill()


def lemonade(ctx):
    # The full glass the machine hands out, with a straw and a slice.
    lemonade_pour(ctx, 3, stream=False)
    ctx.move_to(26, 40)
    ctx.line_to(31, 4)
    ctx.set_source_rgba(*ts.color("strawberry"))
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.arc(10, 16, 6, math.pi * 0.5, math.pi * 1.5)
    ts.fill_and_outline(ctx, "butter", width=1)


# --- Telephone --------------------------------------------------------------------------------


def phone_body(ctx, tilt=0.0, color="cherry"):
    ts.soft_shadow(ctx, 40, 66, 32, 4)
    ts.rounded_rect(ctx, 8, 30, 64, 34, 10)
    ts.shaded_fill(ctx, color, 30, 64)
    ctx.arc(40, 47, 11, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "cream", width=2)
    for k in range(8):
        a = k * math.pi / 4
        ctx.arc(40 + 7 * math.cos(a), 47 + 7 * math.sin(a), 1.6, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "ink", width=0)
    ctx.save()
    ctx.translate(40, 26)
    ctx.rotate(tilt)
    ts.rounded_rect(ctx, -34, -8, 68, 14, 7)
    ts.shaded_fill(ctx, color, -8, 6, width=2)
    ctx.restore()


def phone(ctx):
    phone_body(ctx)


def phone_left(ctx):
    phone_body(ctx, -0.15)
    ts.text(ctx, 6, 14, "!", size=14, fill="cherry")


def phone_right(ctx):
    phone_body(ctx, 0.15)
    ts.text(ctx, 68, 14, "!", size=14, fill="cherry")


# --- Flower machine ---------------------------------------------------------------------------


def flowermate(ctx):
    # The cabinet the flower box stands on (120 x 140): the box itself (back wall,
    # leaves, front piece) is drawn by the door over the cabinet's top.
    ts.soft_shadow(ctx, 60, 136, 54, 5)
    ts.rounded_rect(ctx, 4, 4, 112, 128, 12)
    ts.shaded_fill(ctx, "wood", 4, 132)
    ts.rounded_rect(ctx, 16, 108, 88, 18, 5)
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["wood"], 0.3), width=2)
    ctx.arc(60, 117, 3, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "gold", width=1)


def flower_back(ctx):
    ts.rounded_rect(ctx, 0, 0, 100, 90, 10)
    ts.shaded_fill(ctx, "mint", 0, 90)
    ts.rounded_rect(ctx, 12, 12, 76, 62, 6)
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["sky"], 0.5), width=2)


def flower_front(ctx):
    ts.rounded_rect(ctx, 0, 0, 100, 20, 6)
    ts.shaded_fill(ctx, "leaf", 0, 20, width=2)
    ts.text(ctx, 50, 15, "FLOWERS", size=11, fill="cream", align="center")


def flower_leaf(side):
    def draw(ctx, i):
        # cel i: the leaf i quarters shut over its half of the window (38 x 62)
        w = 38 * i / 3.0
        if w < 1:
            return
        x = 0 if side == "left" else 38 - w
        ts.rounded_rect(ctx, x, 0, w, 62, 4)
        ts.shaded_fill(ctx, "wood", 0, 62, width=2)
    return draw


def flower_work(ctx, i):
    # sparkles behind the shut leaves (76 x 62)
    for k in range(4):
        a = i * 0.8 + k * math.pi / 2
        ts.text(ctx, 38 + 24 * math.cos(a), 34 + 18 * math.sin(a), "*", size=14, fill="butter")


def bouquet(ctx, i, wither=False):
    """Cels 0-3 a bouquet growing; with wither, drooping and browning."""
    grown = (i + 1) / 4.0 if not wither else 1.0
    droop = 0.0 if not wither else i * 0.18
    colors = ("strawberry", "butter", "lilac")
    for k, c in enumerate(colors):
        x = 22 + k * 16
        top = 56 - 40 * grown
        ctx.move_to(38, 58)
        ctx.line_to(x + droop * 20 * (k - 1), top + droop * 30)
        ctx.set_source_rgba(*ts.color("leaf"))
        ctx.set_line_width(2)
        ctx.stroke()
        ctx.arc(x + droop * 20 * (k - 1), top + droop * 30, 4 + 3 * grown, 0, 2 * math.pi)
        shade = ts.PALETTE[c] if not wither else ts.darker(ts.PALETTE[c], 0.15 * i + 0.2)
        ts.fill_and_outline(ctx, shade, width=1)


def flower_grow(ctx, i):
    bouquet(ctx, i)


def flower_fade(ctx, i):
    bouquet(ctx, i, wither=True)


def bouquet_product(ctx):
    bouquet(ctx, 3)


def twice(draw):
    def drawn(ctx):
        ctx.scale(2, 2)
        draw(ctx)
    return drawn


# --- What the machines make -------------------------------------------------------------------


def cookie(ctx):
    # A round cookie with chocolate drops (48 x 40).
    ts.soft_shadow(ctx, 24, 34, 20, 4)
    ts.ellipse(ctx, 24, 20, 20, 15)
    ts.shaded_fill(ctx, "caramel", 5, 35)
    for x, y in ((16, 15), (29, 13), (22, 24), (33, 23), (12, 23)):
        ctx.arc(x, y, 2.5, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "chocolate", width=0)
    ts.shine(ctx, 10, 9, 14, 5, alpha=0.35)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "..", "Data"))
    equipment = os.path.join(parser.parse_args().out, "Images", "Equipment")
    pictures = {
        "trash.png": single(80, 110, bin_picture),
        "trash_hl.png": single(80, 110, bin_hl),
        "trash_red.png": single(80, 110, bin_red),
        "trash_broken.png": single(80, 110, bin_broken),
        "trash_throw.png": rows(4, 80, 110, bin_throw),
        "tv.png": single(140, 120, tv),
        "tv_broken.png": single(140, 120, tv_broken),
        "tv_noise.png": rows(3, SW, SH, noise),
        "tv_tuning.png": rows(2, SW, SH, tuning),
        "tv_cake.png": rows(4, SW, SH, dancing_cake),
        "tv_cooking.png": rows(4, SW, SH, cooking_show),
        "tv_garden.png": rows(4, SW, SH, garden_show),
    }
    pictures.update({
        "microwave.png": single(120, 90, microwave),
        "microwave_door.png": rows(4, 64, 52, microwave_door),
        "microwave_lamp.png": single(16, 16, microwave_lamp),
        "drinks.png": single(100, 130, drinks),
        "drinks_lemonade.png": rows(4, 40, 46, lemonade_pour),
        "phone.png": single(80, 70, phone),
        "phone_left.png": single(80, 70, phone_left),
        "phone_right.png": single(80, 70, phone_right),
        "flowermate.png": single(120, 140, flowermate),
        "flowermate_back.png": single(100, 90, flower_back),
        "flowermate_front.png": single(100, 20, flower_front),
        "flowermate_left.png": rows(4, 38, 62, flower_leaf("left")),
        "flowermate_right.png": rows(4, 38, 62, flower_leaf("right")),
        "flowermate_work.png": rows(4, 76, 62, flower_work),
        "flowermate_grow.png": rows(4, 76, 62, flower_grow),
        "flowermate_fade.png": rows(4, 76, 62, flower_fade),
    })
    for name, symbol, base in (("lemonade", "L", "gold"), ("bouquet", "F", "leaf")):
        pictures["button_%s.png" % name] = single(44, 44, button(symbol, base, False))
        pictures["button_%s_hl.png" % name] = single(44, 44, button(symbol, base, True))
    for name, symbol, base in (("lemonade", "L", "gold"), ("bouquet", "F", "leaf")):
        pictures["button_%s.png" % name] = single(44, 44, button(symbol, base, False))
        pictures["button_%s_hl.png" % name] = single(44, 44, button(symbol, base, True))
    for channel, c in KNOBS:
        pictures["tv_knob_%d.png" % channel] = single(20, 20, knob_lit(channel, c))
    for name, surface in sorted(pictures.items()):
        ts.save(surface, os.path.join(equipment, name))
    products = os.path.join(parser.parse_args().out, "Images", "Products")
    for name, surface in sorted({
        "cookie.png": single(96, 80, twice(cookie)),
        "lemonade.png": single(80, 92, twice(lemonade)),
        "bouquet.png": single(152, 124, twice(bouquet_product)),
    }.items()):
        ts.save(surface, os.path.join(products, name))


if __name__ == "__main__":
    main()
