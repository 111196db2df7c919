#!/usr/bin/env python3
"""Generates the project's sample art into Data/.

Only the Python 3 standard library is used: images are drawn into a small RGBA
canvas and written as PNG with zlib and struct. The output is deterministic, so
rerunning the generator leaves committed files unchanged unless the drawing
code changed.

Usage: tools/artgen/artgen.py [--out DATA_DIR]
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


IMAGES = {
    "Images/test_pattern.png": test_pattern,
    "Images/gradient.png": gradient,
    "Images/button.png": button,
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description="Generate the sample art into Data/.")
    parser.add_argument("--out", default=os.path.join(root, "Data"), help="data folder (default: the repository's Data/)")
    args = parser.parse_args()
    for name, draw in IMAGES.items():
        path = os.path.join(args.out, name)
        write_png(path, draw())
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
