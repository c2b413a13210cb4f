"""The studio scene behind the slot pictures: one camera, four cabinet layouts, the microphone's anchor.

Everything is drawn in the pixels of the slot-1 cabinet picture (685 x 617), seen from the
front-left and a little above, with an orthographic camera. World units are inches: x to the
right along the cabinet's front, y up from the floor, z out of the front towards the listener.

The microphone pictures are shared by all cabinets, so every layout puts the speaker that is
miked at the same spot of the picture: the spot that the touch area and the position shifts of
the microphone picture treat as lateral step 0, distance step 0.
"""

import math

import cairo

import draw
import layout as L

CAB_SIZE = (685, 617)
MIC_SIZE = {"1": (684, 616), "2": (677, 616)}

YAW = math.radians(24.0)    # camera to the left of the front normal
PITCH = math.radians(19.0)  # camera above the speaker
SCALE = 15.0                # picture pixels per inch

MIKED_SPEAKER_HEIGHT = 8.75


def _vec(x, y):
    return (x * SCALE, y * SCALE)


# Picture offsets of one inch along each world axis.
AX = _vec(math.cos(YAW), -math.sin(PITCH) * math.sin(YAW))
AY = _vec(0.0, -math.cos(PITCH))
AZ = _vec(math.sin(YAW), math.sin(PITCH) * math.cos(YAW))
VIEW = (-math.sin(YAW) * math.cos(PITCH), math.sin(PITCH), math.cos(YAW) * math.cos(PITCH))  # towards the camera


def _touch_step0_centre(slot):
    """Centre of the touch area's zone for lateral step 0 at distance step 0, in touch-area pixels."""
    if slot == "1":
        edges = [111 + 7 * k for k in range(12)]
    else:
        edges = [152 + 7 * k - 3 for k in range(12)]
    return (edges[5] + edges[6]) / 2.0


def cabinet_to_display(slot):
    """Affine map from cabinet-picture pixels of the given slot to slot-editor pixels: (scale, x0, y0)."""
    area = L.slot_child(slot, "cabinetPicture")
    s, dx, dy = L.fit(area.w, area.h, *CAB_SIZE)
    return s, area.x - L.SLOT[slot].x + dx, area.y - L.SLOT[slot].y + dy


def mic_to_display(slot):
    area = L.slot_child(slot, "micPicture")
    s, dx, dy = L.fit(area.w, area.h, *MIC_SIZE[slot])
    return s, area.x - L.SLOT[slot].x + dx, area.y - L.SLOT[slot].y + dy


def _anchor():
    """Where the miked speaker's centre sits in the slot-1 cabinet picture."""
    area = L.slot_child("1", "micPicture")
    s, x0, _ = cabinet_to_display("1")
    ax = (area.x - L.SLOT["1"].x + _touch_step0_centre("1") - x0) / s
    return ax, 404.0


ANCHOR = _anchor()


def project(x, y, z):
    """World point (inches, relative to the miked speaker's centre on the front plane) to picture pixels."""
    return (ANCHOR[0] + x * AX[0] + y * AY[0] + z * AZ[0],
            ANCHOR[1] + x * AX[1] + (y - MIKED_SPEAKER_HEIGHT) * AY[1] + z * AZ[1])


def plane_matrix(origin, u_axis, v_axis):
    """Cairo matrix drawing a world plane: unit x goes along u_axis, unit y along v_axis (both world vectors)."""
    ox, oy = project(*origin)

    def offset(v):
        p = project(origin[0] + v[0], origin[1] + v[1], origin[2] + v[2])
        return p[0] - ox, p[1] - oy
    ux, uy = offset(u_axis)
    vx, vy = offset(v_axis)
    return cairo.Matrix(ux, uy, vx, vy, ox, oy)


def mic_matrix(slot):
    """Cairo matrix from slot-1 cabinet-picture pixels to the microphone picture of a slot."""
    cs, cx0, cy0 = cabinet_to_display(slot)
    ms, mx0, my0 = mic_to_display(slot)
    k = cs / ms
    if slot == "1":
        return cairo.Matrix(k, 0, 0, k, (cx0 - mx0) / ms, (cy0 - my0) / ms)
    # Slot 2 sees the mirror image: x -> width - x before the display mapping.
    return cairo.Matrix(-k, 0, 0, k, (cx0 - mx0 + CAB_SIZE[0] * cs) / ms, (cy0 - my0) / ms)


# Cabinet layouts: width, height, depth, speaker radius and speaker centres (x from the cabinet's
# centre, y from the floor). The first speaker is the miked one.
LAYOUTS = {
    "112": dict(w=20.5, h=17.5, d=11.0, r=6.0, speakers=[(0.0, 8.75)]),
    "210": dict(w=24.0, h=17.5, d=10.5, r=5.0, speakers=[(-5.6, 8.75), (5.6, 8.75)]),
    "212": dict(w=29.5, h=18.5, d=11.5, r=6.0, speakers=[(-7.1, 8.75), (7.1, 8.75)]),
    "412": dict(w=30.0, h=30.0, d=14.0, r=6.0,
                speakers=[(-7.1, 8.75), (7.1, 8.75), (-7.1, 21.5), (7.1, 21.5)]),
}

TOLEX_FRONT = "F4F3F0"
TOLEX_SIDE = "C9C8C4"
TOLEX_TOP = "FBFBF9"
BAFFLE = "151617"


def _quad(ctx, pts):
    draw.polygon(ctx, [project(*p) for p in pts])


def _speaker(ctx, cx, cy, r):
    """One speaker on the front plane (the context draws in inches of that plane)."""
    # Gasket ring and its bolts.
    draw.circle(ctx, cx, cy, r)
    ctx.set_source(draw.radial(cx - 0.3 * r, cy + 0.3 * r, 0, r * 1.1, [(0, "4A4B4D"), (1, "26272A")]))
    ctx.fill()
    for k in range(8):
        a = k * math.pi / 4 + math.pi / 8
        draw.circle(ctx, cx + 0.93 * r * math.cos(a), cy + 0.93 * r * math.sin(a), 0.05 * r)
        draw.set_colour(ctx, "6C6E72")
        ctx.fill()
    # Surround: a rolled rubber edge, lit from the upper left.
    draw.circle(ctx, cx, cy, 0.86 * r)
    ctx.set_source(draw.radial(cx, cy, 0.72 * r, 0.86 * r,
                               [(0, "1E1F21"), (0.45, "55575B"), (0.7, "3A3B3E"), (1, "1A1B1C")]))
    ctx.fill()
    # Cone with faint concentric ribs.
    draw.circle(ctx, cx, cy, 0.74 * r)
    ctx.set_source(draw.radial(cx, cy, 0.0, 0.74 * r, [(0, "121313"), (0.55, "2A2B2D"), (1, "38393C")],
                               fx=cx + 0.15 * r, fy=cy - 0.15 * r))
    ctx.fill()
    ctx.set_line_width(0.02 * r)
    for k in range(1, 5):
        draw.circle(ctx, cx, cy, (0.32 + 0.1 * k) * r)
        ctx.set_source_rgba(1, 1, 1, 0.05)
        ctx.stroke()
    # Dust cap.
    draw.circle(ctx, cx, cy, 0.28 * r)
    ctx.set_source(draw.radial(cx, cy, 0, 0.28 * r, [(0, "5E6064"), (0.6, "2E2F31"), (1, "1A1A1B")],
                               fx=cx - 0.08 * r, fy=cy + 0.1 * r))
    ctx.fill()
    # Sheen on the upper-left of the surround.
    ctx.save()
    ctx.new_path()
    ctx.arc(cx, cy, 0.8 * r, math.radians(100), math.radians(190))
    ctx.set_line_width(0.05 * r)
    ctx.set_source_rgba(1, 1, 1, 0.18)
    ctx.stroke()
    ctx.restore()


def draw_cabinet(ctx, group, offset_x=None):
    """Draws one cabinet layout, seen from the front-left, into a cabinet-picture context."""
    spec = LAYOUTS[group]
    w, h, d, r = spec["w"], spec["h"], spec["d"], spec["r"]
    # World x of the cabinet's centre, relative to the miked speaker.
    c = -spec["speakers"][0][0] if offset_x is None else offset_x
    x0, x1 = c - w / 2, c + w / 2
    y0, y1 = 0.0, h

    # Contact shadow on the floor.
    def footprint(cc):
        cc.save()
        cc.set_matrix(plane_matrix((x0 - 1.5, 0.0, -d - 1.0), (1, 0, 0), (0, 0, 1)))
        draw.rounded_rect(cc, 0, 0, w + 3.0, d + 3.5, 2.0)
        cc.restore()
    draw.shadow(ctx, CAB_SIZE[0], CAB_SIZE[1], footprint, radius=14, alpha=0.75)

    # Side (left) face, top face and front face of the box.
    _quad(ctx, [(x0, y0, 0), (x0, y0, -d), (x0, y1, -d), (x0, y1, 0)])
    p_front, p_back = project(x0, h / 2, 0), project(x0, h / 2, -d)
    ctx.set_source(draw.linear(p_front[0], p_front[1], p_back[0], p_back[1], [(0, TOLEX_SIDE), (1, "A9A8A4")]))
    ctx.fill()
    _quad(ctx, [(x0, y1, 0), (x1, y1, 0), (x1, y1, -d), (x0, y1, -d)])
    p_l, p_r = project(x0, y1, 0), project(x1, y1, -d)
    ctx.set_source(draw.linear(p_l[0], p_l[1], p_r[0], p_r[1], [(0, TOLEX_TOP), (1, "E3E2DF")]))
    ctx.fill()
    _quad(ctx, [(x0, y0, 0), (x1, y0, 0), (x1, y1, 0), (x0, y1, 0)])
    p_tl, p_br = project(x0, y1, 0), project(x1, y0, 0)
    ctx.set_source(draw.linear(p_tl[0], p_tl[1], p_br[0], p_br[1], [(0, "FFFFFF"), (0.6, TOLEX_FRONT), (1, "DCDBD7")]))
    ctx.fill()

    # Soft edges between the faces.
    ctx.set_line_width(1.2)
    for a, b, colour in (((x0, y0, 0), (x0, y1, 0), (0, 0, 0, 0.18)),
                         ((x0, y1, 0), (x1, y1, 0), (1, 1, 1, 0.9)),
                         ((x0, y1, 0), (x0, y1, -d), (1, 1, 1, 0.6))):
        ctx.move_to(*project(*a))
        ctx.line_to(*project(*b))
        ctx.set_source_rgba(*colour)
        ctx.stroke()

    # Front face in its own plane, in inches.
    ctx.save()
    ctx.set_matrix(plane_matrix((x0, 0.0, 0.0), (1, 0, 0), (0, 1, 0)))
    border = 1.4
    # Piping around the baffle, then the baffle with a shadow under its top edge.
    draw.rounded_rect(ctx, border - 0.25, border - 0.25, w - 2 * border + 0.5, h - 2 * border + 0.5, 0.5)
    draw.set_colour(ctx, "B9B8B3")
    ctx.fill()
    draw.rounded_rect(ctx, border, border, w - 2 * border, h - 2 * border, 0.35)
    ctx.set_source(draw.linear(0, h - border, 0, border, [(0, "0C0C0D"), (0.12, BAFFLE), (1, "1C1D1F")]))
    ctx.fill()
    for sx, sy in spec["speakers"]:
        _speaker(ctx, sx + w / 2, sy, r)
    # Corner protectors.
    for (px, py, fx, fy) in ((0, 0, 1, 1), (w, 0, -1, 1), (0, h, 1, -1), (w, h, -1, -1)):
        ctx.move_to(px, py)
        ctx.line_to(px + fx * 2.1, py)
        ctx.curve_to(px + fx * 1.9, py + fy * 0.8, px + fx * 0.8, py + fy * 1.9, px, py + fy * 2.1)
        ctx.close_path()
        ctx.set_source(draw.linear(px, py, px + fx * 2.1, py + fy * 2.1, [(0, "3A3B3E"), (1, "17181A")]))
        ctx.fill()
        draw.circle(ctx, px + fx * 0.8, py + fy * 0.8, 0.18)
        draw.set_colour(ctx, "9A9CA0")
        ctx.fill()
    ctx.restore()

    # Corner protectors on the side face and a recessed handle.
    ctx.save()
    ctx.set_matrix(plane_matrix((x0, 0.0, 0.0), (0, 0, -1), (0, 1, 0)))
    for (px, py, fx, fy) in ((0, 0, 1, 1), (0, h, 1, -1), (d, 0, -1, 1), (d, h, -1, -1)):
        ctx.move_to(px, py)
        ctx.line_to(px + fx * 2.1, py)
        ctx.curve_to(px + fx * 1.9, py + fy * 0.8, px + fx * 0.8, py + fy * 1.9, px, py + fy * 2.1)
        ctx.close_path()
        ctx.set_source(draw.linear(px, py, px + fx * 2.1, py + fy * 2.1, [(0, "2C2D30"), (1, "111213")]))
        ctx.fill()
    hw, hh = min(6.5, d * 0.55), 1.6
    draw.rounded_rect(ctx, d / 2 - hw / 2, h * 0.62 - hh / 2, hw, hh, 0.7)
    ctx.set_source(draw.linear(0, h * 0.62 + hh / 2, 0, h * 0.62 - hh / 2, [(0, "3B3C3F"), (1, "0E0F10")]))
    ctx.fill()
    draw.rounded_rect(ctx, d / 2 - hw / 2 + 0.6, h * 0.62 - 0.25, hw - 1.2, 0.5, 0.25)
    draw.set_colour(ctx, "58595D")
    ctx.fill()
    ctx.restore()

    # Top corner protectors seen on the top face.
    ctx.save()
    ctx.set_matrix(plane_matrix((x0, y1, 0.0), (1, 0, 0), (0, 0, -1)))
    for (px, py, fx, fy) in ((0, 0, 1, 1), (w, 0, -1, 1), (0, d, 1, -1), (w, d, -1, -1)):
        ctx.move_to(px, py)
        ctx.line_to(px + fx * 2.1, py)
        ctx.curve_to(px + fx * 1.9, py + fy * 0.8, px + fx * 0.8, py + fy * 1.9, px, py + fy * 2.1)
        ctx.close_path()
        draw.set_colour(ctx, "2A2B2E")
        ctx.fill()
    ctx.restore()


def floor_y(z=0.0):
    """Picture y of the floor line at depth z, below the miked speaker."""
    return project(0.0, 0.0, z)[1]


def mirrored(surf):
    out, ctx = draw.surface(surf.get_width(), surf.get_height())
    ctx.translate(surf.get_width(), 0)
    ctx.scale(-1, 1)
    ctx.set_source_surface(surf, 0, 0)
    ctx.paint()
    return out


def render_cabinet(group, slot):
    s, ctx = draw.surface(*CAB_SIZE)
    draw_cabinet(ctx, group)
    return s if slot == "1" else mirrored(s)
