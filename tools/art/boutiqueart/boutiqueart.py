#!/usr/bin/env python3
"""Draws the fashion boutique's pictures in the town's look (tools/art/townstyle.py):
into Data/Images/FashionShop the room seen from behind the counter (the back wall
with its window, mirror and door, the counter the customers stand at and the
shop floor in front), the rail and shelf the clothes lie on (the game lights
them up itself), the basket and its lit picture, the hint's sparkle, the closed
sign and the shop's name sign, every clothe of the collections (Collections.xml), a picture of each
collection for the collection shop, and the gift-wrapping: the little table on
the counter beside each customer place, the gift box that blinks on it, the big
box of the ribbon dialog with the ribbon's points (open and tied), the ribbon
piece on the pointer, the finished ribbon, the gift in the bubble, and the
speed bonus's sign.

Usage: /usr/bin/python3 tools/art/boutiqueart/boutiqueart.py [--out DATA_DIR]
Deterministic: the same code writes the same bytes.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "equipmentart"))
import townstyle as ts  # noqa: E402
from equipmentart import glow, single  # noqa: E402

W, H = 1024, 768
COUNTER_TOP = 392  # where the customers stand (their feet), and the counter's top edge
FLOOR = 440

# The clothes' colours by colour name (Collections.xml's colorName).
COLOURS = {
    "pink": "strawberry",
    "blue": "blue",
    "yellow": "butter",
    "green": "leaf",
    "red": "cherry",
    "white": "cream",
    "orange": "caramel",
    "purple": "plum",
    "black": (0.25, 0.22, 0.26),
}

# Every clothe: file name, kind, colour name (as in Collections.xml).
CLOTHES = (
    ("pink_dress", "dress", "pink"),
    ("blue_dress", "dress", "blue"),
    ("white_dress", "dress", "white"),
    ("purple_dress", "dress", "purple"),
    ("red_dress", "dress", "red"),
    ("yellow_shirt", "shirt", "yellow"),
    ("green_shirt", "shirt", "green"),
    ("orange_shirt", "shirt", "orange"),
    ("straw_hat", "hat", "yellow"),
    ("sun_hat", "hat", "pink"),
    ("top_hat", "hat", "black"),
    ("red_bag", "bag", "red"),
    ("blue_bag", "bag", "blue"),
    ("gold_bag", "bag", "yellow"),
)
SIZES = {"dress": (64, 130), "shirt": (64, 62), "hat": (64, 44), "bag": (56, 56)}


def colour(name):
    c = COLOURS[name]
    return ts.PALETTE[c] if isinstance(c, str) else c


# --- The room ---------------------------------------------------------------------------------


def room(ctx):
    # The back wall: lilac stripes under a cream frieze.
    ctx.rectangle(0, 0, W, COUNTER_TOP)
    ctx.set_source(ts.vertical_gradient(0, COUNTER_TOP, ts.lighter(ts.PALETTE["lilac"], 0.45), ts.PALETTE["lilac"]))
    ctx.fill()
    for x in range(0, W, 56):
        ctx.rectangle(x, 40, 18, COUNTER_TOP - 40)
        ctx.set_source_rgba(*ts.color("cream", 0.3))
        ctx.fill()
    ctx.rectangle(0, 0, W, 40)
    ts.fill_and_outline(ctx, "cream", width=0)
    for x in range(0, W, 48):
        ctx.arc(x + 24, 40, 24, 0, math.pi)
        ctx.set_source_rgba(*ts.color("cream"))
        ctx.fill()
        ctx.arc(x + 24, 40, 24, 0, math.pi)
        ctx.set_source_rgba(*ts.color("plum", 0.6))
        ctx.set_line_width(3)
        ctx.stroke()
    # The shop window with the town behind it.
    ts.rounded_rect(ctx, 250, 90, 220, 150, 18)
    ctx.set_source(ts.vertical_gradient(90, 240, ts.PALETTE["sky"], ts.lighter(ts.PALETTE["sky"], 0.5)))
    ctx.fill_preserve()
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(4)
    ctx.stroke()
    for hill, c in ((200, "leaf"), (215, "mint")):
        ctx.move_to(252, hill + 20)
        ctx.curve_to(300, hill - 10, 400, hill + 30, 468, hill)
        ctx.line_to(468, 238)
        ctx.line_to(252, 238)
        ctx.close_path()
        ctx.set_source_rgba(*ts.color(c))
        ctx.fill()
    ts.shine(ctx, 262, 98, 60, 30, 0.5)
    # A tall mirror.
    ts.rounded_rect(ctx, 560, 150, 170, 220, 80)
    ts.shaded_fill(ctx, "gold", 150, 370)
    ts.rounded_rect(ctx, 574, 164, 142, 192, 70)
    ctx.set_source(ts.vertical_gradient(164, 356, ts.lighter(ts.PALETTE["sky"], 0.6), ts.PALETTE["sky"]))
    ctx.fill()
    ts.shine(ctx, 590, 180, 30, 80, 0.6)
    # The door.
    ts.rounded_rect(ctx, 880, 110, 110, COUNTER_TOP - 100, 20)
    ts.shaded_fill(ctx, "wood", 110, COUNTER_TOP)
    ts.rounded_rect(ctx, 898, 130, 74, 90, 14)
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["sky"], 0.3), width=3)
    ctx.arc(972, 270, 7, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "gold", width=2)
    # Hat boxes on a shelf on the left.
    ctx.rectangle(40, 220, 170, 12)
    ts.shaded_fill(ctx, "wood", 220, 232, width=2)
    for i, c in enumerate(("strawberry", "mint", "butter")):
        ts.rounded_rect(ctx, 50 + i * 54, 172, 46, 48, 8)
        ts.shaded_fill(ctx, c, 172, 220, width=2)
        ctx.rectangle(50 + i * 54, 182, 46, 6)
        ctx.set_source_rgba(*ts.color("cream", 0.9))
        ctx.fill()
    # The counter the customers stand at.
    ctx.rectangle(0, COUNTER_TOP - 6, W, 24)
    ts.shaded_fill(ctx, "caramel", COUNTER_TOP - 6, COUNTER_TOP + 18)
    ctx.rectangle(0, COUNTER_TOP + 18, W, FLOOR - COUNTER_TOP - 18)
    ctx.set_source(ts.vertical_gradient(COUNTER_TOP + 18, FLOOR, ts.PALETTE["cream"], ts.PALETTE["peach"]))
    ctx.fill()
    # The shop floor: a soft carpet with a border.
    ctx.rectangle(0, FLOOR, W, H - FLOOR)
    ctx.set_source(ts.vertical_gradient(FLOOR, H, ts.lighter(ts.PALETTE["peach"], 0.4), ts.PALETTE["peach"]))
    ctx.fill()
    ts.rounded_rect(ctx, 14, FLOOR + 12, W - 28, H - FLOOR - 24, 24)
    ctx.set_source_rgba(*ts.color("strawberry", 0.45))
    ctx.set_line_width(6)
    ctx.stroke()
    for x in range(60, W, 120):
        for y in range(FLOOR + 60, H - 20, 110):
            ctx.arc(x, y, 6, 0, 2 * math.pi)
            ctx.set_source_rgba(*ts.color("cream", 0.6))
            ctx.fill()
    ctx.rectangle(0, FLOOR - 4, W, 8)
    ts.fill_and_outline(ctx, "chocolate", width=0)


# The boutique's name board, hung on the frieze above the mirror (the scene
# places it), clear of the bubbles' row below it; the closed sign comes to rest
# over it and hides it whole.
NAME_SIGN = (256, 70)


def name_sign(ctx):
    ts.rounded_rect(ctx, 3, 3, 250, 64, 16)
    ts.shaded_fill(ctx, "strawberry", 3, 67)
    ts.text(ctx, 128, 47, "Boutique", size=30, fill="cream", align="center", outline="ink")


def closed_sign(ctx):
    ctx.move_to(135, 0)
    ctx.line_to(65, 30)
    ctx.move_to(135, 0)
    ctx.line_to(205, 30)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(3)
    ctx.stroke()
    ts.rounded_rect(ctx, 4, 28, 262, 88, 18)
    ts.shaded_fill(ctx, "plum", 28, 116)
    ts.text(ctx, 135, 84, "Closed", size=34, fill="cream", align="center", outline="ink")


# --- The clothes ------------------------------------------------------------------------------


def dress(ctx, c):
    w, h = SIZES["dress"]
    ctx.move_to(w / 2, 4)  # the hanger
    ctx.line_to(w / 2, 14)
    ctx.move_to(12, 22)
    ctx.line_to(w / 2, 12)
    ctx.line_to(w - 12, 22)
    ctx.set_source_rgba(*ts.color("steel"))
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.move_to(20, 18)
    ctx.line_to(w - 20, 18)
    ctx.line_to(w - 16, 56)
    ctx.curve_to(w - 4, 90, w - 2, h - 16, w - 4, h - 6)
    ctx.line_to(4, h - 6)
    ctx.curve_to(2, h - 16, 4, 90, 16, 56)
    ctx.close_path()
    ts.shaded_fill(ctx, c, 18, h)
    ctx.move_to(16, 56)
    ctx.line_to(w - 16, 56)
    ctx.set_source_rgba(*ts.darker(c, 0.3), 1.0)
    ctx.set_line_width(5)
    ctx.stroke()
    ts.shine(ctx, 18, 26, 10, 24, 0.45)


def shirt(ctx, c):
    w, h = SIZES["shirt"]
    ctx.move_to(22, 4)
    ctx.line_to(42, 4)
    ctx.line_to(w - 4, 16)
    ctx.line_to(w - 10, 30)
    ctx.line_to(w - 16, 26)
    ctx.line_to(w - 16, h - 4)
    ctx.line_to(16, h - 4)
    ctx.line_to(16, 26)
    ctx.line_to(10, 30)
    ctx.line_to(4, 16)
    ctx.close_path()
    ts.shaded_fill(ctx, c, 4, h)
    ctx.move_to(24, 6)
    ctx.curve_to(28, 16, 36, 16, 40, 6)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(2.5)
    ctx.stroke()
    for y in (24, 36, 48):
        ctx.arc(32, y, 2.5, 0, 2 * math.pi)
        ctx.set_source_rgba(*ts.color("cream"))
        ctx.fill()


def hat(ctx, c):
    w, h = SIZES["hat"]
    ts.ellipse(ctx, w / 2, h - 12, w / 2 - 3, 9)
    ts.shaded_fill(ctx, c, h - 21, h - 3)
    ctx.move_to(14, h - 14)
    ctx.curve_to(14, 0, w - 14, 0, w - 14, h - 14)
    ctx.close_path()
    ts.shaded_fill(ctx, c, 4, h - 14)
    ctx.rectangle(15, h - 22, w - 30, 6)
    ctx.set_source_rgba(*ts.color("strawberry" if c != ts.PALETTE["strawberry"] else "cream"))
    ctx.fill()
    ts.shine(ctx, 20, 8, 10, 10, 0.5)


def bag(ctx, c):
    w, h = SIZES["bag"]
    ctx.arc(w / 2, 22, 14, math.pi, 2 * math.pi)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(4)
    ctx.stroke()
    ts.rounded_rect(ctx, 4, 20, w - 8, h - 24, 10)
    ts.shaded_fill(ctx, c, 20, h - 4)
    ts.rounded_rect(ctx, w / 2 - 6, 28, 12, 8, 3)
    ts.fill_and_outline(ctx, "gold", width=2)
    ts.shine(ctx, 10, 24, 12, 10, 0.45)


DRAW = {"dress": dress, "shirt": shirt, "hat": hat, "bag": bag}


def clothe(kind, colour_name):
    w, h = SIZES[kind]
    return single(w, h, lambda ctx: DRAW[kind](ctx, colour(colour_name)))


# --- The stands -------------------------------------------------------------------------------

RAIL = (420, 170)  # the dress rail; its clothes hang from the bar 12 px down
SHELF = (420, 96)  # a shelf for shirts, hats or bags


def rail():
    def draw(ctx):
        w, h = RAIL
        ts.soft_shadow(ctx, w / 2, h - 6, w / 2 - 10, 6)
        for x in (10, w - 20):
            ctx.rectangle(x, 10, 10, h - 18)
            ts.shaded_fill(ctx, "steel", 10, h - 8, width=2)
            ts.rounded_rect(ctx, x - 12, h - 16, 34, 10, 4)
            ts.shaded_fill(ctx, "chocolate", h - 16, h - 6, width=2)
        ts.rounded_rect(ctx, 6, 6, w - 12, 10, 5)
        ts.shaded_fill(ctx, "gold", 6, 16, width=2)
    return draw


def shelf():
    def draw(ctx):
        w, h = SHELF
        ts.soft_shadow(ctx, w / 2, h - 4, w / 2 - 10, 5)
        ts.rounded_rect(ctx, 4, h - 30, w - 8, 22, 6)
        ts.shaded_fill(ctx, "wood", h - 30, h - 8)
        for x in (16, w - 30):
            ctx.rectangle(x, h - 10, 12, 8)
            ts.fill_and_outline(ctx, "chocolate", width=2)
    return draw


def basket(lit):
    def draw(ctx):
        w, h = 120, 90
        ts.soft_shadow(ctx, w / 2, h - 6, 52, 6)
        ctx.arc(w / 2, 40, 34, math.pi, 2 * math.pi)
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(5)
        ctx.stroke()
        ctx.move_to(8, 38)
        ctx.line_to(w - 8, 38)
        ctx.line_to(w - 20, h - 8)
        ctx.line_to(20, h - 8)
        ctx.close_path()
        ts.shaded_fill(ctx, "caramel", 38, h - 8)
        for x in range(22, w - 18, 14):
            ctx.move_to(x, 40)
            ctx.line_to(x + 3, h - 10)
        ctx.set_source_rgba(*ts.color("ink", 0.3))
        ctx.set_line_width(2)
        ctx.stroke()
        if lit:
            glow(ctx, w, h)
    return draw


# --- The hint ---------------------------------------------------------------------------------

HINT_FRAMES = 6


def hint(ctx, i):
    # A ring of sparkles that grows and fades, turning a little each frame.
    cx, cy = 40, 40
    t = i / HINT_FRAMES
    radius = 18 + 16 * t
    for k in range(6):
        a = k * math.pi / 3 + t * math.pi / 3
        x, y = cx + radius * math.cos(a), cy + radius * math.sin(a)
        ctx.move_to(x, y - 7)
        ctx.line_to(x + 2, y - 2)
        ctx.line_to(x + 7, y)
        ctx.line_to(x + 2, y + 2)
        ctx.line_to(x, y + 7)
        ctx.line_to(x - 2, y + 2)
        ctx.line_to(x - 7, y)
        ctx.line_to(x - 2, y - 2)
        ctx.close_path()
        ctx.set_source_rgba(*ts.color("butter", 1.0 - 0.5 * t))
        ctx.fill_preserve()
        ctx.set_source_rgba(*ts.color("gold", 1.0 - 0.5 * t))
        ctx.set_line_width(1.5)
        ctx.stroke()


# --- The collections for the collection shop ---------------------------------------------------

COLLECTIONS = {
    "spring": ("mint", ("pink_dress", "yellow_shirt", "straw_hat")),
    "summer": ("sky", ("white_dress", "orange_shirt", "sun_hat")),
    "evening": ("plum", ("purple_dress", "top_hat", "gold_bag")),
}


def collection(back, names):
    def draw(ctx):
        w, h = 180, 150
        ts.rounded_rect(ctx, 4, 4, w - 8, h - 8, 18)
        ctx.set_source(ts.vertical_gradient(4, h - 4, ts.lighter(ts.PALETTE[back], 0.5), ts.PALETTE[back]))
        ctx.fill_preserve()
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(3)
        ctx.stroke()
        kinds = {name: kind for name, kind, _ in CLOTHES}
        colours = {name: c for name, _, c in CLOTHES}
        for i, name in enumerate(names):
            kind = kinds[name]
            cw, ch = SIZES[kind]
            ctx.save()
            ctx.translate(14 + i * 54, h - 12 - ch * 0.8)
            ctx.scale(0.8, 0.8)
            DRAW[kind](ctx, colour(colours[name]))
            ctx.restore()
    return draw


# --- Gift-wrapping ----------------------------------------------------------------------------

TABLE = (80, 64)  # the wrapping table on the counter, beside a customer place
GIFT = (56, 48)  # the gift box that blinks on it while a customer waits
BIG_GIFT = (240, 200)  # the box of the ribbon dialog
# The ribbon's points on the dialog's box (its own coordinates): the bow on the lid,
# down the middle and across; the segments of the GiftRibbon decoration
# (Data/Resources/MirelStation/SpecialDecorations.xml) lie on them, moved by the
# box's place in the dialog.
RIBBON_POINTS = ((120, 30), (120, 85), (40, 125), (120, 125), (200, 125), (120, 170))


def gift_box(ctx, w, h, paper="lilac", lid_h=None):
    """A closed gift box without its ribbon filling w x h."""
    lid_h = lid_h or h * 0.28
    ts.rounded_rect(ctx, w * 0.08, lid_h * 0.8, w * 0.84, h - lid_h * 0.8 - 2, 4)
    ts.shaded_fill(ctx, paper, lid_h, h)
    for i in range(1, 4):  # dots on the paper
        ctx.arc(w * i / 4, lid_h + (h - lid_h) * (0.35 + 0.3 * (i % 2)), max(2, w / 40), 0, 2 * math.pi)
        ctx.set_source_rgba(*ts.color("cream", 0.8))
        ctx.fill()
    ts.rounded_rect(ctx, 2, 2, w - 4, lid_h, 4)
    ts.shaded_fill(ctx, ts.darker(ts.PALETTE[paper], 0.1), 2, lid_h + 2)


def ribbon(ctx, w, h, lid_h, band, colour="strawberry"):
    """The ribbon's bands down and across a box and its bow."""
    ctx.rectangle(w / 2 - band / 2, 2, band, h - 4)
    ts.fill_and_outline(ctx, colour, width=2)
    ctx.rectangle(w * 0.08, lid_h + (h - lid_h) * 0.5 - band / 2, w * 0.84, band)
    ts.fill_and_outline(ctx, colour, width=2)
    bow(ctx, w / 2, lid_h * 0.45, band * 2.6, colour)


def bow(ctx, cx, cy, size, colour="strawberry"):
    """A bow of two loops and two tails about (cx, cy), size across each loop."""
    for side in (-1, 1):  # the tails
        ctx.move_to(cx, cy)
        ctx.line_to(cx + side * size * 0.55, cy + size * 0.9)
        ctx.line_to(cx + side * size * 0.25, cy + size * 0.8)
        ctx.close_path()
        ts.fill_and_outline(ctx, ts.darker(ts.PALETTE[colour], 0.1), width=1.5)
    for side in (-1, 1):  # the loops
        ts.ellipse(ctx, cx + side * size * 0.5, cy - size * 0.12, size * 0.5, size * 0.34)
        ts.fill_and_outline(ctx, colour, width=1.5)
    ctx.arc(cx, cy, size * 0.2, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, ts.darker(ts.PALETTE[colour], 0.15), width=1.5)


def gift_table(ctx):
    w, h = TABLE
    ts.soft_shadow(ctx, w / 2, h - 4, w / 2 - 6, 5)
    for x in (14, w - 22):  # legs
        ctx.rectangle(x, 30, 8, h - 36)
        ts.shaded_fill(ctx, "wood", 30, h - 6, width=2)
    ctx.move_to(4, 16)  # the cloth over the top
    ctx.line_to(w - 4, 16)
    ctx.line_to(w - 8, 38)
    ctx.curve_to(w * 0.7, 44, w * 0.3, 44, 8, 38)
    ctx.close_path()
    ts.shaded_fill(ctx, "mint", 16, 44)
    for i in range(3):  # rolls of wrapping paper
        ts.rounded_rect(ctx, 10 + i * 8, 6 - i * 2, 8, 12 + i * 2, 3)
        ts.fill_and_outline(ctx, ("strawberry", "sky", "butter")[i], width=1.5)


def gift(lit):
    def draw(ctx):
        w, h = GIFT
        gift_box(ctx, w, h)
        if lit:
            glow(ctx, w, h)
    return draw


def big_gift(ctx):
    w, h = BIG_GIFT
    ts.soft_shadow(ctx, w / 2, h - 6, w / 2 - 10, 8)
    gift_box(ctx, w, h - 6, lid_h=56)
    ts.shine(ctx, 26, 64, 30, 50, 0.35)


def big_ribbon(ctx):
    w, h = BIG_GIFT
    ribbon(ctx, w, h - 6, 56, 18)


def point_open(ctx):
    ctx.arc(12, 12, 9, 0, 2 * math.pi)
    ctx.set_source_rgba(*ts.color("cream", 0.7))
    ctx.fill_preserve()
    ctx.set_dash([4, 3])
    ctx.set_source_rgba(*ts.color("cherry"))
    ctx.set_line_width(2.5)
    ctx.stroke()


def point_tied(ctx):
    bow(ctx, 14, 13, 13)


def ribbon_piece(ctx):
    bow(ctx, 16, 13, 15)


def final_gift(ctx):
    w, h = 48, 40
    gift_box(ctx, w, h)
    ribbon(ctx, w, h, h * 0.28, 6)


def bubble_gift(ctx):
    w, h = 40, 40
    gift_box(ctx, w, h - 4)
    ribbon(ctx, w, h - 4, (h - 4) * 0.28, 5)


def speed_sign(ctx):
    w, h = 240, 90
    ts.rounded_rect(ctx, 6, 10, w - 12, h - 20, 22)
    ts.shaded_fill(ctx, "strawberry", 10, h - 10)
    for i in range(3):  # speed lines
        ctx.move_to(18, 30 + i * 14)
        ctx.line_to(40 - i * 6, 30 + i * 14)
    ctx.set_source_rgba(*ts.color("cream", 0.9))
    ctx.set_line_width(4)
    ctx.stroke()
    ts.text(ctx, w / 2 + 10, 58, "Quick hands!", size=26, fill="cream", align="center", outline="ink")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "..", "Data"))
    out = parser.parse_args().out
    shop = os.path.join(out, "Images", "FashionShop")
    pictures = {
        "boutique_back.png": single(W, H, room),
        "closed_sign.png": single(270, 120, closed_sign),
        "name_sign.png": single(*NAME_SIGN, name_sign),
        "rail.png": single(*RAIL, rail()),
        "shelf.png": single(*SHELF, shelf()),
        "basket.png": single(120, 90, basket(False)),
        "basket_hl.png": single(120, 90, basket(True)),
        "hint.png": ts.strip(HINT_FRAMES, 80, 80, hint),
        "gift_table.png": single(*TABLE, gift_table),
        "gift_box.png": single(*GIFT, gift(False)),
        "gift_box_hl.png": single(*GIFT, gift(True)),
        "gift_big.png": single(*BIG_GIFT, big_gift),
        "gift_big_ribbon.png": single(*BIG_GIFT, big_ribbon),
        "gift_point_open.png": single(24, 24, point_open),
        "gift_point_tied.png": single(28, 28, point_tied),
        "gift_ribbon_piece.png": single(32, 32, ribbon_piece),
        "gift_final.png": single(48, 40, final_gift),
        "gift_bubble.png": single(40, 40, bubble_gift),
        "speed_bonus.png": single(240, 90, speed_sign),
    }
    for name, kind, colour_name in CLOTHES:
        pictures["clothe_%s.png" % name] = clothe(kind, colour_name)
    for name, (back, names) in COLLECTIONS.items():
        pictures["collection_%s.png" % name] = single(180, 150, collection(back, names))
    for name, surface in sorted(pictures.items()):
        ts.save(surface, os.path.join(shop, name))


if __name__ == "__main__":
    main()
