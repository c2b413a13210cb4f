"""The about picture of the info window: title, version caption, a studio shot, credits, the maker's mark."""

import draw
import menu
import mics
import scene

W, H = 1092, 1350
INK = "D3D3D3"
DIM = "8A8E94"

# The window writes the version number just right of this caption (at 40 % of the picture's size).
CAPTION_BOX = (715, 260, 875, 295)


def _studio_shot(ctx, x, y, w, h):
    """A cabinet with a microphone in front of it, lit from above, in a rounded frame."""
    frame = lambda c: draw.rounded_rect(c, x, y, w, h, 18)
    frame(ctx)
    ctx.save()
    ctx.clip()
    ctx.set_source(draw.linear(0, y, 0, y + h, [(0, "2A2C30"), (0.62, "1A1B1E"), (0.63, "232427"), (1, "121314")]))
    ctx.paint()
    ctx.set_source(draw.radial(x + w * 0.5, y + h * 0.35, 10, w * 0.55, [(0, (1, 1, 1, 0.16)), (1, (1, 1, 1, 0))]))
    ctx.paint()
    cab = scene.render_cabinet("412", "1")
    mic = mics.render("57", "1", 0)
    k = min(w / 685.0, h / 617.0) * 0.98
    ox = x + (w - 685 * k) / 2.0 + 40
    oy = y + (h - 617 * k) / 2.0 + 10
    ctx.save()
    ctx.translate(ox, oy)
    ctx.scale(k, k)
    ctx.set_source_surface(cab, 0, 0)
    ctx.paint()
    # The microphone picture of slot 1 lines up with the cabinet picture through the display mapping.
    cs, cx0, cy0 = scene.cabinet_to_display("1")
    ms, mx0, my0 = scene.mic_to_display("1")
    ctx.translate((mx0 - cx0) / cs, (my0 - cy0) / cs)
    ctx.scale(ms / cs, ms / cs)
    ctx.set_source_surface(mic, 0, 0)
    ctx.paint()
    ctx.restore()
    ctx.set_source(draw.radial(x + w / 2.0, y + h / 2.0, h * 0.35, w * 0.75, [(0, (0, 0, 0, 0)), (1, (0, 0, 0, 0.55))]))
    ctx.paint()
    ctx.restore()
    frame(ctx)
    ctx.set_line_width(3)
    draw.set_colour(ctx, "3A3D42")
    ctx.stroke()


def render():
    s, ctx = draw.surface(W, H)
    ctx.set_source(draw.linear(0, 0, 0, H, [(0, "17181B"), (1, "0B0C0D")]))
    ctx.paint()

    draw.text(ctx, "BRIMVAULT", W / 2.0, 130, 104, INK, tracking=16)
    draw.text(ctx, "CABINET SIMULATOR", W / 2.0, 206, 30, DIM, tracking=10)
    ctx.rectangle(W / 2.0 - 60, 236, 120, 5)
    draw.set_colour(ctx, draw.ORANGE)
    ctx.fill()

    x0, y0, x1, y1 = CAPTION_BOX
    draw.font(ctx, 10, bold=True, condensed=True)
    size = 10 * (x1 - x0) / draw.text_width(ctx, "VERSION:")
    draw.text(ctx, "VERSION:", x1, (y0 + y1) / 2.0, size, INK, align="right", condensed=True)

    _studio_shot(ctx, 76, 340, 940, 600)

    credits = [("DESIGN AND DEVELOPMENT", "Tolvermarch"), ("IMPULSE RESPONSES", "Recorded cabinet library"),
               ("ARTWORK", "Drawn in code")]
    y = 990
    for title, name in credits:
        draw.text(ctx, title, W / 2.0, y, 18, DIM, tracking=5)
        draw.text(ctx, name, W / 2.0, y + 32, 27, INK, bold=False)
        y += 76

    # The maker's mark: the same round logo as the menu strip's site button.
    draw.font(ctx, 40, bold=True)
    name_w = draw.text_width(ctx, "TOLVERMARCH", 8)
    left = (W - (82 + 24 + name_w)) / 2.0
    ctx.save()
    ctx.translate(left, 1268 - 41)
    ctx.scale(2, 2)
    menu.DRAWERS["logo"](ctx, 41, 41, INK)
    ctx.restore()
    draw.text(ctx, "TOLVERMARCH", left + 106, 1268, 40, INK, align="left", tracking=8)
    return s
