"""The book shops' own pictures, in the town's look, on the sample book's shapes
(tools/art/bookart): the pizza shop's component pantry on a checked tablecloth,
the boutique's collection book on a striped dressing table with a hanger and a
ribbon, the photo frame and the question picture of the shops that show a photo
of their item (Data/Images/BookShop), and the photo's places
(Data/Resources/Screens/RecipeShopScreen/PhotoAnimation.xml).

    /usr/bin/python3 tools/art/bookshopart/bookshopart.py
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "bookart"))
import townstyle as ts  # noqa: E402
import bookart as book  # noqa: E402

ROOT = os.path.join(HERE, "..", "..", "..")
IMAGES = os.path.join(ROOT, "Data", "Images", "BookShop")
PHOTO_FILE = os.path.join(ROOT, "Data", "Resources", "Screens", "RecipeShopScreen", "PhotoAnimation.xml")

W, H = book.WIDTH, book.HEIGHT
FRAME_W, FRAME_H = 200, 220
PICTURE = (20, 20, 160, 160)  # inside the frame: x, y, width, height


def open_book(ctx, cover, title, title_fill):
    """The open book of bookart's desk, with the shop's cover and title."""
    top, left, spine = book.TOP, book.LEFT, book.SPINE
    pw, ph = book.PAGE_W, book.PAGE_H
    ts.soft_shadow(ctx, spine, top + ph + 40, 440, 36, alpha=0.3)
    ts.rounded_rect(ctx, left - 26, top - 30, 2 * pw + 52, ph + 64, 18)
    ts.shaded_fill(ctx, ts.PALETTE[cover], top - 30, top + ph + 34)
    rows = book.page_rows()
    for depth in (6, 3):
        for mirror, dx in ((False, left), (True, spine)):
            book.outline_path(ctx, rows, dx - (depth if not mirror else -depth), top + depth, mirror)
            ts.fill_and_outline(ctx, ts.darker(ts.PALETTE["cream"], 0.06), width=1.5)
    for mirror, dx in ((False, left), (True, spine)):
        book.outline_path(ctx, rows, dx, top, mirror)
        ctx.set_source(ts.vertical_gradient(top, top + ph, ts.PALETTE["cream"], ts.darker(ts.PALETTE["cream"], 0.04)))
        ctx.fill_preserve()
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(2)
        ctx.stroke()
    for side in (-1, 1):
        g = ts.cairo.LinearGradient(spine, 0, spine + side * 40, 0)
        g.add_color_stop_rgba(0, 0.29, 0.19, 0.13, 0.28)
        g.add_color_stop_rgba(1, 0.29, 0.19, 0.13, 0.0)
        ctx.set_source(g)
        ctx.rectangle(min(spine, spine + side * 40), top - 12, 40, ph + 30)
        ctx.fill()
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(2)
    ctx.move_to(spine, top + 14)
    ctx.line_to(spine, top + ph + 14)
    ctx.stroke()
    # The title on a ribbon over the book.
    ts.rounded_rect(ctx, spine - 200, 44, 400, 46, 14)
    ts.fill_and_outline(ctx, ts.PALETTE[title_fill])
    ts.shine(ctx, spine - 188, 48, 376, 14)
    ts.text(ctx, spine, 78, title, size=28, fill="cream", align="center", outline="ink")


def draw_pizza_desk():
    surface, ctx = ts.canvas(W, H)
    # A red and white checked tablecloth.
    ctx.set_source_rgb(*ts.PALETTE["cream"])
    ctx.rectangle(0, 0, W, H)
    ctx.fill()
    square = 48
    ctx.set_source_rgba(*ts.color("strawberry", 0.55))
    for x in range(0, W, square):
        ctx.rectangle(x, 0, square / 2, H)
    for y in range(0, H, square):
        ctx.rectangle(0, y, W, square / 2)
    ctx.fill()
    ctx.set_source(ts.vertical_gradient(0, H, (1, 1, 1), ts.darker(ts.PALETTE["peach"], 0.2)))
    ctx.paint_with_alpha(0.25)
    # Basil leaves and a tomato in the corners.
    for (x, y, a) in ((50, 560, -0.5), (70, 610, 0.4), (960, 110, 2.6), (990, 60, 1.8)):
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(a)
        ts.ellipse(ctx, 0, 0, 28, 13)
        ts.fill_and_outline(ctx, ts.PALETTE["leaf"], width=2.5)
        ctx.move_to(-24, 0)
        ctx.line_to(24, 0)
        ctx.set_source_rgba(*ts.color("ink", 0.6))
        ctx.set_line_width(1.5)
        ctx.stroke()
        ctx.restore()
    # (the tomato top left, clear of the price under the right page)
    ts.soft_shadow(ctx, 56, 88, 34, 8)
    ts.ellipse(ctx, 56, 54, 34, 30)
    ts.shaded_fill(ctx, ts.PALETTE["cherry"], 24, 84)
    ts.shine(ctx, 40, 33, 18, 11)
    ts.ellipse(ctx, 56, 25, 11, 5)
    ts.fill_and_outline(ctx, ts.PALETTE["leaf"], width=2)
    open_book(ctx, "cherry", "The Pizza Pantry", "leaf")
    ts.save(surface, os.path.join(IMAGES, "pizza_desk.png"))


def hanger(ctx, x, y, scale):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(scale, scale)
    ctx.move_to(0, -26)
    ctx.curve_to(12, -26, 12, -12, 0, -10)
    ctx.line_to(-46, 14)
    ctx.line_to(46, 14)
    ctx.close_path()
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.restore()


def draw_collection_desk():
    surface, ctx = ts.canvas(W, H)
    # Pink and lilac wallpaper stripes above a dressing table.
    for i, x in enumerate(range(0, W, 40)):
        ctx.set_source_rgb(*(ts.lighter(ts.PALETTE["strawberry"], 0.55) if i % 2 else ts.lighter(ts.PALETTE["lilac"], 0.45)))
        ctx.rectangle(x, 0, 40, H)
        ctx.fill()
    ctx.set_source(ts.vertical_gradient(560, H, ts.lighter(ts.PALETTE["wood"], 0.35), ts.PALETTE["wood"]))
    ctx.rectangle(0, 560, W, H - 560)
    ctx.fill()
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(3)
    ctx.move_to(0, 560)
    ctx.line_to(W, 560)
    ctx.stroke()
    # Hangers on a rail, a ribbon bow and a hat box beside the book.
    ctx.move_to(20, 40)
    ctx.line_to(110, 40)
    ctx.move_to(914, 40)
    ctx.line_to(1004, 40)
    ctx.set_line_width(5)
    ctx.stroke()
    for x in (40, 90, 934, 984):
        hanger(ctx, x, 66, 0.45)
    # (left of the book and right of it, clear of the buttons under it)
    ts.soft_shadow(ctx, 52, 622, 44, 9)
    ts.rounded_rect(ctx, 14, 566, 76, 54, 8)
    ts.shaded_fill(ctx, ts.PALETTE["mint"], 566, 620)
    ts.ellipse(ctx, 52, 566, 41, 11)
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["mint"], 0.3))
    ts.rounded_rect(ctx, 44, 566, 16, 54, 4)
    ts.fill_and_outline(ctx, ts.PALETTE["strawberry"], width=2)
    for side in (-1, 1):
        ctx.move_to(972, 600)
        ctx.curve_to(972 + side * 36, 566, 972 + side * 44, 628, 972, 600)
        ts.fill_and_outline(ctx, ts.PALETTE["strawberry"], width=2.5)
    ts.ellipse(ctx, 972, 600, 8, 8)
    ts.fill_and_outline(ctx, ts.PALETTE["cherry"], width=2)
    open_book(ctx, "plum", "The Collection Book", "strawberry")
    ts.save(surface, os.path.join(IMAGES, "collection_desk.png"))


def draw_photo_frame():
    surface, ctx = ts.canvas(FRAME_W, FRAME_H)
    ts.soft_shadow(ctx, FRAME_W / 2, FRAME_H - 12, 80, 8)
    ts.rounded_rect(ctx, 6, 6, FRAME_W - 12, FRAME_H - 24, 12)
    ts.shaded_fill(ctx, ts.PALETTE["caramel"], 6, FRAME_H - 18)
    x, y, w, h = PICTURE
    ts.rounded_rect(ctx, x - 2, y - 2, w + 4, h + 4, 6)
    ctx.set_source(ts.vertical_gradient(y, y + h, ts.lighter(ts.PALETTE["sky"], 0.5), ts.PALETTE["cream"]))
    ctx.fill_preserve()
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(2)
    ctx.stroke()
    ts.ellipse(ctx, FRAME_W / 2, 6, 7, 7)
    ts.fill_and_outline(ctx, ts.PALETTE["cherry"], width=2)
    ts.save(surface, os.path.join(IMAGES, "photo_frame.png"))


def draw_question():
    surface, ctx = ts.canvas(120, 120)
    ts.ellipse(ctx, 60, 60, 50, 50)
    ts.shaded_fill(ctx, ts.PALETTE["lilac"], 10, 110)
    ts.shine(ctx, 34, 22, 40, 18)
    ts.text(ctx, 60, 86, "?", size=70, fill="cream", align="center", outline="ink")
    ts.save(surface, os.path.join(IMAGES, "question.png"))


def write_photo_file():
    x, y, w, h = PICTURE
    text = """<?xml version="1.0"?>
<!--
  The photo beside the book of a shop that shows its item (written by
  tools/art/bookshopart/bookshopart.py with the frame it draws): the frame's place,
  the picture inside it, where recipes and equipment stand in the picture, the
  question picture of a locked recipe and the corner the photo flies to when a
  page turns.
-->
<PhotoAnimation x="%(px)d" y="%(py)d">
  <Question imageID="ID_IMAGE_PHOTO_QUESTION" x="%(qx)d" y="%(qy)d"/>
  <FoodCentralBottomPos x="%(cx)d" y="%(fy)d"/>
  <EquipmentCentralBottomPos x="%(cx)d" y="%(ey)d"/>
  <ExchangedFoodCentralPos x="%(cx)d" y="%(fy)d"/>
  <FoodImageRect>%(x)d, %(y)d, %(w)d, %(h)d</FoodImageRect>
  <FlyPosition x="%(fx)d" y="%(fly)d"/>
</PhotoAnimation>
""" % {"px": W - FRAME_W - 8, "py": 180, "qx": (w - 120) // 2, "qy": (h - 120) // 2, "cx": w // 2,
       "fy": h - 18, "ey": h - 6, "x": x, "y": y, "w": w, "h": h, "fx": W + 40, "fly": -FRAME_H - 40}
    os.makedirs(os.path.dirname(PHOTO_FILE), exist_ok=True)
    with open(PHOTO_FILE, "w") as f:
        f.write(text)


def main():
    os.makedirs(IMAGES, exist_ok=True)
    draw_pizza_desk()
    draw_collection_desk()
    draw_photo_frame()
    draw_question()
    write_photo_file()


if __name__ == "__main__":
    main()
