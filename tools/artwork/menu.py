"""The menu strip: its light background and the thirteen glyph pairs (black, and orange when highlighted)."""

import math

import cairo

import draw
from draw import MENU_ORANGE

SUPER = 4  # glyphs are drawn four times larger and shrunk, for clean small shapes

# role: (width, height)
GLYPHS = {
    "power": (22, 22), "logo": (41, 41), "info": (16, 41), "manuals": (51, 41), "load": (40, 41),
    "presets": (40, 41), "previous": (26, 41), "next": (26, 41), "save": (41, 41), "delete": (32, 41),
    "memory_a": (34, 33), "copy": (35, 33), "memory_b": (24, 33),
}


def _stroke(ctx, colour, width):
    ctx.set_line_width(width)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    draw.set_colour(ctx, colour)
    ctx.stroke()


def _power(ctx, w, h, c):
    ctx.new_path()
    ctx.arc(w / 2, h / 2 + 1, 7.6, math.radians(-55), math.radians(235))
    _stroke(ctx, c, 2.4)
    ctx.move_to(w / 2, 2.2)
    ctx.line_to(w / 2, 10.5)
    _stroke(ctx, c, 2.4)


def _logo(ctx, w, h, c):
    cx, cy = w / 2, h / 2
    draw.circle(ctx, cx, cy, 18.5)
    _stroke(ctx, c, 2.4)
    # Solid disc with a T cut out of it.
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    draw.circle(ctx, cx, cy, 13.5)
    ctx.move_to(cx - 8.5, cy - 7.5)
    ctx.line_to(cx + 8.5, cy - 7.5)
    ctx.line_to(cx + 8.5, cy - 3.5)
    ctx.line_to(cx + 2.2, cy - 3.5)
    ctx.line_to(cx + 2.2, cy + 10.0)
    ctx.line_to(cx - 2.2, cy + 10.0)
    ctx.line_to(cx - 2.2, cy - 3.5)
    ctx.line_to(cx - 8.5, cy - 3.5)
    ctx.close_path()
    draw.set_colour(ctx, c)
    ctx.fill()
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


def _info(ctx, w, h, c):
    draw.circle(ctx, w / 2, 10.5, 3.0)
    draw.set_colour(ctx, c)
    ctx.fill()
    ctx.move_to(w / 2 - 4.5, 17)
    ctx.line_to(w / 2 + 2.2, 17)
    ctx.line_to(w / 2 + 2.2, 31.5)
    ctx.line_to(w / 2 + 4.5, 31.5)
    ctx.line_to(w / 2 + 4.5, 34.5)
    ctx.line_to(w / 2 - 4.5, 34.5)
    ctx.line_to(w / 2 - 4.5, 31.5)
    ctx.line_to(w / 2 - 2.2, 31.5)
    ctx.line_to(w / 2 - 2.2, 20)
    ctx.line_to(w / 2 - 4.5, 20)
    ctx.close_path()
    ctx.fill()


def _manuals(ctx, w, h, c):
    # Open book.
    ctx.move_to(17, 11.5)
    ctx.curve_to(12, 8.5, 6.5, 8.5, 2.5, 10.5)
    ctx.line_to(2.5, 30.5)
    ctx.curve_to(6.5, 28.5, 12, 28.5, 17, 32)
    ctx.curve_to(22, 28.5, 27.5, 28.5, 31.5, 30.5)
    ctx.line_to(31.5, 10.5)
    ctx.curve_to(27.5, 8.5, 22, 8.5, 17, 11.5)
    ctx.close_path()
    ctx.move_to(17, 11.5)
    ctx.line_to(17, 32)
    _stroke(ctx, c, 2.2)
    # Hand pointing at the page: index finger, fist with knuckle gaps, cuff.
    draw.set_colour(ctx, c)
    draw.rounded_rect(ctx, 30.5, 18.5, 12, 4.2, 2.1)
    ctx.fill()
    draw.rounded_rect(ctx, 39.5, 17.5, 8.5, 14, 3.2)
    ctx.fill()
    ctx.rectangle(48.8, 18.2, 2.2, 12.6)
    ctx.fill()
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    for y in (25.2, 28.4):
        ctx.move_to(39, y)
        ctx.line_to(43.5, y)
    ctx.set_line_width(1.1)
    ctx.stroke()
    ctx.restore()


def _load(ctx, w, h, c):
    ctx.move_to(4, 11)
    ctx.line_to(15, 11)
    ctx.line_to(18.5, 14.5)
    ctx.line_to(36, 14.5)
    ctx.line_to(36, 32)
    ctx.line_to(4, 32)
    ctx.close_path()
    _stroke(ctx, c, 2.4)
    ctx.move_to(4, 19)
    ctx.line_to(36, 19)
    _stroke(ctx, c, 2.0)


def _presets(ctx, w, h, c):
    for i, y in enumerate((12.5, 20.5, 28.5)):
        draw.circle(ctx, 5, y, 1.9)
        draw.set_colour(ctx, c)
        ctx.fill()
        ctx.move_to(10, y)
        ctx.line_to(24 if i else 26, y)
        _stroke(ctx, c, 2.4)
    draw.polygon(ctx, [(27.5, 17.5), (37.5, 17.5), (32.5, 25.5)])
    draw.set_colour(ctx, c)
    ctx.fill()


def _chevron(ctx, w, h, c, left):
    x0, x1 = (17.5, 8.5) if left else (8.5, 17.5)
    ctx.move_to(x0, 10.5)
    ctx.line_to(x1, 20.5)
    ctx.line_to(x0, 30.5)
    _stroke(ctx, c, 3.4)


def _save(ctx, w, h, c):
    ctx.move_to(5.5, 5.5)
    ctx.line_to(30, 5.5)
    ctx.line_to(35.5, 11)
    ctx.line_to(35.5, 35.5)
    ctx.line_to(5.5, 35.5)
    ctx.close_path()
    _stroke(ctx, c, 2.4)
    draw.rounded_rect(ctx, 11.5, 5.5, 15, 9, 1)
    _stroke(ctx, c, 2.0)
    ctx.rectangle(21, 7.6, 3, 5)
    draw.set_colour(ctx, c)
    ctx.fill()
    draw.rounded_rect(ctx, 10.5, 21.5, 20, 14, 1.5)
    _stroke(ctx, c, 2.0)


def _delete(ctx, w, h, c):
    ctx.move_to(3.5, 10.5)
    ctx.line_to(28.5, 10.5)
    _stroke(ctx, c, 2.4)
    ctx.move_to(11.5, 10)
    ctx.line_to(12.5, 6)
    ctx.line_to(19.5, 6)
    ctx.line_to(20.5, 10)
    _stroke(ctx, c, 2.2)
    ctx.move_to(6.5, 14)
    ctx.line_to(8.5, 35)
    ctx.line_to(23.5, 35)
    ctx.line_to(25.5, 14)
    _stroke(ctx, c, 2.4)
    for x in (12, 16, 20):
        ctx.move_to(x, 18)
        ctx.line_to(x, 31)
    _stroke(ctx, c, 1.8)


def _letter(ctx, w, h, c, letter):
    draw.text(ctx, letter, w / 2, h / 2, 24, c, bold=True)


def _copy(ctx, w, h, c):
    # Two arrows crossing each other, both pointing right.
    ctx.move_to(3, 25)
    ctx.curve_to(13, 25, 18, 8, 28, 8)
    ctx.move_to(3, 8)
    ctx.curve_to(13, 8, 18, 25, 28, 25)
    _stroke(ctx, c, 2.4)
    for y in (8, 25):
        draw.polygon(ctx, [(33, y), (26, y - 4.5), (26, y + 4.5)])
        draw.set_colour(ctx, c)
        ctx.fill()


DRAWERS = {
    "power": _power, "logo": _logo, "info": _info, "manuals": _manuals, "load": _load, "presets": _presets,
    "previous": lambda ctx, w, h, c: _chevron(ctx, w, h, c, True),
    "next": lambda ctx, w, h, c: _chevron(ctx, w, h, c, False),
    "save": _save, "delete": _delete,
    "memory_a": lambda ctx, w, h, c: _letter(ctx, w, h, c, "A"),
    "copy": _copy,
    "memory_b": lambda ctx, w, h, c: _letter(ctx, w, h, c, "B"),
}


def glyph(role, highlighted):
    """One button picture as a PIL image: the glyph in black, or in orange for the highlighted state."""
    w, h = GLYPHS[role]
    s, ctx = draw.surface(w * SUPER, h * SUPER)
    ctx.scale(SUPER, SUPER)
    DRAWERS[role](ctx, w, h, MENU_ORANGE if highlighted else "000000")
    return draw.downsample(s, SUPER)


def background():
    """2326 x 95: light ground, outlined link group, white preset panel with the dark label area, A/B panel."""
    w, h = 2326, 95
    s, ctx = draw.surface(w, h)
    draw.set_colour(ctx, "E7E7E7")
    ctx.paint()
    ctx.rectangle(0, h - 2, w, 2)
    draw.set_colour(ctx, "C4C4C4")
    ctx.fill()

    def panel(x0, x1, y0, y1, r):
        draw.shadow(ctx, w, h, lambda c: draw.rounded_rect(c, x0, y0, x1 - x0, y1 - y0, r), radius=4, alpha=0.18, dy=2)
        draw.rounded_rect(ctx, x0, y0, x1 - x0, y1 - y0, r)
        draw.set_colour(ctx, "FFFFFF")
        ctx.fill_preserve()
        ctx.set_line_width(1.5)
        draw.set_colour(ctx, "D2D2D2")
        ctx.stroke()

    # Links group: site, info, manuals.
    draw.rounded_rect(ctx, 88, 15, 192, 68, 18)
    ctx.set_line_width(2)
    draw.set_colour(ctx, "B9B9B9")
    ctx.stroke()
    # Preset panel with separators and the display behind the label.
    panel(595, 1730, 12, 85, 14)
    for x in (687, 774.5, 1554, 1642.5):
        ctx.move_to(x, 28)
        ctx.line_to(x, 69)
    ctx.set_line_width(2)
    draw.set_colour(ctx, "D6D6D6")
    ctx.stroke()
    draw.rounded_rect(ctx, 848, 23, 629, 51, 9)
    draw.set_colour(ctx, "0E0E0E")
    ctx.fill()
    # A / copy / B panel.
    panel(1745, 1907, 20, 78, 12)
    # Product name.
    draw.text(ctx, "BRIMVAULT", 2300, 40, 36, "2A2D31", align="right", tracking=7)
    draw.text(ctx, "CABINET SIMULATOR", 2300, 69, 14, "7C8187", align="right", tracking=4.2)
    ctx.rectangle(1958, 26, 6, 44)
    draw.set_colour(ctx, draw.ORANGE)
    ctx.fill()
    return s
