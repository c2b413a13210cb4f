"""Pictures of the parameter-bound controls: knob, thumbs, toggles, LEDs, overlays, export button, badges."""

import math

import cairo

import draw
import layout as L
from draw import ORANGE

# Shared palette of the panel.
PANEL = "1C1E21"
SLOT_PANEL = "25282C"
WELL = "111214"
LABEL = "A9AEB4"
LABEL_DIM = "6E737A"
LIGHT_TOP, LIGHT_BOTTOM, LIGHT_EDGE = "EEF0F1", "C9CCD0", "8C9197"
ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE = "FFA63D", "F07F00", "A85600"
INK = "33373C"


def _drop_shadow(ctx, w, h, shape, radius=4, alpha=0.55, dy=2.0):
    draw.shadow(ctx, w, h, shape, radius=radius, alpha=alpha, dy=dy)


# -- knob and thumbs ---------------------------------------------------------------------------------

def knob():
    """White disc with a pointer line straight up; shading is round so the picture may turn freely."""
    size = 162
    s, ctx = draw.surface(size, size)
    c = size / 2.0
    r = c * L.KNOB_DISC
    fade = c * L.KNOB_SHADOW
    draw.circle(ctx, c, c, fade)
    ctx.set_source(draw.radial(c, c, r * 0.92, fade, [(0, (0, 0, 0, 0.5)), (0.3, (0, 0, 0, 0.18)), (1, (0, 0, 0, 0))]))
    ctx.fill()
    # Skirt with fine knurls.
    draw.circle(ctx, c, c, r)
    ctx.set_source(draw.radial(c, c, r * 0.8, r, [(0, "E3E5E8"), (1, "B9BDC2")]))
    ctx.fill()
    ridges = 60
    for k in range(ridges):
        a0 = 2 * math.pi * k / ridges
        ctx.move_to(c + r * 0.86 * math.cos(a0), c + r * 0.86 * math.sin(a0))
        ctx.line_to(c + r * 0.995 * math.cos(a0), c + r * 0.995 * math.sin(a0))
    ctx.set_line_width(1.3)
    ctx.set_source_rgba(0.35, 0.37, 0.4, 0.45)
    ctx.stroke()
    # Cap.
    draw.circle(ctx, c, c, r * 0.84)
    ctx.set_source(draw.radial(c, c, 0, r * 0.84, [(0, "FFFFFF"), (0.7, "F6F7F8"), (1, "DCDFE2")]))
    ctx.fill()
    draw.circle(ctx, c, c, r * 0.84)
    ctx.set_line_width(1.2)
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.stroke()
    # Pointer.
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(c, c - r * 0.22)
    ctx.line_to(c, c - r * 0.78)
    ctx.set_line_width(7.0)
    draw.set_colour(ctx, "2B2E33")
    ctx.stroke()
    return s


def mic_angle_thumb():
    """Small white ball."""
    s, ctx = draw.surface(52, 52)
    _drop_shadow(ctx, 52, 52, lambda c: draw.circle(c, 26, 26, 20), radius=4, alpha=0.7, dy=2.5)
    draw.circle(ctx, 26, 26, 20)
    ctx.set_source(draw.radial(26, 26, 1, 21, [(0, "FFFFFF"), (0.45, "F1F2F3"), (1, "A9ADB2")], fx=20, fy=19))
    ctx.fill()
    return s


def _fader_cap(w, h, vertical_index, my=4):
    """Fader cap: light grey block with grip grooves and an orange index line across its middle.

    my is the transparent margin above and below the cap (4 at the sides)."""
    s, ctx = draw.surface(w, h)
    m = 4
    shape = lambda c: draw.rounded_rect(c, m, my, w - 2 * m, h - 2 * my, 6)
    _drop_shadow(ctx, w, h, shape, radius=4, alpha=0.7, dy=2.5)
    shape(ctx)
    ctx.set_source(draw.linear(0, my, 0, h - my, [(0, "F3F4F5"), (0.5, "D8DBDE"), (1, "B4B8BD")]))
    ctx.fill_preserve()
    ctx.set_line_width(1.5)
    draw.set_colour(ctx, LIGHT_EDGE)
    ctx.stroke()
    ctx.set_line_width(1.4)
    if vertical_index:
        for k in range(1, 4):
            for y in (h / 2.0 - 9 * k, h / 2.0 + 9 * k):
                if my + 4 < y < h - my - 4:
                    ctx.move_to(m + 7, y)
                    ctx.line_to(w - m - 7, y)
        ctx.set_source_rgba(0.25, 0.27, 0.3, 0.45)
        ctx.stroke()
        ctx.move_to(w / 2.0, my + 6)
        ctx.line_to(w / 2.0, h - my - 6)
    else:
        for k in range(1, 5):
            for x in (w / 2.0 - 10 * k, w / 2.0 + 10 * k):
                ctx.move_to(x, m + 7)
                ctx.line_to(x, h - m - 7)
        ctx.set_source_rgba(0.25, 0.27, 0.3, 0.45)
        ctx.stroke()
        ctx.move_to(m + 6, h / 2.0)
        ctx.line_to(w - m - 6, h / 2.0)
    ctx.set_line_width(4.0)
    draw.set_colour(ctx, ORANGE)
    ctx.stroke()
    return s


def mix_thumb():
    # Drawn centred 13 pixels down a 32-pixel slider, so the top 12 and bottom 6 stored rows
    # fall outside it: the cap and its shadow keep clear of them.
    return _fader_cap(46, 76, vertical_index=True, my=19)


def vertical_thumb():
    return _fader_cap(121, 74, vertical_index=False)


def phase_thumb():
    """Round button carrying the polarity sign."""
    s, ctx = draw.surface(41, 41)
    c = 20.5
    _drop_shadow(ctx, 41, 41, lambda cc: draw.circle(cc, c, c, 16.5), radius=3, alpha=0.7, dy=2)
    draw.circle(ctx, c, c, 16.5)
    ctx.set_source(draw.linear(0, 4, 0, 37, [(0, "F4F5F6"), (1, "BEC2C6")]))
    ctx.fill_preserve()
    ctx.set_line_width(1.2)
    draw.set_colour(ctx, LIGHT_EDGE)
    ctx.stroke()
    draw.circle(ctx, c, c, 7.0)
    ctx.move_to(c + 9.5, c - 9.5)
    ctx.line_to(c - 9.5, c + 9.5)
    ctx.set_line_width(2.4)
    draw.set_colour(ctx, INK)
    ctx.stroke()
    return s


def aim_marker():
    """Orange square: a frame with a centre dot, so the speaker stays visible under it."""
    s, ctx = draw.surface(56, 56)
    shape = lambda c: draw.rounded_rect(c, 8, 8, 40, 40, 6)
    _drop_shadow(ctx, 56, 56, shape, radius=4, alpha=0.6, dy=2)
    shape(ctx)
    draw.set_colour(ctx, draw.rgba(ORANGE, 0.28))
    ctx.fill_preserve()
    ctx.set_line_width(5.0)
    draw.set_colour(ctx, ORANGE)
    ctx.stroke()
    draw.circle(ctx, 28, 28, 4.5)
    draw.set_colour(ctx, ORANGE)
    ctx.fill()
    return s


def joystick_knob():
    """White disc in a dark ring, with its shadow below."""
    s, ctx = draw.surface(96, 104)
    draw.shadow(ctx, 96, 104, lambda c: draw.circle(c, 48, 50, 44), radius=5, alpha=0.8, dy=4)
    draw.circle(ctx, 48, 48, 46)
    ctx.set_source(draw.linear(0, 2, 0, 94, [(0, "3A3D42"), (1, "0F1012")]))
    ctx.fill()
    draw.circle(ctx, 48, 48, 33)
    ctx.set_source(draw.radial(48, 48, 0, 34, [(0, "FFFFFF"), (0.75, "EEF0F1"), (1, "BFC3C8")], fx=42, fy=40))
    ctx.fill()
    draw.circle(ctx, 48, 48, 9)
    ctx.set_source(draw.radial(48, 48, 0, 9, [(0, "C8CBCF"), (1, "E9EBED")]))
    ctx.fill()
    return s


# -- toggles ------------------------------------------------------------------------------------------

def _power_icon(ctx, cx, cy, r, colour, width):
    ctx.new_path()
    ctx.arc(cx, cy, r, math.radians(-60), math.radians(240))
    ctx.move_to(cx, cy - r * 1.25)
    ctx.line_to(cx, cy - r * 0.2)
    ctx.set_line_width(width)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    draw.set_colour(ctx, colour)
    ctx.stroke()


def _sparkle(ctx, cx, cy, r, colour):
    """Four-pointed star with curved sides."""
    tips = [(0, -1), (1, 0), (0, 1), (-1, 0)]
    ctx.move_to(cx, cy - r)
    for i in range(4):
        a, b = tips[i], tips[(i + 1) % 4]
        k = 0.16 * r
        ctrl = (cx + (a[0] + b[0]) * k, cy + (a[1] + b[1]) * k)
        ctx.curve_to(ctrl[0], ctrl[1], ctrl[0], ctrl[1], cx + b[0] * r, cy + b[1] * r)
    ctx.close_path()
    draw.set_colour(ctx, colour)
    ctx.fill()


def _wave_icon(ctx, cx, cy, size, colour):
    """Two stacked sine waves: a widened stereo image."""
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(size * 0.11)
    draw.set_colour(ctx, colour)
    for dy in (-size * 0.18, size * 0.18):
        for i in range(25):
            t = i / 24.0
            x = cx - size / 2 + size * t
            y = cy + dy + math.sin(t * 2 * math.pi) * size * 0.16 * (1 if dy < 0 else -1)
            (ctx.move_to if i == 0 else ctx.line_to)(x, y)
        ctx.stroke()


def _link_icon(ctx, cx, cy, size, colour):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.radians(-35))
    w, h = size * 0.62, size * 0.34
    for dx in (-w * 0.33, w * 0.33):
        draw.rounded_rect(ctx, dx - w / 2, -h / 2, w, h, h / 2)
    ctx.set_line_width(size * 0.1)
    draw.set_colour(ctx, colour)
    ctx.stroke()
    ctx.restore()


def _slider_icon(ctx, cx, cy, size, colour):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(size * 0.1)
    draw.set_colour(ctx, colour)
    ctx.move_to(cx, cy - size * 0.5)
    ctx.line_to(cx, cy + size * 0.5)
    ctx.stroke()
    draw.rounded_rect(ctx, cx - size * 0.3, cy - size * 0.05 - size * 0.15, size * 0.6, size * 0.3, size * 0.08)
    ctx.fill()


def _crosshair_icon(ctx, cx, cy, size, colour):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_width(size * 0.1)
    draw.set_colour(ctx, colour)
    draw.circle(ctx, cx, cy, size * 0.33)
    ctx.stroke()
    for a in range(4):
        dx, dy = math.cos(a * math.pi / 2), math.sin(a * math.pi / 2)
        ctx.move_to(cx + dx * size * 0.2, cy + dy * size * 0.2)
        ctx.line_to(cx + dx * size * 0.52, cy + dy * size * 0.52)
    ctx.stroke()


TOGGLES = {
    # kind name: (size, label, icon, on is orange)
    "bypass": ((135, 40), "BYPASS", "power", True),
    "wowfx": ((138, 71), "WOW FX", "wave", True),
    "magic": ((138, 71), "MAGIC", "sparkle", True),
    "linkcut": ((49, 33), None, "link", True),
    "swap": ((143, 52), None, None, False),
    "listen": ((95, 49), "LISTEN", "led", True),
}


def toggle(kind, on):
    (w, h), label, icon, orange_on = TOGGLES[kind]
    s, ctx = draw.surface(w, h)
    m = 3.0 if h < 45 else 4.0
    radius = min(10.0, h * 0.22)
    shape = lambda c: draw.rounded_rect(c, m, m - 0.5, w - 2 * m, h - 2 * m, radius)
    _drop_shadow(ctx, w, h, shape, radius=3, alpha=0.6, dy=1.5)
    lit = on and orange_on
    shape(ctx)
    top, bottom, edge = (ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE) if lit else (LIGHT_TOP, LIGHT_BOTTOM, LIGHT_EDGE)
    ctx.set_source(draw.linear(0, m, 0, h - m, [(0, top), (1, bottom)]))
    ctx.fill_preserve()
    ctx.set_line_width(1.5)
    draw.set_colour(ctx, edge)
    ctx.stroke()
    # Top sheen.
    draw.rounded_rect(ctx, m + 1.5, m + 1.0, w - 2 * m - 3, (h - 2 * m) * 0.45, radius - 1.5)
    ctx.set_source(draw.linear(0, m, 0, m + (h - 2 * m) * 0.45, [(0, (1, 1, 1, 0.55)), (1, (1, 1, 1, 0.0))]))
    ctx.fill()

    ink = "FFFFFF" if lit else "3B3F45"
    cy = h / 2.0

    def label_text(txt, x, size, align="centre"):
        if lit:
            draw.text(ctx, txt, x, cy + 1.0, size, (0.45, 0.2, 0, 0.45), align=align, tracking=size * 0.05)
        draw.text(ctx, txt, x, cy, size, ink, align=align, tracking=size * 0.05)

    if kind == "bypass":
        _power_icon(ctx, 25, cy + 1, 7.5, ink, 2.6)
        label_text(label, 80, 16)
    elif kind in ("wowfx", "magic"):
        icon_x = 28
        if icon == "wave":
            _wave_icon(ctx, icon_x - 2, cy, 20, ink)
        else:
            _sparkle(ctx, icon_x - 2, cy + 3, 12, ink)
            _sparkle(ctx, icon_x + 9, cy - 9, 6, ink)
        label_text(label, 86, 17 if kind == "wowfx" else 18)
    elif kind == "linkcut":
        _link_icon(ctx, w / 2.0, cy, 28, ink)
    elif kind == "listen":
        led = "FFF6DC" if lit else "8E9399"
        draw.circle(ctx, 16, cy, 4.5)
        draw.set_colour(ctx, led)
        ctx.fill()
        label_text(label, 55, 13.5)
    elif kind == "swap":
        if on:
            _crosshair_icon(ctx, 25, cy, 22, "3B3F45")
            label_text("ADVANCED", 85, 12.5)
        else:
            _slider_icon(ctx, 25, cy, 22, "3B3F45")
            label_text("EASY", 83, 18)
    return s


# -- meter LEDs ---------------------------------------------------------------------------------------

LEDS = {"green": ("C9FFB8", "35D03F", "0F7A1C"), "orange": ("FFE2A8", "FF8A00", "9A4A00"),
        "red": ("FFC2B8", "FF2D1E", "8A0C05")}


def led(colour):
    core, mid, rim = LEDS[colour]
    s, ctx = draw.surface(23, 23)
    c = 11.5
    draw.circle(ctx, c, c, 11.4)
    ctx.set_source(draw.radial(c, c, 6, 11.4, [(0, draw.rgba(mid, 0.55)), (1, draw.rgba(mid, 0.0))]))
    ctx.fill()
    draw.circle(ctx, c, c, 7.5)
    ctx.set_source(draw.radial(c, c, 0, 7.5, [(0, core), (0.5, mid), (1, rim)]))
    ctx.fill()
    draw.circle(ctx, c - 2.2, c - 2.4, 2.2)
    ctx.set_source_rgba(1, 1, 1, 0.7)
    ctx.fill()
    return s


# -- overlays -----------------------------------------------------------------------------------------

def bypass_overlay():
    w, h = 785, 734
    s, ctx = draw.surface(w, h)
    draw.set_colour(ctx, "E5E5E5")
    ctx.paint()
    _power_icon(ctx, w / 2.0, 150, 46, "C2C4C7", 12)
    draw.text(ctx, "BYPASS", w / 2.0, 282, 96, "9A9EA3", tracking=10)
    ctx.move_to(w / 2.0 - 170, 362)
    ctx.line_to(w / 2.0 + 170, 362)
    ctx.set_line_width(3)
    draw.set_colour(ctx, "CFD1D4")
    ctx.stroke()
    return s


def easy_overlay():
    s, ctx = draw.surface(671, 611)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    return s


def easymode_geometry():
    """Where the simplified view's slider track lands on its 293 x 701 background picture (slot 1)."""
    view = L.slot_child("1", "easy")
    w, h = view.w, view.h
    area = L.Rect(round(-0.09 * w), round(-0.05 * h), round(1.18 * w), round(1.13 * h))
    s, dx, dy = L.fit(area.w, area.h, 293, 701)
    slider = L.Rect(0, 0, w, h).rel(0.2, 0.15, 0.6, 0.71)
    toggle = L.Rect(0, 0, w, h).rel(0.2, 0.875, 0.6, 0.1)

    def to_pic(x, y):
        return (x - area.x - dx) / s, (y - area.y - dy) / s
    track_top = to_pic(slider.x + 3 + 35, slider.y + 22)
    track_bottom = to_pic(slider.x + 3 + 35, slider.y + 22 + 193)
    visible = (to_pic(0, 0), to_pic(w, h))
    toggle_box = (to_pic(toggle.x, toggle.y), to_pic(toggle.r, toggle.b))
    return track_top, track_bottom, visible, toggle_box


def easymode_panel():
    """The simplified view: a vertical scale from warm (bottom) to bright (top) for its slider."""
    w, h = 293, 701
    s, ctx = draw.surface(w, h)
    (tx, ty0), (_, ty1), ((vx0, vy0), (vx1, vy1)), ((_, gy0), _) = easymode_geometry()
    ctx.set_source(draw.linear(0, 0, 0, h, [(0, "2A2D31"), (1, "1F2124")]))
    ctx.paint()
    # Frame just inside what the view shows.
    draw.rounded_rect(ctx, vx0 + 6, vy0 + 6, vx1 - vx0 - 12, vy1 - vy0 - 12, 14)
    ctx.set_line_width(2)
    draw.set_colour(ctx, "3A3E43")
    ctx.stroke()
    draw.text(ctx, "EASY", tx, vy0 + 42, 30, ORANGE, tracking=4)
    draw.text(ctx, "BRIGHT", tx, ty0 - 50, 15, LABEL, tracking=1.5)
    draw.text(ctx, "WARM", tx, ty1 + 42, 15, LABEL, tracking=1.5)
    # Track.
    draw.rounded_rect(ctx, tx - 6, ty0 - 6, 12, ty1 - ty0 + 12, 6)
    draw.set_colour(ctx, "0B0C0D")
    ctx.fill_preserve()
    ctx.set_line_width(1.5)
    draw.set_colour(ctx, "4A4E54")
    ctx.stroke()
    for k in range(11):
        y = ty1 + (ty0 - ty1) * k / 10.0
        major = k % 5 == 0
        for sign in (-1, 1):
            ctx.move_to(tx + sign * 16, y)
            ctx.line_to(tx + sign * (34 if major else 26), y)
        ctx.set_line_width(3 if major else 2)
        draw.set_colour(ctx, "8A9098" if major else "5C6168")
        ctx.stroke()
        draw.text(ctx, str(k), tx - 44, y, 17, LABEL if major else LABEL_DIM, align="right", bold=True)
    return s


# -- export button and BUY badges ---------------------------------------------------------------------

def export_button(opened):
    """Light rounded button with a soft shadow, reading EXPORT; orange lettering while its list is open."""
    w, h = 226, 128
    s, ctx = draw.surface(w, h)
    # The picture is drawn 4 px left and 5 px above its picker, at half size, and clipped to the
    # picker (93 x 38 in the editor): pixels 8..194 across and 10..86 down show. The face and its
    # shadow stay inside them, the face under the clickable strip at 11, 14 (82 x 21).
    fx, fy, fw, fh = 14, 22, 174, 56
    shape = lambda c: draw.rounded_rect(c, fx, fy, fw, fh, 14)
    draw.shadow(ctx, w, h, shape, radius=9, alpha=0.75, dy=6)
    shape(ctx)
    ctx.set_source(draw.linear(0, fy, 0, fy + fh, [(0, "F5F6F7"), (1, "CDD0D4")]))
    ctx.fill_preserve()
    ctx.set_line_width(2)
    draw.set_colour(ctx, "9297A0")
    ctx.stroke()
    ink = ORANGE if opened else "6A6F76"
    # Tray with an arrow leaving it.
    ix, iy = fx + 26, fy + fh / 2.0
    ctx.set_line_width(4)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    draw.set_colour(ctx, ink)
    ctx.move_to(ix - 12, iy + 2)
    ctx.line_to(ix - 12, iy + 12)
    ctx.line_to(ix + 12, iy + 12)
    ctx.line_to(ix + 12, iy + 2)
    ctx.stroke()
    ctx.move_to(ix, iy + 5)
    ctx.line_to(ix, iy - 14)
    ctx.move_to(ix - 7, iy - 7)
    ctx.line_to(ix, iy - 14)
    ctx.line_to(ix + 7, iy - 7)
    ctx.stroke()
    draw.text(ctx, "EXPORT", fx + 108, iy, 23, ink, tracking=2)
    return s


def buy_badge(highlighted):
    s, ctx = draw.surface(38, 19)
    colour = ORANGE if highlighted else "8C9197"
    draw.rounded_rect(ctx, 1.5, 1.5, 35, 16, 4)
    if highlighted:
        draw.set_colour(ctx, ORANGE)
        ctx.fill()
        draw.text(ctx, "BUY", 19, 9.5, 11.5, "FFFFFF", tracking=1)
    else:
        ctx.set_line_width(1.6)
        draw.set_colour(ctx, colour)
        ctx.stroke()
        draw.text(ctx, "BUY", 19, 9.5, 11.5, colour, tracking=1)
    return s
