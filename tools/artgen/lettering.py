"""Gold lettering: a glyph mask worked into metal with a lit upper edge, a ramp from pale to
deep gold and a dark outline or drop shadow."""

import numpy as np

import canvas as cv
from palette import GOLD, INK


def _body_tone(mask, x, y, height, metal, top=0):
    above = y == 0 or not mask[y - 1, x]
    below = y == mask.shape[0] - 1 or not mask[y + 1, x]
    f = max(0, y - top) / max(1, height - 1)
    if above and f < 0.5:
        return metal[6]
    if below and f > 0.5:
        return metal[2]
    if f < 0.22:
        return metal[5]
    if f < 0.5:
        return metal[4]
    if f < 0.78:
        return metal[3]
    return cv.dither_pick([metal[3], metal[2]], (f - 0.78) / 0.22 * 2, x, y)


def gold(mask, outline=True, shadow=True, metal=GOLD, edge=INK, cap=None, top=0):
    """The lettering of a mask as an RGBA picture. With outline the letters get a one-pixel
    dark rim all round; with shadow a dark copy one pixel down and right, or by the (dx, dy)
    that shadow gives. cap is the height over which the gold ramp runs (the mask's height
    unless given: capitals and digits of one line share it), from row top (the rows above
    it hold accents, lit as the letters' tops)."""
    m = mask
    o = 1 if outline else 0
    sx, sy = (1, 1) if shadow is True else shadow if shadow else (0, 0)
    h, w = m.shape
    canvas_mask = cv.pad(m, o)
    canvas_mask = np.pad(canvas_mask, ((0, sy), (0, sx)), constant_values=False)
    H, W = canvas_mask.shape
    img = cv.new(W, H)
    dark = np.zeros((H, W), dtype=bool)
    if outline:
        dark |= cv.dilate(canvas_mask)
    if shadow:
        dark |= cv.shift(cv.dilate(canvas_mask) if outline else canvas_mask, sx, sy)
    dark &= ~canvas_mask
    cv.paint(img, dark, edge)
    height = cap or h
    for y in range(h):
        for x in range(w):
            if m[y, x]:
                cv.put(img, x + o, y + o, _body_tone(m, x, y, height, metal, top))
    return img


def placed(img, w, h, x=0, y=0):
    """img set into a transparent picture of w x h with its top-left at (x, y)."""
    out = cv.new(w, h)
    cv.blit(out, img, x, y)
    return out
