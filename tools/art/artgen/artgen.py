#!/usr/bin/env python3
"""Generates the project's sample art into Data/.

Only the Python 3 standard library is used: images are drawn into a small RGBA
canvas and written as PNG with zlib and struct. The output is deterministic, so
rerunning the generator leaves committed files unchanged unless the drawing
code changed.

Usage: tools/art/artgen/artgen.py [--out DATA_DIR]
"""

import argparse
import math
import os
import struct
import zlib


class Canvas:
    """A width x height image of (r, g, b, a) pixels, 0-255 each."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [list(fill) for _ in range(width * height)]

    def set(self, x, y, color):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = list(color)

    def get(self, x, y):
        return tuple(self.pixels[y * self.width + x])

    def blend(self, x, y, color, coverage=1.0):
        """Draws color over the pixel with its alpha scaled by coverage."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            return
        src_a = color[3] / 255.0 * coverage
        dst = self.pixels[y * self.width + x]
        dst_a = dst[3] / 255.0
        out_a = src_a + dst_a * (1 - src_a)
        if out_a <= 0:
            self.pixels[y * self.width + x] = [0, 0, 0, 0]
            return
        out = []
        for c in range(3):
            value = (color[c] * src_a + dst[c] * dst_a * (1 - src_a)) / out_a
            out.append(int(round(value)))
        out.append(int(round(out_a * 255)))
        self.pixels[y * self.width + x] = out

    def fill_rect(self, x0, y0, w, h, color):
        for y in range(max(0, y0), min(self.height, y0 + h)):
            for x in range(max(0, x0), min(self.width, x0 + w)):
                self.set(x, y, color)

    def frame(self, color):
        for x in range(self.width):
            self.set(x, 0, color)
            self.set(x, self.height - 1, color)
        for y in range(self.height):
            self.set(0, y, color)
            self.set(self.width - 1, y, color)

    def disc(self, cx, cy, radius, color):
        """An anti-aliased filled circle (4x4 samples per pixel)."""
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                inside = 0
                for sy in range(4):
                    for sx in range(4):
                        px = x + (sx + 0.5) / 4
                        py = y + (sy + 0.5) / 4
                        if (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius:
                            inside += 1
                if inside:
                    self.blend(x, y, color, inside / 16.0)


    def polygon(self, points, color, samples=4):
        """An anti-aliased filled polygon (even-odd rule, samples x samples per pixel)."""
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys)) - 1), min(self.height, int(max(ys)) + 2)):
            for x in range(max(0, int(min(xs)) - 1), min(self.width, int(max(xs)) + 2)):
                inside = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if point_in_polygon(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples, points):
                            inside += 1
                if inside:
                    self.blend(x, y, color, inside / float(samples * samples))

    def outline(self, points, color, width=1.0):
        """A closed polyline drawn as discs along each edge."""
        for i in range(len(points)):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
            steps = max(1, int(math.hypot(x1 - x0, y1 - y0) * 2))
            for k in range(steps + 1):
                t = k / steps
                self.set_soft(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, color)

    def set_soft(self, cx, cy, radius, color):
        """A small hard-edged dot used for outlines (keeps the outline opaque)."""
        for y in range(int(cy - radius), int(cy + radius) + 1):
            for x in range(int(cx - radius), int(cx + radius) + 1):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius + 0.25:
                    self.set(x, y, color)


def point_in_polygon(px, py, points):
    inside = False
    n = len(points)
    for i in range(n):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % n]
        if (y0 > py) != (y1 > py):
            cross = x0 + (py - y0) * (x1 - x0) / (y1 - y0)
            if px < cross:
                inside = not inside
    return inside


def write_png(path, canvas):
    """Writes an 8-bit RGBA PNG without interlacing."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = bytearray()
    for y in range(canvas.height):
        rows.append(0)  # filter type: none
        for x in range(canvas.width):
            rows.extend(canvas.pixels[y * canvas.width + x])
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def lerp(a, b, t):
    return int(round(a + (b - a) * t))


def lerp_color(c0, c1, t):
    return tuple(lerp(a, b, t) for a, b in zip(c0, c1))


def test_pattern():
    """Colour bars, a grey ramp, an alpha ramp over a checkerboard and a disc:
    shows at a glance whether channels, alpha and scaling come out right."""
    w, h = 256, 192
    c = Canvas(w, h, (0, 0, 0, 255))
    bars = [(255, 255, 255), (255, 255, 0), (0, 255, 255), (0, 255, 0),
            (255, 0, 255), (255, 0, 0), (0, 0, 255), (0, 0, 0)]
    for i, color in enumerate(bars):
        c.fill_rect(i * 32, 0, 32, 96, color + (255,))
    for x in range(w):
        grey = x * 255 // (w - 1)
        c.fill_rect(x, 96, 1, 32, (grey, grey, grey, 255))
    for y in range(128, h):
        for x in range(w):
            check = ((x // 8) + (y // 8)) % 2
            c.set(x, y, (200, 200, 200, 255) if check else (90, 90, 90, 255))
        for x in range(w):
            c.blend(x, y, (255, 64, 0, x * 255 // (w - 1)))
    c.disc(w / 2, 96, 40, (255, 255, 255, 160))
    c.frame((255, 255, 255, 255))
    return c


def gradient():
    """An opaque diagonal gradient from warm red to cool blue."""
    size = 64
    c = Canvas(size, size)
    for y in range(size):
        for x in range(size):
            t = (x + y) / (2 * (size - 1))
            c.set(x, y, lerp_color((230, 60, 40, 255), (40, 80, 220, 255), t))
    return c


def button():
    """A rounded button with a vertical gradient and soft, anti-aliased edges."""
    w, h, radius = 128, 48, 14
    c = Canvas(w, h)
    top, bottom = (255, 214, 120, 255), (214, 120, 40, 255)
    for y in range(h):
        for x in range(w):
            # Distance outside the rounded rectangle, sampled 4x4 per pixel.
            inside = 0
            for sy in range(4):
                for sx in range(4):
                    px = x + (sx + 0.5) / 4
                    py = y + (sy + 0.5) / 4
                    qx = max(radius - px, 0, px - (w - radius))
                    qy = max(radius - py, 0, py - (h - radius))
                    if math.hypot(qx, qy) <= radius - 1:
                        inside += 1
            if inside:
                color = lerp_color(top, bottom, y / (h - 1))
                c.blend(x, y, color, inside / 16.0)
    for x in range(radius, w - radius):  # highlight line
        c.blend(x, 3, (255, 255, 255, 255), 0.6)
    return c


WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)


def cursor_main():
    """The arrow pointer: white with a black outline, hot spot at the top left."""
    c = Canvas(32, 32)
    arrow = [(1, 1), (1, 23), (6.5, 18), (10.5, 27), (14, 25.5), (10, 17), (17, 17)]
    c.polygon(arrow, WHITE)
    c.outline(arrow, BLACK, 1.4)
    return c


def hand_shape(c, finger_top, fist=False):
    """A pointing or closed hand built from rounded pieces."""
    skin = (255, 230, 200, 255)
    c.polygon([(8, 16), (24, 16), (24, 26), (20, 30), (11, 30), (8, 26)], skin)  # palm
    if not fist:
        c.polygon([(12, finger_top), (16, finger_top), (16, 17), (12, 17)], skin)  # index finger
        c.disc(14, finger_top, 2, skin)
    for i, x in enumerate((12, 16, 20) if fist else (16, 20)):
        c.disc(x + 2, 16 - (0 if fist else 1), 2.2, skin)  # knuckles
    c.polygon([(4, 18), (8, 16), (9, 22), (6, 22)], skin)  # thumb
    c.outline([(8, 16), (24, 16), (24, 26), (20, 30), (11, 30), (8, 26)], BLACK, 1.0)
    if not fist:
        c.outline([(12, finger_top), (16, finger_top), (16, 16), (12, 16)], BLACK, 1.0)


def cursor_hand():
    c = Canvas(32, 32)
    hand_shape(c, 3)
    return c


def cursor_grab():
    c = Canvas(32, 32)
    hand_shape(c, 12, fist=True)
    return c


def cursor_press():
    """The hand pressing: a shorter finger with a ring at its tip."""
    c = Canvas(32, 32)
    hand_shape(c, 7)
    c.disc(14, 5, 5, (255, 200, 0, 110))
    return c


def cursor_text():
    """The text beam."""
    c = Canvas(32, 32)
    for rect in ((10, 3, 5, 2), (17, 3, 5, 2), (15, 4, 2, 24), (10, 27, 5, 2), (17, 27, 5, 2)):
        c.fill_rect(rect[0] - 1, rect[1] - 1, rect[2] + 2, rect[3] + 2, WHITE)
    for rect in ((10, 3, 5, 2), (17, 3, 5, 2), (15, 4, 2, 24), (10, 27, 5, 2), (17, 27, 5, 2)):
        c.fill_rect(*rect, BLACK)
    return c


def spinner():
    """An 8-cel loading spinner in one row (48 x 48 cels): a bright dot runs round a
    ring of dim dots."""
    cels, size = 8, 48
    c = Canvas(cels * size, size)
    for cel in range(cels):
        for dot in range(cels):
            angle = 2 * math.pi * dot / cels - math.pi / 2
            x = cel * size + size / 2 + 16 * math.cos(angle)
            y = size / 2 + 16 * math.sin(angle)
            age = (cel - dot) % cels
            alpha = max(60, 255 - age * 40)
            c.disc(x, y, 5 if age == 0 else 4, (255, 160, 40, alpha))
    return c


def glow_color():
    """The colour part of an image with a separate alpha image: an opaque band of
    colours."""
    size = 64
    c = Canvas(size, size)
    for y in range(size):
        for x in range(size):
            c.set(x, y, lerp_color((255, 240, 120, 255), (255, 90, 40, 255), y / (size - 1)))
    return c


def glow_alpha():
    """The alpha image of glow_color: a radial grey ramp (white is opaque)."""
    size = 64
    c = Canvas(size, size, (0, 0, 0, 255))
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
            g = max(0, min(255, int(round(255 * (1 - d * d)))))
            c.set(x, y, (g, g, g, 255))
    return c


def coins():
    """A 4 x 2 sheet of 32 x 32 coin cels with a glint running round the rim, on an
    opaque background; coins_cel.png gives every cel the same round alpha."""
    cols, rows, size = 4, 2, 32
    c = Canvas(cols * size, rows * size, (30, 30, 60, 255))
    for cel in range(cols * rows):
        ox = (cel % cols) * size
        oy = (cel // cols) * size
        angle = 2 * math.pi * cel / (cols * rows)
        gx, gy = size / 2 + 9 * math.cos(angle), size / 2 + 9 * math.sin(angle)
        for y in range(size):
            for x in range(size):
                d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2)
                if d > 14:
                    continue
                shade = 1.0 - 0.25 * (y / size)
                color = (255, int(200 * shade), int(40 * shade), 255) if d > 11 else (240, int(180 * shade), 30, 255)
                c.set(ox + x, oy + y, color)
                glint = math.hypot(x + 0.5 - gx, y + 0.5 - gy)
                if glint < 5:
                    c.blend(ox + x, oy + y, (255, 255, 230, 255), 1 - glint / 5)
    return c


def coins_cel():
    """One cel's alpha for the coin sheet: a soft disc."""
    size = 32
    c = Canvas(size, size, (0, 0, 0, 255))
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2)
            g = 255 if d <= 13 else 0 if d >= 15 else int(255 * (15 - d) / 2)
            c.set(x, y, (g, g, g, 255))
    return c


def big_backdrop():
    """A large picture loaded only on first use (no-load): sky, hills and a sun."""
    w, h = 320, 200
    c = Canvas(w, h)
    for y in range(h):
        color = lerp_color((120, 180, 255, 255), (230, 240, 255, 255), y / (h - 1))
        c.fill_rect(0, y, w, 1, color)
    c.disc(250, 50, 24, (255, 220, 80, 255))
    hills = [(0, 150)] + [(x, 140 + 18 * math.sin(x / 37.0)) for x in range(0, w + 1, 8)] + [(w, h), (0, h)]
    c.polygon(hills, (90, 170, 80, 255), samples=2)
    return c


def menu_panel():
    """A framed panel of the second sample group."""
    w, h = 160, 100
    c = Canvas(w, h, (250, 235, 200, 235))
    c.frame((120, 70, 30, 255))
    c.fill_rect(1, 1, w - 2, 14, (200, 120, 60, 255))
    return c


def menu_star():
    """A five-pointed star of the second sample group."""
    c = Canvas(40, 40)
    points = []
    for i in range(10):
        r = 18 if i % 2 == 0 else 7.5
        a = -math.pi / 2 + i * math.pi / 5
        points.append((20 + r * math.cos(a), 20 + r * math.sin(a)))
    c.polygon(points, (255, 200, 30, 255))
    c.outline(points, (160, 90, 0, 255), 1.0)
    return c


IMAGES = {
    "Images/test_pattern.png": test_pattern,
    "Images/gradient.png": gradient,
    "Images/button.png": button,
    "Images/Cursors/cursor_main.png": cursor_main,
    "Images/Cursors/cursor_hand.png": cursor_hand,
    "Images/Cursors/cursor_grab.png": cursor_grab,
    "Images/Cursors/cursor_pres.png": cursor_press,
    "Images/Cursors/cursor_text.png": cursor_text,
    "Images/Init/spinner.png": spinner,
    "Images/Init/glow.png": glow_color,
    "Images/Init/glow_alpha.png": glow_alpha,
    "Images/Init/coins.png": coins,
    "Images/Init/coins_cel.png": coins_cel,
    "Images/Init/backdrop.png": big_backdrop,
    "Images/Menu/panel.png": menu_panel,
    "Images/Menu/star.png": menu_star,
}


def solid(width, height, color):
    c = Canvas(width, height)
    c.fill_rect(0, 0, width, height, color)
    return c


def grey_ramp(width, height):
    """Grey levels 0, 16, 32, ... row by row: an alpha image whose values are easy
    to check."""
    c = Canvas(width, height)
    for i in range(width * height):
        g = (i * 16) % 256
        c.set(i % width, i // width, (g, g, g, 255))
    return c


# Small images for the resource manager's tests (tests/fixtures/Resource Files/).
FIXTURES = {
    "sheet.png": lambda: solid(8, 4, (10, 20, 30, 255)),
    "sheet_alpha.png": lambda: grey_ramp(8, 4),
    "cel_alpha.png": lambda: grey_ramp(2, 2),
    "odd.png": lambda: solid(3, 3, (200, 100, 50, 255)),
    "dot.png": lambda: solid(1, 1, (255, 0, 0, 255)),
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    parser = argparse.ArgumentParser(description="Generate the sample art into Data/.")
    parser.add_argument("--out", default=os.path.join(root, "Data"), help="data folder (default: the repository's Data/)")
    parser.add_argument("--fixtures", default=os.path.join(root, "tests", "fixtures", "Resource Files"),
                        help="folder of the resource tests' images (default: tests/fixtures/Resource Files/)")
    args = parser.parse_args()
    outputs = [(os.path.join(args.out, name), draw) for name, draw in IMAGES.items()]
    outputs += [(os.path.join(args.fixtures, name), draw) for name, draw in FIXTURES.items()]
    for path, draw in outputs:
        write_png(path, draw())
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
