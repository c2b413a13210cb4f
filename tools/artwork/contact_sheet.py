#!/usr/bin/python3
"""One PNG showing every embedded picture at the size it is drawn on screen, with its resource name.

    /usr/bin/python3 tools/artwork/contact_sheet.py out.png

Reads the committed pictures and fonts under resources/. The first section puts the pictures
together the way the editor will, as a check that the background lines up with the controls.
"""

import argparse
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import layout as L  # noqa: E402
import manifest  # noqa: E402
import scene  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SHEET_W = 1900
MARGIN = 24
PAPER = (28, 29, 32, 255)
TEXT = (205, 208, 212, 255)
DIM = (130, 134, 140, 255)
SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"
SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"


class Sheet:
    def __init__(self, images):
        self.images = images
        self.rows = []          # (height, painter) pairs laid out top to bottom
        self.label_font = ImageFont.truetype(SANS, 12)
        self.title_font = ImageFont.truetype(SANS_BOLD, 22)

    def load(self, file):
        return Image.open(os.path.join(self.images, file)).convert("RGBA")

    def title(self, text):
        self.rows.append((46, lambda img, y: ImageDraw.Draw(img).text((MARGIN, y + 14), text, TEXT,
                                                                      font=self.title_font)))

    def tiles(self, tiles):
        """tiles: (PIL image at drawn size, caption); wrapped into rows across the sheet."""
        row, x, height = [], MARGIN, 0
        for image, caption in tiles:
            w = max(image.width, int(self.label_font.getlength(caption)))
            if row and x + w > SHEET_W - MARGIN:
                self._row(row, height)
                row, x, height = [], MARGIN, 0
            row.append((x, image, caption))
            x += w + 18
            height = max(height, image.height)
        if row:
            self._row(row, height)

    def _row(self, row, height):
        def paint(img, y):
            d = ImageDraw.Draw(img)
            for x, image, caption in row:
                img.paste(checker(image.width, image.height), (x, y))
                img.alpha_composite(image, (x, y))
                d.text((x, y + image.height + 3), caption, DIM, font=self.label_font)
        self.rows.append((height + 26, paint))

    def render(self):
        total = sum(h for h, _ in self.rows) + 2 * MARGIN
        img = Image.new("RGBA", (SHEET_W, total), PAPER)
        y = MARGIN
        for h, paint in self.rows:
            paint(img, y)
            y += h
        return img


def checker(w, h, cell=8):
    tile = Image.new("RGBA", (w, h), (92, 94, 98, 255))
    d = ImageDraw.Draw(tile)
    for yy in range(0, h, cell):
        for xx in range((yy // cell) % 2 * cell, w, 2 * cell):
            d.rectangle((xx, yy, xx + cell - 1, yy + cell - 1), (108, 110, 114, 255))
    return tile


def at(image, scale):
    return image.resize((max(1, round(image.width * scale)), max(1, round(image.height * scale))), Image.LANCZOS)


def assembled(sheet):
    """The editor as it looks at rest: background, menu strip and every control in its place."""
    ed = Image.new("RGBA", (L.EDITOR_W, L.EDITOR_H))
    ed.paste(at(sheet.load("menu_background.png"), 0.5), (0, 0))
    ed.paste(sheet.load("editor_background.jpg").resize((L.EDITOR_W, L.EDITOR_H - L.MENU_H), Image.LANCZOS),
             (0, L.MENU_H))

    def put(image, x, y, w, h):
        ed.alpha_composite(image.resize((max(1, round(w)), max(1, round(h))), Image.LANCZOS), (round(x), round(y)))

    def put_fit(file, r):
        image = sheet.load(file)
        s, dx, dy = L.fit(r.w, r.h, image.width, image.height)
        put(image, r.x + dx, r.y + dy, image.width * s, image.height * s)

    menu_bounds = {"power": (20, 28, 46, 46), "logo": (102, 28, 46, 46), "info": (158, 25, 45, 45),
                   "manuals": (210, 25, 56, 56), "load": (620, 26, 44, 44), "presets": (710, 26, 44, 44),
                   "previous": (795, 29, 40, 40), "next": (1490, 29, 40, 40), "save": (1578, 29, 40, 40),
                   "delete": (1667, 26, 44, 44), "memory_a": (1755, 32, 35, 35), "copy": (1810, 30, 35, 35),
                   "memory_b": (1865, 32, 35, 35)}
    for role, (x, y, w, h) in menu_bounds.items():
        lit = role in ("power", "memory_a")
        put_fit("menu_%s_%s.png" % (role, "highlight" if lit else "normal"), L.Rect(x / 2.0, y / 2.0, w / 2.0, h / 2.0))
    d = ImageDraw.Draw(ed)
    seg = os.path.join(ROOT, "resources", "fonts", "font_dseg14_classic_regular.ttf")
    d.text((428 + 304 * 0.015, 15.5 + 10), "00.", (255, 0, 0), font=ImageFont.truetype(seg, 12), anchor="lm")
    d.text((428 + 304 * 0.08, 15.5 + 10), "Clean", (255, 0, 0), font=ImageFont.truetype(seg, 12), anchor="lm")

    knob = sheet.load("knob.png")

    def put_knob(r, kind):
        g = L.knob_geometry(kind, r)
        put(knob, r.x + g["cx"] - g["d"] / 2.0, r.y + g["cy"] - g["d"] / 2.0, g["d"], g["d"])

    c = L.CENTRE
    for key in ("bass", "mid", "treble", "freq", "gain"):
        put_knob(c[key], "small")
    put_knob(c["volume"], "big")
    put_fit("toggle_listen_off.png", c["listen"])
    put_fit("toggle_wowfx_on.png", c["wowfx"])
    put_fit("toggle_magic_off.png", c["magic"])
    m = c["mix"]
    put(sheet.load("thumb_mix.png"), m.x + 20 + 153 * 0.5 - 11.5, m.y + 13 - 19, 23, 38)
    put(sheet.load("export_closed.png"), c["export"].x - 4, c["export"].y - 5, 113, 64)
    leds = [sheet.load("meter_led_%s.png" % k) for k in ("green", "orange", "red")]

    def light(r, count):
        for i, (cx, cy, size) in enumerate(L.meter_leds(r)[:count]):
            put(leds[0 if i < 6 else 1 if i < 9 else 2], cx - size / 2.0, cy - size / 2.0, size, size)
    light(c["meter1"], 8)
    light(c["meter2"], 7)

    font = ImageFont.truetype(os.path.join(ROOT, "resources", "fonts", "font_dejavu_sans_condensed_bold.ttf"), 14)
    for slot, group, mic, cabinet_name in (("1", "412", "57", "4x12 Blackstart Artisan V30"),
                                           ("2", "212", "87", "2x12 Sure Deep Kts60")):
        def child(name):
            return L.slot_child(slot, name)
        for key in L.SLOT_KNOBS:
            put_knob(child(key), "regular")
        put_fit("toggle_bypass_off.png", child("bypass"))
        put_fit("toggle_linkcut_%s.png" % ("on" if slot == "1" else "off"), child("linkcut"))
        put_fit("toggle_swap_off.png", child("swap"))
        put_fit("cabinet_%s_slot%s.png" % (group, slot), child("cabinetPicture"))
        put_fit("mic_%s_slot%s_angle0.png" % (mic, slot), child("micPicture"))
        a = child("aim")
        put(sheet.load("aim_marker.png"), a.x + 35, a.y + 35, 28, 28)
        j = child("arrows")
        put(sheet.load("joystick_knob.png"), j.x + 25 + 6, j.y + 26 + 6, 32, 34)
        g = child("angle")
        put(sheet.load("thumb_mic_angle.png"), g.x + 12 - 13, g.y + 2, 26, 26)
        p = child("phase")
        put(sheet.load("thumb_phase.png"), p.x + 20 - 10, p.y + 13 - 10, 20, 20)
        light(child("meter"), 6)
        r = child("cabinetPicker")
        d.text((r.x + 2, r.cy), cabinet_name, (0, 0, 0), font=font, anchor="lm")
        r = child("micPicker")
        d.text((r.x + 2, r.cy), mic, (0, 0, 0), font=font, anchor="lm")
    return ed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("output", help="PNG file to write")
    parser.add_argument("--resources", default=os.path.join(ROOT, "resources"))
    args = parser.parse_args()

    sheet = Sheet(os.path.join(args.resources, "images"))
    sheet.title("Assembled editor at rest (a check of the layout, not a resource)")
    sheet.tiles([(assembled(sheet), "menu strip + editor_background_jpg + controls")])

    entries = manifest.entries()
    group_titles = {"editor": "Editor background", "menu": "Menu strip", "info": "Info window",
                    "toggles": "Toggle buttons", "meters": "Meter LEDs", "overlays": "Slot overlays",
                    "controls": "Knob, thumbs, markers, export picker, badges", "cabinets": "Cabinets",
                    "microphones": "Microphones (over the slot's 4x12 at 35 %, for placement)"}
    ghosts = {slot: sheet.load("cabinet_412_slot%s.png" % slot) for slot in ("1", "2")}
    for group in group_titles:
        sheet.title(group_titles[group])
        tiles = []
        for e in entries:
            if e.group != group:
                continue
            image = sheet.load(e.file)
            caption = "%s  %dx%d" % (e.resource, e.size[0], e.size[1])
            if group == "microphones":
                slot = "1" if "_slot1_" in e.file else "2"
                cs, cx0, cy0 = scene.cabinet_to_display(slot)
                ms, mx0, my0 = scene.mic_to_display(slot)
                area = L.slot_child(slot, "micPicture")
                ox, oy = area.x - L.SLOT[slot].x, area.y - L.SLOT[slot].y
                tile = Image.new("RGBA", (area.w, area.h), (24, 25, 27, 255))
                ghost = at(ghosts[slot], cs)
                ghost.putalpha(ghost.getchannel("A").point(lambda a: a * 35 // 100))
                tile.alpha_composite(ghost, (round(cx0 - ox), round(cy0 - oy)))
                tile.alpha_composite(at(image, ms), (round(mx0 - ox), round(my0 - oy)))
                tiles.append((tile, caption))
            else:
                tiles.append((at(image, e.scale), caption))
        sheet.tiles(tiles)

    sheet.title("Fonts")
    fonts = os.path.join(args.resources, "fonts")
    specimen = []
    for file, sample, size, colour, ground in (
            ("font_dseg14_classic_regular.ttf", "07.CleanTone 42", 15, (255, 0, 0, 255), (14, 14, 14, 255)),
            ("font_dejavu_sans_condensed_bold.ttf", "4x12 Blackstart Artisan V30  421M  VR2", 14, (0, 0, 0, 255),
             (244, 244, 244, 255))):
        face = ImageFont.truetype(os.path.join(fonts, file), size)
        w = int(face.getlength(sample)) + 20
        tile = Image.new("RGBA", (w, size + 16), ground)
        ImageDraw.Draw(tile).text((10, (size + 16) / 2), sample, colour, font=face, anchor="lm")
        specimen.append((tile, file.replace(".", "_")))
    sheet.tiles(specimen)

    sheet.render().convert("RGB").save(args.output, "PNG", optimize=True)


if __name__ == "__main__":
    main()
