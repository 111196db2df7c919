"""Pictures of the main menu and the save-slot dialogs in the town's look.

Writes into Data/Images/MainMenu (group "MainMenu" of
Data/Resources/Screens/MainMenu/resources.xml) and the slot dialogs' pictures
into Data/Images/Slots (group "Game" of Data/Properties/resources.xml: the load
and save dialogs are common to every screen):

  menu_button_sheet.png   the menu's buttons: normal, over, down, disabled (220 x 52 each)
  menu_button_show.png    a menu button popping up, six cels
  player_board.png        the board behind the list of players (380 x 560)
  entry_sheet.png         a list entry: normal, over, down, disabled (300 x 40 each)
  entry_select.png        the entry of the current player
  small_button_sheet.png  New, Rename and Delete: four states (108 x 44 each)
  name_field.png          the name field's background (stretched)
  slot_sheet.png          a save slot: normal, over, down, disabled (480 x 46 each)
  slot_select.png         the slot chosen
  page_buttons.png        previous and next page: normal, over, down, disabled (56 x 44 each, two rows)

Run from anywhere with Debian's Python:

    /usr/bin/python3 tools/art/menuart/menuart.py

and commit what it writes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
OUT = os.path.join(ROOT, "Data", "Images", "MainMenu")
SLOTS = os.path.join(ROOT, "Data", "Images", "Slots")


def pill(ctx, x, y, w, h, base, shine=True, radius=None):
    ts.rounded_rect(ctx, x, y, w, h, radius if radius is not None else h / 2.0)
    ts.shaded_fill(ctx, base, y, y + h)
    if shine:
        ts.shine(ctx, x + h / 3.0, y + 4, w - h / 1.5, h / 3.0)


def state_cel(base, w, h, radius=None, centred=False):
    """Normal, over (lighter), down (pressed a little lower) and disabled (stone).
    Centred: the pill in the middle of the cel's height, its shadow in the room
    below, so that a label written in the middle of the button sits in the middle
    of the pill."""
    def draw(ctx, index):
        inset = 4
        top = 6 if centred else inset
        cw, ch = w - 2 * inset, h - 2 * inset - 4
        shadow = h - 3 if centred else h - 5
        if index == 0:
            ts.soft_shadow(ctx, w / 2.0, shadow, cw / 2.0, 4)
            pill(ctx, inset, top, cw, ch, base, radius=radius)
        elif index == 1:
            ts.soft_shadow(ctx, w / 2.0, shadow, cw / 2.0, 4)
            pill(ctx, inset, top, cw, ch, ts.lighter(ts.PALETTE[base], 0.35), radius=radius)
        elif index == 2:
            pill(ctx, inset, top + 2, cw, ch, ts.darker(ts.PALETTE[base], 0.12), shine=False, radius=radius)
        else:
            pill(ctx, inset, top, cw, ch, "stone", shine=False, radius=radius)
    return draw


def show_cel(ctx, index):
    """A menu button popping up: small, overshooting, then at rest, with crumbs of sugar."""
    w, h = 220, 52
    scales = [0.2, 0.45, 0.75, 1.08, 0.96, 1.0]
    s = scales[index]
    ctx.save()
    ctx.translate(w / 2.0, h / 2.0)
    ctx.scale(s, s)
    ctx.translate(-w / 2.0, -h / 2.0)
    pill(ctx, 4, 4, w - 8, h - 12, "butter")
    ctx.restore()
    for k in range(10):
        a = k * math.pi / 5 + index * 0.35
        r = 20 + index * 9
        cx = w / 2.0 + math.cos(a) * r * 2.4
        cy = h / 2.0 + math.sin(a) * r * 0.55
        ctx.arc(cx, cy, 3.0, 0, 2 * math.pi)
        ctx.set_source_rgba(*ts.color("strawberry" if k % 2 else "gold", max(0.0, 1.0 - index / 6.0)))
        ctx.fill()


def player_board():
    w, h = 380, 560
    surface, ctx = ts.canvas(w, h)
    ts.soft_shadow(ctx, w / 2.0, h - 10, w / 2.0 - 20, 10, alpha=0.3)
    ts.rounded_rect(ctx, 6, 6, w - 12, h - 20, 26)
    ts.shaded_fill(ctx, "wood", 6, h - 14)
    ts.rounded_rect(ctx, 24, 56, w - 48, h - 88, 16)
    ts.fill_and_outline(ctx, "cream", width=2)
    # Two little pegs holding the sign.
    for x in (40, w - 40):
        ctx.arc(x, 30, 8, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, "caramel", width=2)
    ts.text(ctx, w / 2.0, 42, "Who is playing?", size=24, fill="cream", align="center", outline="chocolate")
    return surface


def entry_select():
    w, h = 300, 40
    surface, ctx = ts.canvas(w, h)
    pill(ctx, 4, 4, w - 8, h - 12, "gold")
    # A little cupcake mark on the left: the current player.
    ctx.arc(22, 17, 7, math.pi, 2 * math.pi)
    ts.fill_and_outline(ctx, "strawberry", width=2)
    ctx.rectangle(15, 17, 14, 8)
    ts.fill_and_outline(ctx, "caramel", width=2)
    return surface


def name_field():
    surface, ctx = ts.canvas(48, 30)
    ts.rounded_rect(ctx, 1.5, 1.5, 45, 27, 8)
    ts.fill_and_outline(ctx, "white", outline="caramel", width=2.5)
    return surface


def slot_select():
    w, h = 480, 46
    surface, ctx = ts.canvas(w, h)
    pill(ctx, 4, 4, w - 8, h - 12, "gold", radius=12)
    return surface




def page_buttons():
    w, h = 56, 44
    surface, ctx = ts.canvas(w * 4, h * 2)
    for row, direction in ((0, -1), (1, 1)):
        for col in range(4):
            ctx.save()
            ctx.translate(col * w, row * h)
            state_cel("mint", w, h, radius=14)(ctx, col)
            cx, cy = w / 2.0, h / 2.0 - 2 + (3 if col == 2 else 0)
            ctx.move_to(cx - 8 * direction, cy - 10)
            ctx.line_to(cx + 8 * direction, cy)
            ctx.line_to(cx - 8 * direction, cy + 10)
            ctx.close_path()
            ts.fill_and_outline(ctx, "cream" if col != 3 else "steel", width=2)
            ctx.restore()
    return surface


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {
        "menu_button_sheet.png": ts.strip(4, 220, 52, state_cel("strawberry", 220, 52, centred=True)),
        "menu_button_show.png": ts.strip(6, 220, 52, show_cel),
        "player_board.png": player_board(),
        "entry_sheet.png": ts.strip(4, 300, 40, state_cel("butter", 300, 40)),
        "entry_select.png": entry_select(),
        "small_button_sheet.png": ts.strip(4, 108, 44, state_cel("mint", 108, 44, centred=True)),
        "name_field.png": name_field(),
    }
    for name, surface in pictures.items():
        ts.save(surface, os.path.join(OUT, name))
    os.makedirs(SLOTS, exist_ok=True)
    slots = {
        "slot_sheet.png": ts.strip(4, 480, 46, state_cel("sky", 480, 46, radius=12)),
        "slot_select.png": slot_select(),
        "page_buttons.png": page_buttons(),
    }
    for name, surface in slots.items():
        ts.save(surface, os.path.join(SLOTS, name))


if __name__ == "__main__":
    main()
