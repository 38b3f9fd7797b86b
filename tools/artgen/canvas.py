"""Pixel canvases, colours and the few drawing operations the artwork is built from.

Every picture is a numpy array of shape (height, width, 4), RGBA, 8 bits a channel, with
alpha 0 or 255 only. Colours are snapped to values that survive the game's 16-bit 5-6-5
pixels unchanged, so what the generator writes is what the handheld shows.
"""

import numpy as np
from PIL import Image, ImageDraw, ImageFont

from fonts import font_file

# --- colours --------------------------------------------------------------------------------


def _widen(v, bits):
    # The 8-bit value a 5- or 6-bit channel expands to when its top bits are repeated below.
    return (v << (8 - bits)) | (v >> (2 * bits - 8))


def rgb(r, g, b):
    """The nearest colour that a 5-6-5 pixel holds exactly."""
    r5 = min(31, int(r * 31 / 255 + 0.5))
    g6 = min(63, int(g * 63 / 255 + 0.5))
    b5 = min(31, int(b * 31 / 255 + 0.5))
    return (_widen(r5, 5), _widen(g6, 6), _widen(b5, 5))


def mix(a, b, t):
    """a blended towards b by t (0..1), snapped to 5-6-5."""
    return rgb(*(a[i] + (b[i] - a[i]) * t for i in range(3)))


def ramp(*stops):
    return [rgb(*c) for c in stops]


# Ordered dithering: a 4 x 4 Bayer matrix, thresholds in (0, 1).
BAYER4 = (np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) + 0.5) / 16.0


def dither_pick(colours, t, x, y):
    """A colour from a ramp for a position t in 0..1, dithered between neighbouring stops."""
    n = len(colours) - 1
    f = max(0.0, min(1.0, t)) * n
    i = int(f)
    if i >= n:
        return colours[n]
    frac = f - i
    return colours[i + 1] if frac > BAYER4[y % 4][x % 4] else colours[i]


# --- canvases -------------------------------------------------------------------------------


def new(w, h, colour=None):
    img = np.zeros((h, w, 4), dtype=np.uint8)
    if colour is not None:
        img[:, :, :3] = colour
        img[:, :, 3] = 255
    return img


def put(img, x, y, colour):
    h, w = img.shape[:2]
    if 0 <= x < w and 0 <= y < h:
        img[y, x, :3] = colour
        img[y, x, 3] = 255


def get(img, x, y):
    return tuple(int(v) for v in img[y, x, :3])


def fill(img, x, y, w, h, colour):
    H, W = img.shape[:2]
    x0, y0, x1, y1 = max(0, x), max(0, y), min(W, x + w), min(H, y + h)
    if x0 < x1 and y0 < y1:
        img[y0:y1, x0:x1, :3] = colour
        img[y0:y1, x0:x1, 3] = 255


def hline(img, x0, x1, y, colour):
    for x in range(x0, x1 + 1):
        put(img, x, y, colour)


def vline(img, x, y0, y1, colour):
    for y in range(y0, y1 + 1):
        put(img, x, y, colour)


def frame(img, x, y, w, h, colour):
    hline(img, x, x + w - 1, y, colour)
    hline(img, x, x + w - 1, y + h - 1, colour)
    vline(img, x, y, y + h - 1, colour)
    vline(img, x + w - 1, y, y + h - 1, colour)


def paint(img, mask, colour, x=0, y=0):
    """Sets the pixels of a boolean mask (placed at x, y) to a colour."""
    mh, mw = mask.shape
    for j in range(mh):
        for i in range(mw):
            if mask[j, i]:
                put(img, x + i, y + j, colour)


def blit(dst, src, x, y):
    """Draws the opaque pixels of src over dst with src's top-left at (x, y)."""
    sh, sw = src.shape[:2]
    H, W = dst.shape[:2]
    for j in range(sh):
        ty = y + j
        if not 0 <= ty < H:
            continue
        for i in range(sw):
            tx = x + i
            if 0 <= tx < W and src[j, i, 3]:
                dst[ty, tx] = src[j, i]


def opaque(img):
    return img[:, :, 3] > 0


def scaled(img, k):
    """Nearest-neighbour enlargement, for looking at the pixels."""
    return np.repeat(np.repeat(img, k, axis=0), k, axis=1)


def save(img, path):
    Image.fromarray(img, "RGBA").save(path, optimize=True)


# --- masks ----------------------------------------------------------------------------------


def pad(mask, n):
    return np.pad(mask, n, constant_values=False)


def shift(mask, dx, dy):
    """The mask moved by (dx, dy); what moves in from the edge is empty."""
    out = np.zeros_like(mask)
    h, w = mask.shape
    xs0, xs1 = max(0, -dx), min(w, w - dx)
    ys0, ys1 = max(0, -dy), min(h, h - dy)
    out[ys0 + dy : ys1 + dy, xs0 + dx : xs1 + dx] = mask[ys0:ys1, xs0:xs1]
    return out


def dilate(mask, diagonal=True):
    out = mask.copy()
    steps = [(1, 0), (-1, 0), (0, 1), (0, -1)]
    if diagonal:
        steps += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
    for dx, dy in steps:
        out |= shift(mask, dx, dy)
    return out


def erode(mask, diagonal=True):
    """Peels one pixel off the mask; beyond its edges counts as empty."""
    return ~dilate(~pad(mask, 1), diagonal)[1:-1, 1:-1]


def inset_depth(mask):
    """Chebyshev distance of each mask pixel to the nearest pixel outside (1 on the rim)."""
    depth = np.zeros(mask.shape, int)
    cur = mask.copy()
    d = 0
    while cur.any():
        d += 1
        depth[cur] = d
        cur = erode(cur)
    return depth


def components(mask):
    """The 8-connected parts of a mask, each as a mask of the same size."""
    seen = np.zeros_like(mask)
    parts = []
    h, w = mask.shape
    for y0 in range(h):
        for x0 in range(w):
            if not mask[y0, x0] or seen[y0, x0]:
                continue
            part = np.zeros_like(mask)
            stack = [(x0, y0)]
            seen[y0, x0] = True
            while stack:
                x, y = stack.pop()
                part[y, x] = True
                for dy in (-1, 0, 1):
                    for dx in (-1, 0, 1):
                        nx, ny = x + dx, y + dy
                        if 0 <= nx < w and 0 <= ny < h and mask[ny, nx] and not seen[ny, nx]:
                            seen[ny, nx] = True
                            stack.append((nx, ny))
            parts.append(part)
    return parts


def bitmap(rows):
    """A mask from rows of text, 'X' or '#' set, anything else clear."""
    return np.array([[c in "X#" for c in r] for r in rows], dtype=bool)


# --- lettering ------------------------------------------------------------------------------

SANS_BOLD_CONDENSED = font_file("DejaVuSansCondensed-Bold.ttf", "DejaVu Sans Condensed:bold")
SERIF_BOLD = font_file("DejaVuSerif-Bold.ttf", "DejaVu Serif:bold")
TAHOMA_BOLD = font_file("tahomabd.ttf", "Tahoma:bold")  # Wine's Tahoma-compatible face


def missing_glyphs(text, font_path, size):
    """The characters of text the face has no glyph for: those it draws as its stand-in for
    a missing one (as it draws a noncharacter)."""
    font = ImageFont.truetype(font_path, size)
    missing = []

    def drawn(c):
        m = font.getmask(c)
        return m.size, tuple(m)

    stand_in = drawn("\uffff")
    for c in sorted(set(text) - set(" ")):
        if drawn(c) == stand_in:
            missing.append(c)
    return missing


def text_mask(text, font_path, size, spacing=0):
    """The hinted, unsmoothed glyphs of a text and the row of their baseline. The mask is
    cropped to the ink; spacing adds pixels between letters."""
    font = ImageFont.truetype(font_path, size)
    w = int(font.getlength(text)) + spacing * len(text) + 2 * size
    base = 2 * size
    im = Image.new("1", (w, 3 * size), 0)
    d = ImageDraw.Draw(im)
    d.fontmode = "1"
    if spacing:
        x = size
        for c in text:
            d.text((x, base), c, font=font, fill=1, anchor="ls")
            x += font.getlength(c) + spacing
    else:
        d.text((size, base), text, font=font, fill=1, anchor="ls")
    mask = np.array(im, dtype=bool)
    ys, xs = np.nonzero(mask)
    return mask[ys.min() : ys.max() + 1, xs.min() : xs.max() + 1], base - ys.min()
