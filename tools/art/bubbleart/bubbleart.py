#!/usr/bin/python3
"""Draws the pictures of the customers' order bubbles and what goes with them, in
the town's look: the small and big bubble (normal, highlighted, red), the menu
request and the question sign, the patience heart with its appear and disappear
strips, the money left on a seat (three sizes, each with its highlight), the order
box (back wall and the lid closing) and the lock sign.

    /usr/bin/python3 tools/art/bubbleart/bubbleart.py

Writes Data/Images/Bubbles/*.png; the manifest
Data/Resources/Customers/BubbleResources.xml (group "Bubbles") names them, and the
bubble, box and locker files under Data/Resources/Customers place them.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "..")
OUT = os.path.join(ROOT, "Data", "Images", "Bubbles")

HEART_W, HEART_H = 24, 22
HEART_CELS = 6


def out(name):
    return os.path.join(OUT, name)


# --- Bubbles ----------------------------------------------------------------------

def bubble_path(ctx, w, h):
    """A rounded speech bubble with its tail at the bottom left, pointing down."""
    body_h = h - 22
    r = 22
    x0, y0, x1, y1 = 4, 4, w - 4, body_h
    ctx.new_path()
    ctx.move_to(x0 + r, y0)
    ctx.arc(x1 - r, y0 + r, r, -math.pi / 2, 0)
    ctx.arc(x1 - r, y1 - r, r, 0, math.pi / 2)
    ctx.line_to(x0 + 52, y1)
    ctx.curve_to(x0 + 42, y1 + 8, x0 + 30, h - 8, x0 + 18, h - 4)
    ctx.curve_to(x0 + 26, y1 + 8, x0 + 28, y1 + 4, x0 + 26, y1)
    ctx.arc(x0 + r, y1 - r, r, math.pi / 2, math.pi)
    ctx.arc(x0 + r, y0 + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def bubble(w, h, kind):
    surface, ctx = ts.canvas(w, h)
    fill = {"normal": ("white", "cream"), "hl": ("white", "butter"), "red": ("peach", "strawberry")}[kind]
    bubble_path(ctx, w, h)
    ts.fill_and_outline(ctx, ts.vertical_gradient(0, h, fill[0], fill[1]),
                        outline="cherry" if kind == "red" else "ink")
    ts.shine(ctx, 18, 10, w * 0.45, 16, alpha=0.5)
    return surface


# --- Menu and question ------------------------------------------------------------

def menu_request():
    surface, ctx = ts.canvas(48, 58)
    ctx.save()
    ctx.translate(24, 29)
    ctx.rotate(-0.12)
    ts.rounded_rect(ctx, -18, -24, 36, 48, 5)
    ts.shaded_fill(ctx, "strawberry", -24, 24)
    ts.rounded_rect(ctx, -12, -17, 24, 34, 3)
    ts.fill_and_outline(ctx, "cream", width=1.5)
    for i in range(4):
        ctx.move_to(-8, -10 + i * 8)
        ctx.line_to(8 - (i % 2) * 5, -10 + i * 8)
    ctx.set_source_rgba(*ts.color("chocolate"))
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()
    return surface


def question():
    surface, ctx = ts.canvas(44, 56)
    ts.text(ctx, 22, 48, "?", size=50, fill="blue", align="center", outline="ink")
    return surface


# --- Hearts -----------------------------------------------------------------------

def heart_path(ctx, cx, cy, s):
    ctx.new_path()
    ctx.move_to(cx, cy + 8 * s)
    ctx.curve_to(cx - 12 * s, cy, cx - 10 * s, cy - 10 * s, cx - 5 * s, cy - 9 * s)
    ctx.curve_to(cx - 2 * s, cy - 9 * s, cx, cy - 6 * s, cx, cy - 5 * s)
    ctx.curve_to(cx, cy - 6 * s, cx + 2 * s, cy - 9 * s, cx + 5 * s, cy - 9 * s)
    ctx.curve_to(cx + 10 * s, cy - 10 * s, cx + 12 * s, cy, cx, cy + 8 * s)
    ctx.close_path()


def heart(ctx, scale, alpha=1.0):
    if scale <= 0.02 or alpha <= 0.02:
        return
    heart_path(ctx, HEART_W / 2, HEART_H / 2 + 1, scale)
    r, g, b = ts.PALETTE["strawberry"]
    ts.fill_and_outline(ctx, (r, g, b, alpha), outline=ts.color("ink", alpha), width=2.0)
    ts.shine(ctx, HEART_W / 2 - 6 * scale, HEART_H / 2 - 7 * scale, 6 * scale, 4 * scale, alpha=0.6 * alpha)


def heart_strip(appear):
    """Cels stacked in rows: growing with a little overshoot, or popping and fading."""
    surface, ctx = ts.canvas(HEART_W, HEART_H * HEART_CELS)
    for i in range(HEART_CELS):
        t = (i + 1) / HEART_CELS
        ctx.save()
        ctx.translate(0, i * HEART_H)
        ctx.rectangle(0, 0, HEART_W, HEART_H)
        ctx.clip()
        if appear:
            heart(ctx, min(1.15, 1.3 * t) if t < 0.9 else 1.0)
        else:
            heart(ctx, 1.0 + 0.3 * t, alpha=1.0 - t)
        ctx.restore()
    return surface


def single_heart():
    surface, ctx = ts.canvas(HEART_W, HEART_H)
    heart(ctx, 1.0)
    return surface


# --- Money ------------------------------------------------------------------------

def coin(ctx, cx, cy, r=11):
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, ts.radial_gradient(cx - 3, cy - 3, r * 1.4, "butter", "gold"), width=2.0)
    ctx.arc(cx, cy, r - 4, 0, 2 * math.pi)
    ctx.set_source_rgba(*ts.color("caramel", 0.8))
    ctx.set_line_width(1.5)
    ctx.stroke()


def note(ctx, x, y, w, h):
    ctx.save()
    ctx.translate(x + w / 2, y + h / 2)
    ctx.rotate(-0.15)
    ts.rounded_rect(ctx, -w / 2, -h / 2, w, h, 3)
    ts.shaded_fill(ctx, "mint", -h / 2, h / 2, width=2.0)
    ctx.arc(0, 0, h / 4, 0, 2 * math.pi)
    ctx.set_source_rgba(*ts.color("leaf"))
    ctx.fill()
    ctx.restore()


def money(level, highlight):
    w, h = [(34, 30), (50, 40), (66, 48)][level]
    surface, ctx = ts.canvas(w, h)
    if highlight:
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(ts.radial_gradient(w / 2, h / 2, max(w, h) / 2, (1, 1, 0.7, 0.9), (1, 1, 0.7, 0)))
        ctx.fill()
    if level == 0:
        coin(ctx, w / 2, h / 2 + 2)
    elif level == 1:
        for cx, cy in ((17, 24), (31, 26), (24, 15)):
            coin(ctx, cx, cy)
    else:
        note(ctx, 6, 6, 46, 26)
        for cx, cy in ((20, 34), (36, 36), (50, 30)):
            coin(ctx, cx, cy)
    return surface


# --- Box --------------------------------------------------------------------------

BOX_W, BOX_H = 84, 84
LID_CELS = 6


def box_back():
    surface, ctx = ts.canvas(BOX_W, BOX_H)
    ts.rounded_rect(ctx, 8, 30, BOX_W - 16, BOX_H - 36, 4)
    ts.shaded_fill(ctx, "caramel", 30, BOX_H)
    return surface


def box_lid():
    """The front of the box, with the lid folding down over it cel by cel."""
    def draw(ctx, i):
        ts.rounded_rect(ctx, 6, 50, BOX_W - 12, BOX_H - 54, 4)
        ts.shaded_fill(ctx, "wood", 50, BOX_H)
        t = i / (LID_CELS - 1)
        top = 50 - 34 * (1 - t)
        ctx.new_path()
        ctx.move_to(6, 50)
        ctx.line_to(BOX_W - 6, 50)
        ctx.line_to(BOX_W - 10, top)
        ctx.line_to(10, top)
        ctx.close_path()
        ts.shaded_fill(ctx, "caramel", top, 50)
        if i == LID_CELS - 1:
            ctx.rectangle(BOX_W / 2 - 5, 40, 10, BOX_H - 44)
            ts.fill_and_outline(ctx, "strawberry", width=2.0)
    return ts.strip(LID_CELS, BOX_W, BOX_H, draw)


# --- Lock -------------------------------------------------------------------------

def lock():
    surface, ctx = ts.canvas(44, 52)
    ctx.arc(22, 22, 12, math.pi, 2 * math.pi)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(9)
    ctx.stroke()
    ctx.arc(22, 22, 12, math.pi, 2 * math.pi)
    ctx.set_source_rgba(*ts.color("steel"))
    ctx.set_line_width(5)
    ctx.stroke()
    ts.rounded_rect(ctx, 6, 22, 32, 26, 5)
    ts.shaded_fill(ctx, "gold", 22, 48)
    ctx.arc(22, 33, 4, 0, 2 * math.pi)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.fill()
    ctx.rectangle(20.5, 34, 3, 8)
    ctx.fill()
    return surface


def main():
    for name, (w, h) in (("small", (150, 120)), ("big", (230, 120))):
        for kind, suffix in (("normal", ""), ("hl", "_hl"), ("red", "_red")):
            ts.save(bubble(w, h, kind), out("bubble_%s%s.png" % (name, suffix)))
    ts.save(menu_request(), out("menu.png"))
    ts.save(question(), out("question.png"))
    ts.save(single_heart(), out("heart.png"))
    ts.save(heart_strip(True), out("heart_appear.png"))
    ts.save(heart_strip(False), out("heart_disappear.png"))
    for level in range(3):
        ts.save(money(level, False), out("money_%d.png" % level))
        ts.save(money(level, True), out("money_%d_hl.png" % level))
    ts.save(box_back(), out("box_back.png"))
    ts.save(box_lid(), out("box_lid.png"))
    ts.save(lock(), out("lock.png"))


if __name__ == "__main__":
    main()
