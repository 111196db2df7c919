#!/usr/bin/python3
"""Draws the heroine, the bakery's baker, in the town's look: her 24 animations
(walking in eight directions, three idle variants and losing the day, each also
while carrying), five pairs of shoes drawn over her feet, and the tray she carries
products on. Writes her folder too.

    /usr/bin/python3 tools/art/heroineart/heroineart.py

Writes:
  Data/Images/Character/baker.png          one sheet: a row of 6 cels of 80 x 140 per
                                            animation (24 rows)
  Data/Images/Character/shoes<level>.png   the shoes of levels 1 to 5, the same layout
                                            (transparent but for the shoes)
  Data/Images/Character/tray.png           the product container
  Data/Resources/Character/Baker/          config.xml, animation.xml, resources.xml,
                                            Shoes<level>/animation.xml and resources.xml
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import townstyle as ts  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "..")
IMAGES = os.path.join(ROOT, "Data", "Images", "Character")
FOLDER = os.path.join(ROOT, "Data", "Resources", "Character", "Baker")

CEL_W = 80
CEL_H = 140
COLS = 6
FOOT_Y = 132  # where her feet stand in a cel: the node
CX = 40

SKIN = (1.00, 0.85, 0.73)
HAIR = (0.55, 0.30, 0.16)
DRESS = ts.PALETTE["strawberry"]
APRON = ts.PALETTE["cream"]
SHOES = {1: "chocolate", 2: "blue", 3: "leaf", 4: "plum", 5: "gold"}

# Direction codes: 0 east, then counter-clockwise to 7 south-east (screen y down).
DIRECTIONS = ["EAST", "NORTH_EAST", "NORTH", "NORTH_WEST", "WEST", "SOUTH_WEST", "SOUTH", "SOUTH_EAST"]
# How each direction is seen: the view and the mirror (facing left).
VIEWS = {0: ("side", False), 1: ("back", False), 2: ("back", False), 3: ("back", True),
         4: ("side", True), 5: ("front", True), 6: ("front", False), 7: ("front", False)}


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def limb(ctx, points, colour, width):
    for w, c in ((width + 2 * ts.OUTLINE_WIDTH, ts.PALETTE["ink"]), (width, colour)):
        ctx.move_to(*points[0])
        for p in points[1:]:
            ctx.line_to(*p)
        ctx.set_source_rgb(*c)
        ctx.set_line_width(w)
        ctx.set_line_cap(1)
        ctx.stroke()


def feet(view, step):
    """The two feet (x, y) for a walk phase `step` (-1 .. 1)."""
    if view == "side":
        return [(CX - 2 + 10 * step, FOOT_Y), (CX + 2 - 10 * step, FOOT_Y)]
    lift = 3 * abs(step)
    return [(CX - 9, FOOT_Y - (lift if step > 0 else 0)), (CX + 9, FOOT_Y - (lift if step < 0 else 0))]


def draw_shoes(ctx, view, step, colour):
    for x, y in feet(view, step):
        if view == "side":
            ellipse(ctx, x + 3, y - 2, 8, 4.5)
        else:
            ellipse(ctx, x, y - 2, 6, 4.5)
        ts.fill_and_outline(ctx, colour, width=2)
        ctx.arc(x - 1, y - 4, 1.6, 0, 2 * math.pi)
        ctx.set_source_rgba(1, 1, 1, 0.6)
        ctx.fill()


def draw_heroine(ctx, view, step, bob, carrying, pose):
    """One cel: `pose` is None (walk/stand), "wipe", "wave" or "lose"."""
    ts.soft_shadow(ctx, CX, FOOT_Y, 20, 4)
    ctx.save()
    ctx.translate(0, bob)
    slump = 6 if pose == "lose" else 0
    # Legs.
    for x, y in feet(view, step):
        limb(ctx, [(x if view == "side" else (CX - 6 if x < CX else CX + 6), 96), (x, y - 4)], SKIN, 7)

    def arms(front):
        shoulder_y = 62 + slump
        if carrying:
            hands = [(CX - 10, 80), (CX + 10, 80)] if view != "side" else [(CX + 18, 80)]
            elbows = [(CX - 20, 76), (CX + 20, 76)] if view != "side" else [(CX + 8, 80)]
        elif pose == "wave":
            hands = [(CX - 22, 92), (CX + 26, 36)]
            elbows = [(CX - 22, 78), (CX + 28, 54)]
        elif pose == "wipe":
            hands = [(CX - 22, 92), (CX + 4, 34)]
            elbows = [(CX - 22, 78), (CX + 20, 52)]
        elif pose == "lose":
            hands = [(CX - 10, 30 + slump), (CX + 10, 30 + slump)]
            elbows = [(CX - 20, 50 + slump), (CX + 20, 50 + slump)]
        else:
            swing = 6 * step if view != "side" else 0
            hands = [(CX - 22, 92 - swing), (CX + 22, 92 + swing)]
            elbows = [(CX - 22, 78), (CX + 22, 78)]
            if view == "side":
                hands = [(CX + 10 * step, 92)]
                elbows = [(CX + 4 * step, 78)]
        shoulders = [(CX - 14, shoulder_y), (CX + 14, shoulder_y)] if view != "side" else [(CX, shoulder_y)]
        for s, e, h in zip(shoulders, elbows, hands):
            if front == (view != "back"):
                limb(ctx, [s, e, h], DRESS, 8)
                ctx.arc(h[0], h[1], 5, 0, 2 * math.pi)
                ts.fill_and_outline(ctx, SKIN, width=2)

    # Arms behind the body in the back view are drawn first.
    if view == "back":
        arms(False)
    # Dress.
    ctx.move_to(CX - 14, 58 + slump)
    ctx.line_to(CX + 14, 58 + slump)
    ctx.line_to(CX + 22, 100)
    ctx.curve_to(CX + 8, 104, CX - 8, 104, CX - 22, 100)
    ctx.close_path()
    ts.shaded_fill(ctx, DRESS, 58, 104)
    if view != "back":
        # Apron with a pocket.
        ctx.move_to(CX - 10 if view == "front" else CX - 2, 68 + slump)
        ctx.line_to(CX + 10 if view == "front" else CX + 14, 68 + slump)
        ctx.line_to(CX + 15 if view == "front" else CX + 20, 98)
        ctx.line_to(CX - 15 if view == "front" else CX + 2, 98)
        ctx.close_path()
        ts.fill_and_outline(ctx, APRON, width=2)
        if view == "front":
            ts.rounded_rect(ctx, CX - 6, 82, 12, 8, 2)
            ts.fill_and_outline(ctx, ts.PALETTE["peach"], width=1.5)
    else:
        # The apron's bow.
        for side in (-1, 1):
            ellipse(ctx, CX + side * 6, 72, 6, 3.5)
            ts.fill_and_outline(ctx, APRON, width=1.5)
    ts.shine(ctx, CX - 10, 62, 8, 12, 0.3)

    # Head.
    hx, hy = CX + (3 if view == "side" else 0), 40 + slump
    if view == "back":
        ctx.arc(hx, hy, 17, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, HAIR)
    else:
        ctx.arc(hx, hy, 16, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, SKIN)
        # Hair: a fringe and a ponytail.
        ctx.arc(hx, hy - 2, 16, math.pi * 1.05, math.pi * 1.95)
        ctx.close_path()
        ts.fill_and_outline(ctx, HAIR, width=2)
        if view == "side":
            ellipse(ctx, hx - 16, hy + 2, 6, 10)
            ts.fill_and_outline(ctx, HAIR, width=2)
            eyes = [(hx + 8, hy + 2)]
        else:
            eyes = [(hx - 6, hy + 2), (hx + 6, hy + 2)]
        for ex, ey in eyes:
            if pose == "lose":
                ctx.move_to(ex - 3, ey + 1)
                ctx.line_to(ex + 3, ey - 1)
                ctx.set_source_rgb(*ts.PALETTE["ink"])
                ctx.set_line_width(2)
                ctx.stroke()
            else:
                ctx.arc(ex, ey, 2.2, 0, 2 * math.pi)
                ctx.set_source_rgb(*ts.PALETTE["ink"])
                ctx.fill()
        mx = hx + (7 if view == "side" else 0)
        if pose == "lose":
            ctx.arc(mx, hy + 12, 4, math.pi * 1.15, math.pi * 1.85)
        else:
            ctx.arc(mx, hy + 7, 4, math.pi * 0.15, math.pi * 0.85)
        ctx.set_source_rgb(*ts.PALETTE["cherry"])
        ctx.set_line_width(2)
        ctx.stroke()
        for cx in ([hx - 10, hx + 10] if view == "front" else [hx + 4]):
            ctx.arc(cx, hy + 7, 3, 0, 2 * math.pi)
            ctx.set_source_rgba(*ts.color("strawberry", 0.35))
            ctx.fill()
    # The baker's cap.
    ctx.save()
    ctx.translate(hx, hy - 15)
    for bx, by, r in ((-8, -6, 8), (0, -10, 9), (8, -6, 8)):
        ctx.arc(bx, by, r, 0, 2 * math.pi)
        ts.fill_and_outline(ctx, ts.PALETTE["white"], width=2)
    ts.rounded_rect(ctx, -13, -6, 26, 8, 3)
    ts.fill_and_outline(ctx, ts.PALETTE["white"], width=2)
    ctx.restore()

    arms(True)
    ctx.restore()


def cel(index, frame):
    """What animation `index` shows in `frame`: (view, mirror, step, bob, carrying, pose)."""
    carrying = index >= 12
    base = index - 12 if carrying else index
    if base < 8:
        view, mirror = VIEWS[base]
        step = math.sin(2 * math.pi * frame / COLS)
        bob = -abs(step) * 2
        return view, mirror, step, bob, carrying, None
    breath = math.sin(2 * math.pi * frame / COLS)
    pose = {8: None, 9: "wipe", 10: "wave", 11: "lose"}[base]
    if carrying and pose in ("wipe", "wave"):
        pose = None  # her hands are full: she sways instead
    bob = breath * (1.5 if base == 8 else 1)
    step = 0.3 * breath if base in (9, 10) and carrying else 0
    return "front", False, step, bob, carrying, pose


def sheet(draw):
    surface, ctx = ts.canvas(CEL_W * COLS, CEL_H * 24)
    for index in range(24):
        for frame in range(COLS):
            view, mirror, step, bob, carrying, pose = cel(index, frame)
            ctx.save()
            ctx.translate(frame * CEL_W, index * CEL_H)
            ctx.rectangle(0, 0, CEL_W, CEL_H)
            ctx.clip()
            if mirror:
                ctx.translate(CEL_W, 0)
                ctx.scale(-1, 1)
            draw(ctx, view, step, bob, carrying, pose)
            ctx.restore()
    return surface


def tray():
    surface, ctx = ts.canvas(64, 16)
    ellipse(ctx, 32, 8, 29, 6)
    ts.shaded_fill(ctx, ts.PALETTE["wood"], 2, 14)
    ellipse(ctx, 32, 7, 22, 3.5)
    ctx.set_source_rgba(*ts.color("butter", 0.5))
    ctx.fill()
    return surface


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def frames(index):
    return ",".join(str(index * COLS + i) for i in range(COLS))


def shoe_frames(index):
    """The shoes' cels of animation `index`. Where the shoes stand still through the
    animation (the idle poses, losing the day) every frame shows its first cel: a
    loop over six cels of one picture changes the screen twelve times a second for
    nothing, and a shop's heroine loops her shoes' idle for as long as she stands."""
    poses = {(view, mirror, round(step, 9)) for view, mirror, step, _, _, _ in (cel(index, f) for f in range(COLS))}
    if len(poses) == 1:
        return ",".join([str(index * COLS)] * COLS)
    return frames(index)


def animation_ids():
    names = DIRECTIONS + ["IDLE_0", "IDLE_1", "IDLE_2", "LOOSE"]
    return [n for n in names] + ["CAKE_" + n for n in names]


def write_folder():
    ids = animation_ids()
    order = "\n".join('    <Animation index="%d" id="ID_BAKER_%s"/>' % (i, n) for i, n in enumerate(ids))
    # Carried items: in front of her but when she walks away (north-east, north,
    # north-west); a carried cake sits on the tray.
    carry = []
    plate = []
    for d in range(12):
        front = 0 if d in (1, 2, 3) else 1
        ox = {0: 14, 4: -14}.get(d, 0)
        # A cake of 160 x 150 at 0.35, scaled about its middle, on the tray at her hands.
        carry.append('    <Treat index="%d" ox="%d" oy="-13" order="%d"/>' % (d, -40 + ox, front))
        plate.append('    <Plate index="%d" ox="%d" oy="10" order="%d" drink_ox="%d" drink_oy="-13"/>'
                     % (d, ox, front, -40 + ox))
    shoes = "\n".join('    <Shoes index="%d" ox="0" oy="0" order="1"/>' % i for i in range(24))
    write(os.path.join(FOLDER, "config.xml"), """<?xml version="1.0"?>
<!--
  The baker, the heroine of the bakery: her 24 animations by index (walking east,
  then counter-clockwise to south-east; three idle variants; losing the day; the
  same twelve while carrying), where a carried product and its tray sit for each
  direction, her shoes by level and how she waits and walks. Drawn by
  tools/art/heroineart/heroineart.py.
-->
<Character>
  <AnimationOrder>
%s
  </AnimationOrder>
  <ConfigTreat scale="0.35" scale_max="60, 60">
%s
  </ConfigTreat>
  <ResourcesShoes>
%s
  </ResourcesShoes>
  <ConfigShoes>
%s
  </ConfigShoes>
  <ConfigPlate allowed="Cake, Cupcake">
%s
  </ConfigPlate>
  <Config>
    <LayoutOffset y="0"/>
    <IdleWait val="4" rand="4"/>
    <SpeedUp value="1.0"/>
  </Config>
</Character>
""" % (order, "\n".join(carry),
       "\n".join('    <Shoes speed="%d" path="Data/Resources/Character/Baker/Shoes%d"/>' % (l, l)
                 for l in range(1, 6)),
       shoes, "\n".join(plate)))
    images = "\n".join(
        '    <Image id="ID_BAKER_%s" image="IMAGE_BAKER" x="%d" y="%d"><Sequence frames="%s"/>'
        '<Timing fps="12"/></Image>' % (n, -CX, -FOOT_Y, frames(i)) for i, n in enumerate(ids))
    write(os.path.join(FOLDER, "animation.xml"), """<?xml version="1.0"?>
<!-- The baker's animations: one row of the sheet each, her feet on the node. -->
<Character>
  <Images>
%s
  </Images>
</Character>
""" % images)
    write(os.path.join(FOLDER, "resources.xml"), """<?xml version="1.0"?>
<!-- The baker's pictures (tools/art/heroineart/heroineart.py). -->
<ResourceManifest>
  <Resources id="Character">
    <SetDefaults path="Data/Images/Character" idprefix="IMAGE_"/>
    <Image id="BAKER" path="baker.png" cols="%d" rows="24"/>
    <Image id="ID_PRODUCT_CONTAINER" path="tray.png"/>
  </Resources>
</ResourceManifest>
""" % COLS)
    shoe_ids = [d for d in DIRECTIONS] + ["IDLE_0", "IDLE_1", "IDLE_2", "LOOSE"]
    shoe_ids = shoe_ids + ["CAKE_" + n for n in shoe_ids]
    for level in SHOES:
        shoes_folder = os.path.join(FOLDER, "Shoes%d" % level)
        records = "\n".join(
            '    <Image id="ID_SHOES_%s" image="IMAGE_SHOES%d" x="%d" y="%d"><Sequence frames="%s"/>'
            '<Timing fps="12"/></Image>' % (n, level, -CX, -FOOT_Y, shoe_frames(i)) for i, n in enumerate(shoe_ids))
        write(os.path.join(shoes_folder, "animation.xml"), """<?xml version="1.0"?>
<!-- Shoes of level %d, drawn over the baker's feet cel for cel. -->
<Shoes>
  <Images>
%s
  </Images>
</Shoes>
""" % (level, records))
        write(os.path.join(shoes_folder, "resources.xml"), """<?xml version="1.0"?>
<ResourceManifest>
  <Resources id="Shoes">
    <SetDefaults path="Data/Images/Character" idprefix="IMAGE_"/>
    <Image id="SHOES%d" path="shoes%d.png" cols="%d" rows="24"/>
  </Resources>
</ResourceManifest>
""" % (level, level, COLS))


def main():
    os.makedirs(IMAGES, exist_ok=True)
    ts.save(sheet(draw_heroine), os.path.join(IMAGES, "baker.png"))
    for level, colour in SHOES.items():
        def draw(ctx, view, step, bob, carrying, pose, colour=colour):
            draw_shoes(ctx, view, step, ts.PALETTE[colour])
        ts.save(sheet(draw), os.path.join(IMAGES, "shoes%d.png" % level))
    ts.save(tray(), os.path.join(IMAGES, "tray.png"))
    write_folder()


if __name__ == "__main__":
    main()
