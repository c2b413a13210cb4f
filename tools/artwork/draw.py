"""Small drawing toolkit on top of pycairo: surfaces, shapes, text, blur and PNG/JPEG output."""

import math

import cairo
import numpy as np
from PIL import Image

ORANGE = "FF8A00"       # the accent of the whole set
MENU_ORANGE = "FF9F1C"  # highlighted glyphs of the menu strip

SANS = "DejaVu Sans"
SANS_CONDENSED = "DejaVu Sans Condensed"


def rgba(hex_colour, alpha=1.0):
    """'RRGGBB' or 'AARRGGBB' to a cairo colour tuple; alpha multiplies the stored one."""
    h = hex_colour.lstrip("#")
    a = 1.0
    if len(h) == 8:
        a = int(h[0:2], 16) / 255.0
        h = h[2:]
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a * alpha)


def mix(c1, c2, t):
    a, b = rgba(c1), rgba(c2)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(s)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    return s, ctx


def set_colour(ctx, colour):
    ctx.set_source_rgba(*(rgba(colour) if isinstance(colour, str) else colour))


def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.close_path()


def polygon(ctx, points):
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def linear(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for offset, colour in stops:
        g.add_color_stop_rgba(offset, *(rgba(colour) if isinstance(colour, str) else colour))
    return g


def radial(cx, cy, r0, r1, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for offset, colour in stops:
        g.add_color_stop_rgba(offset, *(rgba(colour) if isinstance(colour, str) else colour))
    return g


def font(ctx, size, bold=True, condensed=False):
    ctx.select_font_face(SANS_CONDENSED if condensed else SANS,
                         cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    opts = cairo.FontOptions()
    opts.set_antialias(cairo.ANTIALIAS_GRAY)
    opts.set_hint_style(cairo.HINT_STYLE_NONE)
    opts.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(opts)


def text_width(ctx, s, tracking=0.0):
    if not s:
        return 0.0
    if tracking == 0.0:
        return ctx.text_extents(s).x_advance
    return sum(ctx.text_extents(ch).x_advance for ch in s) + tracking * (len(s) - 1)


def text(ctx, s, x, y, size, colour, align="centre", bold=True, condensed=False, tracking=0.0):
    """Draws s with its cap-height centred on y; align is 'left', 'centre' or 'right' about x."""
    font(ctx, size, bold, condensed)
    w = text_width(ctx, s, tracking)
    if align == "centre":
        x -= w / 2.0
    elif align == "right":
        x -= w
    cap = ctx.text_extents("H").height
    baseline = y + cap / 2.0
    set_colour(ctx, colour)
    if tracking == 0.0:
        ctx.move_to(x, baseline)
        ctx.show_text(s)
    else:
        for ch in s:
            ctx.move_to(x, baseline)
            ctx.show_text(ch)
            x += ctx.text_extents(ch).x_advance + tracking
    return w


def blur(surf, radius):
    """Approximate gaussian blur of a whole ARGB32 surface (three box passes), in place."""
    if radius <= 0:
        return surf
    surf.flush()
    w, h, stride = surf.get_width(), surf.get_height(), surf.get_stride()
    buf = np.ndarray(shape=(h, stride // 4, 4), dtype=np.uint8, buffer=surf.get_data())
    a = buf[:, :w, :].astype(np.float32)
    r = max(1, int(round(radius / 1.7)))
    for _ in range(3):
        for axis in (0, 1):
            pad = [(0, 0)] * 3
            pad[axis] = (r + 1, r)
            p = np.pad(a, pad, mode="constant")
            c = np.cumsum(p, axis=axis)
            n = a.shape[axis]
            hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
            lo = np.take(c, np.arange(0, n), axis=axis)
            a = (hi - lo) / (2 * r + 1)
    buf[:, :w, :] = np.clip(np.rint(a), 0, 255).astype(np.uint8)
    surf.mark_dirty()
    return surf


def shadow(ctx, w, h, shape, radius, colour="000000", alpha=0.5, dx=0.0, dy=0.0, matrix=None):
    """Paints a blurred silhouette of shape (a callable drawing a path on a context) under what follows."""
    s, c = surface(w, h)
    if matrix is not None:
        c.set_matrix(matrix)
    shape(c)
    c.set_source_rgba(*rgba(colour))
    c.fill()
    blur(s, radius)
    ctx.save()
    ctx.identity_matrix()
    ctx.set_source_surface(s, dx, dy)
    ctx.paint_with_alpha(alpha)
    ctx.restore()


def to_image(surf, mode="RGBA"):
    """Cairo's premultiplied BGRA to a PIL image."""
    surf.flush()
    w, h, stride = surf.get_width(), surf.get_height(), surf.get_stride()
    buf = np.ndarray(shape=(h, stride // 4, 4), dtype=np.uint8, buffer=surf.get_data())[:, :w, :]
    bgra = buf.astype(np.float32)
    alpha = bgra[:, :, 3:4]
    safe = np.where(alpha > 0, alpha, 1.0)
    rgb = np.where(alpha > 0, bgra[:, :, :3] * 255.0 / safe, 0.0)
    rgb = np.clip(np.rint(rgb), 0, 255).astype(np.uint8)[:, :, ::-1]
    out = np.concatenate([rgb, buf[:, :, 3:4]], axis=2)
    img = Image.fromarray(np.ascontiguousarray(out), "RGBA")
    return img if mode == "RGBA" else img.convert(mode)


def save_png(surf, path, mode="RGBA"):
    to_image(surf, mode).save(path, "PNG", optimize=True)


def save_jpeg(surf, path, quality=90):
    to_image(surf, "RGB").save(path, "JPEG", quality=quality, optimize=True, subsampling=0)


def downsample(surf, factor):
    """Renders drawn at factor x size, shrunk with a good filter: for the finest glyph work."""
    img = to_image(surf)
    w, h = img.size
    return img.resize((w // factor, h // factor), Image.LANCZOS)
