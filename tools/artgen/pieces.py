"""The 36 pieces: cut gems in the shape of their cells, coloured by how many cells they cover."""

import numpy as np

import canvas as cv
from palette import GEMS, INK, SAFE_GEMS, WHITE

CELL = 15
BOX = 3 * CELL

# The shapes in table order: a 9-bit mask over the 3 x 3 box, bit 8 the top-left cell and
# the cell in box row i, column j bit 8 - (3i + j).
SHAPES = (
    432, 256, 511, 186, 443, 254, 384, 448, 504, 308, 316, 446, 288, 292, 438, 464, 466, 506,
    400, 402, 456, 408, 409, 457, 416, 420, 480, 240, 244, 484, 178, 184, 121, 151, 251, 191,
)


def cells(shape_mask):
    return [(i, j) for i in range(3) for j in range(3) if shape_mask & (1 << (8 - (3 * i + j)))]


def cell_mask(shape_mask):
    m = np.zeros((BOX, BOX), dtype=bool)
    for i, j in cells(shape_mask):
        m[i * CELL : (i + 1) * CELL, j * CELL : (j + 1) * CELL] = True
    return m


def _facing(mask, depth, x, y):
    """Which way the edge nearest to (x, y) faces: negative towards the light (top left),
    positive away from it, 0 for a corner that faces both."""
    d = depth[y, x]
    h, w = mask.shape
    s = 0
    for dy in range(-d, d + 1):
        for dx in range(-d, d + 1):
            if max(abs(dx), abs(dy)) != d:
                continue
            px, py = x + dx, y + dy
            if not (0 <= px < w and 0 <= py < h) or not mask[py, px]:
                s += dx + dy
    return s


def _table_tone(gem, u, span, x, y):
    """The polished table: a band of sheen across its upper left, the rest in the gem's
    own colour, a shade deeper towards the bottom right; one row of checker at each change."""
    t = u / span
    bands = ((0.18, gem[3]), (0.34, gem[4]), (0.66, gem[3]), (2.0, gem[2]))
    for i, (edge, c) in enumerate(bands):
        if t < edge:
            # A checker on the pixels just before a change softens it without noise.
            if i + 1 < len(bands) and edge - t < 1.0 / span and (x + y) % 2:
                return bands[i + 1][1]
            return c
    return bands[-1][1]


def render_gem(mask, gem, glint=True):
    """A gem cut to the shape of a mask: dark girdle, a bevel lit from the top left, a ring
    of crown facets and a polished table with a glint near its top-left corner."""
    h, w = mask.shape
    img = cv.new(w, h)
    depth = cv.inset_depth(mask)
    girdle = cv.mix(gem[0], INK, 0.55)
    ys, xs = np.nonzero(mask)
    x0, y0, x1, y1 = xs.min(), ys.min(), xs.max(), ys.max()
    span = max(1, (x1 - x0) + (y1 - y0))
    # Where the table's glint goes: the first table pixels met from the top left.
    table = depth >= 6
    glint_at = None
    if glint and table.any():
        ty, tx = np.nonzero(table)
        k = np.argmin(tx + ty)
        glint_at = (tx[k], ty[k])
    for y in range(h):
        for x in range(w):
            d = depth[y, x]
            if d == 0:
                continue
            if d == 1:
                c = girdle
            elif d <= 5:
                f = _facing(mask, depth, x, y)
                lit, shade = {2: (gem[5], gem[0]), 3: (gem[4], gem[1]), 4: (gem[3], gem[1]), 5: (gem[3], gem[2])}[d]
                c = lit if f < 0 else shade if f > 0 else gem[3 if d < 4 else 2]
            else:
                c = _table_tone(gem, (x - x0) + (y - y0), span, x, y)
            cv.put(img, x, y, c)
    if glint_at:
        gx, gy = glint_at
        for dx, dy, c in ((0, 0, gem[5]), (1, 0, gem[5]), (0, 1, gem[5]), (2, 0, gem[4]), (0, 2, gem[4]), (1, 1, gem[4])):
            if table[gy + dy, gx + dx]:
                cv.put(img, gx + dx, gy + dy, c)
    return img


def piece(shape_index):
    m = SHAPES[shape_index]
    return render_gem(cell_mask(m), GEMS[len(cells(m))])


# The cell-count marks of the colour-blind pieces: 3 x 5 figures in white on a dark plate a
# pixel wider all round, small enough to leave a single cell its gem's colour and clear at the
# screen's own size on the palest gem as on the deepest.
MARKS = {
    1: (".X.", "XX.", ".X.", ".X.", "XXX"),
    2: ("XX.", "..X", ".X.", "X..", "XXX"),
    3: ("XX.", "..X", ".X.", "..X", "XX."),
    4: ("X.X", "X.X", "XXX", "..X", "..X"),
    5: ("XXX", "X..", "XX.", "..X", "XX."),
    6: (".XX", "X..", "XXX", "X.X", "XXX"),
    7: ("XXX", "..X", ".X.", ".X.", ".X."),
    9: ("XXX", "X.X", "XXX", "..X", "XX."),
}


def _mark(img, n, cell, gem):
    """The figure n on its plate, centred on the box cell (row, column)."""
    i, j = cell
    x0, y0 = j * CELL + (CELL - 3) // 2, i * CELL + (CELL - 5) // 2
    for y in range(-1, 6):
        for x in range(-1, 4):
            if (x in (-1, 3)) and (y in (-1, 5)):
                continue  # the plate's corners cut round
            cv.put(img, x0 + x, y0 + y, INK)
    for dy, row in enumerate(MARKS[n]):
        for dx, ch in enumerate(row):
            if ch == "X":
                cv.put(img, x0 + dx, y0 + dy, WHITE)


def marked_piece(shape_index):
    """The piece in the colour-blind gems, with its cell count on its first cell."""
    m = SHAPES[shape_index]
    n = len(cells(m))
    gem = SAFE_GEMS[n]
    img = render_gem(cell_mask(m), gem)
    _mark(img, n, cells(m)[0], gem)
    return img
