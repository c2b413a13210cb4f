"""The twelve microphones, each its own silhouette, at three angles, in front of the miked speaker.

Microphones are built from a few solids (turned bodies, flat heads, clips and stands) placed in the
scene's world and projected with the scene's camera. All are light grey; they differ in shape.
"""

import math

import cairo

import draw
import scene

NAMES = ["57", "421M", "421V", "441", "545D", "906", "FH", "184", "160", "122", "87", "VR2"]

BODY = dict(edge="5C6066", shade="8F949A", base="C8CBCF", light="E9EBED", hi="FAFBFB")
GRILLE = dict(edge="4E5257", shade="7E8389", base="AEB2B7", light="CDD0D4", hi="E4E6E8")
DARK = dict(edge="1E2023", shade="2E3135", base="43474C", light="5A5E63", hi="6E7277")
STAND = dict(edge="2A2C2F", shade="3E4145", base="5D6166", light="7A7E83", hi="8E9297")

HEAD = (0.0, scene.MIKED_SPEAKER_HEIGHT, 1.0)  # where a microphone's capsule sits, in front of the dust cap

# Microphones are drawn larger than life around their capsule so that each shape reads at the
# size the picture is shown.
ZOOM = 1.7


def add(a, b, k=1.0):
    return (a[0] + b[0] * k, a[1] + b[1] * k, a[2] + b[2] * k)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n)


def rot_y(v, a):
    c, s = math.cos(a), math.sin(a)
    return (v[0] * c + v[2] * s, v[1], -v[0] * s + v[2] * c)


def rot_x(v, a):
    c, s = math.cos(a), math.sin(a)
    return (v[0], v[1] * c - v[2] * s, v[1] * s + v[2] * c)


P = scene.project


def facing(u, v):
    """Normal of the u/v plane on the camera's side."""
    n = norm(cross(v, u))
    return n if dot(n, scene.VIEW) >= 0 else (-n[0], -n[1], -n[2])


class Painter:
    """Draws solids on a context whose matrix maps cabinet-picture pixels to the target picture."""

    def __init__(self, ctx):
        self.ctx = ctx
        self.base = ctx.get_matrix()

    def plane(self, origin, u, v):
        self.ctx.set_matrix(scene.plane_matrix(origin, u, v).multiply(self.base))

    def flat(self):
        self.ctx.set_matrix(self.base)

    # -- turned bodies -------------------------------------------------------------------------

    def _axis(self, origin, d):
        p0, p1 = P(*origin), P(*add(origin, d))
        ax, ay = p1[0] - p0[0], p1[1] - p0[1]
        n = math.hypot(ax, ay) or 1.0
        a2 = (ax / n, ay / n)
        n2 = (-a2[1], a2[0])
        if n2[1] > 0 or (n2[1] == 0 and n2[0] > 0):
            n2 = (-n2[0], -n2[1])   # n2 points up: the lit side
        return a2, n2, abs(dot(norm(d), scene.VIEW))

    def _ellipse(self, c, r, n2, m):
        ctx = self.ctx
        ctx.save()
        ctx.translate(*c)
        ctx.rotate(math.atan2(n2[1], n2[0]))
        ctx.scale(r, max(r * m, 0.01))
        ctx.new_sub_path()
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()

    def _shade(self, c, r, n2, palette):
        x0, y0 = c[0] + n2[0] * r, c[1] + n2[1] * r
        x1, y1 = c[0] - n2[0] * r, c[1] - n2[1] * r
        return draw.linear(x0, y0, x1, y1, [(0.0, palette["light"]), (0.18, palette["hi"]), (0.38, palette["base"]),
                                            (0.78, palette["shade"]), (1.0, palette["edge"])])

    def turned(self, origin, d, stations, palette=BODY, caps=True, mesh=None, slots=None, outline=True):
        """A body of revolution along d from origin: stations are (t, radius) in inches."""
        self.flat()
        ctx = self.ctx
        a2, n2, m = self._axis(origin, d)
        pts = [(P(*add(origin, d, t)), r * scene.SCALE) for t, r in stations]
        rmax = max(r for _, r in pts)
        mid = pts[len(pts) // 2][0]

        def outline_path():
            ctx.new_path()
            for c, r in pts:
                ctx.line_to(c[0] + n2[0] * r, c[1] + n2[1] * r)
            for c, r in reversed(pts):
                ctx.line_to(c[0] - n2[0] * r, c[1] - n2[1] * r)
            ctx.close_path()
        for c, r in (pts[0], pts[-1]):
            self._ellipse(c, r, n2, m)
            ctx.set_source(self._shade(c, r, n2, palette))
            ctx.fill()
        outline_path()
        ctx.set_source(self._shade(mid, rmax, n2, palette))
        ctx.fill_preserve()
        if mesh or slots:
            ctx.save()
            ctx.clip()
            self._texture(mid, rmax, a2, n2, mesh, slots)
            ctx.restore()
        else:
            ctx.new_path()
        if outline:
            outline_path()
            ctx.set_line_width(0.8)
            ctx.set_source_rgba(0, 0, 0, 0.35)
            ctx.stroke()
        if caps:
            # The end that faces the camera shows as a flat disc.
            towards = dot(norm(d), scene.VIEW) > 0
            c, r = pts[-1] if towards else pts[0]
            self._ellipse(c, r * 0.96, n2, m)
            ctx.set_source(draw.linear(c[0] + n2[0] * r, c[1] + n2[1] * r, c[0] - n2[0] * r, c[1] - n2[1] * r,
                                       [(0, palette["hi"]), (1, palette["shade"])]))
            ctx.fill()
        return pts, a2, n2, m

    def _texture(self, centre, r, a2, n2, mesh, slots):
        ctx = self.ctx
        span = r * 6 + 200
        ctx.set_line_width(0.9)
        if mesh:
            # Woven grille: two families of fine lines across the body.
            step = mesh
            for sign in (1, -1):
                dx, dy = a2[0] + sign * n2[0], a2[1] + sign * n2[1]
                px, py = -dy, dx
                for k in range(-int(span / step), int(span / step) + 1):
                    ox, oy = centre[0] + px * k * step * 0.7, centre[1] + py * k * step * 0.7
                    ctx.move_to(ox - dx * span, oy - dy * span)
                    ctx.line_to(ox + dx * span, oy + dy * span)
            ctx.set_source_rgba(0.18, 0.19, 0.2, 0.55)
            ctx.stroke()
        if slots:
            # Vents running around the body.
            step = slots
            for k in range(-int(span / step), int(span / step) + 1):
                ox, oy = centre[0] + a2[0] * k * step, centre[1] + a2[1] * k * step
                ctx.move_to(ox - n2[0] * r * 0.82, oy - n2[1] * r * 0.82)
                ctx.line_to(ox + n2[0] * r * 0.82, oy + n2[1] * r * 0.82)
            ctx.set_line_width(step * 0.45)
            ctx.set_source_rgba(0.16, 0.17, 0.18, 0.75)
            ctx.stroke()

    def band(self, origin, d, t0, t1, r, palette=DARK):
        self.turned(origin, d, [(t0, r), (t1, r)], palette, caps=False)

    # -- flat heads ----------------------------------------------------------------------------

    def slab(self, origin, u, v, w, thickness, outline, face, side, face_detail=None):
        """An extruded 2D outline (drawn by outline(ctx) in inches of the u/v plane) thickness inches deep."""
        ctx = self.ctx
        normal = facing(u, v)
        back = add(origin, normal, -thickness / 2.0)
        steps = 10
        for i in range(steps + 1):
            o = add(back, normal, thickness * i / float(steps))
            self.plane(o, u, v)
            outline(ctx)
            draw.set_colour(ctx, side)
            ctx.fill()
        front = add(back, normal, thickness)
        self.plane(front, u, v)
        outline(ctx)
        ctx.set_source(face)
        ctx.fill_preserve()
        ctx.set_line_width(0.06)
        ctx.set_source_rgba(0, 0, 0, 0.3)
        ctx.stroke()
        if face_detail:
            ctx.save()
            outline(ctx)
            ctx.clip()
            face_detail(ctx)
            ctx.restore()
        self.flat()

    # -- hardware ------------------------------------------------------------------------------

    def stand(self, top):
        """A stand rod from top straight down, out of the bottom of the picture."""
        base = (top[0], -12.0, top[2])
        self.turned(base, (0, 1, 0), [(0.0, 0.3), (top[1] - base[1], 0.26)], STAND, caps=False)

    def clip(self, at, r):
        """A clip block gripping a body from below."""
        down = (0, -1, 0)
        self.turned(add(at, down, r * 0.4), down, [(0.0, r * 0.55), (r * 1.4, r * 0.55)], DARK)


# -- the microphones -------------------------------------------------------------------------------

def end_address_axis(angle):
    """Body direction of a front-addressed microphone for angle 0..2: turns away from on-axis."""
    yaw = math.radians([30.0, 52.0, 74.0][angle])
    tilt = math.radians(9.0)
    return norm((math.sin(yaw) * math.cos(tilt), -math.sin(tilt), math.cos(yaw) * math.cos(tilt)))


def side_address_frame(angle):
    """Axes of a side-addressed head for angle 0..2: turned about the upright and leaning back."""
    yaw = math.radians([0.0, 22.0, 40.0][angle])
    lean = math.radians([0.0, 7.0, 14.0][angle])
    u = rot_y((1, 0, 0), yaw)
    v = rot_y(rot_x((0, 1, 0), -lean), yaw)
    return u, v


def end_address(p, angle, stations, grille_until, grille_kind="mesh", grille_palette=GRILLE,
                bands=(), clip_at=0.72, extra=None):
    d = end_address_axis(angle)
    length = stations[-1][0]
    head = HEAD
    grille = [(t, r) for t, r in stations if t <= grille_until]
    body = [(t, r) for t, r in stations if t >= grille_until]
    at = add(head, d, length * clip_at)
    clip_r = min(r for t, r in stations if t >= length * 0.5)
    p.stand(add(at, (0, -clip_r * 1.6, 0)))
    p.clip(at, clip_r)
    p.turned(head, d, body, BODY)
    if grille_kind == "mesh":
        p.turned(head, d, grille, grille_palette, caps=False, mesh=3.2)
    elif grille_kind == "slots":
        p.turned(head, d, grille, grille_palette, caps=False, slots=4.0)
    else:
        p.turned(head, d, grille, grille_palette, caps=False)
    for t0, t1, r, pal in bands:
        p.band(head, d, t0, t1, r, pal)
    if extra:
        extra(p, head, d)


def mic_57(p, angle):
    end_address(p, angle,
                [(0.0, 0.45), (0.12, 0.72), (0.35, 0.92), (0.7, 1.0), (1.45, 1.0), (1.75, 0.9),
                 (1.8, 0.86), (3.5, 0.76), (5.6, 0.62), (6.2, 0.6)],
                grille_until=1.8, bands=[(1.78, 1.95, 0.9, DARK)])


def mic_421m(p, angle):
    end_address(p, angle,
                [(0.0, 1.02), (0.08, 1.12), (2.5, 1.12), (2.6, 1.06), (5.8, 1.0), (7.6, 0.96), (7.9, 0.8)],
                grille_until=2.6, grille_kind="slots", grille_palette=GRILLE,
                bands=[(2.55, 2.95, 1.1, DARK), (6.9, 7.25, 1.0, DARK)])


def mic_421v(p, angle):
    end_address(p, angle,
                [(0.0, 0.55), (0.25, 0.92), (0.7, 1.08), (2.3, 1.08), (2.4, 1.0), (4.5, 0.94),
                 (7.0, 0.78), (7.6, 0.74)],
                grille_until=2.4, grille_kind="mesh",
                bands=[(2.35, 2.5, 1.04, DARK), (4.3, 4.42, 0.95, DARK), (4.7, 4.82, 0.93, DARK)])


def mic_441(p, angle):
    end_address(p, angle,
                [(0.0, 1.1), (0.1, 1.22), (1.5, 1.22), (1.6, 1.18), (6.4, 0.64), (6.9, 0.62)],
                grille_until=1.6, grille_kind="mesh", bands=[(1.55, 1.75, 1.18, DARK)],
                extra=_switch)


def _switch(p, head, d):
    p.band(head, d, 3.2, 3.7, 0.98, DARK)


def mic_545d(p, angle):
    end_address(p, angle,
                [(0.0, 0.3), (0.1, 0.56), (0.35, 0.74), (0.75, 0.76), (1.15, 0.66), (1.4, 0.56), (4.0, 0.6),
                 (6.9, 0.52), (7.2, 0.46)],
                grille_until=1.4, grille_kind="mesh", bands=[(1.38, 1.5, 0.6, DARK), (2.2, 2.32, 0.58, DARK)],
                clip_at=0.62)


def mic_184(p, angle):
    end_address(p, angle,
                [(0.0, 0.42), (0.04, 0.44), (1.1, 0.44), (1.15, 0.42), (5.2, 0.42), (5.3, 0.4)],
                grille_until=1.15, grille_kind="slots", bands=[(1.12, 1.22, 0.44, DARK), (3.3, 3.36, 0.43, DARK)],
                clip_at=0.66)


def _vertical(p, angle, head_draw, body_height, body_stations, pal=BODY, mount="ring"):
    """An upright microphone: head drawn by head_draw(frame) at the speaker, body below it, stand below."""
    u, v = side_address_frame(angle)
    centre = add(HEAD, (0, 0, 0.8))
    down = (-v[0], -v[1], -v[2])
    bottom = add(centre, down, body_height)
    p.stand(add(bottom, (0, -0.2, 0)))
    if mount == "ring":
        p.turned(add(centre, down, body_height * 0.55), down, [(0.0, 1.55), (0.35, 1.55)], DARK, caps=True)
    elif mount == "yoke":
        yoke_w = 1.9
        for side in (-1, 1):
            p.turned(add(add(centre, u, side * yoke_w), down, -0.2), down, [(0.0, 0.18), (body_height * 0.45, 0.18)],
                     DARK, caps=False)
        p.turned(add(add(centre, down, body_height * 0.45), u, -yoke_w), u, [(0.0, 0.2), (2 * yoke_w, 0.2)], DARK)
    p.turned(add(centre, down, body_stations[0][0]), down,
             [(t - body_stations[0][0], r) for t, r in body_stations], pal)
    head_draw(p, centre, u, v)


def _mesh_detail(step, colour=(0.16, 0.17, 0.18, 0.45)):
    def detail(ctx):
        ctx.set_line_width(0.04)
        for k in range(-60, 61):
            ctx.move_to(k * step - 10, -10)
            ctx.line_to(k * step + 10, 10)
            ctx.move_to(k * step - 10, 10)
            ctx.line_to(k * step + 10, -10)
        ctx.set_source_rgba(*colour)
        ctx.stroke()
    return detail


def _face(c0, c1):
    return draw.linear(-1.5, 2.0, 1.5, -2.0, [(0, c0), (1, c1)])


def mic_87(p, angle):
    def head(p, centre, u, v):
        # Big capsule basket: a cylinder with a domed top, and a badge that shows which way it faces.
        p.turned(add(centre, v, -1.6), v, [(0.0, 1.12), (1.9, 1.12), (2.35, 1.02), (2.7, 0.75), (2.95, 0.35),
                                          (3.0, 0.05)], GRILLE, caps=False, mesh=3.2)
        p.band(add(centre, v, -1.6), v, -0.05, 0.25, 1.14, DARK)
        normal = facing(u, v)
        badge = add(add(centre, v, -2.5), normal, 1.12)
        p.plane(badge, u, v)
        draw.circle(p.ctx, 0, 0, 0.22)
        draw.set_colour(p.ctx, "E8A23A")
        p.ctx.fill()
        p.flat()
    _vertical(p, angle, head, 7.2, [(1.85, 1.12), (6.4, 1.12), (7.0, 0.9)], BODY, mount="ring")


def mic_vr2(p, angle):
    def head(p, centre, u, v):
        def disc(ctx):
            draw.circle(ctx, 0, 0, 1.75)
        p.slab(add(centre, v, 0.3), u, v, 3.5, 1.2, disc, _face(GRILLE["hi"], GRILLE["shade"]), GRILLE["edge"],
               _mesh_detail(0.22))

        def rim(ctx):
            draw.circle(ctx, 0, 0, 1.75)
            ctx.set_line_width(0.22)
            draw.set_colour(ctx, BODY["light"])
            ctx.stroke()
        normal = facing(u, v)
        p.plane(add(add(centre, v, 0.3), normal, 0.6), u, v)
        rim(p.ctx)
        p.flat()
    _vertical(p, angle, head, 6.3, [(1.3, 0.38), (2.0, 0.45), (2.1, 0.72), (6.0, 0.72), (6.3, 0.6)],
              BODY, mount="none")


def mic_160(p, angle):
    def head(p, centre, u, v):
        def pill(ctx):
            draw.rounded_rect(ctx, -1.0, -2.1, 2.0, 4.2, 1.0)

        def vents(ctx):
            ctx.set_line_width(0.09)
            for k in range(-3, 4):
                ctx.move_to(k * 0.25, -1.6)
                ctx.line_to(k * 0.25, 1.6)
            ctx.set_source_rgba(0.15, 0.16, 0.17, 0.55)
            ctx.stroke()
        p.slab(centre, u, v, 2.0, 1.1, pill, _face(BODY["hi"], BODY["shade"]), BODY["edge"], vents)
    _vertical(p, angle, head, 6.6, [(2.0, 0.34), (2.6, 0.42), (2.7, 0.62), (6.3, 0.62), (6.6, 0.5)],
              BODY, mount="yoke")


def mic_122(p, angle):
    def head(p, centre, u, v):
        def box(ctx):
            draw.rounded_rect(ctx, -1.3, -1.8, 2.6, 3.6, 0.45)
        p.slab(centre, u, v, 2.6, 1.5, box, _face(GRILLE["hi"], GRILLE["shade"]), GRILLE["edge"], _mesh_detail(0.2))

        def frame(ctx):
            draw.rounded_rect(ctx, -1.3, -1.8, 2.6, 3.6, 0.45)
            ctx.set_line_width(0.25)
            draw.set_colour(ctx, BODY["light"])
            ctx.stroke()
        normal = facing(u, v)
        p.plane(add(centre, normal, 0.75), u, v)
        frame(p.ctx)
        p.flat()
    _vertical(p, angle, head, 7.8, [(1.8, 0.5), (2.3, 0.82), (7.4, 0.82), (7.8, 0.7)], BODY, mount="none")


def mic_906(p, angle):
    def head(p, centre, u, v):
        def paddle(ctx):
            draw.rounded_rect(ctx, -1.7, -1.25, 3.4, 2.5, 0.55)
        p.slab(centre, u, v, 3.4, 0.85, paddle, _face(GRILLE["hi"], GRILLE["base"]), BODY["shade"],
               _mesh_detail(0.18))

        def rim(ctx):
            draw.rounded_rect(ctx, -1.7, -1.25, 3.4, 2.5, 0.55)
            ctx.set_line_width(0.3)
            draw.set_colour(ctx, DARK["light"])
            ctx.stroke()
        normal = facing(u, v)
        p.plane(add(centre, normal, 0.43), u, v)
        rim(p.ctx)
        p.flat()
    _vertical(p, angle, head, 5.2, [(1.2, 0.42), (1.5, 0.5), (4.9, 0.5), (5.2, 0.42)], BODY, mount="none")


def mic_fh(p, angle):
    """A flat microphone hanging by its cable over the cabinet's edge."""
    u, v = side_address_frame(angle)
    centre = add(HEAD, (0, 0, 0.6))
    cable_top = add(centre, (0, 1, 0), 40.0)
    p.flat()
    ctx = p.ctx
    a, b = P(*add(centre, v, 1.6)), P(*cable_top)
    ctx.move_to(*a)
    ctx.curve_to(a[0] + 6, a[1] - 60, b[0] - 20, b[1] + 120, b[0], b[1])
    ctx.set_line_width(0.32 * scene.SCALE)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    draw.set_colour(ctx, DARK["base"])
    ctx.stroke_preserve()
    ctx.set_line_width(0.12 * scene.SCALE)
    draw.set_colour(ctx, DARK["hi"])
    ctx.stroke()
    p.turned(add(centre, v, 1.35), v, [(0.0, 0.38), (0.6, 0.3)], DARK)

    def box(ctx):
        draw.rounded_rect(ctx, -1.05, -1.5, 2.1, 3.0, 0.3)

    def holes(ctx):
        for i in range(-3, 4):
            for j in range(-5, 5):
                draw.circle(ctx, i * 0.26 + (0.13 if j % 2 else 0), j * 0.26 + 0.13, 0.075)
        ctx.set_source_rgba(0.12, 0.13, 0.14, 0.8)
        ctx.fill()
    p.slab(centre, u, v, 2.1, 0.7, box, _face(BODY["hi"], BODY["shade"]), BODY["edge"], holes)


DRAWERS = {
    "57": mic_57, "421M": mic_421m, "421V": mic_421v, "441": mic_441, "545D": mic_545d, "906": mic_906,
    "FH": mic_fh, "184": mic_184, "160": mic_160, "122": mic_122, "87": mic_87, "VR2": mic_vr2,
}


def render(name, slot, angle):
    """One microphone picture: transparent canvas, the microphone where lateral and distance step 0 put it."""
    w, h = scene.MIC_SIZE[slot]
    art, ctx = draw.surface(w, h)
    ax, ay = scene.project(*HEAD)
    zoom = cairo.Matrix(ZOOM, 0, 0, ZOOM, ax * (1 - ZOOM), ay * (1 - ZOOM))
    ctx.set_matrix(zoom.multiply(scene.mic_matrix(slot)))
    DRAWERS[name](Painter(ctx), angle)

    # A soft dark halo keeps the light microphone apart from the white cabinet behind it.
    out, octx = draw.surface(w, h)
    halo, hctx = draw.surface(w, h)
    hctx.set_source_rgba(0, 0, 0, 1)
    hctx.mask_surface(art, 0, 0)
    draw.blur(halo, 6)
    octx.set_source_surface(halo, 3, 5)
    octx.paint_with_alpha(0.55)
    octx.set_source_surface(art, 0, 0)
    octx.paint()
    return out
