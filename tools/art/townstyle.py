"""The town's look: one palette, one outline and a few shape helpers for every
art generator under tools/, drawn with pycairo.

Run generators with Debian's Python, which has pycairo (package python3-cairo):
    /usr/bin/python3 tools/art/<generator>/<script>.py

Everything drawn here is deterministic: the same code writes the same PNG bytes.
"""

import math
import os

import cairo

# Warm, friendly pastels with a dark brown ink for outlines and text.
PALETTE = {
    "ink": (0.29, 0.19, 0.13),          # outlines, text
    "cream": (1.00, 0.96, 0.86),        # paper, bubbles
    "butter": (1.00, 0.86, 0.48),       # highlights, coins
    "gold": (0.96, 0.70, 0.20),
    "peach": (1.00, 0.76, 0.62),
    "strawberry": (0.93, 0.38, 0.45),
    "cherry": (0.78, 0.18, 0.25),
    "mint": (0.58, 0.85, 0.72),
    "leaf": (0.36, 0.66, 0.38),
    "sky": (0.62, 0.82, 0.95),
    "blue": (0.30, 0.53, 0.80),
    "lilac": (0.76, 0.64, 0.88),
    "plum": (0.50, 0.32, 0.60),
    "chocolate": (0.47, 0.29, 0.18),
    "caramel": (0.80, 0.55, 0.30),
    "wood": (0.74, 0.52, 0.33),
    "stone": (0.78, 0.76, 0.74),
    "steel": (0.62, 0.66, 0.70),
    "white": (1.0, 1.0, 1.0),
    "black": (0.0, 0.0, 0.0),
}

OUTLINE_WIDTH = 3.0
FONT_FACE = "DejaVu Sans"


def color(name, alpha=1.0):
    """An (r, g, b, a) tuple from the palette."""
    r, g, b = PALETTE[name]
    return (r, g, b, alpha)


def lighter(rgb, amount=0.35):
    return tuple(c + (1.0 - c) * amount for c in rgb[:3])


def darker(rgb, amount=0.25):
    return tuple(c * (1.0 - amount) for c in rgb[:3])


def canvas(width, height):
    """A transparent ARGB surface and its context with smooth drawing."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return surface, ctx


def save(surface, path):
    """Writes the surface as PNG, making the folder when needed."""
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    surface.flush()
    surface.write_to_png(path)


def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def vertical_gradient(y0, y1, top, bottom):
    """A linear gradient from colour top (at y0) to bottom (at y1)."""
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *_rgba(top))
    g.add_color_stop_rgba(1, *_rgba(bottom))
    return g


def radial_gradient(cx, cy, radius, inner, outer):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, radius)
    g.add_color_stop_rgba(0, *_rgba(inner))
    g.add_color_stop_rgba(1, *_rgba(outer))
    return g


def fill_and_outline(ctx, fill, outline="ink", width=OUTLINE_WIDTH):
    """Fills the current path with a colour name, tuple or cairo pattern and strokes it in ink."""
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        ctx.set_source_rgba(*_rgba(fill))
    ctx.fill_preserve()
    if outline is not None and width > 0:
        ctx.set_source_rgba(*_rgba(outline))
        ctx.set_line_width(width)
        ctx.stroke()
    else:
        ctx.new_path()


def shaded_fill(ctx, base, y0, y1, outline="ink", width=OUTLINE_WIDTH):
    """The town's standard body: a lighter top fading to the base colour, inked outline."""
    rgb = PALETTE[base] if isinstance(base, str) else base[:3]
    fill_and_outline(ctx, vertical_gradient(y0, y1, lighter(rgb, 0.4), rgb), outline, width)


def shine(ctx, x, y, w, h, alpha=0.45):
    """A soft white highlight ellipse, as on every glossy object in town."""
    ctx.save()
    ctx.translate(x + w / 2.0, y + h / 2.0)
    ctx.scale(w / 2.0, h / 2.0)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(radial_gradient(x + w / 2.0, y + h / 2.0, max(w, h) / 2.0,
                                   (1, 1, 1, alpha), (1, 1, 1, 0)))
    ctx.fill()


def soft_shadow(ctx, cx, cy, rx, ry, alpha=0.25):
    """The oval shadow under things standing on the floor."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source(radial_gradient(cx, cy, max(rx, ry), (0, 0, 0, alpha), (0, 0, 0, 0)))
    ctx.fill()


def text(ctx, x, y, string, size=18, fill="ink", bold=True, align="left", outline=None):
    """Draws a line of text with its baseline at y; align is left, center or right."""
    ctx.select_font_face(FONT_FACE, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ext = ctx.text_extents(string)
    if align == "center":
        x -= ext.x_advance / 2.0
    elif align == "right":
        x -= ext.x_advance
    ctx.move_to(x, y)
    ctx.text_path(string)
    if outline is not None:
        ctx.set_source_rgba(*_rgba(outline))
        ctx.set_line_width(size / 6.0)
        ctx.stroke_preserve()
    ctx.set_source_rgba(*_rgba(fill))
    ctx.fill()


def strip(frames, width, height, draw):
    """A horizontal strip of frames cels: draw(ctx, index) draws cel index at the origin."""
    surface, ctx = canvas(width * frames, height)
    for i in range(frames):
        ctx.save()
        ctx.translate(i * width, 0)
        ctx.rectangle(0, 0, width, height)
        ctx.clip()
        draw(ctx, i)
        ctx.restore()
    return surface


def single(width, height, draw, *args):
    """One picture: draw(ctx, *args) on a clear canvas of the size."""
    surface, ctx = canvas(width, height)
    draw(ctx, *args)
    return surface


def ellipse(ctx, cx, cy, rx, ry):
    """Adds the path of an axis-aligned ellipse about (cx, cy)."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def _rgba(c):
    if isinstance(c, str):
        return color(c)
    if len(c) == 3:
        return (c[0], c[1], c[2], 1.0)
    return tuple(c)
