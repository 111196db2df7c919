"""Pictures of the controls built from XML, in the town's look.

Writes the button sheets, the appearance animation, the selected-button state,
the picture controls' images and the panel of Data/Images/Controls (the group
"Controls" of Data/Properties/framework.xml), and the flat-coloured sheets the
control tests read under tests/fixtures/controls. Run from anywhere:

    /usr/bin/python3 tools/art/controlart/controlart.py

and commit what it writes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

import cairo  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
DATA = os.path.join(ROOT, "Data", "Images", "Controls")
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "controls")

BUTTON_W, BUTTON_H = 200, 56


def pill(ctx, x, y, w, h, base, shine=True):
    ts.rounded_rect(ctx, x, y, w, h, h / 2.0)
    ts.shaded_fill(ctx, base, y, y + h)
    if shine:
        ts.shine(ctx, x + h * 0.4, y + 5, w - h * 0.8, h * 0.35, alpha=0.5)


def button_cel(ctx, index):
    """The four states of a button: normal, under the mouse, pressed, disabled."""
    inset = 4
    w, h = BUTTON_W - 2 * inset, BUTTON_H - 2 * inset - 4
    if index == 0:
        ts.soft_shadow(ctx, BUTTON_W / 2, BUTTON_H - 6, w / 2, 5)
        pill(ctx, inset, inset, w, h, "mint")
    elif index == 1:
        ts.soft_shadow(ctx, BUTTON_W / 2, BUTTON_H - 6, w / 2, 5)
        pill(ctx, inset, inset, w, h, ts.lighter(ts.PALETTE["mint"], 0.35))
    elif index == 2:
        pill(ctx, inset, inset + 3, w, h, ts.darker(ts.PALETTE["leaf"], 0.05), shine=False)
    else:
        pill(ctx, inset, inset, w, h, "stone", shine=False)


def button_sheet():
    return ts.strip(4, BUTTON_W, BUTTON_H, button_cel)


def show_cel(ctx, index):
    """A button popping up: small, overshooting, then at rest."""
    scales = [0.2, 0.45, 0.75, 1.08, 0.96, 1.0]
    s = scales[index]
    ctx.translate(BUTTON_W / 2.0, BUTTON_H / 2.0)
    ctx.scale(s, s)
    ctx.translate(-BUTTON_W / 2.0, -BUTTON_H / 2.0)
    pill(ctx, 4, 4, BUTTON_W - 8, BUTTON_H - 12, "butter")
    for k in range(8):
        a = k * math.pi / 4 + index * 0.3
        r = 30 + index * 8
        cx = BUTTON_W / 2.0 + math.cos(a) * r * 2.2
        cy = BUTTON_H / 2.0 + math.sin(a) * r * 0.6
        ctx.arc(cx, cy, 3.5, 0, 2 * math.pi)
        ctx.set_source_rgba(*ts.color("gold", max(0.0, 1.0 - index / 6.0)))
        ctx.fill()


def show_sheet():
    return ts.strip(6, BUTTON_W, BUTTON_H, show_cel)


def selected_button():
    surface, ctx = ts.canvas(BUTTON_W, BUTTON_H)
    pill(ctx, 4, 4, BUTTON_W - 8, BUTTON_H - 12, "gold")
    # A tick on the left: the selected state.
    ctx.move_to(17, 26)
    ctx.line_to(23, 33)
    ctx.line_to(33, 18)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(4)
    ctx.stroke()
    return surface


def star(ctx, cx, cy, outer, inner, points=5, rotation=-math.pi / 2):
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = rotation + i * math.pi / points
        x, y = cx + math.cos(a) * r, cy + math.sin(a) * r
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()


def badge():
    """The superstar badge the picture control grows and spins in."""
    surface, ctx = ts.canvas(128, 128)
    ctx.arc(64, 64, 56, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, ts.radial_gradient(54, 50, 64, ts.color("cream"), ts.color("butter")))
    star(ctx, 64, 66, 44, 19)
    ts.shaded_fill(ctx, "gold", 20, 110)
    ts.shine(ctx, 40, 30, 40, 22)
    return surface


def spark():
    """The little star that flies along an ellipse."""
    surface, ctx = ts.canvas(40, 40)
    star(ctx, 20, 21, 17, 7.5)
    ts.shaded_fill(ctx, "gold", 4, 38, width=2.5)
    return surface


def cake():
    surface, ctx = ts.canvas(112, 112)
    ts.soft_shadow(ctx, 56, 100, 42, 7)
    ts.rounded_rect(ctx, 16, 46, 80, 50, 10)
    ts.shaded_fill(ctx, "chocolate", 46, 96)
    ts.rounded_rect(ctx, 12, 36, 88, 22, 11)
    ts.shaded_fill(ctx, "strawberry", 36, 58)
    ctx.arc(56, 28, 11, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "cherry")
    ts.shine(ctx, 24, 38, 40, 8)
    return surface


def pizza():
    surface, ctx = ts.canvas(112, 112)
    ts.soft_shadow(ctx, 56, 100, 44, 7)
    ctx.arc(56, 56, 44, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "caramel")
    ctx.arc(56, 56, 36, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "strawberry", width=0)
    for (x, y) in [(40, 42), (70, 48), (50, 72), (72, 72), (36, 62)]:
        ctx.arc(x, y, 7, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "cherry", width=2)
    ts.shine(ctx, 30, 24, 40, 12, alpha=0.35)
    return surface


def cloud():
    """The cloud the actions move across the panel."""
    surface, ctx = ts.canvas(120, 64)
    for (x, y, r) in [(34, 38, 20), (58, 28, 24), (84, 38, 20), (60, 44, 18)]:
        ctx.new_sub_path()
        ctx.arc(x, y, r, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, ts.vertical_gradient(4, 62, ts.color("white"), ts.color("sky")))
    return surface


def panel():
    """The cream panel behind the demonstration container (drawn as a box)."""
    surface, ctx = ts.canvas(96, 96)
    ts.rounded_rect(ctx, 3, 3, 90, 90, 18)
    ts.fill_and_outline(ctx, ts.vertical_gradient(3, 93, ts.color("cream"), ts.color("peach")))
    return surface


def flat_sheet(cel_w, cel_h, colors):
    """Cels of flat opaque colours side by side, for tests that read pixels."""
    surface, ctx = ts.canvas(cel_w * len(colors), cel_h)
    ctx.set_antialias(cairo.ANTIALIAS_NONE)
    for i, rgb in enumerate(colors):
        ctx.rectangle(i * cel_w, 0, cel_w, cel_h)
        ctx.set_source_rgb(*[c / 255.0 for c in rgb])
        ctx.fill()
    return surface


DATA_IMAGES = {
    "button_sheet.png": button_sheet,
    "button_show.png": show_sheet,
    "button_selected.png": selected_button,
    "badge.png": badge,
    "cake.png": cake,
    "spark.png": spark,
    "pizza.png": pizza,
    "cloud.png": cloud,
    "panel.png": panel,
}

# Normal red, over green, down blue, disabled grey; the selected state gold.
FIXTURE_IMAGES = {
    "buttons.png": lambda: flat_sheet(40, 20, [(200, 0, 0), (0, 200, 0), (0, 0, 200), (128, 128, 128)]),
    "selected.png": lambda: flat_sheet(40, 20, [(240, 180, 0)]),
    "effect.png": lambda: flat_sheet(40, 20, [(10, 10, 10), (20, 20, 20), (30, 30, 30), (40, 40, 40)]),
}


def main():
    for name, make in sorted(DATA_IMAGES.items()):
        ts.save(make(), os.path.join(DATA, name))
    for name, make in sorted(FIXTURE_IMAGES.items()):
        ts.save(make(), os.path.join(FIXTURES, name))


if __name__ == "__main__":
    main()
