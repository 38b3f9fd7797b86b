"""Hand-set pixel glyphs: the two sizes of digits, the percent sign and the small capitals of
the game screen's labels. Drawn at their final size; no font could hint them this small."""

import numpy as np

import canvas as cv

# Small digits: 7 x 10, strokes two pixels wide.
SMALL_DIGITS = [
    [".XXXXX.", "XXX.XXX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XXX.XXX", ".XXXXX."],
    ["...XX..", "..XXX..", ".XXXX..", "...XX..", "...XX..", "...XX..", "...XX..", "...XX..", "...XX..", ".XXXXXX"],
    [".XXXXX.", "XX...XX", ".....XX", ".....XX", "....XX.", "...XX..", "..XX...", ".XX....", "XX.....", "XXXXXXX"],
    [".XXXXX.", "XX...XX", ".....XX", ".....XX", "..XXXX.", ".....XX", ".....XX", ".....XX", "XX...XX", ".XXXXX."],
    ["....XX.", "...XXX.", "..XXXX.", ".XX.XX.", "XX..XX.", "XXXXXXX", "....XX.", "....XX.", "....XX.", "....XX."],
    ["XXXXXXX", "XX.....", "XX.....", "XXXXXX.", ".....XX", ".....XX", ".....XX", ".....XX", "XX...XX", ".XXXXX."],
    ["..XXXX.", ".XX....", "XX.....", "XX.....", "XXXXXX.", "XX...XX", "XX...XX", "XX...XX", "XX...XX", ".XXXXX."],
    ["XXXXXXX", ".....XX", ".....XX", "....XX.", "....XX.", "...XX..", "...XX..", "..XX...", "..XX...", "..XX..."],
    [".XXXXX.", "XX...XX", "XX...XX", "XX...XX", ".XXXXX.", "XX...XX", "XX...XX", "XX...XX", "XX...XX", ".XXXXX."],
    [".XXXXX.", "XX...XX", "XX...XX", "XX...XX", "XX...XX", ".XXXXXX", ".....XX", ".....XX", "....XX.", ".XXXX.."],
]

# Large digits: 7 x 16, strokes two pixels wide like the small ones but half as tall again,
# so that with their dark rim they fill the nine columns a large digit may ink.
LARGE_DIGITS = [
    [".XXXXX.", "XXXXXXX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX...XX",
     "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XXXXXXX", ".XXXXX."],
    ["...XX..", "..XXX..", ".XXXX..", "XXXXX..", "...XX..", "...XX..", "...XX..", "...XX..",
     "...XX..", "...XX..", "...XX..", "...XX..", "...XX..", "...XX..", "XXXXXXX", "XXXXXXX"],
    [".XXXXX.", "XXXXXXX", "XX...XX", ".....XX", ".....XX", ".....XX", "....XXX", "...XXX.",
     "..XXX..", ".XXX...", "XXX....", "XX.....", "XX.....", "XX.....", "XXXXXXX", "XXXXXXX"],
    [".XXXXX.", "XXXXXXX", "XX...XX", ".....XX", ".....XX", ".....XX", "....XXX", "..XXXX.",
     "..XXXX.", "....XXX", ".....XX", ".....XX", ".....XX", "XX...XX", "XXXXXXX", ".XXXXX."],
    ["....XX.", "...XXX.", "...XXX.", "..XXXX.", "..XXXX.", ".XX.XX.", ".XX.XX.", "XX..XX.",
     "XX..XX.", "XX..XX.", "XXXXXXX", "XXXXXXX", "....XX.", "....XX.", "....XX.", "....XX."],
    ["XXXXXXX", "XXXXXXX", "XX.....", "XX.....", "XX.....", "XX.....", "XXXXXX.", "XXXXXXX",
     ".....XX", ".....XX", ".....XX", ".....XX", ".....XX", "XX...XX", "XXXXXXX", ".XXXXX."],
    ["..XXXX.", ".XXXXX.", "XXX....", "XX.....", "XX.....", "XX.....", "XXXXXX.", "XXXXXXX",
     "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XXXXXXX", ".XXXXX."],
    ["XXXXXXX", "XXXXXXX", ".....XX", ".....XX", "....XXX", "....XX.", "....XX.", "...XXX.",
     "...XX..", "...XX..", "..XXX..", "..XX...", "..XX...", "..XX...", "..XX...", "..XX..."],
    [".XXXXX.", "XXXXXXX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", ".XXXXX.", ".XXXXX.",
     "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XXXXXXX", ".XXXXX."],
    [".XXXXX.", "XXXXXXX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX...XX", "XX...XX",
     "XXXXXXX", ".XXXXXX", ".....XX", ".....XX", ".....XX", "....XXX", ".XXXXX.", ".XXXX.."],
]

# The percent sign, as tall as the large digits.
LARGE_PERCENT = [
    ".XXX....XX.", "XXXXX...XX.", "XX.XX..XX..", "XX.XX..XX..", "XXXXX.XX...", ".XXX..XX...",
    ".....XX....", ".....XX....", "....XX.....", "....XX.....", "...XX..XXX.", "...XX.XXXXX",
    "..XX..XX.XX", "..XX..XX.XX", ".XX...XXXXX", ".XX....XXX.",
]

# Small capitals, 4 x 7 (5 where a letter needs a middle stroke), for the labels of the game
# screen's top line.
SMALL_CAPS = {
    "A": [".XX.", "X..X", "X..X", "XXXX", "X..X", "X..X", "X..X"],
    "C": [".XXX", "X...", "X...", "X...", "X...", "X...", ".XXX"],
    "E": ["XXXX", "X...", "X...", "XXX.", "X...", "X...", "XXXX"],
    "G": [".XXX", "X...", "X...", "X.XX", "X..X", "X..X", ".XXX"],
    "N": ["X..X", "XX.X", "XX.X", "X.XX", "X.XX", "X..X", "X..X"],
    "O": [".XX.", "X..X", "X..X", "X..X", "X..X", "X..X", ".XX."],
    "R": ["XXX.", "X..X", "X..X", "XXX.", "X.X.", "X..X", "X..X"],
    "S": [".XXX", "X...", "X...", ".XX.", "...X", "...X", "XXX."],
    "T": ["XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."],
    "Y": ["X...X", "X...X", ".X.X.", "..X..", "..X..", "..X..", "..X.."],
    "%": ["XX..X", "XX..X", "...X.", "..X..", ".X...", "X..XX", "X..XX"],
    # The rest of the alphabet, for the labels in other languages.
    "B": ["XXX.", "X..X", "X..X", "XXX.", "X..X", "X..X", "XXX."],
    "D": ["XXX.", "X..X", "X..X", "X..X", "X..X", "X..X", "XXX."],
    "F": ["XXXX", "X...", "X...", "XXX.", "X...", "X...", "X..."],
    "H": ["X..X", "X..X", "X..X", "XXXX", "X..X", "X..X", "X..X"],
    "I": ["XXX", ".X.", ".X.", ".X.", ".X.", ".X.", "XXX"],
    "J": ["..XX", "...X", "...X", "...X", "...X", "X..X", ".XX."],
    "K": ["X..X", "X.X.", "XX..", "XX..", "X.X.", "X..X", "X..X"],
    "L": ["X...", "X...", "X...", "X...", "X...", "X...", "XXXX"],
    "M": ["X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"],
    "P": ["XXX.", "X..X", "X..X", "XXX.", "X...", "X...", "X..."],
    "Q": [".XX.", "X..X", "X..X", "X..X", "X..X", "X.X.", ".X.X"],
    "U": ["X..X", "X..X", "X..X", "X..X", "X..X", "X..X", ".XX."],
    "V": ["X...X", "X...X", "X...X", ".X.X.", ".X.X.", ".X.X.", "..X.."],
    "W": ["X...X", "X...X", "X...X", "X.X.X", "X.X.X", "X.X.X", ".X.X."],
    "X": ["X...X", ".X.X.", ".X.X.", "..X..", ".X.X.", ".X.X.", "X...X"],
    "Z": ["XXXX", "...X", "..X.", ".X..", "X...", "X...", "XXXX"],
    "Ł": ["X...", "X...", "X.X.", "XX..", "X...", "X...", "XXXX"],
    ".": [".", ".", ".", ".", ".", ".", "X"],
}

# Marks over and under the small capitals: two rows over the letter with a clear row under
# them, or a tail below the foot.
MARKS_ABOVE = {
    "acute": lambda w: ["." * (w - 1) + "X", "." * (w - 2) + "X."],
    "grave": lambda w: ["X" + "." * (w - 1), ".X" + "." * (w - 2)],
    "circumflex": lambda w: ["." + "X" * (w - 2) + ".", "X" + "." * (w - 2) + "X"],
    "diaeresis": lambda w: ["." * w, "X" + "." * (w - 2) + "X"],
    "tilde": lambda w: ["." + "X." * ((w - 1) // 2) + "." * ((w - 1) % 2), "X." * (w // 2) + "." * (w % 2)],
    "dot": lambda w: ["." * w, "." * (w // 2) + "X" + "." * (w - w // 2 - 1)],
}
MARKS_BELOW = {
    "ogonek": lambda w: ["." * (w - 2) + "X.", "." * (w - 1) + "X"],
    "cedilla": lambda w: ["." * (w // 2) + "X" + "." * (w - w // 2 - 1), "." * (w // 2 - 1) + "X" + "." * (w - w // 2)],
}
# The accented capitals of the languages the game is translated into: base and mark.
ACCENTED = {
    "À": ("A", "grave"), "Á": ("A", "acute"), "Â": ("A", "circumflex"), "Ã": ("A", "tilde"),
    "Ä": ("A", "diaeresis"), "Ą": ("A", "ogonek"), "Ç": ("C", "cedilla"), "Ć": ("C", "acute"),
    "È": ("E", "grave"), "É": ("E", "acute"), "Ê": ("E", "circumflex"), "Ë": ("E", "diaeresis"),
    "Ę": ("E", "ogonek"), "Ì": ("I", "grave"), "Í": ("I", "acute"), "Î": ("I", "circumflex"),
    "Ï": ("I", "diaeresis"), "Ń": ("N", "acute"), "Ñ": ("N", "tilde"), "Ò": ("O", "grave"),
    "Ó": ("O", "acute"), "Ô": ("O", "circumflex"), "Õ": ("O", "tilde"), "Ö": ("O", "diaeresis"),
    "Ś": ("S", "acute"), "Ù": ("U", "grave"), "Ú": ("U", "acute"), "Û": ("U", "circumflex"),
    "Ü": ("U", "diaeresis"), "Ź": ("Z", "acute"), "Ż": ("Z", "dot"),
}


def _rows(rows):
    width = max(len(r) for r in rows)
    return cv.bitmap([r.ljust(width, ".") for r in rows])


def small_digit(d):
    return cv.bitmap(SMALL_DIGITS[d])


def large_digit(d):
    return cv.bitmap(LARGE_DIGITS[d])


def large_percent():
    return _rows(LARGE_PERCENT)


def small_caps(text, gap=1):
    """A word in the small capitals, letters gap pixels apart."""
    glyphs = [_rows(SMALL_CAPS[c]) for c in text]
    width = sum(g.shape[1] for g in glyphs) + gap * (len(glyphs) - 1)
    out = np.zeros((7, width), dtype=bool)
    x = 0
    for g in glyphs:
        out[:, x : x + g.shape[1]] = g
        x += g.shape[1] + gap
    return out


def _glyph(c):
    """A small capital as (rows above the letter, rows of the letter and under it)."""
    if c in SMALL_CAPS:
        return [], SMALL_CAPS[c]
    if c not in ACCENTED:
        raise KeyError(c)
    base, mark = ACCENTED[c]
    rows = SMALL_CAPS[base]
    w = len(rows[0])
    if mark in MARKS_BELOW:
        return [], rows + MARKS_BELOW[mark](w)
    return MARKS_ABOVE[mark](w) + ["." * w], rows


def small_caps_marked(text, gap=1):
    """A word in the small capitals, accented ones among them, and how many rows of marks
    stand above the letters' tops (0 for a word without: then the mask is small_caps')."""
    missing = sorted(set(c for c in text if c not in SMALL_CAPS and c not in ACCENTED))
    if missing:
        raise KeyError("no small capital for %s" % " ".join(missing))
    glyphs = [_glyph(c) for c in text]
    above = max(len(a) for a, _ in glyphs)
    below = max(len(r) for _, r in glyphs)
    width = sum(len(r[0]) for _, r in glyphs) + gap * (len(glyphs) - 1)
    out = np.zeros((above + below, width), dtype=bool)
    x = 0
    for a, r in glyphs:
        rows = [("." * len(r[0]))] * (above - len(a)) + a + r
        g = _rows(rows)
        out[: g.shape[0], x : x + g.shape[1]] = g
        x += g.shape[1] + gap
    return out, above
