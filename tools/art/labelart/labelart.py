"""Pictures of the labels' paging buttons and of the input and display controls,
in the town's look.

Writes Data/Images/Labels (the group "Labels" of Data/Properties/framework.xml),
which the label sheet (tools/sheets/labelsheet) shows. Run from anywhere:

    /usr/bin/python3 tools/art/labelart/labelart.py

and commit what it writes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
OUT = os.path.join(ROOT, "Data", "Images", "Labels")


def out(name):
    return os.path.join(OUT, name)


def box(ctx, x, y, w, h, base, radius=8, shine=True):
    ts.rounded_rect(ctx, x, y, w, h, radius)
    ts.shaded_fill(ctx, base, y, y + h)
    if shine:
        ts.shine(ctx, x + radius, y + 3, w - 2 * radius, h * 0.3, alpha=0.5)


def arrow(ctx, cx, cy, size, direction, fill="cream"):
    """A fat triangle pointing left, right, up or down."""
    angle = {"right": 0, "down": math.pi / 2, "left": math.pi, "up": -math.pi / 2}[direction]
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.move_to(size * 0.6, 0)
    ctx.line_to(-size * 0.4, -size * 0.55)
    ctx.line_to(-size * 0.4, size * 0.55)
    ctx.close_path()
    ctx.restore()
    ts.fill_and_outline(ctx, fill, width=2)


def button_states(name, width, height, base, direction):
    """Normal, under the mouse, pressed and disabled, side by side."""
    def cel(ctx, index):
        colours = [base, ts.lighter(ts.PALETTE[base], 0.35), ts.darker(ts.PALETTE[base], 0.1), "stone"]
        drop = 2 if index == 2 else 0
        box(ctx, 3, 3 + drop, width - 6, height - 8, colours[index], radius=(height - 8) / 2.0, shine=index != 2)
        arrow(ctx, width / 2.0, height / 2.0 - 1 + drop, height * 0.4, direction,
              "cream" if index != 3 else "steel")
    ts.save(ts.strip(4, width, height, cel), out(name))


def check_box():
    """Unchecked and checked, and the same under the mouse."""
    def cel(ctx, index, hover):
        base = "sky" if not hover else ts.lighter(ts.PALETTE["sky"], 0.3)
        box(ctx, 3, 3, 26, 26, base, radius=6)
        if index == 1:
            ctx.move_to(9, 16)
            ctx.line_to(14, 22)
            ctx.line_to(24, 9)
            ctx.set_source_rgba(*ts.color("leaf"))
            ctx.set_line_width(5)
            ctx.stroke()
    ts.save(ts.strip(2, 32, 32, lambda c, i: cel(c, i, False)), out("checkbox.png"))
    ts.save(ts.strip(2, 32, 32, lambda c, i: cel(c, i, True)), out("checkbox_over.png"))


def edit_background():
    surface, ctx = ts.canvas(48, 30)
    ts.rounded_rect(ctx, 2, 2, 44, 26, 7)
    ts.fill_and_outline(ctx, "cream", width=2.5)
    ts.save(surface, out("edit.png"))


def scroll_bar():
    surface, ctx = ts.canvas(20, 48)
    ts.rounded_rect(ctx, 4, 1, 12, 46, 6)
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["wood"], 0.5), width=2)
    ts.save(surface, out("scroll_track.png"))
    surface, ctx = ts.canvas(20, 36)
    box(ctx, 1.5, 1.5, 17, 33, "caramel", radius=7)
    ts.save(surface, out("scroll_thumb.png"))
    for name, direction in (("scroll_up.png", "up"), ("scroll_down.png", "down")):
        surface, ctx = ts.canvas(20, 20)
        box(ctx, 1.5, 1.5, 17, 17, "caramel", radius=6, shine=False)
        arrow(ctx, 10, 10, 9, direction)
        ts.save(surface, out(name))


def slider():
    surface, ctx = ts.canvas(240, 20)
    ts.rounded_rect(ctx, 4, 6, 232, 8, 4)
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["wood"], 0.4), width=2)
    ts.save(surface, out("slider_track.png"))
    surface, ctx = ts.canvas(24, 24)
    ctx.arc(12, 12, 9.5, 0, 2 * math.pi)
    ts.shaded_fill(ctx, "strawberry", 2, 22)
    ts.shine(ctx, 6, 5, 10, 6)
    ts.save(surface, out("slider_thumb.png"))


def progress():
    surface, ctx = ts.canvas(240, 26)
    ts.rounded_rect(ctx, 2, 2, 236, 22, 11)
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["stone"], 0.3), width=2.5)
    ts.save(surface, out("progress_back.png"))
    surface, ctx = ts.canvas(240, 26)
    ts.rounded_rect(ctx, 2, 2, 236, 22, 11)
    ts.shaded_fill(ctx, "mint", 2, 24, width=2.5)
    for x in range(14, 236, 22):
        ctx.move_to(x, 5)
        ctx.line_to(x - 8, 21)
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.set_line_width(5)
        ctx.stroke()
    ts.save(surface, out("progress_bar.png"))


def tabs():
    def cel(ctx, index):
        colours = ["butter", ts.lighter(ts.PALETTE["butter"], 0.4), "gold", "peach"]
        ts.rounded_rect(ctx, 3, 3, 94, 40, 10)
        ts.shaded_fill(ctx, colours[index], 3, 43)
    ts.save(ts.strip(4, 100, 34, cel), out("tab.png"))
    surface, ctx = ts.canvas(12, 6)
    ctx.rectangle(0, 1, 12, 4)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.fill()
    ts.save(surface, out("tab_line.png"))
    surface, ctx = ts.canvas(30, 10)
    ctx.move_to(0, 3)
    ctx.line_to(30, 3)
    ctx.line_to(15, 10)
    ctx.close_path()
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.fill()
    ctx.rectangle(0, 1, 30, 4)
    ctx.fill()
    ts.save(surface, out("tab_pointer.png"))


def hint():
    surface, ctx = ts.canvas(60, 45)
    ts.rounded_rect(ctx, 2, 2, 56, 41, 10)
    ts.fill_and_outline(ctx, "cream", width=2.5)
    ts.save(surface, out("hint.png"))


def spinning_cookie():
    """Eight cels of a cookie turning, for the animated picture."""
    def cel(ctx, index):
        squash = abs(math.cos(index * math.pi / 8))
        ctx.save()
        ctx.translate(32, 32)
        ctx.scale(max(0.15, squash), 1)
        ctx.arc(0, 0, 26, 0, 2 * math.pi)
        ctx.restore()
        ts.shaded_fill(ctx, "caramel", 6, 58)
        if squash > 0.3:
            for k in range(5):
                a = k * 2 * math.pi / 5 + 0.4
                ctx.arc(32 + math.cos(a) * 13 * squash, 32 + math.sin(a) * 13, 3.5 * squash, 0, 2 * math.pi)
                ctx.set_source_rgba(*ts.color("chocolate"))
                ctx.fill()
    ts.save(ts.strip(8, 64, 64, cel), out("cookie.png"))


def cake_pieces():
    """The choice buttons of the cake place and the overlay that fades in."""
    def piece(name, draw):
        surface, ctx = ts.canvas(40, 40)
        draw(ctx)
        ts.save(surface, out(name))

    def cherry(ctx):
        ctx.move_to(20, 20)
        ctx.curve_to(22, 10, 28, 6, 32, 4)
        ctx.set_source_rgba(*ts.color("leaf"))
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.arc(18, 26, 10, 0, 2 * math.pi)
        ts.shaded_fill(ctx, "cherry", 16, 36)
        ts.shine(ctx, 12, 19, 7, 5)

    def candle(ctx):
        ts.rounded_rect(ctx, 15, 14, 10, 24, 3)
        ts.shaded_fill(ctx, "sky", 14, 38)
        ctx.move_to(20, 3)
        ctx.curve_to(26, 9, 24, 14, 20, 14)
        ctx.curve_to(16, 14, 14, 9, 20, 3)
        ts.fill_and_outline(ctx, "gold", width=2)

    def flower(ctx):
        for k in range(5):
            a = k * 2 * math.pi / 5
            ctx.arc(20 + math.cos(a) * 9, 20 + math.sin(a) * 9, 7, 0, 2 * math.pi)
            ts.fill_and_outline(ctx, "strawberry", width=2)
        ctx.arc(20, 20, 5, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "butter", width=2)

    piece("piece_cherry.png", cherry)
    piece("piece_candle.png", candle)
    piece("piece_flower.png", flower)
    surface, ctx = ts.canvas(120, 36)
    ts.rounded_rect(ctx, 3, 3, 114, 30, 15)
    ts.fill_and_outline(ctx, ts.color("cream", 0.9), width=2.5)
    ts.text(ctx, 60, 24, "Lovely!", size=17, fill="cherry", align="center")
    ts.save(surface, out("overlay.png"))


def main():
    button_states("page_prev.png", 34, 34, "mint", "left")
    button_states("page_next.png", 34, 34, "mint", "right")
    check_box()
    edit_background()
    scroll_bar()
    slider()
    progress()
    tabs()
    hint()
    spinning_cookie()
    cake_pieces()


if __name__ == "__main__":
    main()
