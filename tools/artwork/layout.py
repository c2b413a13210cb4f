"""Where the editor's controls land, in editor pixels, so the background can carry what lies under them.

The numbers mirror the editor's and slot editor's relative layouts; rounding follows
juce::Component::setBoundsRelative (each of x, y, w, h rounded to the nearest integer).
"""

EDITOR_W, EDITOR_H = 1163, 541
MENU_H = 47
BACKGROUND_SIZE = (2326, 989)


def rnd(v):
    return int(round(v))


class Rect:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h

    def rel(self, fx, fy, fw, fh):
        """A child placed with fractions of this rectangle's size, in the same coordinates."""
        return Rect(self.x + rnd(fx * self.w), self.y + rnd(fy * self.h), rnd(fw * self.w), rnd(fh * self.h))

    @property
    def r(self):
        return self.x + self.w

    @property
    def b(self):
        return self.y + self.h

    @property
    def cx(self):
        return self.x + self.w / 2.0

    @property
    def cy(self):
        return self.y + self.h / 2.0

    def __repr__(self):
        return "Rect(%g, %g, %g, %g)" % (self.x, self.y, self.w, self.h)


CONTENT = Rect(0, 0, EDITOR_W, EDITOR_H)

SLOT = {
    "1": CONTENT.rel(0.005, 0.11, 0.415, 0.88),
    "2": CONTENT.rel(0.577, 0.11, 0.415, 0.88),
}

CENTRE = {
    "bass": CONTENT.rel(0.424, 0.19, 0.045, 0.12),
    "mid": CONTENT.rel(0.477, 0.24, 0.045, 0.12),
    "treble": CONTENT.rel(0.529, 0.19, 0.045, 0.12),
    "freq": CONTENT.rel(0.424, 0.361, 0.045, 0.12),
    "gain": CONTENT.rel(0.529, 0.361, 0.045, 0.12),
    "volume": CONTENT.rel(0.472, 0.505, 0.054, 0.13),
    "listen": CONTENT.rel(0.471, 0.41, 0.055, 0.055),
    "mix": CONTENT.rel(0.418, 0.735, 0.161, 0.06),
    "wowfx": CONTENT.rel(0.419, 0.645, 0.075, 0.075),
    "magic": CONTENT.rel(0.499, 0.645, 0.075, 0.075),
    "export": CONTENT.rel(0.453, 0.91, 0.08, 0.07),
    "meter1": CONTENT.rel(0.424, 0.837, 0.147, 0.026),
    "meter2": CONTENT.rel(0.424, 0.87, 0.147, 0.026),
}

# Slot editor children, as fractions of the slot editor (first tuple slot "1", second slot "2").
_SLOT_FRACTIONS = {
    "bypass": ((0.007, 0.02, 0.164, 0.064), (0.828, 0.0199, 0.164, 0.064)),
    "cabinetPicker": ((0.182, 0.034, 0.427, 0.04), (0.262, 0.034, 0.427, 0.04)),
    "micPicker": ((0.615, 0.034, 0.115, 0.04), (0.695, 0.034, 0.115, 0.04)),
    "cabinetPicture": ((0.025, 0.084, 0.71, 0.6394), (0.257, 0.084, 0.7027, 0.6394)),
    "micPicture": ((0.025, 0.084, 0.71, 0.6394), (0.265, 0.084, 0.7027, 0.6394)),
    "aim": ((0.761, 0.089, 0.2, 0.208), (0.0375, 0.089, 0.2, 0.208)),
    "arrows": ((0.765, 0.335, 0.2, 0.208), (0.039, 0.336, 0.2, 0.208)),
    "angle": ((0.766, 0.59, 0.192, 0.065), (0.038, 0.59, 0.192, 0.065)),
    "meter": ((0.171, 0.737, 0.43, 0.034), (0.393, 0.738, 0.43, 0.034)),
    "phase": ((0.019, 0.732, 0.1, 0.05), (0.839, 0.732, 0.1, 0.05)),
    "swap": ((0.783, 0.65, 0.164, 0.064), (0.05, 0.65, 0.164, 0.064)),
    "easy": ((0.735, 0.04, 0.265, 0.7), (0.0, 0.04, 0.265, 0.7)),
    "volume": ((0.09, 0.83, 0.12, 0.12),) * 2,
    "pan": ((0.261, 0.83, 0.12, 0.12),) * 2,
    "offset": ((0.432, 0.83, 0.12, 0.12),) * 2,
    "lowcut": ((0.603, 0.83, 0.12, 0.12),) * 2,
    "linkcut": ((0.705375, 0.935, 0.09, 0.05),) * 2,
    "highcut": ((0.774, 0.83, 0.12, 0.12),) * 2,
}

SLOT_KNOBS = ("volume", "pan", "offset", "lowcut", "highcut")


def slot_child(slot, name):
    """A slot editor child in editor coordinates."""
    fractions = _SLOT_FRACTIONS[name][0 if slot == "1" else 1]
    return SLOT[slot].rel(*fractions)


# Knob pictures: (layout x, y, w, h) of each look. The picture is centred on the layout rectangle
# and resampled to the largest square about that centre that fits the knob's component.
KNOB_LAYOUTS = {"small": (-4, 0, 61, 61), "regular": (-9, -8, 76, 76), "big": (-7, -3, 78, 78)}


def knob_geometry(kind, rect):
    lx, ly, lw, lh = KNOB_LAYOUTS[kind]
    cx, cy = lx + lw * 0.5, ly + lh * 0.5
    room = min(cx, cy, rect.w - cx, rect.h - cy)
    return {"d": 2 * max(0, int(room)), "cx": cx, "cy": cy}


# Fractions of the knob picture's radius: the white disc, then its soft shadow, which has faded
# out by the second, so a turned picture leaves a transparent margin inside its component.
KNOB_DISC = 0.80
KNOB_SHADOW = 0.95


def knob_centre(rect, kind):
    g = knob_geometry(kind, rect)
    return rect.x + g["cx"], rect.y + g["cy"], g["d"] / 2.0 * KNOB_DISC


def knob_bubble(rect, owner):
    """Where the owner paints the value read-out of a knob (the background gives it a light window)."""
    if owner == "slot":
        return Rect(rect.x + 4, rect.y - 19, 50, 15)
    if owner == "volume":
        return Rect(rect.x + 7, rect.y - 14, 50, 15)
    if owner == "mix":
        return Rect(rect.x + 57, rect.y + 30, 80, 15)
    return Rect(rect.x + 1, rect.y - 13, 50, 15)


def meter_leds(rect):
    """Centres and sizes of the eleven LEDs of a meter (pictures placed centred in each cell)."""
    leds = []
    for i in range(11):
        cell = rect.rel(0.01 + 0.09 * i, 0.1, 0.08, 0.8)
        size = min(cell.w, cell.h)
        leds.append((cell.cx, cell.cy, size))
    return leds


def fit(area_w, area_h, img_w, img_h):
    """RectanglePlacement::centred: scale to fit, keep proportions, centre. Returns (scale, dx, dy)."""
    s = min(area_w / float(img_w), area_h / float(img_h))
    return s, (area_w - img_w * s) / 2.0, (area_h - img_h * s) / 2.0


def to_background(x, y):
    """Editor pixels to background picture pixels (the picture is stretched below the menu strip)."""
    return x * BACKGROUND_SIZE[0] / float(EDITOR_W), (y - MENU_H) * BACKGROUND_SIZE[1] / float(EDITOR_H - MENU_H)
