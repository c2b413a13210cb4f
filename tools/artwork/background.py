"""The editor's background (2326 x 989 JPEG): everything that lies under the controls.

Drawn in editor pixels (the picture is stretched below the menu strip at twice that size): a dark
body, two slot panels with their stage for the cabinet pictures, the microphone-position column,
light control plates holding knob scales and labels, meter wells, slider tracks and the white
fields behind the cabinet and microphone pickers, whose text is black.
"""

import math
import random

import cairo

import draw
import layout as L
import scene
from draw import ORANGE

BODY_TOP, BODY_BOTTOM = "24262A", "16171A"
PLATE_TOP, PLATE_BOTTOM, PLATE_EDGE = "D9DBDE", "C2C5C9", "7D8288"
PLATE_INK, PLATE_INK_DIM = "2F3338", "5D6269"
DARK_INK, DARK_INK_DIM = "AEB3B9", "6C7178"
TICK_ON_PLATE = "4A4F56"

SWEEP = math.radians(117.0)   # knob pointer travel either side of straight up


def _brush(ctx, x, y, w, h, seed, alpha):
    """Fine horizontal brush strokes."""
    rng = random.Random(seed)
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    ctx.set_line_width(0.5)
    yy = y
    while yy < y + h:
        shade = rng.random()
        ctx.move_to(x, yy)
        ctx.line_to(x + w, yy)
        ctx.set_source_rgba(1, 1, 1, alpha * shade) if shade > 0.5 else ctx.set_source_rgba(0, 0, 0, alpha * shade)
        ctx.stroke()
        yy += 0.5 + rng.random() * 0.9
    ctx.restore()


def _panel(ctx, r, fill_top, fill_bottom, edge, radius=7, highlight=0.06):
    draw.rounded_rect(ctx, r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1, radius)
    ctx.set_source(draw.linear(0, r.y, 0, r.b, [(0, fill_top), (1, fill_bottom)]))
    ctx.fill_preserve()
    ctx.set_line_width(1)
    draw.set_colour(ctx, edge)
    ctx.stroke()
    ctx.move_to(r.x + radius, r.y + 1.5)
    ctx.line_to(r.r - radius, r.y + 1.5)
    ctx.set_source_rgba(1, 1, 1, highlight)
    ctx.stroke()


def _plate(ctx, r, seed):
    """A light brushed control plate, screwed to the body."""
    target = ctx.get_target()
    draw.shadow(ctx, target.get_width(), target.get_height(), lambda c: draw.rounded_rect(c, r.x, r.y, r.w, r.h, 5),
                radius=4, alpha=0.6, dy=2, matrix=ctx.get_matrix())
    draw.rounded_rect(ctx, r.x, r.y, r.w, r.h, 5)
    ctx.set_source(draw.linear(0, r.y, 0, r.b, [(0, PLATE_TOP), (1, PLATE_BOTTOM)]))
    ctx.fill()
    _brush(ctx, r.x, r.y, r.w, r.h, seed, 0.10)
    draw.rounded_rect(ctx, r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1, 5)
    ctx.set_line_width(1)
    draw.set_colour(ctx, PLATE_EDGE)
    ctx.stroke()
    ctx.move_to(r.x + 5, r.y + 1.5)
    ctx.line_to(r.r - 5, r.y + 1.5)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.stroke()
    for sx, sy in ((r.x + 5, r.y + 5), (r.r - 5, r.y + 5), (r.x + 5, r.b - 5), (r.r - 5, r.b - 5)):
        draw.circle(ctx, sx, sy, 2.0)
        ctx.set_source(draw.radial(sx, sy, 0, 2.0, [(0, "EEF0F2"), (1, "8A8F95")], fx=sx - 0.6, fy=sy - 0.6))
        ctx.fill()
        ctx.move_to(sx - 1.3, sy + 1.3)
        ctx.line_to(sx + 1.3, sy - 1.3)
        ctx.set_line_width(0.5)
        draw.set_colour(ctx, "5A5F66")
        ctx.stroke()


def _well(ctx, r, radius=3, fill="0A0B0C"):
    """A recessed dark window."""
    draw.rounded_rect(ctx, r.x, r.y, r.w, r.h, radius)
    draw.set_colour(ctx, fill)
    ctx.fill()
    draw.rounded_rect(ctx, r.x, r.y, r.w, r.h, radius)
    ctx.set_source(draw.linear(0, r.y, 0, r.y + min(4, r.h), [(0, (0, 0, 0, 0.6)), (1, (0, 0, 0, 0))]))
    ctx.fill()
    draw.rounded_rect(ctx, r.x - 0.5, r.y - 0.5, r.w + 1, r.h + 1, radius + 0.5)
    ctx.set_line_width(1)
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.stroke()


def _check_clear(what, extent, inside, away=()):
    """Stops the drawing when a scale leaves its plate or runs under another control."""
    x0, y0, x1, y1 = extent
    if x0 < inside.x + 2 or y0 < inside.y + 2 or x1 > inside.r - 2 or y1 > inside.b - 2:
        raise SystemExit("%s: scale %s leaves its plate %r" % (what, extent, inside))
    for r in away:
        if x0 < r.r and r.x < x1 and y0 < r.b and r.y < y1:
            raise SystemExit("%s: scale %s runs under %r" % (what, extent, r))


def _knob_scale(ctx, cx, cy, r_in, r_out, colour, label=None, label_dy=0, ink=PLATE_INK, ends=None):
    """Ticks around a knob; returns the extent of the ticks (x0, y0, x1, y1), line widths included."""
    xs, ys = [], []
    for k in range(11):
        a = -SWEEP + 2 * SWEEP * k / 10.0
        major = k in (0, 5, 10)
        r1 = r_out + (1.5 if major else 0)
        for rr in (r_in, r1):
            xs.append(cx + rr * math.sin(a))
            ys.append(cy - rr * math.cos(a))
        ctx.move_to(cx + r_in * math.sin(a), cy - r_in * math.cos(a))
        ctx.line_to(cx + r1 * math.sin(a), cy - r1 * math.cos(a))
        ctx.set_line_width(1.3 if major else 0.9)
        draw.set_colour(ctx, colour)
        ctx.stroke()
    if ends:
        for text, a in ((ends[0], -SWEEP), (ends[1], SWEEP)):
            rr = r_out + 5.5
            draw.text(ctx, text, cx + rr * math.sin(a), cy - rr * math.cos(a) + 2, 6.5, PLATE_INK_DIM)
    if label:
        draw.text(ctx, label, cx, cy + label_dy, 7.5, ink, tracking=0.8)
    return min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1


def _meter_well(ctx, r):
    leds = L.meter_leds(r)
    _well(ctx, L.Rect(r.x - 1, r.y, r.w + 2, r.h), radius=3)
    for cx, cy, size in leds:
        draw.circle(ctx, cx, cy, size * 0.34)
        ctx.set_source(draw.radial(cx, cy, 0, size * 0.34, [(0, "24272A"), (1, "17191B")]))
        ctx.fill()
        draw.circle(ctx, cx, cy, size * 0.34)
        ctx.set_line_width(0.6)
        draw.set_colour(ctx, "33373C")
        ctx.stroke()


def _field(ctx, r):
    """White field behind a picker's black text, with the drop-down mark at its right end."""
    draw.rounded_rect(ctx, r.x - 1, r.y - 1, r.w + 2, r.h + 2, 4)
    draw.set_colour(ctx, "0B0C0D")
    ctx.fill()
    draw.rounded_rect(ctx, r.x, r.y, r.w, r.h, 3)
    ctx.set_source(draw.linear(0, r.y, 0, r.b, [(0, "E4E6E8"), (0.25, "F7F8F9"), (1, "EEF0F1")]))
    ctx.fill()
    cx, cy = r.r - 5.5, r.cy
    ctx.move_to(cx - 2.6, cy - 1.3)
    ctx.line_to(cx, cy + 1.5)
    ctx.line_to(cx + 2.6, cy - 1.3)
    ctx.set_line_width(1.2)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    draw.set_colour(ctx, "6A7077")
    ctx.stroke()


def _stage(ctx, slot):
    """The dark studio behind the cabinet and microphone pictures."""
    cab = L.slot_child(slot, "cabinetPicture")
    mic = L.slot_child(slot, "micPicture")
    r = L.Rect(min(cab.x, mic.x), cab.y, max(cab.r, mic.r) - min(cab.x, mic.x), cab.h)
    s, _, y0 = scene.cabinet_to_display(slot)
    horizon = L.SLOT[slot].y + y0 + scene.floor_y(-14.0) * s
    ctx.save()
    draw.rounded_rect(ctx, r.x, r.y, r.w, r.h, 6)
    ctx.clip()
    ctx.set_source(draw.linear(0, r.y, 0, horizon, [(0, "2B2E32"), (1, "1F2124")]))
    ctx.paint()
    ctx.rectangle(r.x, horizon, r.w, r.b - horizon)
    ctx.set_source(draw.linear(0, horizon, 0, r.b, [(0, "1A1B1E"), (1, "0E0F10")]))
    ctx.fill()
    cs, cx0, cy0 = scene.cabinet_to_display(slot)
    ax = L.SLOT[slot].x + cx0 + (scene.ANCHOR[0] if slot == "1" else scene.CAB_SIZE[0] - scene.ANCHOR[0]) * cs
    ctx.set_source(draw.radial(ax + (40 if slot == "1" else -40), r.y + r.h * 0.38, 5, r.w * 0.6,
                               [(0, (1, 1, 1, 0.10)), (1, (1, 1, 1, 0))]))
    ctx.paint()
    ctx.move_to(r.x, horizon)
    ctx.line_to(r.r, horizon)
    ctx.set_line_width(0.8)
    ctx.set_source_rgba(1, 1, 1, 0.05)
    ctx.stroke()
    ctx.restore()
    draw.rounded_rect(ctx, r.x - 0.5, r.y - 0.5, r.w + 1, r.h + 1, 6.5)
    ctx.set_line_width(1)
    draw.set_colour(ctx, "0A0B0C")
    ctx.stroke()
    draw.rounded_rect(ctx, r.x - 1.5, r.y - 1.5, r.w + 3, r.h + 3, 7.5)
    ctx.set_source_rgba(1, 1, 1, 0.05)
    ctx.stroke()


def _aim(ctx, slot):
    """Front view of a speaker across which the aim marker travels, with its thirteen positions."""
    a = L.slot_child(slot, "aim")
    lefts = [0, 5, 11, 17, 23, 29, 35, 41, 47, 53, 59, 65, 71]
    xs = [a.x + left + 14 for left in lefts]
    cy = a.y + 49
    cx = (xs[0] + xs[-1]) / 2.0
    draw.circle(ctx, cx, cy, 41)
    ctx.set_source(draw.radial(cx, cy, 30, 41, [(0, "1C1D1F"), (0.5, "3E4145"), (1, "151617")]))
    ctx.fill()
    draw.circle(ctx, cx, cy, 34)
    ctx.set_source(draw.radial(cx, cy, 0, 34, [(0, "151617"), (0.6, "232528"), (1, "2E3034")]))
    ctx.fill()
    for rr in (16, 22, 28):
        draw.circle(ctx, cx, cy, rr)
        ctx.set_line_width(0.5)
        ctx.set_source_rgba(1, 1, 1, 0.05)
        ctx.stroke()
    draw.circle(ctx, cx, cy, 10)
    ctx.set_source(draw.radial(cx, cy, 0, 10, [(0, "4A4D52"), (1, "1C1D1F")], fx=cx - 3, fy=cy - 3))
    ctx.fill()
    # Travel line and the thirteen positions.
    ctx.move_to(xs[0], cy)
    ctx.line_to(xs[-1], cy)
    ctx.set_line_width(0.8)
    ctx.set_source_rgba(1, 1, 1, 0.18)
    ctx.stroke()
    for i, x in enumerate(xs):
        h = 3.5 if i in (0, 6, 12) else 2.0
        ctx.move_to(x, a.y + 93 - h)
        ctx.line_to(x, a.y + 93 + h)
        ctx.set_line_width(1.0 if i in (0, 6, 12) else 0.7)
        draw.set_colour(ctx, "8A9097" if i in (0, 6, 12) else "5A5F66")
        ctx.stroke()
    draw.text(ctx, "L", xs[0] - 6, a.y + 93, 6, DARK_INK_DIM)
    draw.text(ctx, "R", xs[-1] + 6, a.y + 93, 6, DARK_INK_DIM)
    draw.text(ctx, "AIM", a.x + 1, a.y + 4, 7, DARK_INK, align="left", tracking=0.8)


def _arrows(ctx, slot):
    j = L.slot_child(slot, "arrows")
    cx, cy = j.x + 47, j.y + 49
    draw.circle(ctx, cx, cy, 27)
    ctx.set_source(draw.linear(0, cy - 27, 0, cy + 27, [(0, "0B0C0D"), (1, "25282C")]))
    ctx.fill()
    draw.circle(ctx, cx, cy, 22.5)
    ctx.set_source(draw.radial(cx, cy, 0, 22.5, [(0, "1A1C1F"), (1, "0E0F10")]))
    ctx.fill()
    draw.circle(ctx, cx, cy, 27.5)
    ctx.set_line_width(1)
    ctx.set_source_rgba(1, 1, 1, 0.08)
    ctx.stroke()
    # Dim arrows where the invisible arrow buttons light up.
    for (ax, ay), angle in (((47, 14.5), -math.pi / 2), ((13.5, 49), math.pi), ((81.5, 49), 0.0),
                            ((47, 82.5), math.pi / 2)):
        ctx.save()
        ctx.translate(j.x + ax, j.y + ay)
        ctx.rotate(angle)
        length, half = 15.6 * 0.78, 9.0 * 0.78
        draw.polygon(ctx, [(-length / 2, -half), (-length / 2, half), (length / 2, 0)])
        draw.set_colour(ctx, "464A50")
        ctx.fill()
        ctx.restore()
    draw.text(ctx, "NEAR", cx + 11, j.y + 12, 6, DARK_INK_DIM, align="left", tracking=0.5)
    draw.text(ctx, "FAR", cx + 11, j.y + 86, 6, DARK_INK_DIM, align="left", tracking=0.5)
    draw.text(ctx, "MOVE", j.x + 1, j.y + 2, 7, DARK_INK, align="left", tracking=0.8)


def _angle(ctx, slot):
    g = L.slot_child(slot, "angle")
    indent = min(12, int(g.h * 0.5))
    x0, x1 = g.x + indent, g.r - indent
    cy = g.y + g.h * 0.5
    draw.rounded_rect(ctx, x0 - 3, cy - 2.5, x1 - x0 + 6, 5, 2.5)
    draw.set_colour(ctx, "08090A")
    ctx.fill()
    for i in range(3):
        x = x0 + (x1 - x0) * i / 2.0
        draw.circle(ctx, x, cy, 1.4)
        draw.set_colour(ctx, "6A7078")
        ctx.fill()
        # Little tilted microphone lines: on axis, then further off.
        tilt = math.radians(30 * i)
        tx, ty = x, g.y - 3
        ctx.move_to(tx - 4 * math.cos(tilt), ty + 4 * math.sin(tilt))
        ctx.line_to(tx + 4 * math.cos(tilt), ty - 4 * math.sin(tilt))
        ctx.set_line_width(1.2)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        draw.set_colour(ctx, "8A9097")
        ctx.stroke()
    draw.text(ctx, "ANGLE", g.x + 1, g.y - 12, 7, DARK_INK, align="left", tracking=0.8)


def _slot(ctx, slot):
    s = L.SLOT[slot]
    _panel(ctx, s, "2A2D31", "222428", "393D42")
    left = slot == "1"

    # Header: slot name over the bypass button, captions over the picker fields.
    by = L.slot_child(slot, "bypass")
    draw.text(ctx, "SLOT %s" % slot, by.x + 3 if left else by.r - 3, s.y + 6, 7.5, ORANGE,
              align="left" if left else "right", tracking=1)
    cab = L.slot_child(slot, "cabinetPicker")
    mic = L.slot_child(slot, "micPicker")
    draw.text(ctx, "CABINET", cab.x + 1, s.y + 7, 6.5, DARK_INK_DIM, align="left", tracking=0.8)
    draw.text(ctx, "MIC", mic.x + 1, s.y + 7, 6.5, DARK_INK_DIM, align="left", tracking=0.8)
    _field(ctx, cab)
    _field(ctx, mic)

    _stage(ctx, slot)
    _aim(ctx, slot)
    _arrows(ctx, slot)
    _angle(ctx, slot)

    # Control plate along the bottom: meter, polarity, five knobs.
    plate = L.Rect(s.x + 4, s.y + 349, s.w - 8, s.h - 352)
    _plate(ctx, plate, 11 if left else 12)
    meter = L.slot_child(slot, "meter")
    _meter_well(ctx, meter)
    draw.text(ctx, "LEVEL", meter.r + 6 if left else meter.x - 6, meter.cy, 7, PLATE_INK,
              align="left" if left else "right", tracking=0.8)
    ph = L.slot_child(slot, "phase")
    px0, px1, py = ph.x + 20, ph.x + 35, ph.y + 13
    draw.rounded_rect(ctx, px0 - 4, py - 3, px1 - px0 + 8, 6, 3)
    draw.set_colour(ctx, "2A2D31")
    ctx.fill()
    draw.text(ctx, "PHASE", ph.x + 1 if left else ph.r - 1, ph.b + 4, 7, PLATE_INK,
              align="left" if left else "right", tracking=0.8)

    names = {"volume": ("LEVEL", None), "pan": ("PAN", ("L", "R")), "offset": ("DELAY", None),
             "lowcut": ("LOW CUT", None), "highcut": ("HIGH CUT", None)}
    for key in L.SLOT_KNOBS:
        k = L.slot_child(slot, key)
        cx, cy, disc = L.knob_centre(k, "regular")
        label, ends = names[key]
        extent = _knob_scale(ctx, cx, cy, disc + 2.5, disc + 5.5, TICK_ON_PLATE, label, disc + 8.5, ends=ends)
        _check_clear(key, extent, plate, [L.slot_child(slot, "linkcut"), L.knob_bubble(k, "slot")])
    # Bracket tying the two cut knobs to the link button.
    lo, hi = L.slot_child(slot, "lowcut"), L.slot_child(slot, "highcut")
    lx, _, _ = L.knob_centre(lo, "regular")
    hx, _, _ = L.knob_centre(hi, "regular")
    link = L.slot_child(slot, "linkcut")
    for x0, x1 in ((lx + 22, link.x + 3), (link.r - 3, hx - 22)):
        if x1 - x0 > 3:   # a stub shorter than that reads as a stray dot
            ctx.move_to(x0, link.cy)
            ctx.line_to(x1, link.cy)
    ctx.set_line_width(1)
    draw.set_colour(ctx, "8A8F96")
    ctx.stroke()


def _centre(ctx):
    c = L.CENTRE
    plate = L.Rect(L.SLOT["1"].r + 2, L.SLOT["1"].y, L.SLOT["2"].x - L.SLOT["1"].r - 4, L.SLOT["1"].h)
    _plate(ctx, plate, 13)
    draw.text(ctx, "TONE", plate.cx, plate.y + 13, 8.5, PLATE_INK, tracking=2)
    ctx.rectangle(plate.cx - 14, plate.y + 20, 28, 1.6)
    draw.set_colour(ctx, ORANGE)
    ctx.fill()

    labels = {"bass": "BASS", "mid": "MID", "treble": "TREBLE", "freq": "FREQ", "gain": "GAIN"}
    for key, label in labels.items():
        cx, cy, disc = L.knob_centre(c[key], "small")
        extent = _knob_scale(ctx, cx, cy, disc + 2.0, disc + 4.5, TICK_ON_PLATE, label, disc + 8.0)
        _check_clear(key, extent, plate, [L.knob_bubble(c[key], "tone")])
    cx, cy, disc = L.knob_centre(c["volume"], "big")
    extent = _knob_scale(ctx, cx, cy, disc + 2.5, disc + 5.5, TICK_ON_PLATE)
    _check_clear("volume", extent, plate, [L.knob_bubble(c["volume"], "volume"), c["listen"]])
    draw.text(ctx, "OUTPUT", c["freq"].cx - 1, cy - 4, 7.5, PLATE_INK, tracking=0.8)
    draw.text(ctx, "VOLUME", c["freq"].cx - 1, cy + 7, 6.5, PLATE_INK_DIM, tracking=0.6)

    # Slot mix: track, eleven marks, slot names at its ends.
    mix = c["mix"]
    x0, x1, y = mix.x + 20, mix.x + 20 + 153, mix.y + 10 + 3
    for i in range(11):
        x = x0 + (x1 - x0) * i / 10.0
        major = i in (0, 5, 10)
        ctx.move_to(x, y - 8 - (2 if major else 0))
        ctx.line_to(x, y - 6)
        ctx.move_to(x, y + 6)
        ctx.line_to(x, y + 8 + (2 if major else 0))
        ctx.set_line_width(1.1 if major else 0.8)
        draw.set_colour(ctx, TICK_ON_PLATE)
        ctx.stroke()
    draw.rounded_rect(ctx, x0 - 3, y - 2.5, x1 - x0 + 6, 5, 2.5)
    draw.set_colour(ctx, "24272B")
    ctx.fill()
    # The middle of the row stays clear: the mix read-out (an outline only) shows there.
    draw.text(ctx, "SLOT 1", x0 - 1, y + 24, 6.5, PLATE_INK, align="left", tracking=0.6)
    draw.text(ctx, "SLOT 2", x1 + 1, y + 24, 6.5, PLATE_INK, align="right", tracking=0.6)

    # Output meters, left channel above the right.
    draw.text(ctx, "OUTPUT L / R", plate.cx, c["meter1"].y - 6, 6.5, PLATE_INK, tracking=0.8)
    for key in ("meter1", "meter2"):
        _meter_well(ctx, c[key])


def render():
    w, h = L.BACKGROUND_SIZE
    s, ctx = draw.surface(w, h)
    ctx.scale(w / float(L.EDITOR_W), h / float(L.EDITOR_H - L.MENU_H))
    ctx.translate(0, -L.MENU_H)
    ctx.set_source(draw.linear(0, L.MENU_H, 0, L.EDITOR_H, [(0, BODY_TOP), (1, BODY_BOTTOM)]))
    ctx.paint()
    _brush(ctx, 0, L.MENU_H, L.EDITOR_W, L.EDITOR_H - L.MENU_H, 7, 0.035)
    ctx.rectangle(0, L.MENU_H, L.EDITOR_W, 3)
    ctx.set_source(draw.linear(0, L.MENU_H, 0, L.MENU_H + 3, [(0, (0, 0, 0, 0.5)), (1, (0, 0, 0, 0))]))
    ctx.fill()
    _slot(ctx, "1")
    _slot(ctx, "2")
    _centre(ctx)
    return s
