#!/usr/bin/env python3
"""Checks the artwork the resource compiler reads: every file present, each of the size the
game lays it out at, blobs with all-or-nothing transparency, screens opaque, and no picture
set with more colours than its 256-entry palette holds once reduced to 5-6-5.

    check.py ART_DIR        prints one line per fault and exits 1 if there is any
"""

import glob
import os
import re
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "i18n"))

import po  # noqa: E402

PO_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "po")

# Blobs whose size the screens are laid out around: id range -> (width, height).
FIXED_SIZES = {
    range(1, 8): (15, 15),
    range(8, 10): (201, 8),
    range(35, 43): (36, 36),
    range(47, 83): (45, 45),
    range(84, 86): (181, 23),
    range(86, 87): (162, 103),
    range(87, 123): (45, 45),
    range(123, 126): (20, 37),
    range(127, 128): (211, 67),
    range(128, 129): (180, 210),
}
LAST_BLOB = 128


def colours565(pixels):
    """The distinct 5-6-5 colours among RGB pixels (an n x 3 array)."""
    p = pixels.astype(np.uint32)
    return set(((p[:, 0] >> 3) << 11 | (p[:, 1] >> 2) << 5 | (p[:, 2] >> 3)).tolist())


def load(path, faults):
    try:
        img = Image.open(path)
        img.load()
    except OSError as e:
        faults.append("%s: cannot be read (%s)" % (path, e))
        return None
    if img.mode not in ("RGB", "RGBA"):
        faults.append("%s: mode %s, expected RGB or RGBA" % (path, img.mode))
    return np.array(img.convert("RGBA"))


def check_blobs(art, faults):
    files = {}
    for path in glob.glob(os.path.join(art, "blobs", "*.png")):
        m = re.match(r"^(\d\d+)-[a-z0-9-]+\.png$", os.path.basename(path))
        if not m:
            faults.append("%s: name is not NN-name.png" % path)
            continue
        files.setdefault(int(m.group(1)), []).append(path)
    blobs = {}
    for i in range(1, LAST_BLOB + 1):
        paths = files.pop(i, [])
        if len(paths) != 1:
            faults.append("blob %02d: %d files, expected one" % (i, len(paths)))
            continue
        img = load(paths[0], faults)
        if img is None:
            continue
        blobs[i] = img
        alpha = img[:, :, 3]
        if not np.isin(alpha, (0, 255)).all():
            faults.append("%s: alpha other than 0 and 255" % paths[0])
        if not alpha.any():
            faults.append("%s: no opaque pixel" % paths[0])
        for ids, (w, h) in FIXED_SIZES.items():
            if i in ids and img.shape[:2] != (h, w):
                faults.append("%s: %dx%d, expected %dx%d" % (paths[0], img.shape[1], img.shape[0], w, h))
    for i, paths in files.items():
        faults.append("blob %02d: not a blob of the game (%s)" % (i, ", ".join(paths)))
    # The game's own blobs share one palette's worth of colours; the colour-blind pieces
    # (87 on) are sets of their own and keep within another.
    for name, ids in (("blobs", range(1, 87)), ("marked pieces", range(87, 123)),
                      ("stage start, lesson and pause", range(123, LAST_BLOB + 1))):
        group = [blobs[i] for i in ids if i in blobs]
        if not group:
            continue
        opaque = np.concatenate([b[b[:, :, 3] > 0][:, :3] for b in group])
        n = len(colours565(opaque))
        if n > 256:
            faults.append("%s: %d colours in 5-6-5 together, more than one palette holds" % (name, n))
    return blobs


def check_layout(blobs, faults):
    """The sizes the game's number and panel layouts rely on."""
    def size(i):
        return (blobs[i].shape[1], blobs[i].shape[0]) if i in blobs else None

    small = [size(i) for i in range(10, 20)]
    large = [size(i) for i in range(20, 30)]
    if None in small or None in large:
        return
    # Numbers advance by the width of digit 0; seven small digits fill the score field
    # (31..93) and every digit stays within the 12-pixel-high fields of the top line.
    if any(s != small[0] for s in small) or small[0][0] * 7 > 63 or small[0][1] > 12:
        faults.append("small digits: %s; expected one size, at most 9 wide and 12 high" % small[0:1])
    # Two large digits from x 87 end before the percent sign at x 112.
    if any(s != large[0] for s in large) or 87 + 2 * large[0][0] > 112:
        faults.append("large digits: %s; expected one size, at most 12 wide" % large[0:1])
    w = large[0][0]
    clear = 3  # the large digits' first columns are clear: BONUS ends right before them
    # The panels' lines, at the positions the game draws them: each ends before the next
    # thing on its line and inside the panel's rim (x 64 to 211, y 82 to 170).
    inner_right, inner_bottom = 57 + 162 - 7, 75 + 103 - 7
    # A word of another language, of another height than the English one, keeps rows for
    # accents over its capitals and is drawn that much higher (app/screens.cpp).
    inner_top = 75 + 7
    lines = (
        (30, "BONUS", 87, 96, 165 + max(clear, 0), 18, 4),
        (83, "the percent sign", 112, 129, 141, None, 0),
        (31, "SAVED", 141, 129, inner_right + 1, 18, 4),
        (33, "GAME OVER", 83, 119, inner_right + 1, 16, 3),
    )
    for i, name, x, y, before, english_h, accents in lines:
        s = size(i)
        if s and english_h and s[1] != english_h:
            y -= accents
        if s and (x + s[0] > before or y + s[1] > inner_bottom + 1 or y < inner_top):
            faults.append("%s: %dx%d from (%d, %d) runs past x %d or y %d"
                          % (name, s[0], s[1], x, y, before - 1, inner_bottom))
    if 165 + 3 * w > inner_right + 1:
        faults.append("large digits: three from x 165 run past the panel's rim")
    # The caption sits on the board (x 50 to 229), over no part of its rim.
    tap = size(126)
    if tap and tap[0] > 180:
        faults.append("caption: %d wide, more than the board's 180" % tap[0])
    sparkle = size(34)
    if sparkle and (sparkle[0] > 15 or sparkle[1] > 15):
        faults.append("sparkle: %s, larger than the popup's 15-pixel redraw margin" % (sparkle,))


def check_screen(path, faults, size, opaque=True, limit=256, binary=True):
    img = load(path, faults)
    if img is None:
        return
    if img.shape[:2] != (size[1], size[0]):
        faults.append("%s: %dx%d, expected %dx%d" % (path, img.shape[1], img.shape[0], size[0], size[1]))
    alpha = img[:, :, 3]
    if opaque and not (alpha == 255).all():
        faults.append("%s: not fully opaque" % path)
    if not opaque and binary and not np.isin(alpha, (0, 255)).all():
        faults.append("%s: alpha other than 0 and 255" % path)
    if limit:
        n = len(colours565(img[alpha > 0][:, :3]))
        if n > limit:
            faults.append("%s: %d colours in 5-6-5, more than %d" % (path, n, limit))


def check_vector_icon(path, faults):
    """The scalable icon's shapes against the 512-pixel icon: they agree but for a few pixels
    on the edges of shapes (a thousandth)."""
    import vector_icons

    img = load(path, faults)
    if img is None:
        return
    wrong = vector_icons.check_against(img)
    if wrong > img.shape[0] * img.shape[1] // 1000:
        faults.append("%s: %d pixels differ from the scalable icon's shapes (vector_icons.py)" % (path, wrong))


def main(argv):
    if len(argv) != 2:
        print("usage: check.py ART_DIR", file=sys.stderr)
        return 2
    art = argv[1]
    faults = []
    blobs = check_blobs(art, faults)
    check_layout(blobs, faults)
    check_screen(os.path.join(art, "title.png"), faults, (240, 268))
    check_screen(os.path.join(art, "frame.png"), faults, (240, 268))
    check_screen(os.path.join(art, "frame-marked.png"), faults, (240, 268))
    check_screen(os.path.join(art, "menubar.png"), faults, (128, 16), opaque=False, limit=0)
    check_screen(os.path.join(art, "icon.png"), faults, (32, 32), opaque=False, limit=0, binary=False)
    check_vector_icon(os.path.join(art, "icons", "512x512.png"), faults)
    # Each language's own pictures, in place of the English ones.
    for code in po.languages(PO_DIR):
        folder = os.path.join(art, code)
        if not os.path.isdir(folder):
            continue
        own = dict(blobs)
        for path in glob.glob(os.path.join(folder, "blobs", "*.png")):
            i = int(os.path.basename(path).split("-")[0])
            img = load(path, faults)
            if img is None:
                continue
            if i not in blobs:
                faults.append("%s: not a blob of the game" % path)
            elif i in range(43, 47) and img.shape[:2] != blobs[i].shape[:2]:
                faults.append("%s: %dx%d, expected %dx%d" % (path, img.shape[1], img.shape[0],
                                                            blobs[i].shape[1], blobs[i].shape[0]))
            own[i] = img
        before = len(faults)
        check_layout(own, faults)
        for k in range(before, len(faults)):
            faults[k] = code + ": " + faults[k]
        for name in ("title.png", "frame.png", "frame-marked.png"):
            if os.path.exists(os.path.join(folder, name)):
                check_screen(os.path.join(folder, name), faults, (240, 268))
    for f in faults:
        print("art: " + f, file=sys.stderr)
    if not faults:
        print("art: %d blobs, the screens, the menu bar strip and the icon are in order" % len(blobs))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
