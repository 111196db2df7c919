"""The sample book of the shops between days, in the town's look: the desk with
the open book, the shadow flipbook of a turning leaf, the price paper and the plus
sign (Data/Images/Book, group "Book" of Data/Properties/resources.xml), and the
book's layout and page-turn files (Data/Resources/Screens/Book/BookPages.xml and
PageAnimation.xml), whose page shapes and leaf frames follow the same curves as
the pictures.

    /usr/bin/python3 tools/art/bookart/bookart.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
IMAGES = os.path.join(ROOT, "Data", "Images", "Book")
SCREEN = os.path.join(ROOT, "Data", "Resources", "Screens", "Book")

WIDTH, HEIGHT = 1024, 768
SPINE = 512
PAGE_W, PAGE_H = 380, 500
TOP = 120
LEFT = SPINE - PAGE_W
ROWS, COLUMNS = 6, 7
FRAMES = 10


def bend(x):
    """How far a page's row sits below its flat line at x (0 outer edge, PAGE_W
    the spine): the paper rises in the middle and dips into the spine."""
    t = x / PAGE_W
    return -9.0 * math.sin(math.pi * t) + 14.0 * t ** 8


def squeeze(x):
    """The paper curving into the spine takes a little width."""
    return x - 8.0 * (x / PAGE_W) ** 4


def page_rows():
    """Rows of the left page's grid, page coordinates, outer edge first."""
    rows = []
    for r in range(ROWS):
        y0 = r * PAGE_H / (ROWS - 1)
        row = []
        for c in range(COLUMNS):
            x = c * PAGE_W / (COLUMNS - 1)
            row.append((round(squeeze(x)), round(y0 + bend(x))))
        rows.append(row)
    return rows


def outline_path(ctx, rows, dx, dy, mirror=False):
    top, bottom = rows[0], rows[-1]

    def at(p):
        x = PAGE_W - p[0] if mirror else p[0]
        return dx + x, dy + p[1]

    ctx.move_to(*at(top[0]))
    for p in top[1:]:
        ctx.line_to(*at(p))
    for p in bottom[::-1]:
        ctx.line_to(*at(p))
    ctx.close_path()


def draw_desk():
    surface, ctx = ts.canvas(WIDTH, HEIGHT)
    ctx.set_source(ts.vertical_gradient(0, HEIGHT, ts.lighter(ts.PALETTE["wood"], 0.2), ts.darker(ts.PALETTE["wood"], 0.15)))
    ctx.rectangle(0, 0, WIDTH, HEIGHT)
    ctx.fill()
    # Planks of the desk.
    ctx.set_source_rgba(*ts.color("chocolate", 0.18))
    ctx.set_line_width(2)
    for y in range(40, HEIGHT, 96):
        ctx.move_to(0, y)
        ctx.line_to(WIDTH, y)
        ctx.stroke()
    ts.soft_shadow(ctx, SPINE, TOP + PAGE_H + 40, 440, 36, alpha=0.3)
    # The cover.
    ts.rounded_rect(ctx, LEFT - 26, TOP - 30, 2 * PAGE_W + 52, PAGE_H + 64, 18)
    ts.shaded_fill(ctx, ts.PALETTE["cherry"], TOP - 30, TOP + PAGE_H + 34)
    rows = page_rows()
    # A few sheets under the pages, then the pages themselves.
    for depth in (6, 3):
        for mirror, dx in ((False, LEFT), (True, SPINE)):
            outline_path(ctx, rows, dx - (depth if not mirror else -depth), TOP + depth, mirror)
            ts.fill_and_outline(ctx, ts.darker(ts.PALETTE["cream"], 0.06), width=1.5)
    for mirror, dx in ((False, LEFT), (True, SPINE)):
        outline_path(ctx, rows, dx, TOP, mirror)
        ctx.set_source(ts.vertical_gradient(TOP, TOP + PAGE_H, ts.PALETTE["cream"], ts.darker(ts.PALETTE["cream"], 0.04)))
        ctx.fill_preserve()
        ctx.set_source_rgba(*ts.color("ink"))
        ctx.set_line_width(2)
        ctx.stroke()
    # The shade of the spine.
    for side in (-1, 1):
        g = ts.cairo.LinearGradient(SPINE, 0, SPINE + side * 40, 0)
        g.add_color_stop_rgba(0, 0.29, 0.19, 0.13, 0.28)
        g.add_color_stop_rgba(1, 0.29, 0.19, 0.13, 0.0)
        ctx.set_source(g)
        ctx.rectangle(min(SPINE, SPINE + side * 40), TOP - 12, 40, PAGE_H + 30)
        ctx.fill()
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(2)
    ctx.move_to(SPINE, TOP + 14)
    ctx.line_to(SPINE, TOP + PAGE_H + 14)
    ctx.stroke()
    ts.text(ctx, SPINE, 72, "The Recipe Book", size=30, fill="cream", align="center", outline="ink")
    ts.save(surface, os.path.join(IMAGES, "desk.png"))


def leaf_frames():
    """Key shapes of the turning leaf on the screen: rows of COLUMNS points, from
    the leaf lying on the left page (columns from the outer edge to the spine, so
    the page's picture reads left to right) to the leaf lying on the right page
    (columns from the spine outward). A turn to the next page plays them last to
    first, a turn back first to last."""
    frames = []
    for i in range(FRAMES):
        theta = math.pi * (1.0 - (i + 0.5) / FRAMES)
        reach = PAGE_W * math.cos(theta)
        lift = 46.0 * math.sin(theta)
        rows = []
        for r in range(ROWS):
            y0 = TOP + r * PAGE_H / (ROWS - 1)
            row = []
            for c in range(COLUMNS):
                share = c / (COLUMNS - 1) if reach >= 0 else 1.0 - c / (COLUMNS - 1)
                x = SPINE + reach * share
                grow = 1.0 + 0.06 * math.sin(theta) * share
                y = TOP + (y0 - TOP - PAGE_H / 2) * grow + PAGE_H / 2 - lift * share + bend(PAGE_W * (1 - share)) * 0.5
                row.append((round(x), round(y)))
            rows.append(row)
        frames.append(rows)
    return frames


def draw_flipbook(frames):
    """One cel per frame over both pages: the shadow the leaf casts."""
    cel_w, cel_h = 2 * PAGE_W, PAGE_H + 40
    surface, ctx = ts.canvas(cel_w * FRAMES, cel_h)
    for i, rows in enumerate(frames):
        ox = i * cel_w
        ctx.save()
        ctx.rectangle(ox, 0, cel_w, cel_h)
        ctx.clip()
        edge = [p for p in (row[-1] if rows[0][-1][0] > SPINE else row[0] for row in rows)]
        reach = edge[0][0] - SPINE
        shade = abs(math.sin(math.pi * (i + 0.5) / FRAMES))
        ctx.move_to(ox + PAGE_W, 8)
        for p in edge:
            ctx.line_to(ox + PAGE_W + (p[0] - SPINE) * 1.08 + (10 if reach > 0 else -10), p[1] - TOP + 18)
        ctx.line_to(ox + PAGE_W, PAGE_H + 24)
        ctx.close_path()
        ctx.set_source_rgba(0.29, 0.19, 0.13, 0.10 + 0.16 * shade)
        ctx.fill()
        ctx.restore()
    ts.save(surface, os.path.join(IMAGES, "page_turn.png"))
    return cel_w


def draw_paper():
    surface, ctx = ts.canvas(150, 70)
    ctx.move_to(8, 10)
    ctx.line_to(140, 6)
    ctx.line_to(144, 58)
    for k in range(8):
        ctx.line_to(140 - k * 17, 62 + (4 if k % 2 else 0))
    ctx.close_path()
    ts.fill_and_outline(ctx, ts.PALETTE["butter"], width=2.5)
    ts.ellipse(ctx, 22, 22, 5, 5)
    ts.fill_and_outline(ctx, ts.PALETTE["white"], width=2)
    ts.save(surface, os.path.join(IMAGES, "price_paper.png"))


def draw_plus():
    surface, ctx = ts.canvas(22, 22)
    ts.rounded_rect(ctx, 8, 2, 6, 18, 2)
    ts.rounded_rect(ctx, 2, 8, 18, 6, 2)
    ts.fill_and_outline(ctx, ts.PALETTE["leaf"], width=1.5)
    ts.save(surface, os.path.join(IMAGES, "plus.png"))


def spline_xml(rows, indent):
    lines = []
    for row in rows:
        points = "".join('<Point x="%d" y="%d"/>' % p for p in row)
        lines.append("%s<Spline>%s</Spline>" % (indent, points))
    return "\n".join(lines)


def write_book_pages(rows):
    colours = """        <LockedColor red="150" green="130" blue="112" alpha="255"/>
        <UnlockedColor red="74" green="48" blue="33" alpha="255"/>
        <UnlockedOverColor red="199" green="46" blue="64" alpha="255"/>
        <UnlockedSelectedColor red="92" green="168" blue="97" alpha="255"/>
        <UnlockedInactiveColor red="150" green="130" blue="112" alpha="255"/>
        <UnlockedInactiveOverColor red="120" green="100" blue="90" alpha="255"/>
        <UnlockedInactiveSelectedColor red="92" green="168" blue="97" alpha="255"/>
        <BoughtColor red="120" green="110" blue="100" alpha="255"/>
        <BoughtOverColor red="199" green="46" blue="64" alpha="255"/>
        <BoughtSelectedColor red="92" green="168" blue="97" alpha="255"/>"""
    slots = "".join("<Rect>%d, 40, 40, 40</Rect>" % (24 + k * 64) for k in range(5))
    pluses = "".join("<Rect>%d, 50, 22, 22</Rect>" % (66 + k * 64) for k in range(4))
    text = """<?xml version="1.0"?>
<!--
  The sample book of the shops between days (drawn by tools/art/bookart/bookart.py):
  two pages of 380 x 500 on the desk, their shapes as rows of points (the second
  page is the first mirrored), the recipe and equipment blocks that fill the left
  page, and the price paper that fades in beside the book.
-->
<BookPages>
  <ModeButtonTexts recipeButtonText="ID_TEXT__BOOK_RECIPES" equipmentButtonText="ID_TEXT__BOOK_EQUIPMENT"/>
  <PageImageSize>
    <LeftPage>0, 0, %(w)d, %(h)d</LeftPage>
    <RightPage>0, 0, %(w)d, %(h)d</RightPage>
    <DescriptionTextRect>40, 70, 300, 360</DescriptionTextRect>
  </PageImageSize>
  <LeftStartPos x="%(left)d" y="%(top)d"/>
  <RightStartPos x="%(spine)d" y="%(top)d"/>
  <DescriptionTextPos x="%(desc)d" y="%(top)d"/>
  <MaxPageSize>0, 0, %(w)d, %(h)d</MaxPageSize>
  <Page meshWidth="%(w)d" meshHeight="%(h)d">
%(splines)s
  </Page>
  <Page meshWidth="%(w)d" meshHeight="%(h)d" mirror="%(half)d">
%(splines)s
  </Page>
  <Page meshWidth="%(w)d" meshHeight="%(h)d">
%(splines)s
  </Page>
  <EquipmentCreator maxLenght="340" shiftHeight="12">
    <RecipeText x="110" y="36" font="FONT_SYSTEM8">
%(colours)s
    </RecipeText>
    <EquipmentParams x="12" y="8"/>
  </EquipmentCreator>
  <ComponentCreator maxLenght="340" shiftHeight="18" lockedText="Coming soon">
    <DescriptionFont font="FONT_SYSTEM8"/>
    <RecipeText x="24" y="26" font="FONT_CREAMPUF18">
%(colours)s
    </RecipeText>
    <FoodPositionMatrix><Row>%(slots)s</Row></FoodPositionMatrix>
    <PlusPositionMatrix><Row>%(pluses)s</Row></PlusPositionMatrix>
  </ComponentCreator>
  <ItemPrice x="858" y="590">
    <RecipeTemplate>ID_TEXT__BOOK_PRICE</RecipeTemplate>
    <Colors>
      <AllowedColor red="74" green="48" blue="33" alpha="255"/>
      <DenitedColor red="199" green="46" blue="64" alpha="255"/>
      <BoughtColor red="92" green="168" blue="97" alpha="255"/>
    </Colors>
    <TextAttributes x="30" y="44" font="FONT_CREAMPUF18" boughtText="Yours!" boughtTextFont="FONT_CREAMPUF18"/>
    <Paper imageID="ID_IMAGE_BOOK_PRICE_PAPER" x="0" y="0" appearTime="0.5"/>
  </ItemPrice>
</BookPages>
""" % {"w": PAGE_W, "h": PAGE_H, "left": LEFT, "top": TOP, "spine": SPINE, "desc": SPINE + 40,
       "half": PAGE_W // 2, "splines": spline_xml(rows, "    "), "colours": colours, "slots": slots,
       "pluses": pluses}
    os.makedirs(SCREEN, exist_ok=True)
    with open(os.path.join(SCREEN, "BookPages.xml"), "w") as f:
        f.write(text)


def write_page_animation(frames, cel_w):
    body = []
    for rows in frames:
        arrays = "\n".join("        <PointArray>%s</PointArray>" % "".join('<Point x="%d" y="%d"/>' % p for p in row)
                           for row in rows)
        body.append("      <Frame>\n%s\n      </Frame>" % arrays)
    text = """<?xml version="1.0"?>
<!--
  The turning leaf of the sample book (drawn by tools/art/bookart/bookart.py): %(n)d
  frames over half a second, the leaf's key shape on the screen per frame (from
  lying on the left page to lying on the right one: frames before %(change)d carry
  the left page's picture, the others the right page's), and
  the flipbook ID_IMAGE_PAGE_ANIMATION of its shadow drawn at AnimationPosition.
-->
<PageAnimation animationTime="0.5" changeImageFrame="%(change)d">
  <AnimationPosition x="%(ax)d" y="%(ay)d"/>
  <MeshPosition x="0" y="0"/>
  <AnimationTimeLine shift="0, 0">
%(frames)s
  </AnimationTimeLine>
</PageAnimation>
""" % {"n": FRAMES, "change": FRAMES // 2, "ax": SPINE - cel_w // 2, "ay": TOP - 18, "frames": "\n".join(body)}
    with open(os.path.join(SCREEN, "PageAnimation.xml"), "w") as f:
        f.write(text)


def main():
    rows = page_rows()
    draw_desk()
    frames = leaf_frames()
    cel_w = draw_flipbook(frames)
    draw_paper()
    draw_plus()
    write_book_pages(rows)
    write_page_animation(frames, cel_w)


if __name__ == "__main__":
    main()
