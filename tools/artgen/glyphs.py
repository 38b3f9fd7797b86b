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
