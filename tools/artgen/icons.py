"""The menu bar's strip of eight button images and the application icon."""

import math

import canvas as cv
from palette import GEMS, GOLD, INK, NIGHT, WHITE

# Drawn for the dark blue menu bar: a light figure with a dark edge below and to the right.
MENU_WHITE = (cv.rgb(255, 255, 255), cv.rgb(200, 208, 232))
MENU_RED = (cv.rgb(255, 72, 72), cv.rgb(200, 24, 40))
MENU_EDGE = cv.rgb(0, 8, 40)

MENU_IMAGES = {
    "pause": [
        "................", "................", "...XXXX..XXXX...", "...XXXX..XXXX...", "...XXXX..XXXX...",
        "...XXXX..XXXX...", "...XXXX..XXXX...", "...XXXX..XXXX...", "...XXXX..XXXX...", "...XXXX..XXXX...",
        "...XXXX..XXXX...", "...XXXX..XXXX...", "...XXXX..XXXX...", "...XXXX..XXXX...", "................",
        "................",
    ],
    "speaker": [
        "................", "........X.......", ".......XX.......", "......XXX.......", "..XXXXXXX.......",
        "..XXXXXXX.......", "..XXXXXXX.......", "..XXXXXXX.......", "..XXXXXXX.......", "..XXXXXXX.......",
        "..XXXXXXX.......", "......XXX.......", ".......XX.......", "........X.......", "................",
        "................",
    ],
    # The speaker sounding: two arcs of sound in front of it.
    "loud": [
        "................", "........X.......", ".......XX...X...", "......XXX....X..", "..XXXXXXX.X...X.",
        "..XXXXXXX..X..X.", "..XXXXXXX..X...X", "..XXXXXXX..X...X", "..XXXXXXX..X...X", "..XXXXXXX..X..X.",
        "..XXXXXXX.X...X.", "......XXX....X..", ".......XX...X...", "........X.......", "................",
        "................",
    ],
    "cross": [
        "................", "................", "..XX........XX..", "..XXX......XXX..", "...XXX....XXX...",
        "....XXX..XXX....", ".....XXXXXX.....", "......XXXX......", "......XXXX......", ".....XXXXXX.....",
        "....XXX..XXX....", "...XXX....XXX...", "..XXX......XXX..", "..XX........XX..", "................",
        "................",
    ],
    "question": [
        "................", ".....XXXXX......", "....XXXXXXX.....", "...XXX...XXX....", "...XX.....XX....",
        "..........XX....", ".........XXX....", "........XXX.....", ".......XXX......", "......XXX.......",
        "......XX........", "......XX........", "................", "......XX........", "......XX........",
        "................",
    ],
    "note": [
        "................", "........XX......", "........XXX.....", "........XXXX....", "........XX.XX...",
        "........XX..XX..", "........XX...XX.", "........XX...XX.", "........XX..XX..", "........XX......",
        "......XXXX......", "....XXXXXX......", "...XXXXXXX......", "...XXXXXX.......", "....XXXX........",
        "................",
    ],
}

# The white speaker and note are shown while effects and music play, so they sound; the red
# ones, shown while they are off, are crossed out.
STRIP = (
    ("pause", MENU_WHITE), ("pause", MENU_RED), ("loud", MENU_WHITE), ("speaker-off", MENU_RED),
    ("cross", MENU_WHITE), ("question", MENU_WHITE), ("note", MENU_WHITE), ("note-off", MENU_RED),
)


def _crossed_out(m):
    """The figure with a stroke from the top left to the bottom right over it, set apart
    from the figure by a pixel of ground on each side."""
    import numpy as np

    slash = np.zeros_like(m)
    for i in range(13):
        x, y = 1 + i, 1 + i
        slash[y, x] = slash[y, x + 1] = True
    return (m & ~cv.dilate(slash, diagonal=False)) | slash, slash


def _menu_image(name, colours):
    img = cv.new(16, 16)
    base, _, crossed = name.partition("-")
    m = cv.bitmap(MENU_IMAGES[base])
    slash = None
    if crossed:
        m, slash = _crossed_out(m)
    edge = cv.shift(m, 1, 1) & ~m
    cv.paint(img, edge, MENU_EDGE)
    face, shade = colours
    for y in range(16):
        for x in range(16):
            if m[y, x]:
                # The lower and right edge of each stroke a shade deeper.
                low = (y + 1 < 16 and not m[y + 1, x]) or (x + 1 < 16 and not m[y, x + 1])
                cv.put(img, x, y, shade if low else face)
    if slash is not None:
        cv.paint(img, slash, face)
    return img


def menubar_strip():
    img = cv.new(16 * len(STRIP), 16)
    for k, (name, colours) in enumerate(STRIP):
        cv.blit(img, _menu_image(name, colours), 16 * k, 0)
    return img


# The sizes the desktop asks for; each is drawn afresh rather than scaled from another.
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def app_icon(n=32):
    """A peacock feather's eye set in a gold bezel, n pixels square. The shapes are laid out
    on the 32-pixel grid and measured again at each size; the rings never grow thinner than
    a pixel, so the small sizes keep their outline."""
    img = cv.new(n, n)
    s = n / 32.0
    c = (n - 1) / 2.0
    outer = 15.6 * s
    ink_out = outer - max(1.0, 1.0 * s)
    bezel_in = ink_out - max(1.0, 2.2 * s)
    ink_in = bezel_in - max(0.8, 0.8 * s)
    for y in range(n):
        for x in range(n):
            dx, dy = x - c, y - c
            r = math.hypot(dx, dy)
            if r > outer:
                continue
            lit = -(dx + dy) / max(r, 0.01)
            if r > ink_out:
                col = INK
            elif r > bezel_in:
                col = GOLD[6] if lit > 0.9 else GOLD[5] if lit > 0.2 else GOLD[3] if lit > -0.5 else GOLD[2]
            elif r > ink_in:
                col = INK
            else:
                # The eye, taller than wide, its heart a little above the middle.
                ux, uy = dx / s, dy / s
                e = math.hypot(ux / 11.4, (uy + 0.5) / 11.6)
                h = math.hypot(ux / 5.2, (uy + 1.6) / 6.4)
                if h < 0.55:
                    col = NIGHT[0]
                elif h < 1.0:
                    col = GEMS[4][1] if ux + uy > -3 else GEMS[4][2]
                elif e < 0.62:
                    col = GEMS[2][3] if ux + uy < 0 else GEMS[2][2]
                elif e < 0.8:
                    col = GOLD[4] if ux + uy < 0 else GOLD[2]
                else:
                    col = GEMS[3][3] if ux + uy < 0 else GEMS[3][2]
            cv.put(img, x, y, col)
    # The glint on the heart: three pixels on the 32-pixel grid, the same spot at each size.
    glint = {(12, 9), (13, 9), (12, 10)}
    for y in range(n):
        for x in range(n):
            if (int((x + 0.5) / s), int((y + 0.5) / s)) in glint:
                cv.put(img, x, y, WHITE)
    return img


# The site's icons (the browser edition): the same eye on an opaque square, since a phone's home
# screen shows an icon on its own background. A maskable icon keeps its figure inside the
# middle circle of 80 % that the system may cut it to; Apple's devices round the corners
# themselves.
WEB_ICONS = {"icon-192.png": (192, 1.0, None), "icon-maskable-512.png": (512, 0.62, NIGHT[1]),
             "apple-touch-icon.png": (180, 0.8, NIGHT[1])}


def web_icon(n, share, background):
    """The icon, share of n pixels wide, centred on n x n of background (None: transparent)."""
    img = cv.new(n, n, background)
    k = int(round(n * share))
    cv.blit(img, app_icon(k), (n - k) // 2, (n - k) // 2)
    return img
