#!/usr/bin/python3
"""Draws every embedded picture into resources/images and copies the two fonts into resources/fonts.

    /usr/bin/python3 tools/artwork/generate.py            # everything
    /usr/bin/python3 tools/artwork/generate.py mic_57     # only files whose names start with mic_57

Needs Debian's python3-cairo, python3-pil, python3-numpy, fonts-dejavu-core, fonts-dejavu-extra and
fonts-dseg. The output is committed, so a normal build does not run this.
"""

import argparse
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import draw  # noqa: E402
import manifest  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

FONTS = [
    ("/usr/share/fonts/truetype/dseg/DSEG14Classic-Regular.ttf", "font_dseg14_classic_regular.ttf",
     "/usr/share/doc/fonts-dseg/copyright", "LICENSE-DSEG.txt"),
    ("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf", "font_dejavu_sans_condensed_bold.ttf",
     "/usr/share/doc/fonts-dejavu-extra/copyright", "LICENSE-DejaVu.txt"),
]


def save(entry, picture, path):
    """Writes a cairo surface or a PIL image in the entry's format, checking its size."""
    image = picture if hasattr(picture, "save") else draw.to_image(picture)
    if image.size != tuple(entry.size):
        raise SystemExit("%s: drawn %s, expected %s" % (entry.file, image.size, tuple(entry.size)))
    if entry.file.endswith(".jpg"):
        image.convert("RGB").save(path, "JPEG", quality=90, optimize=True, subsampling=0)
    elif entry.file == "menu_background.png" or entry.file == "info_about.png":
        image.convert("RGB").save(path, "PNG", optimize=True)
    else:
        image.save(path, "PNG", optimize=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("prefix", nargs="?", default="", help="only draw files whose names start with this")
    parser.add_argument("--out", default=os.path.join(ROOT, "resources"), help="resources folder to write")
    args = parser.parse_args()

    images = os.path.join(args.out, "images")
    os.makedirs(images, exist_ok=True)
    for entry in manifest.entries():
        if not entry.file.startswith(args.prefix):
            continue
        save(entry, entry.make(), os.path.join(images, entry.file))
        print(entry.file)

    if not args.prefix:
        fonts = os.path.join(args.out, "fonts")
        os.makedirs(fonts, exist_ok=True)
        for source, name, licence, licence_name in FONTS:
            shutil.copyfile(source, os.path.join(fonts, name))
            shutil.copyfile(licence, os.path.join(fonts, licence_name))
            print(name)


if __name__ == "__main__":
    main()
