"""Every picture the program embeds: file name, stored size, the scale it is drawn at, and its role.

File names become the binary-resource names (dots turn into underscores): "knob.png" is knob_png.
"""

import layout as L

MIC_NAMES = ["57", "421M", "421V", "441", "545D", "906", "FH", "184", "160", "122", "87", "VR2"]
CABINET_GROUPS = ["112", "210", "212", "412"]
MENU_ROLES = ["power", "logo", "info", "manuals", "load", "presets", "previous", "next", "save", "delete",
              "memory_a", "copy", "memory_b"]
TOGGLE_KINDS = ["bypass", "wowfx", "magic", "linkcut", "swap", "listen"]


class Entry:
    def __init__(self, group, file, size, scale, role, make):
        self.group, self.file, self.size, self.scale, self.role, self.make = group, file, size, scale, role, make

    @property
    def resource(self):
        return self.file.replace(".", "_")


def _fit_scale(area, size):
    return L.fit(area.w, area.h, *size)[0]


def entries():
    # Imported here so that the contact sheet can read the table without drawing anything.
    import background
    import controls as C
    import info
    import menu
    import mics
    import scene

    out = [Entry("editor", "editor_background.jpg", L.BACKGROUND_SIZE, 0.5,
                 "editor background under the controls (JPEG)", background.render),
           Entry("menu", "menu_background.png", (2326, 95), 0.5, "menu strip background (RGB)", menu.background)]
    for role in MENU_ROLES:
        size = menu.GLYPHS[role]
        out.append(Entry("menu", "menu_%s_normal.png" % role, size, 1.0, "menu button %s, normal (black)" % role,
                         lambda role=role: menu.glyph(role, False)))
        out.append(Entry("menu", "menu_%s_highlight.png" % role, size, 1.0,
                         "menu button %s, highlighted (orange)" % role, lambda role=role: menu.glyph(role, True)))
    out.append(Entry("info", "info_about.png", (info.W, info.H), 0.4, "about picture of the info window",
                     info.render))

    toggle_areas = {"bypass": L.slot_child("1", "bypass"), "wowfx": L.CENTRE["wowfx"],
                    "magic": L.CENTRE["magic"], "linkcut": L.slot_child("1", "linkcut"),
                    "swap": L.slot_child("1", "swap"), "listen": L.CENTRE["listen"]}
    for kind in TOGGLE_KINDS:
        size = C.TOGGLES[kind][0]
        scale = _fit_scale(toggle_areas[kind], size)
        for state in ("off", "on"):
            out.append(Entry("toggles", "toggle_%s_%s.png" % (kind, state), size, scale,
                             "toggle %s, %s" % (kind, state), lambda kind=kind, state=state: C.toggle(kind, state == "on")))
    for colour in ("green", "orange", "red"):
        out.append(Entry("meters", "meter_led_%s.png" % colour, (23, 23), 0.5, "meter LED, %s" % colour,
                         lambda colour=colour: C.led(colour)))

    picture = L.slot_child("1", "cabinetPicture")
    out += [
        Entry("overlays", "overlay_bypass.png", (785, 734), _fit_scale(picture, (785, 734)),
              "bypass overlay over the slot pictures", C.bypass_overlay),
        Entry("overlays", "overlay_easy.png", (671, 611), _fit_scale(picture, (671, 611)),
              "overlay over the slot pictures in the simplified view", C.easy_overlay),
        Entry("overlays", "easymode_panel.png", (293, 701), 0.515, "simplified view panel with its vertical scale",
              C.easymode_panel),
        Entry("controls", "knob.png", (162, 162), 0.5, "knob of all rotary controls (resampled to 76, 92, 94)",
              C.knob),
        Entry("controls", "thumb_mic_angle.png", (52, 52), 0.5, "microphone-angle slider thumb", C.mic_angle_thumb),
        Entry("controls", "thumb_mix.png", (46, 76), 0.5, "mix slider thumb", C.mix_thumb),
        Entry("controls", "thumb_phase.png", (41, 41), 0.5, "polarity slider thumb", C.phase_thumb),
        Entry("controls", "thumb_vertical.png", (121, 74), 0.5, "vertical slider thumb (simplified view)",
              C.vertical_thumb),
        Entry("controls", "aim_marker.png", (56, 56), 0.5, "aim marker", C.aim_marker),
        Entry("controls", "joystick_knob.png", (96, 104), 1.0 / 3.0, "joystick knob", C.joystick_knob),
        Entry("controls", "export_closed.png", (226, 128), 0.5, "export picker, list closed",
              lambda: C.export_button(False)),
        Entry("controls", "export_open.png", (226, 128), 0.5, "export picker, list open",
              lambda: C.export_button(True)),
        Entry("controls", "badge_buy.png", (38, 19), 28.0 / 38.0, "BUY badge of an unavailable cabinet",
              lambda: C.buy_badge(False)),
        Entry("controls", "badge_buy_highlight.png", (38, 19), 30.0 / 38.0, "BUY badge, highlighted entry",
              lambda: C.buy_badge(True)),
    ]
    for group in CABINET_GROUPS:
        for slot in ("1", "2"):
            scale = scene.cabinet_to_display(slot)[0]
            out.append(Entry("cabinets", "cabinet_%s_slot%s.png" % (group, slot), scene.CAB_SIZE, scale,
                             "cabinet %s, slot %s" % (group, slot),
                             lambda group=group, slot=slot: scene.render_cabinet(group, slot)))
    for name in MIC_NAMES:
        for slot in ("1", "2"):
            scale = scene.mic_to_display(slot)[0]
            for angle in range(3):
                out.append(Entry("microphones", "mic_%s_slot%s_angle%d.png" % (name.lower(), slot, angle),
                                 scene.MIC_SIZE[slot], scale,
                                 "microphone %s, slot %s, angle %d" % (name, slot, angle),
                                 lambda name=name, slot=slot, angle=angle: mics.render(name, slot, angle)))
    return out
