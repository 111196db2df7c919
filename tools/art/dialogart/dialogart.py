"""Pictures of the dialogs in the town's look.

Writes the dialog panel and the toolbar plank (both drawn as stretchable boxes:
their corners are kept, their middle rows and columns stretched, so the middles
are flat along the stretch) and the title ribbon of Data/Images/Dialogs (group
"Dialogs" of Data/Properties/resources.xml). Run from anywhere:

    /usr/bin/python3 tools/art/dialogart/dialogart.py

and commit what it writes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
OUT = os.path.join(ROOT, "Data", "Images", "Dialogs")


def stud(ctx, cx, cy, r=4.5):
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "gold", width=1.5)
    ts.shine(ctx, cx - r * 0.6, cy - r * 0.7, r, r * 0.8, alpha=0.7)


def panel():
    """A wooden frame round a cream card, gold studs in the corners: 96 x 96."""
    size = 96
    surface, ctx = ts.canvas(size, size)
    ts.rounded_rect(ctx, 2.5, 2.5, size - 5, size - 5, 20)
    ts.fill_and_outline(ctx, "caramel")
    ts.rounded_rect(ctx, 13, 13, size - 26, size - 26, 10)
    ts.fill_and_outline(ctx, "cream", width=2.0)
    # A thin gold line inside the card, inset evenly on every side.
    ts.rounded_rect(ctx, 19, 19, size - 38, size - 38, 6)
    ctx.set_source_rgba(*ts.color("gold", 0.8))
    ctx.set_line_width(1.5)
    ctx.stroke()
    for cx, cy in ((8, 8), (size - 8, 8), (8, size - 8), (size - 8, size - 8)):
        stud(ctx, cx, cy)
    return surface


def bar():
    """A toolbar plank, flat along its length, with nailed ends: 96 x 72."""
    w, h = 96, 72
    surface, ctx = ts.canvas(w, h)
    ts.rounded_rect(ctx, 2.5, 4.5, w - 5, h - 9, 14)
    ts.fill_and_outline(ctx, ts.vertical_gradient(4, h - 4, ts.lighter(ts.PALETTE["wood"], 0.35),
                                                  ts.darker(ts.PALETTE["wood"], 0.1)))
    # Grain lines run the plank's length.
    for y, a in ((22, 0.25), (36, 0.18), (50, 0.22)):
        ctx.move_to(14, y)
        ctx.line_to(w - 14, y)
        ctx.set_source_rgba(*ts.color("chocolate", a))
        ctx.set_line_width(1.5)
        ctx.stroke()
    for cx in (12, w - 12):
        for cy in (18, h - 18):
            stud(ctx, cx, cy, 3.5)
    return surface


def ribbon():
    """The title ribbon of a dialog: a strawberry banner with folded ends: 300 x 64."""
    w, h = 300, 64
    surface, ctx = ts.canvas(w, h)
    for side in (-1, 1):
        cx = w / 2.0 + side * (w / 2.0 - 30)
        ctx.move_to(cx - side * 4, 18)
        ctx.line_to(cx + side * 26, 18)
        ctx.line_to(cx + side * 16, 36)
        ctx.line_to(cx + side * 26, 56)
        ctx.line_to(cx - side * 4, 56)
        ctx.close_path()
        ts.fill_and_outline(ctx, ts.darker(ts.PALETTE["strawberry"], 0.2))
    ts.rounded_rect(ctx, 34, 8, w - 68, 42, 8)
    ts.shaded_fill(ctx, "strawberry", 8, 50)
    ts.shine(ctx, 50, 11, w - 100, 12, alpha=0.5)
    for x in (44, w - 44):
        ctx.arc(x, 29, 3, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "butter", width=1.2)
    return surface


def main():
    ts.save(panel(), os.path.join(OUT, "panel.png"))
    ts.save(bar(), os.path.join(OUT, "bar.png"))
    ts.save(ribbon(), os.path.join(OUT, "ribbon.png"))


if __name__ == "__main__":
    main()
