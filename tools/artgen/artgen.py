#!/usr/bin/env python3
"""Draws the game's artwork and writes it as the PNG sources the resource compiler reads.

    artgen.py OUT_DIR               the blobs, both screens (and the game frame again with the
                                    colour-blind gems in its legend), the menu bar strip, the
                                    icon, the desktop icons: at every size (icons/NxN.png),
                                    scalable and symbolic (icons/scalable.svg, symbolic.svg),
                                    and the site's icons (web/)
    artgen.py OUT_DIR --preview DIR also enlarged sheets and mock-ups of the screens in DIR

The pictures are drawn from code so that every change stays reviewable and the set can be
redrawn whole; the PNGs it writes are kept in the repository and the build only reads them.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import blobs  # noqa: E402
import canvas as cv  # noqa: E402
import icons  # noqa: E402
import preview  # noqa: E402
import screens  # noqa: E402
import vector_icons  # noqa: E402
from palette import SAFE_GEMS  # noqa: E402


def main(argv):
    if len(argv) < 2 or argv[1].startswith("-"):
        print("usage: artgen.py OUT_DIR [--preview DIR]", file=sys.stderr)
        return 2
    out = argv[1]
    preview_dir = None
    if len(argv) == 4 and argv[2] == "--preview":
        preview_dir = argv[3]
    elif len(argv) != 2:
        print("usage: artgen.py OUT_DIR [--preview DIR]", file=sys.stderr)
        return 2

    os.makedirs(os.path.join(out, "blobs"), exist_ok=True)
    B = blobs.all_blobs()
    for old in os.listdir(os.path.join(out, "blobs")):
        if old.endswith(".png"):
            os.remove(os.path.join(out, "blobs", old))
    for i, (name, img) in sorted(B.items()):
        cv.save(img, os.path.join(out, "blobs", "%02d-%s.png" % (i, name)))
    title = screens.title_screen()
    frame = screens.game_frame()
    marked_frame = screens.game_frame(SAFE_GEMS)
    menubar = icons.menubar_strip()
    icon = icons.app_icon()
    cv.save(title, os.path.join(out, "title.png"))
    cv.save(frame, os.path.join(out, "frame.png"))
    cv.save(marked_frame, os.path.join(out, "frame-marked.png"))
    cv.save(menubar, os.path.join(out, "menubar.png"))
    cv.save(icon, os.path.join(out, "icon.png"))
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    for n in icons.ICON_SIZES:
        cv.save(icons.app_icon(n), os.path.join(out, "icons", "%dx%d.png" % (n, n)))
    for name, svg in (("scalable.svg", vector_icons.scalable_svg()),
                      ("symbolic.svg", vector_icons.symbolic_svg())):
        with open(os.path.join(out, "icons", name), "w", encoding="utf-8") as f:
            f.write(svg)
    os.makedirs(os.path.join(out, "web"), exist_ok=True)
    for name, (n, share, background) in icons.WEB_ICONS.items():
        cv.save(icons.web_icon(n, share, background), os.path.join(out, "web", name))
    if preview_dir:
        preview.write(preview_dir, B, title, frame, menubar, icon)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
