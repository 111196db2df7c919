"""Pictures of the screens between days in the town's look.

Writes the town map (Data/Images/Town: the backdrop, the bakery, the pizza shop
and the boutique each locked, unlocked under wraps and revealed, the arrow and
the chimney smoke; group "TownScreen"), the progress maps (Data/Images/Progress:
a road for each location and the day icons; group "ProgressScreen"), the trophy
room (Data/Images/TrophyRoom: the shelves and the appearance sparkle; group
"TrophyRoom") and the gesture test board (Data/Images/MouseTracker; group
"MouseTracker"). The roads follow the points of
Data/Resources/Screens/ProgressScreen/Interface.xml (ROADS below) and the test
board the track of Data/Resources/Screens/MouseTracker/TrackExample.xml (TRACK).
Run from anywhere:

    /usr/bin/python3 tools/art/townart/townart.py

and commit what it writes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import cairo  # noqa: E402
import townstyle as ts  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
IMAGES = os.path.join(ROOT, "Data", "Images")

W, H = 1024, 768

# The roads of the progress maps, as control points (the curve is the game's).
ROADS = {
    "bakery": [(90, 600), (260, 470), (470, 560), (640, 380), (820, 300), (940, 150)],
    "pizzashop": [(80, 380), (300, 250), (520, 420), (760, 300), (940, 420)],
    "fashionshop": [(100, 200), (330, 330), (520, 220), (720, 420), (930, 560)],
}
ROAD_COLOURS = {"bakery": "caramel", "pizzashop": "strawberry", "fashionshop": "lilac"}

# The gesture: three points through the middle of the board.
TRACK = [(120, 520), (500, 260), (900, 480)]

BUILDING_W, BUILDING_H = 220, 190


def out(*parts):
    path = os.path.join(IMAGES, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def natural_cubic(values):
    """The cubics (a, b, c, d) of the natural spline through the values, as the game computes them."""
    n = len(values) - 1
    gamma, delta, d = [0.0] * (n + 1), [0.0] * (n + 1), [0.0] * (n + 1)
    gamma[0] = 0.5
    for i in range(1, n):
        gamma[i] = 1.0 / (4.0 - gamma[i - 1])
    gamma[n] = 1.0 / (2.0 - gamma[n - 1])
    delta[0] = 3.0 * (values[1] - values[0]) * gamma[0]
    for i in range(1, n):
        delta[i] = (3.0 * (values[i + 1] - values[i - 1]) - delta[i - 1]) * gamma[i]
    delta[n] = (3.0 * (values[n] - values[n - 1]) - delta[n - 1]) * gamma[n]
    d[n] = delta[n]
    for i in range(n - 1, -1, -1):
        d[i] = delta[i] - gamma[i] * d[i + 1]
    return [(values[i], d[i], 3.0 * (values[i + 1] - values[i]) - 2.0 * d[i] - d[i + 1],
             2.0 * (values[i] - values[i + 1]) + d[i] + d[i + 1]) for i in range(n)]


def catmull(points, steps=24):
    """The game's curve through the points (a natural cubic spline, three points or more)."""
    xs = natural_cubic([p[0] for p in points])
    ys = natural_cubic([p[1] for p in points])
    line = [points[0]]
    for cx, cy in zip(xs, ys):
        for k in range(1, steps + 1):
            t = k / steps
            line.append((cx[0] + cx[1] * t + cx[2] * t * t + cx[3] * t ** 3,
                         cy[0] + cy[1] * t + cy[2] * t * t + cy[3] * t ** 3))
    return line


def stroke_line(ctx, line, width, rgba, dash=None):
    ctx.save()
    ctx.move_to(*line[0])
    for p in line[1:]:
        ctx.line_to(*p)
    ctx.set_line_width(width)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    ctx.set_source_rgba(*rgba)
    if dash:
        ctx.set_dash(dash)
    ctx.stroke()
    ctx.restore()


def grass(ctx, seed):
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(ts.vertical_gradient(0, H, ts.lighter(ts.PALETTE["mint"], 0.3), ts.PALETTE["leaf"]))
    ctx.fill()
    # Tufts, placed by a small fixed sequence so the picture does not change.
    x, y = seed, seed * 7
    for _ in range(140):
        x = (x * 73 + 41) % W
        y = (y * 37 + 17) % H
        ctx.move_to(x, y)
        ctx.line_to(x - 4, y - 9)
        ctx.move_to(x, y)
        ctx.line_to(x + 4, y - 8)
        ctx.set_source_rgba(*ts.color("leaf", 0.55))
        ctx.set_line_width(2)
        ctx.stroke()


def tree(ctx, x, y, r=26):
    ts.soft_shadow(ctx, x, y + r + 6, r, 8)
    ctx.rectangle(x - 5, y + r * 0.4, 10, r)
    ts.fill_and_outline(ctx, ts.PALETTE["wood"], width=2)
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, ts.radial_gradient(x - 8, y - 8, r * 1.4, ts.lighter(ts.PALETTE["leaf"], 0.3),
                                                ts.PALETTE["leaf"]), width=2.5)


# --- The town -------------------------------------------------------------------------------

def town_map():
    surface, ctx = ts.canvas(W, H)
    grass(ctx, 11)
    # The river along the bottom right and its bridge.
    river = catmull([(560, 768), (700, 640), (900, 700), (1024, 600)])
    stroke_line(ctx, river, 70, ts.color("blue", 0.9))
    stroke_line(ctx, river, 50, ts.color("sky"))
    # The streets between the three shops and the square.
    for street in ([(0, 470), (240, 520), (512, 430), (760, 390), (1024, 420)],
                   [(512, 430), (560, 300), (640, 150), (700, 0)],
                   [(512, 430), (470, 600), (430, 768)]):
        line = catmull(street)
        stroke_line(ctx, line, 58, ts.color("ink", 0.5))
        stroke_line(ctx, line, 52, ts.color("stone"))
        stroke_line(ctx, line, 3, ts.color("white", 0.7), dash=[16, 14])
    # The square with its fountain.
    ctx.arc(512, 430, 70, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, ts.PALETTE["stone"])
    ctx.arc(512, 430, 30, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, ts.PALETTE["sky"], width=2.5)
    for x, y in ((70, 120), (150, 90), (330, 110), (880, 120), (960, 230), (90, 700), (300, 690), (960, 320),
                 (400, 250), (230, 260)):
        tree(ctx, x, y)
    ts.text(ctx, 512, 44, "Shop Town", size=40, fill="cream", align="center", outline="ink")
    ts.save(surface, out("Town", "map.png"))


def shop_front(ctx, w, h, wall, roof, awning, sign, revealed):
    """A little shop: its walls, roof, awning, door, window and sign."""
    ts.soft_shadow(ctx, w / 2, h - 8, w * 0.45, 10)
    ctx.rectangle(20, 70, w - 40, h - 85)
    ts.shaded_fill(ctx, wall, 70, h - 15)
    ctx.move_to(8, 76)
    ctx.line_to(w / 2, 12)
    ctx.line_to(w - 8, 76)
    ctx.close_path()
    ts.shaded_fill(ctx, roof, 12, 76)
    # The awning's stripes.
    stripes = 6
    sw = (w - 40) / stripes
    for i in range(stripes):
        ctx.rectangle(20 + i * sw, 84, sw, 26)
        ctx.set_source_rgba(*(ts.color(awning) if i % 2 == 0 else ts.color("cream")))
        ctx.fill()
    ctx.rectangle(20, 84, w - 40, 26)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.set_line_width(2)
    ctx.stroke()
    # Door and window.
    ctx.rectangle(w / 2 - 18, h - 72, 36, 57)
    ts.fill_and_outline(ctx, ts.PALETTE["chocolate"], width=2)
    ctx.rectangle(34, h - 70, 56, 38)
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["sky"], 0.3) if revealed else ts.PALETTE["steel"], width=2)
    ctx.rectangle(w - 90, h - 70, 56, 38)
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["sky"], 0.3) if revealed else ts.PALETTE["steel"], width=2)
    if revealed:
        ts.shine(ctx, 36, h - 68, 52, 16)
        ts.shine(ctx, w - 88, h - 68, 52, 16)
    # The sign.
    ts.rounded_rect(ctx, w / 2 - 62, 44, 124, 26, 8)
    ts.fill_and_outline(ctx, ts.PALETTE["cream"], width=2)
    ts.text(ctx, w / 2, 63, sign, size=15, align="center")


SHOPS = {
    # name: (wall, roof, awning, sign)
    "bakery": ("peach", "chocolate", "strawberry", "Bakery"),
    "pizza": ("butter", "cherry", "leaf", "Pizza"),
    "boutique": ("lilac", "plum", "sky", "Boutique"),
}


def shop_levels(name):
    wall, roof, awning, sign = SHOPS[name]
    w, h = BUILDING_W, BUILDING_H
    # Level 2: revealed, in its colours.
    surface, ctx = ts.canvas(w, h)
    shop_front(ctx, w, h, wall, roof, awning, sign, True)
    ts.save(surface, out("Town", name + "_2.png"))
    # Level 0: locked, a grey outline with a padlock.
    surface, ctx = ts.canvas(w, h)
    shop_front(ctx, w, h, "stone", "steel", "steel", sign, False)
    ctx.rectangle(0, 0, w, h)
    ctx.set_operator(cairo.OPERATOR_ATOP)  # grey the drawing only
    ctx.set_source_rgba(0.35, 0.35, 0.38, 0.45)
    ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)
    cx, cy = w / 2, h / 2 + 20
    ctx.arc(cx, cy - 18, 16, math.pi, 2 * math.pi)
    ctx.set_line_width(7)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.stroke()
    ts.rounded_rect(ctx, cx - 24, cy - 18, 48, 40, 6)
    ts.fill_and_outline(ctx, ts.PALETTE["gold"])
    ctx.arc(cx, cy, 5, 0, 2 * math.pi)
    ctx.set_source_rgba(*ts.color("ink"))
    ctx.fill()
    ts.save(surface, out("Town", name + "_0.png"))
    # Level 1: unlocked, still under its wraps and ribbon until the reveal.
    surface, ctx = ts.canvas(w, h)
    shop_front(ctx, w, h, wall, roof, awning, sign, False)
    ctx.move_to(10, 40)
    ctx.curve_to(w * 0.3, 20, w * 0.7, 60, w - 10, 40)
    ctx.line_to(w - 16, h - 12)
    ctx.curve_to(w * 0.6, h - 2, w * 0.4, h - 22, 16, h - 12)
    ctx.close_path()
    ts.fill_and_outline(ctx, ts.lighter(ts.PALETTE["cream"], 0.1))
    ctx.rectangle(w / 2 - 8, 30, 16, h - 40)
    ts.fill_and_outline(ctx, ts.PALETTE["strawberry"], width=2)
    ctx.rectangle(14, h / 2 - 8, w - 28, 16)
    ts.fill_and_outline(ctx, ts.PALETTE["strawberry"], width=2)
    ts.text(ctx, w / 2, h / 2 + 48, "Opening soon!", size=16, fill="cherry", align="center")
    ts.save(surface, out("Town", name + "_1.png"))


def arrow():
    """The arrow beside a location just revealed: the town puts it at the
    location's top right corner, so it points down and to the left, at the
    location, and bobs along that line."""
    def draw(ctx, i):
        bob = 6 * math.sin(i * math.pi / 2)
        ctx.translate(24, 32)
        ctx.rotate(math.pi / 4)
        ctx.scale(0.8, 0.8)
        ctx.translate(-24, bob - 26)
        ctx.move_to(24, 52)
        ctx.line_to(4, 26)
        ctx.line_to(16, 26)
        ctx.line_to(16, 0)
        ctx.line_to(32, 0)
        ctx.line_to(32, 26)
        ctx.line_to(44, 26)
        ctx.close_path()
        ts.shaded_fill(ctx, "strawberry", 0, 52)
    ts.save(ts.strip(4, 48, 64, draw), out("Town", "arrow.png"))


def smoke():
    def draw(ctx, i):
        for k in range(3):
            t = (i + k * 2) % 6 / 6.0
            r = 6 + 10 * t
            ctx.arc(20 + 6 * math.sin(t * 6), 56 - 48 * t, r, 0, 2 * math.pi)
            ctx.set_source_rgba(1, 1, 1, 0.75 * (1 - t))
            ctx.fill()
    ts.save(ts.strip(6, 40, 64, draw), out("Town", "smoke.png"))


# --- The progress maps ------------------------------------------------------------------------

def road(name):
    surface, ctx = ts.canvas(W, H)
    grass(ctx, 3 + len(name))
    line = catmull(ROADS[name])
    stroke_line(ctx, line, 64, ts.color("ink", 0.45))
    stroke_line(ctx, line, 58, ts.color(ROAD_COLOURS[name]))
    stroke_line(ctx, line, 40, (*ts.lighter(ts.PALETTE[ROAD_COLOURS[name]], 0.45), 1.0))
    stroke_line(ctx, line, 3, ts.color("white", 0.8), dash=[12, 12])
    for x, y in ((60, 90), (200, 700), (420, 120), (860, 620), (980, 700), (700, 90)):
        tree(ctx, x, y, 22)
    # The bottom bar of the buttons.
    ctx.rectangle(0, 713, W, 55)
    ctx.set_source(ts.vertical_gradient(713, H, ts.PALETTE["wood"], ts.darker(ts.PALETTE["wood"])))
    ctx.fill()
    titles = {"bakery": "The Bakery", "pizzashop": "The Pizza Shop", "fashionshop": "The Boutique"}
    ts.text(ctx, 512, 48, titles[name], size=36, fill="cream", align="center", outline="ink")
    ts.save(surface, out("Progress", "road_" + name + ".png"))


def star(ctx, cx, cy, outer, inner):
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + i * math.pi / 5
        if i == 0:
            ctx.move_to(cx + r * math.cos(a), cy + r * math.sin(a))
        else:
            ctx.line_to(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def icons():
    s = 64

    def plate(name, fill, ring):
        surface, ctx = ts.canvas(s, s)
        ctx.arc(32, 34, 27, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, ts.PALETTE[ring])
        ctx.arc(32, 34, 19, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, ts.PALETTE[fill], width=2)
        ts.save(surface, out("Progress", name))

    plate("icon_empty.png", "stone", "steel")
    plate("icon_normal_back.png", "cream", "caramel")
    plate("icon_super_back.png", "cream", "gold")
    plate("icon_current_back.png", "mint", "leaf")
    surface, ctx = ts.canvas(s, s)
    ctx.move_to(20, 34)
    ctx.line_to(29, 44)
    ctx.line_to(45, 24)
    ctx.set_line_width(6)
    ctx.set_line_cap(1)
    ctx.set_source_rgba(*ts.color("leaf"))
    ctx.stroke()
    ts.save(surface, out("Progress", "icon_normal.png"))
    surface, ctx = ts.canvas(s, s)
    star(ctx, 32, 34, 17, 7)
    ts.fill_and_outline(ctx, ts.PALETTE["gold"], width=2)
    ts.save(surface, out("Progress", "icon_super.png"))

    def pulse(ctx, i):
        r = 8 + 3 * math.sin(i * math.pi / 2)
        ctx.arc(32, 34, r + 6, 0, 2 * math.pi)
        ctx.set_source_rgba(*ts.color("white", 0.5))
        ctx.fill()
        ctx.arc(32, 34, r, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, ts.PALETTE["strawberry"], width=2)
    ts.save(ts.strip(4, s, s, pulse), out("Progress", "icon_current.png"))


# --- The trophy room and the gesture board ------------------------------------------------------

def trophy_room():
    surface, ctx = ts.canvas(W, H)
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(ts.vertical_gradient(0, H, ts.lighter(ts.PALETTE["lilac"], 0.55), ts.PALETTE["lilac"]))
    ctx.fill()
    # Wallpaper stripes and the wainscot.
    for x in range(0, W, 48):
        ctx.rectangle(x, 0, 20, 620)
        ctx.set_source_rgba(1, 1, 1, 0.12)
        ctx.fill()
    ctx.rectangle(0, 620, W, H - 620)
    ts.shaded_fill(ctx, "wood", 620, H)
    # Two shelves under the trophies (their centres at y 250 and 500).
    for y in (300, 550):
        ts.soft_shadow(ctx, 512, y + 26, 440, 12)
        ctx.rectangle(90, y, 844, 22)
        ts.shaded_fill(ctx, "chocolate", y, y + 22)
        for x in (130, 880):
            ctx.move_to(x, y + 22)
            ctx.line_to(x + 20, y + 22)
            ctx.line_to(x + 10, y + 50)
            ctx.close_path()
            ts.fill_and_outline(ctx, ts.PALETTE["chocolate"], width=2)
    ts.text(ctx, 512, 70, "Trophy Room", size=42, fill="butter", align="center", outline="ink")
    ts.save(surface, out("TrophyRoom", "room.png"))

    def sparkle(ctx, i):
        t = i / 7.0
        for k in range(8):
            a = k * math.pi / 4 + t
            r = 20 + 55 * t
            star(ctx, 80 + r * math.cos(a), 80 + r * math.sin(a), 10 * (1 - t) + 3, 4 * (1 - t) + 1)
            ctx.set_source_rgba(*ts.color("butter", 1 - t * 0.8))
            ctx.fill()
        ctx.arc(80, 80, 40 * (1 - t) + 4, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.6 * (1 - t))
        ctx.fill()
    ts.save(ts.strip(8, 160, 160, sparkle), out("TrophyRoom", "appear.png"))


def tracker_board():
    surface, ctx = ts.canvas(W, H)
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(ts.vertical_gradient(0, H, ts.PALETTE["plum"], ts.darker(ts.PALETTE["plum"], 0.5)))
    ctx.fill()
    line = catmull(TRACK, 40)
    stroke_line(ctx, line, 24, ts.color("white", 0.18))
    stroke_line(ctx, line, 4, ts.color("butter"), dash=[14, 10])
    ctx.arc(*TRACK[0], 12, 0, 2 * math.pi)
    ts.fill_and_outline(ctx, ts.PALETTE["leaf"], width=2)
    star(ctx, TRACK[-1][0], TRACK[-1][1], 18, 8)
    ts.fill_and_outline(ctx, ts.PALETTE["gold"], width=2)
    ts.save(surface, out("MouseTracker", "board.png"))


def main():
    town_map()
    for name in SHOPS:
        shop_levels(name)
    arrow()
    smoke()
    for name in ROADS:
        road(name)
    icons()
    trophy_room()
    tracker_board()


if __name__ == "__main__":
    main()
