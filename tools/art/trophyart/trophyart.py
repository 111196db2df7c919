"""Pictures of the trophies and of the trophy and tutorial dialogs, in the town's look.

Writes, under Data/Images/Trophies, for each trophy its revealed picture (<name>.png,
96 x 112) and its icon for the award dialog (<name>_icon.png, 48 x 48), and the covered
look every trophy has before the trophy room reveals it (covered.png); and under
Data/Images/Tutorials the award dialog's panel, the tutorial message bubbles (their
tail below or above), the arrow
that points at things, the close button and the dialogs' text button. All of them are
in group "Game" of Data/Properties/resources.xml. Also a contact sheet of all of them,
tools/art/trophyart/example.png.
Run from anywhere:

    /usr/bin/python3 tools/art/trophyart/trophyart.py

and commit what it writes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

import cairo  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
TROPHIES = os.path.join(ROOT, "Data", "Images", "Trophies")
TUTORIALS = os.path.join(ROOT, "Data", "Images", "Tutorials")
EXAMPLE = os.path.join(os.path.dirname(__file__), "example.png")

W, H = 96, 112
ICON = 48


def star_path(ctx, cx, cy, outer, inner, points=5, rotation=-math.pi / 2):
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = rotation + i * math.pi / points
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()


def plinth(ctx, base="wood"):
    """The wooden foot every trophy stands on, with its shadow."""
    ts.soft_shadow(ctx, W / 2, H - 6, 36, 5)
    ts.rounded_rect(ctx, 22, H - 26, W - 44, 18, 4)
    ts.shaded_fill(ctx, base, H - 26, H - 8)
    ts.rounded_rect(ctx, 30, H - 34, W - 60, 10, 3)
    ts.shaded_fill(ctx, ts.darker(ts.PALETTE[base], 0.1), H - 34, H - 24)


def cup(ctx, metal):
    """A two-handled cup on a stem."""
    # Handles.
    ctx.set_line_width(7)
    ctx.set_source_rgba(*ts.color("ink"))
    for side in (-1, 1):
        ctx.new_path()
        ctx.arc(W / 2 + side * 28, 34, 11, -math.pi / 2 if side > 0 else math.pi / 2,
                math.pi / 2 if side > 0 else 3 * math.pi / 2)
        ctx.stroke()
    ctx.set_line_width(3.5)
    ctx.set_source_rgb(*ts.PALETTE[metal])
    for side in (-1, 1):
        ctx.new_path()
        ctx.arc(W / 2 + side * 28, 34, 11, -math.pi / 2 if side > 0 else math.pi / 2,
                math.pi / 2 if side > 0 else 3 * math.pi / 2)
        ctx.stroke()
    # Stem.
    ctx.move_to(W / 2 - 6, 62)
    ctx.line_to(W / 2 + 6, 62)
    ctx.line_to(W / 2 + 10, H - 34)
    ctx.line_to(W / 2 - 10, H - 34)
    ctx.close_path()
    ts.shaded_fill(ctx, metal, 62, H - 34)
    # Bowl.
    ctx.move_to(22, 16)
    ctx.line_to(W - 22, 16)
    ctx.curve_to(W - 22, 50, W / 2 + 14, 66, W / 2, 66)
    ctx.curve_to(W / 2 - 14, 66, 22, 50, 22, 16)
    ctx.close_path()
    ts.shaded_fill(ctx, metal, 16, 66)
    ts.shine(ctx, 28, 20, 14, 30, alpha=0.6)


def medal(ctx, ribbon, metal):
    """A round medal hanging from a ribbon."""
    for dx, shade in ((-1, 0.0), (1, 0.15)):
        ctx.move_to(W / 2 + dx * 4, 8)
        ctx.line_to(W / 2 + dx * 22, 8)
        ctx.line_to(W / 2 + dx * 10, 44)
        ctx.line_to(W / 2 - dx * 4, 44)
        ctx.close_path()
        ts.fill_and_outline(ctx, ts.darker(ts.PALETTE[ribbon], shade))
    ctx.arc(W / 2, 56, 26, 0, 2 * math.pi)
    ts.shaded_fill(ctx, metal, 30, 82)
    ctx.arc(W / 2, 56, 19, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE[metal], 0.25), width=2)
    ts.shine(ctx, W / 2 - 16, 34, 14, 12, alpha=0.6)


def emblem(ctx, kind, cx, cy, size):
    """The small picture on a trophy that tells what it is for."""
    if kind == "cupcake":
        ctx.move_to(cx - size * 0.55, cy)
        ctx.line_to(cx + size * 0.55, cy)
        ctx.line_to(cx + size * 0.4, cy + size * 0.7)
        ctx.line_to(cx - size * 0.4, cy + size * 0.7)
        ctx.close_path()
        ts.fill_and_outline(ctx, "caramel", width=2)
        ctx.arc(cx, cy, size * 0.6, math.pi, 2 * math.pi)
        ctx.close_path()
        ts.fill_and_outline(ctx, "strawberry", width=2)
        ctx.arc(cx, cy - size * 0.65, size * 0.16, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "cherry", width=1.5)
    elif kind == "star":
        star_path(ctx, cx, cy + size * 0.1, size * 0.75, size * 0.32)
        ts.fill_and_outline(ctx, "butter", width=2)
    elif kind == "pizza":
        ctx.move_to(cx, cy + size * 0.75)
        ctx.line_to(cx - size * 0.6, cy - size * 0.45)
        ctx.curve_to(cx - size * 0.2, cy - size * 0.7, cx + size * 0.2, cy - size * 0.7, cx + size * 0.6,
                     cy - size * 0.45)
        ctx.close_path()
        ts.fill_and_outline(ctx, "butter", width=2)
        for dx, dy in ((-0.2, -0.25), (0.18, -0.2), (0.0, 0.2)):
            ctx.arc(cx + dx * size, cy + dy * size, size * 0.12, 0, 2 * math.pi)
            ts.fill_and_outline(ctx, "cherry", width=1.2)
    elif kind == "dress":
        ctx.move_to(cx - size * 0.35, cy - size * 0.7)
        ctx.line_to(cx - size * 0.12, cy - size * 0.55)
        ctx.line_to(cx + size * 0.12, cy - size * 0.55)
        ctx.line_to(cx + size * 0.35, cy - size * 0.7)
        ctx.line_to(cx + size * 0.25, cy - size * 0.1)
        ctx.line_to(cx + size * 0.65, cy + size * 0.7)
        ctx.line_to(cx - size * 0.65, cy + size * 0.7)
        ctx.line_to(cx - size * 0.25, cy - size * 0.1)
        ctx.close_path()
        ts.fill_and_outline(ctx, "lilac", width=2)
    elif kind == "gem":
        ctx.move_to(cx - size * 0.6, cy - size * 0.2)
        ctx.line_to(cx - size * 0.3, cy - size * 0.6)
        ctx.line_to(cx + size * 0.3, cy - size * 0.6)
        ctx.line_to(cx + size * 0.6, cy - size * 0.2)
        ctx.line_to(cx, cy + size * 0.7)
        ctx.close_path()
        ts.fill_and_outline(ctx, "sky", width=2)
        ts.shine(ctx, cx - size * 0.35, cy - size * 0.5, size * 0.4, size * 0.25, alpha=0.8)
    elif kind == "book":
        for side in (-1, 1):
            ctx.move_to(cx, cy - size * 0.4)
            ctx.curve_to(cx + side * size * 0.3, cy - size * 0.55, cx + side * size * 0.55, cy - size * 0.5,
                         cx + side * size * 0.7, cy - size * 0.45)
            ctx.line_to(cx + side * size * 0.7, cy + size * 0.5)
            ctx.curve_to(cx + side * size * 0.5, cy + size * 0.45, cx + side * size * 0.25, cy + size * 0.5, cx,
                         cy + size * 0.6)
            ctx.close_path()
            ts.fill_and_outline(ctx, "cream", width=2)
        ctx.set_source_rgba(*ts.color("ink", 0.5))
        ctx.set_line_width(1.2)
        for row in range(3):
            y = cy - size * 0.2 + row * size * 0.22
            for side in (-1, 1):
                ctx.move_to(cx + side * size * 0.15, y)
                ctx.line_to(cx + side * size * 0.55, y)
        ctx.stroke()
    elif kind == "crown":
        ctx.move_to(cx - size * 0.7, cy + size * 0.5)
        ctx.line_to(cx - size * 0.7, cy - size * 0.4)
        ctx.line_to(cx - size * 0.35, cy)
        ctx.line_to(cx, cy - size * 0.6)
        ctx.line_to(cx + size * 0.35, cy)
        ctx.line_to(cx + size * 0.7, cy - size * 0.4)
        ctx.line_to(cx + size * 0.7, cy + size * 0.5)
        ctx.close_path()
        ts.shaded_fill(ctx, "gold", cy - size * 0.6, cy + size * 0.5, width=2)
        for dx in (-0.35, 0.0, 0.35):
            ctx.arc(cx + dx * size, cy + size * 0.25, size * 0.1, 0, 2 * math.pi)
            ts.fill_and_outline(ctx, "cherry", width=1)


# name, shape, metal, ribbon, emblem
TROPHIES_LIST = [
    ("bakery", "cup", "gold", None, "cupcake"),
    ("bakery_star", "cup", "butter", None, "star"),
    ("pizza", "medal", "gold", "cherry", "pizza"),
    ("boutique", "medal", "steel", "lilac", "dress"),
    ("superstar", "cup", "gold", None, "crown"),
    ("collector", "medal", "gold", "blue", "gem"),
    ("recipes", "cup", "steel", None, "book"),
    ("story", "medal", "butter", "leaf", "star"),
    ("bakery_shop", "medal", "gold", "mint", "cupcake"),
    ("bakery_upgrades", "cup", "steel", None, "crown"),
]


def trophy(shape, metal, ribbon, kind):
    surface, ctx = ts.canvas(W, H)
    plinth(ctx)
    if shape == "cup":
        cup(ctx, metal)
        emblem(ctx, kind, W / 2, 38, 17)
    else:
        medal(ctx, ribbon, metal)
        emblem(ctx, kind, W / 2, 55, 14)
    return surface


def covered():
    """A trophy under a cloth, waiting to be revealed."""
    surface, ctx = ts.canvas(W, H)
    plinth(ctx)
    ctx.move_to(18, H - 30)
    ctx.curve_to(14, 50, 26, 12, W / 2, 10)
    ctx.curve_to(W - 26, 12, W - 14, 50, W - 18, H - 30)
    # A wavy hem over the foot.
    waves = 4
    step = (W - 36) / float(waves)
    for i in range(waves, 0, -1):
        x0 = 18 + i * step
        ctx.curve_to(x0 - step * 0.3, H - 22, x0 - step * 0.7, H - 22, x0 - step, H - 30)
    ctx.close_path()
    ts.shaded_fill(ctx, "plum", 10, H - 30)
    ts.shine(ctx, 30, 18, 16, 28, alpha=0.35)
    ts.text(ctx, W / 2, 66, "?", size=34, fill="cream", align="center")
    return surface


def icon(picture):
    surface, ctx = ts.canvas(ICON, ICON)
    scale = ICON / float(H)
    ctx.translate((ICON - W * scale) / 2.0, 0)
    ctx.scale(scale, scale)
    ctx.set_source_surface(picture, 0, 0)
    ctx.paint()
    return surface


def award_panel(title="A new trophy!"):
    """The award dialog: a cream card with a ribbon banner."""
    w, h = 360, 280
    surface, ctx = ts.canvas(w, h)
    ts.soft_shadow(ctx, w / 2, h - 10, w / 2 - 20, 10)
    ts.rounded_rect(ctx, 10, 24, w - 20, h - 44, 22)
    ts.shaded_fill(ctx, "cream", 24, h - 20)
    ts.rounded_rect(ctx, 22, 36, w - 44, h - 68, 16)
    ctx.set_source_rgba(*ts.color("gold", 0.7))
    ctx.set_line_width(3)
    ctx.set_dash([8, 6])
    ctx.stroke()
    ctx.set_dash([])
    # The banner across the top.
    ctx.move_to(40, 8)
    ctx.line_to(w - 40, 8)
    ctx.line_to(w - 28, 28)
    ctx.line_to(w - 40, 48)
    ctx.line_to(40, 48)
    ctx.line_to(28, 28)
    ctx.close_path()
    ts.shaded_fill(ctx, "strawberry", 8, 48)
    ts.text(ctx, w / 2, 36, title, size=18, fill="cream", align="center")
    return surface


def unlock_panel():
    """The card of a place in town that has just opened: the award card's look."""
    return award_panel("Now open!")


def bubble():
    """The tutorial message: a speech bubble with room for two or three lines."""
    w, h = 320, 150
    surface, ctx = ts.canvas(w, h)
    ts.soft_shadow(ctx, w / 2, h - 8, w / 2 - 30, 7)
    ts.rounded_rect(ctx, 6, 6, w - 12, h - 34, 26)
    ctx.move_to(w - 90, h - 30)
    ctx.line_to(w - 70, h - 8)
    ctx.line_to(w - 60, h - 30)
    ts.shaded_fill(ctx, "cream", 6, h - 8)
    ctx.arc(36, 34, 14, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "sky", width=2)
    ts.text(ctx, 36, 41, "i", size=20, fill="cream", align="center")
    return surface


def bubble_up():
    """The tutorial message that points up at what lies above it: the bubble's
    body 22 pixels lower, its tail on top (the tip at 180, 2)."""
    w, h = 320, 150
    surface, ctx = ts.canvas(w, h)
    ts.soft_shadow(ctx, w / 2, h - 6, w / 2 - 30, 6)
    ts.rounded_rect(ctx, 6, 28, w - 12, h - 34, 26)
    ctx.move_to(162, 30)
    ctx.line_to(180, 2)
    ctx.line_to(198, 30)
    ts.shaded_fill(ctx, "cream", 2, h - 6)
    # The body's outline does not cross the tail's foot.
    cream = ts.PALETTE["cream"]
    ctx.move_to(165, 32)
    ctx.line_to(180, 7)
    ctx.line_to(195, 32)
    ctx.close_path()
    ctx.set_source(ts.vertical_gradient(2, h - 6, ts.lighter(cream, 0.4), cream))
    ctx.fill()
    ctx.arc(36, 56, 14, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "sky", width=2)
    ts.text(ctx, 36, 63, "i", size=20, fill="cream", align="center")
    return surface


def arrow():
    """The arrow that points at what a message talks about (pointing down)."""
    w, h = 56, 72
    surface, ctx = ts.canvas(w, h)
    ctx.move_to(w / 2 - 12, 4)
    ctx.line_to(w / 2 + 12, 4)
    ctx.line_to(w / 2 + 12, 38)
    ctx.line_to(w - 6, 38)
    ctx.line_to(w / 2, h - 4)
    ctx.line_to(6, 38)
    ctx.line_to(w / 2 - 12, 38)
    ctx.close_path()
    ts.shaded_fill(ctx, "strawberry", 4, h - 4)
    ts.shine(ctx, w / 2 - 8, 8, 8, 24, alpha=0.5)
    return surface


def close_button():
    """A round button with a tick, that closes a message (normal and pressed side by side)."""
    size = 40

    def cel(ctx, index):
        ts.soft_shadow(ctx, size / 2, size - 4, size / 2 - 6, 3)
        ctx.arc(size / 2, size / 2 - 2 + index * 2, size / 2 - 5, 0, 2 * math.pi)
        ts.shaded_fill(ctx, "mint" if index == 0 else "leaf", 3, size - 4)
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(4)
        ctx.move_to(size / 2 - 8, size / 2 - 1 + index * 2)
        ctx.line_to(size / 2 - 2, size / 2 + 5 + index * 2)
        ctx.line_to(size / 2 + 9, size / 2 - 8 + index * 2)
        ctx.stroke()

    return ts.strip(2, size, size, cel)


def wide_button():
    """The dialogs' text button (normal, under the mouse, pressed), 200 x 48 each."""
    w, h = 200, 48

    def cel(ctx, index):
        inset = 4
        bw, bh = w - 2 * inset, h - 2 * inset - 4
        top = inset + (3 if index == 2 else 0)
        if index != 2:
            ts.soft_shadow(ctx, w / 2, h - 5, bw / 2, 4)
        base = {0: ts.PALETTE["butter"], 1: ts.lighter(ts.PALETTE["butter"], 0.35), 2: ts.PALETTE["gold"]}[index]
        ts.rounded_rect(ctx, inset, top, bw, bh, bh / 2.0)
        ts.shaded_fill(ctx, base, top, top + bh)
        if index != 2:
            ts.shine(ctx, inset + bh * 0.4, top + 4, bw - bh * 0.8, bh * 0.35, alpha=0.5)

    return ts.strip(3, w, h, cel)


def contact_sheet(pictures):
    """Everything drawn, on the room's wallpaper, for the README."""
    cols = 8
    cell_w, cell_h = 112, 190
    panels = pictures["panels"]
    width = cols * cell_w + 20
    height = cell_h + 300 + 30
    surface, ctx = ts.canvas(width, height)
    ctx.rectangle(0, 0, width, height)
    ctx.set_source(ts.vertical_gradient(0, height, ts.lighter(ts.PALETTE["peach"], 0.5), ts.PALETTE["peach"]))
    ctx.fill()
    for i, (name, revealed, off, small) in enumerate(pictures["trophies"]):
        x = 10 + i * cell_w + (cell_w - W) / 2
        ctx.set_source_surface(off if i % 3 == 2 else revealed, x, 10)
        ctx.paint()
        ctx.set_source_surface(small, x + (W - ICON) / 2, 10 + H + 6)
        ctx.paint()
        ts.text(ctx, x + W / 2, 10 + H + ICON + 22, name, size=11, align="center")
    x = 10
    for panel in panels:
        ctx.set_source_surface(panel, x, cell_h + 10)
        ctx.paint()
        x += panel.get_width() + 16
    return surface


def main():
    sheet = {"trophies": [], "panels": []}
    covered_picture = covered()
    ts.save(covered_picture, os.path.join(TROPHIES, "covered.png"))
    for name, shape, metal, ribbon, kind in TROPHIES_LIST:
        picture = trophy(shape, metal, ribbon, kind)
        small = icon(picture)
        ts.save(picture, os.path.join(TROPHIES, name + ".png"))
        ts.save(small, os.path.join(TROPHIES, name + "_icon.png"))
        sheet["trophies"].append((name, picture, covered_picture, small))
    for name, make in (("award_panel.png", award_panel), ("unlock_panel.png", unlock_panel),
                       ("bubble.png", bubble), ("bubble_up.png", bubble_up), ("arrow.png", arrow), ("close.png", close_button),
                       ("button.png", wide_button)):
        picture = make()
        ts.save(picture, os.path.join(TUTORIALS, name))
        sheet["panels"].append(picture)
    ts.save(contact_sheet(sheet), EXAMPLE)


if __name__ == "__main__":
    main()
