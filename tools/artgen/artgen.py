#!/usr/bin/env python3
"""Draws the game's artwork and writes it as the PNG sources the resource compiler reads.

    artgen.py OUT_DIR               the blobs, both screens (and the game frame again with the
                                    colour-blind gems in its legend), the menu bar strip, the
                                    icon, the desktop icons: at every size (icons/NxN.png),
                                    scalable and symbolic (icons/scalable.svg, symbolic.svg),
                                    and the site's icons (web/)
    artgen.py OUT_DIR --preview DIR also enlarged sheets and mock-ups of the screens in DIR
    artgen.py OUT_DIR --po DIR      the words of the catalogs in DIR instead of po/

For each language of po/LINGUAS the pictures with words are drawn again with the words of
its catalog, into OUT_DIR/CODE/ (the same names), where they differ from the English ones.
A word that does not fit its place is refused with the room there is.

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
import words  # noqa: E402
from palette import SAFE_GEMS  # noqa: E402

PO_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "po")


def clear_pngs(folder):
    if not os.path.isdir(folder):
        return
    for old in os.listdir(folder):
        if old.endswith(".png"):
            os.remove(os.path.join(folder, old))


def write_language(out, tr, english):
    """The pictures with words in tr's language, where they differ from the English ones."""
    folder = os.path.join(out, tr.code)
    clear_pngs(os.path.join(folder, "blobs"))
    clear_pngs(folder)
    pictures = {
        "title.png": screens.title_screen(tr),
        "frame.png": screens.game_frame(tr=tr),
        "frame-marked.png": screens.game_frame(SAFE_GEMS, tr),
    }
    for i, (name, img) in blobs.word_blobs(tr).items():
        pictures[os.path.join("blobs", "%02d-%s.png" % (i, name))] = img
    for name, img in sorted(pictures.items()):
        same = english[name]
        if img.shape == same.shape and (img == same).all():
            continue
        os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
        cv.save(img, os.path.join(folder, name))


def main(argv):
    if len(argv) < 2 or argv[1].startswith("-"):
        print("usage: artgen.py OUT_DIR [--preview DIR] [--po DIR]", file=sys.stderr)
        return 2
    out = argv[1]
    preview_dir = None
    po_dir = PO_DIR
    options = argv[2:]
    while len(options) >= 2 and options[0] in ("--preview", "--po"):
        if options[0] == "--preview":
            preview_dir = options[1]
        else:
            po_dir = options[1]
        options = options[2:]
    if options:
        print("usage: artgen.py OUT_DIR [--preview DIR] [--po DIR]", file=sys.stderr)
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
    english = {"title.png": title, "frame.png": frame, "frame-marked.png": marked_frame}
    for i, (name, img) in B.items():
        english[os.path.join("blobs", "%02d-%s.png" % (i, name))] = img
    faults = []
    for code, tr in words.languages(po_dir).items():
        try:
            write_language(out, tr, english)
        except words.DoesNotFit as e:
            faults.append(str(e))
        except KeyError as e:
            faults.append("%s: %s" % (code, str(e).strip("'\"")))
    for f in faults:
        print("artgen: " + f, file=sys.stderr)
    if faults:
        return 1
    if preview_dir:
        preview.write(preview_dir, B, title, frame, menubar, icon)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
