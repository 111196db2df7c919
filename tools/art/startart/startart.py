"""Pictures of the game's start in the town's look.

Writes the two logos of the logo sequence (Data/Images/Logo, read by
Data/Resources/Logo/*.xml), the title screen's backdrop and its loading stars
(Data/Images/Title, group "TittleScreen" of
Data/Resources/Screens/TittleScreen/resources.xml) and the main menu's backdrop
(Data/Images/MainMenu, group "MainMenu"). Run from anywhere:

    /usr/bin/python3 tools/art/startart/startart.py

and commit what it writes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
IMAGES = os.path.join(ROOT, "Data", "Images")

W, H = 1024, 768


def star_path(ctx, cx, cy, outer, inner, points=5, turn=-math.pi / 2):
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / points
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()


def studio_logo():
    """The studio's mark: a quill over a cupcake in a round badge: 520 x 300."""
    w, h = 520, 300
    surface, ctx = ts.canvas(w, h)
    ctx.arc(130, 150, 110, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, ts.radial_gradient(110, 120, 130, ts.lighter(ts.PALETTE["lilac"], 0.5),
                                                ts.PALETTE["plum"]))
    # The cupcake.
    ctx.move_to(86, 160)
    ctx.line_to(174, 160)
    ctx.line_to(162, 220)
    ctx.line_to(98, 220)
    ctx.close_path()
    ts.shaded_fill(ctx, "caramel", 160, 220)
    for x in (108, 124, 140, 156):
        ctx.move_to(x, 164)
        ctx.line_to(x - 2, 216)
        ctx.set_source_rgba(*ts.color("chocolate", 0.5))
        ctx.set_line_width(2)
        ctx.stroke()
    ctx.arc(130, 150, 50, math.pi, 2 * math.pi)
    ctx.close_path()
    ts.shaded_fill(ctx, "strawberry", 100, 160)
    ctx.arc(130, 96, 11, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, "cherry", width=2.5)
    # The quill across it.
    ctx.move_to(178, 60)
    ctx.curve_to(222, 70, 214, 120, 160, 170)
    ctx.curve_to(170, 118, 160, 84, 178, 60)
    ts.fill_and_outline(ctx, "cream", width=2.5)
    ts.text(ctx, 262, 140, "Quillon", size=64, fill="cream", outline="plum")
    ts.text(ctx, 266, 196, "GAMES", size=34, fill="butter", outline="chocolate")
    return surface


def game_logo():
    """The game's name on a shop awning: 640 x 340."""
    w, h = 640, 340
    surface, ctx = ts.canvas(w, h)
    # Awning stripes.
    ts.rounded_rect(ctx, 20, 40, w - 40, 110, 18)
    ctx.save()
    ctx.clip_preserve()
    for i in range(0, w, 60):
        ctx.rectangle(i, 30, 30, 130)
        ctx.set_source_rgba(*ts.color("strawberry"))
        ctx.fill()
        ctx.rectangle(i + 30, 30, 30, 130)
        ctx.set_source_rgba(*ts.color("cream"))
        ctx.fill()
    ctx.restore()
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(ts.OUTLINE_WIDTH)
    ctx.stroke()
    # Scalloped edge.
    for i in range(10):
        x = 20 + (w - 40) / 10.0 * (i + 0.5)
        ctx.arc(x, 150, (w - 40) / 20.0, 0, math.pi)
        ts.fill_and_outline(ctx, "strawberry" if i % 2 == 0 else "cream", width=2)
    ts.rounded_rect(ctx, 60, 190, w - 120, 120, 22)
    ts.shaded_fill(ctx, "wood", 190, 310)
    ts.shine(ctx, 90, 196, w - 180, 30, alpha=0.4)
    ts.text(ctx, w / 2.0, 278, "Shop Town", size=78, fill="cream", align="center", outline="chocolate")
    ts.text(ctx, w / 2.0, 118, "a sweet little town", size=26, fill="ink", align="center",
            outline="cream")
    return surface


def sky(ctx, top, bottom):
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(ts.vertical_gradient(0, H, top, bottom))
    ctx.fill()


def houses(ctx, base_y, shade):
    """A row of little shops along the bottom of the picture."""
    x = -20
    i = 0
    palette = ["peach", "mint", "sky", "butter", "lilac", "strawberry"]
    while x < W:
        hw = 110 + (i * 37) % 60
        hh = 120 + (i * 53) % 90
        body = ts.darker(ts.PALETTE[palette[i % len(palette)]], shade)
        ctx.rectangle(x, base_y - hh, hw, hh + 40)
        ts.fill_and_outline(ctx, body, width=2.5)
        ctx.move_to(x - 8, base_y - hh)
        ctx.line_to(x + hw / 2.0, base_y - hh - 50)
        ctx.line_to(x + hw + 8, base_y - hh)
        ctx.close_path()
        ts.fill_and_outline(ctx, ts.darker(ts.PALETTE["cherry"], shade), width=2.5)
        for wx in (x + 18, x + hw - 46):
            ts.rounded_rect(ctx, wx, base_y - hh + 30, 28, 34, 4)
            ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["butter"], 0.3), width=2)
        x += hw + 14
        i += 1


def title_back():
    """Dusk over the town, the title in the sky: 1024 x 768."""
    surface, ctx = ts.canvas(W, H)
    sky(ctx, (0.16, 0.18, 0.40), (0.93, 0.58, 0.55))
    for i in range(60):
        x = (i * 173) % W
        y = (i * 97) % 380
        ctx.arc(x, y, 1.2 + (i % 3) * 0.6, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 0.9, 0.5 + 0.1 * (i % 4))
        ctx.fill()
    ctx.arc(860, 130, 54, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, ts.radial_gradient(850, 120, 60, (1, 1, 0.92), ts.PALETTE["butter"]),
                        width=0)
    houses(ctx, 700, 0.1)
    ctx.rectangle(0, 700, W, 68)
    ts.fill_and_outline(ctx, ts.darker(ts.PALETTE["leaf"], 0.2), width=0)
    ts.text(ctx, W / 2.0, 250, "Shop Town", size=120, fill="cream", align="center", outline="plum")
    ts.text(ctx, W / 2.0, 310, "Bakery  -  Pizza  -  Boutique", size=30, fill="butter", align="center",
            outline="chocolate")
    # The shelf the loading stars sit on.
    ts.rounded_rect(ctx, 212, 560, 600, 64, 28)
    ts.fill_and_outline(ctx, (0.29, 0.19, 0.13, 0.45), width=0)
    return surface


def star(lit):
    """A loading star, lit or unlit: 48 x 48."""
    surface, ctx = ts.canvas(48, 48)
    star_path(ctx, 24, 25, 21, 9)
    if lit:
        ts.fill_and_outline(ctx, ts.radial_gradient(20, 18, 24, (1, 1, 0.85), ts.PALETTE["gold"]),
                            width=2.5)
        ts.shine(ctx, 14, 12, 12, 8, alpha=0.7)
    else:
        ts.fill_and_outline(ctx, (0.45, 0.40, 0.52, 0.9), outline=(0.2, 0.16, 0.25, 1.0), width=2.5)
    return surface


def menu_back():
    """The main menu: the town square by day: 1024 x 768."""
    surface, ctx = ts.canvas(W, H)
    sky(ctx, ts.lighter(ts.PALETTE["sky"], 0.3), ts.lighter(ts.PALETTE["mint"], 0.5))
    for cx, cy, s in ((160, 110, 1.0), (520, 70, 0.8), (820, 140, 1.2)):
        for dx, dy, r in ((0, 0, 34), (36, -12, 40), (76, 0, 32)):
            ctx.arc(cx + dx * s, cy + dy * s, r * s, 0, 2 * math.pi)
            ts.fill_and_outline(ctx, "white", width=0)
    houses(ctx, 640, 0.0)
    ctx.rectangle(0, 640, W, 128)
    ts.fill_and_outline(ctx, ts.vertical_gradient(640, 768, ts.PALETTE["stone"],
                                                  ts.darker(ts.PALETTE["stone"], 0.2)), width=0)
    # A sign board for the menu's buttons: the player's name, then five buttons 54
    # apart from y 250, the last one's pill well inside the board.
    ts.rounded_rect(ctx, 362, 190, 300, 362, 24)
    ts.shaded_fill(ctx, "wood", 190, 552)
    ts.rounded_rect(ctx, 380, 208, 264, 326, 14)
    ts.fill_and_outline(ctx, "cream", width=2)
    ts.text(ctx, W / 2.0, 160, "Shop Town", size=64, fill="cream", align="center", outline="chocolate")
    return surface


def main():
    ts.save(studio_logo(), os.path.join(IMAGES, "Logo", "quillon.png"))
    ts.save(game_logo(), os.path.join(IMAGES, "Logo", "shoptown.png"))
    ts.save(title_back(), os.path.join(IMAGES, "Title", "title_back.png"))
    ts.save(star(True), os.path.join(IMAGES, "Title", "star_on.png"))
    ts.save(star(False), os.path.join(IMAGES, "Title", "star_off.png"))
    ts.save(menu_back(), os.path.join(IMAGES, "MainMenu", "menu_back.png"))


if __name__ == "__main__":
    main()
