"""The two full screens: the title and the game frame (240 x 268 each, opaque)."""

import math
import random

import numpy as np

import blobs
import canvas as cv
import glyphs
import lettering
import pieces
import words
from palette import GEMS, GOLD, INK, NIGHT, PLUM, VELVET, WHITE

W, H = 240, 268

# Where the game draws over the frame.
BOARD_X, BOARD_Y, COLS, ROWS = 50, 44, 12, 14
BOARD_W, BOARD_H = COLS * 15, ROWS * 15
LEFT_RAIL = (38, 49)
RIGHT_RAIL = (230, 239)
BAR_TOP = 34  # where the bar rests before a level starts
PREVIEW = (0, 223, 45, 45)
# Number fields of the top line: (left, right) of the digits, all at y 15..26.
SCORE_FIELD = (31, 93)
STAGE_FIELD = (138, 155)
ENERGY_FIELD = (197, 223)  # three digits when the energy is full
FIELD_Y0, FIELD_Y1 = 15, 26

# --- shared fittings ------------------------------------------------------------------------


def sunken(img, x, y, w, h, face, light, dark, edge=INK):
    """A well cut into the surface: shaded top and left inside, lit lower and right lip."""
    cv.fill(img, x, y, w, h, face)
    cv.hline(img, x, x + w - 1, y, edge)
    cv.vline(img, x, y, y + h - 1, edge)
    cv.hline(img, x + 1, x + w - 1, y + h - 1, light)
    cv.vline(img, x + w - 1, y + 1, y + h - 1, light)
    cv.hline(img, x + 1, x + w - 2, y + 1, dark)
    cv.vline(img, x + 1, y + 1, y + h - 2, dark)


def label(img, text, x, y, colour=GOLD[5], shadow=INK):
    m, above = glyphs.small_caps_marked(text)
    cv.paint(img, m, shadow, x + 1, y + 1 - above)
    cv.paint(img, m, colour, x, y - above)
    return x + m.shape[1]


# Where the top line's labels may lie: from the left end to the column before the next box,
# where the English one starts. A longer word starts further left, as far as its room goes.
TOP_LABELS = (
    ("SCORE", 3, (1, 27)),
    # Left of the stage box, with room between them.
    ("STAGE", 101, (99, 133)),
    ("ENERGY", 163, (160, 193)),
)


def place_label(text, x, room, language=""):
    """Where a label of the top line starts, or DoesNotFit."""
    m, _ = glyphs.small_caps_marked(text)
    w = m.shape[1]
    x = min(x, room[1] - w + 1)
    if x < room[0]:
        raise words.DoesNotFit("%s: the top line's label %r is %d pixels wide; %d fit"
                               % (language, text, w, room[1] - room[0] + 1))
    return x


def lacquer(img, x, y, w, h):
    """Plum lacquer with a faint diagonal grain."""
    for j in range(y, y + h):
        for i in range(x, x + w):
            c = PLUM[1] if (i + 2 * j) % 9 else PLUM[0]
            cv.put(img, i, j, c)


def night_ground(img, x, y, w, h):
    """The deep indigo of the box, with a faint lattice."""
    for j in range(y, y + h):
        for i in range(x, x + w):
            on = (i + j) % 8 == 0 or (i - j) % 8 == 0
            cv.put(img, i, j, NIGHT[2] if on else NIGHT[1])


def gold_rule(img, x0, x1, y):
    """A gold line with a dark line under it."""
    cv.hline(img, x0, x1, y, GOLD[4])
    cv.hline(img, x0, x1, y + 1, GOLD[2])
    cv.hline(img, x0, x1, y + 2, INK)


# --- the game frame -------------------------------------------------------------------------


def _top_line(img, tr):
    lacquer(img, 0, 0, W, 29)
    cv.hline(img, 0, W - 1, 0, PLUM[3])
    gold_rule(img, 0, W - 1, 29)
    for (x0, x1) in (SCORE_FIELD, STAGE_FIELD, ENERGY_FIELD):
        sunken(img, x0 - 2, FIELD_Y0 - 2, x1 - x0 + 5, FIELD_Y1 - FIELD_Y0 + 5, NIGHT[0], PLUM[3], INK)
    ly = 18
    for english, x, room in TOP_LABELS:
        text = tr(words.TOP_LINE, english)
        label(img, text, place_label(text, x, room, tr.code), ly)
    label(img, "%", 229, ly)


def _rail(img, x0, x1, y0, y1):
    """The slot a bar end slides in: dark walls, a deep groove with a slit down its middle,
    its right lip catching light, and a gold pin beside each row of the board."""
    mid = (x0 + x1) // 2
    for y in range(y0, y1 + 1):
        cv.put(img, x0, y, INK)
        for x in range(x0 + 1, x1):
            cv.put(img, x, y, VELVET[0] if x in (x0 + 1, x1 - 1) else INK if x == mid else VELVET[1])
        cv.put(img, x1, y, PLUM[3])
    for r in range(ROWS):
        y = BOARD_Y + 15 * r + 7
        if y0 <= y <= y1:
            cv.put(img, mid, y, GOLD[4])
            cv.put(img, mid, y + 1, GOLD[1])


def _dock(img):
    """The channel above the board where the bar waits for a level to begin."""
    y0, y1 = 32, BOARD_Y - 1
    cv.fill(img, LEFT_RAIL[0], y0, RIGHT_RAIL[1] - LEFT_RAIL[0] + 1, y1 - y0 + 1, VELVET[1])
    cv.hline(img, LEFT_RAIL[0], RIGHT_RAIL[1], y0, INK)
    cv.hline(img, LEFT_RAIL[0], RIGHT_RAIL[1], y0 + 1, VELVET[0])
    # The board's upper rim: a gold edge the top row of cells lies in the shadow of.
    cv.hline(img, BOARD_X - 1, BOARD_X + BOARD_W, y1 - 1, GOLD[3])
    cv.hline(img, BOARD_X - 1, BOARD_X + BOARD_W, y1, GOLD[1])


def _board(img):
    cell = blobs.plain_cell()
    for r in range(ROWS):
        for c in range(COLS):
            cv.blit(img, cell, BOARD_X + 15 * c, BOARD_Y + 15 * r)


# The legend keeps above the tutorial's text panel, whose top edge is at y 156 from x 18 on.
LEGEND_X, LEGEND_Y, LEGEND_STEP, LEGEND_GEM = 4, 34, 15, 12
TUTORIAL_PANEL_TOP = 156


def _legend(img, gems):
    """Down the left side, one gem of each piece size with its number of cells, largest first;
    under it, a gold drop on a chain beside the tray, which the tutorial's panel may cover."""
    x, y = LEGEND_X, LEGEND_Y
    for n in (9, 7, 6, 5, 4, 3, 2, 1):
        gem = pieces.render_gem(np.ones((LEGEND_GEM, LEGEND_GEM), dtype=bool), gems[n], glint=True)
        cv.blit(img, gem, x, y)
        d = lettering.gold(glyphs.small_digit(n), outline=True, shadow=False)
        cv.blit(img, d, x + LEGEND_GEM + 4, y)
        y += LEGEND_STEP
    # y is now below the last entry and above the panel's edge: the chain hangs from a bar.
    cv.hline(img, x, x + LEGEND_GEM + 12, y - 1, GOLD[4])
    cv.hline(img, x, x + LEGEND_GEM + 12, y, INK)
    cx = x + LEGEND_GEM // 2
    for yy in range(y + 1, 205):
        cv.put(img, cx - 1, yy, INK)
        cv.put(img, cx, yy, GOLD[4] if yy % 4 else GOLD[2])
    blobs.stud(img, cx - 3, 205, GEMS[7])


def _preview_box(img):
    """The tray a lifted piece waits in: the board's own velvet under a gold edge."""
    x, y, w, h = PREVIEW
    cell = blobs.plain_cell()
    for r in range(3):
        for c in range(3):
            cv.blit(img, cell, x + 15 * c, y + 15 * r)
    cv.hline(img, x, x + w, y - 3, GOLD[4])
    cv.hline(img, x, x + w, y - 2, GOLD[2])
    cv.hline(img, x, x + w, y - 1, INK)
    cv.vline(img, x + w, y - 1, H - 1, INK)


def _floor(img):
    y0 = BOARD_Y + BOARD_H
    lacquer(img, LEFT_RAIL[1] + 1, y0, RIGHT_RAIL[0] - LEFT_RAIL[1] - 1, H - y0)
    cv.hline(img, BOARD_X, BOARD_X + BOARD_W - 1, y0, GOLD[2])
    cv.hline(img, BOARD_X, BOARD_X + BOARD_W - 1, H - 1, INK)


def game_frame(gems=GEMS, tr=words.Words()):
    """The game's background; its legend shows the pieces' gems (the colour-blind mode's
    frame is the same picture with SAFE_GEMS), its top line the words of tr's language."""
    img = cv.new(W, H, NIGHT[1])
    night_ground(img, 0, 30, W, H - 30)
    _top_line(img, tr)
    _dock(img)
    _board(img)
    _floor(img)
    _rail(img, LEFT_RAIL[0], LEFT_RAIL[1], 32, H - 1)
    _legend(img, gems)
    _preview_box(img)
    _rail(img, RIGHT_RAIL[0], RIGHT_RAIL[1], 32, H - 1)
    return img


# --- the title screen -----------------------------------------------------------------------

FAN_CENTRE = (120, 184)
TITLE_FACES = ((13, 210), (73, 210), (131, 210), (191, 210))
BEZEL = 4  # the gold setting around each button face


def _sky(img):
    """Night from deep indigo at the top to plum at the horizon, in dithered bands, with stars."""
    tones = [NIGHT[0], NIGHT[1], NIGHT[2], PLUM[1], PLUM[2]]
    for y in range(H):
        t = y / 200.0
        for x in range(W):
            cv.put(img, x, y, cv.dither_pick(tones, t, x, y))
    rnd = random.Random(1994)
    for _ in range(70):
        x, y = rnd.randrange(W), rnd.randrange(190)
        cv.put(img, x, y, rnd.choice([NIGHT[5], PLUM[5], NIGHT[4], WHITE]))
    for (x, y) in ((22, 18), (214, 30), (196, 8), (40, 150), (204, 168), (12, 96), (228, 110)):
        _twinkle(img, x, y)


def _twinkle(img, x, y):
    cv.put(img, x, y, WHITE)
    for d, c in ((1, PLUM[5]), (2, NIGHT[4])):
        for dx, dy in ((d, 0), (-d, 0), (0, d), (0, -d)):
            cv.put(img, x + dx, y + dy, c)


def _eye_tone(du, dv, a, b, along, across):
    """The colour of a feather's eye at (du, dv) from its middle, or None outside it."""
    e = math.hypot(du / a, dv / b)
    if e > 1.0:
        return None
    lit = (du + dv) < 0
    if e < 0.32:
        return NIGHT[0] if math.hypot(du + 1.5, dv) / a < 0.18 else GEMS[4][1]
    if e < 0.5:
        return GEMS[4][3] if du < -1 and abs(dv) < b * 0.3 else GEMS[2][2]
    if e < 0.64:
        return GEMS[2][3] if lit else GEMS[2][1]
    if e < 0.8:
        return GOLD[3] if lit else GOLD[1]
    return GEMS[3][2] if (int(along) + int(abs(across))) % 3 else GEMS[3][3]


def _feather(img, angle, length, eye_a, eye_b):
    """One tail feather: a shaft from the fan's jewel, a vane of barbs on its outer part and
    an eye at the end. angle is measured from straight up, clockwise, in degrees."""
    cx, cy = FAN_CENTRE
    th = math.radians(angle)
    ux, uy = math.sin(th), -math.cos(th)  # along the feather
    vx, vy = -uy, ux  # across it
    fringe = [GEMS[3][0], GEMS[3][1], GOLD[1], GEMS[3][2]]
    vane_from = length * 0.35
    for y in range(0, cy):
        for x in range(W):
            px, py = x - cx, y - cy
            along = px * ux + py * uy
            across = px * vx + py * vy
            if along < 12 or along > length + eye_a + 3:
                continue
            c = _eye_tone(along - length, across, eye_a, eye_b, along, across)
            if c is not None:
                cv.put(img, x, y, c)
                continue
            # The vane: barbs slanting out from the shaft, widening towards the eye.
            f = (along - vane_from) / (length - vane_from)
            half = 1 + f * eye_b * 1.1
            if abs(across) <= 0.6:
                cv.put(img, x, y, GOLD[2])
            elif f > 0 and abs(across) < half and along < length:
                if (int(along - abs(across) * 1.5)) % 3 == 0:
                    cv.put(img, x, y, fringe[min(3, int(abs(across) / half * 4))])


def _fan(img):
    for angle in (-72, -48, -24, 0, 24, 48, 72):
        _feather(img, angle, 124 - abs(angle) * 0.15, 13, 10)
    for angle in (-60, -36, -12, 12, 36, 60):
        _feather(img, angle, 92, 11, 8)


def _brilliant(img, cx, cy, rx, ry, gem):
    """A cut stone seen from above: an octagon of crown facets, each lit by how it faces
    the light, round a flat table."""
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            u, v = (x - cx) / rx, (y - cy) / ry
            # An octagon: |u|, |v| and their diagonal sum all bounded.
            o = max(abs(u), abs(v), (abs(u) + abs(v)) / 1.45)
            if o > 1.0:
                continue
            if o > 0.9:
                c = INK
            elif max(abs(u), abs(v), (abs(u) + abs(v)) / 1.45) < 0.45:
                c = gem[4] if u + v < -0.25 else gem[3]
            else:
                sector = int(((math.atan2(v, u) + math.pi) / (2 * math.pi)) * 8 + 0.5) % 8
                nx, ny = math.cos(sector * math.pi / 4 - math.pi), math.sin(sector * math.pi / 4 - math.pi)
                k = -(nx + ny)
                c = gem[5] if k > 1.0 else gem[4] if k > 0.3 else gem[2] if k > -0.3 else gem[1] if k > -1.0 else gem[0]
            cv.put(img, x, y, c)
    for (dx, dy) in ((-3, -2), (-2, -2), (-3, -1)):
        cv.put(img, int(cx) + dx, int(cy) + dy, WHITE)


def _logo(img, y):
    """The name in gold over a deep plum shadow, the dot of its i set with a ruby."""
    mask, base = cv.text_mask("Pavonix", cv.SERIF_BOLD, 44)
    # The dot is the one small part of the lettering that lies wholly above the x-height.
    dots = [p for p in cv.components(mask) if not p[base // 2 :].any()]
    for p in dots:
        mask = mask & ~p
    letters = lettering.gold(mask, outline=True, shadow=True, cap=base)
    w = letters.shape[1]
    x = (W - w) // 2
    cv.paint(img, cv.dilate(cv.shift(cv.pad(mask, 1), 2, 2)), PLUM[0], x, y)
    cv.blit(img, letters, x, y)
    for p in dots:
        ys, xs = np.nonzero(p)
        cx, cy = x + 1 + (xs.min() + xs.max()) / 2.0, y + 1 + (ys.min() + ys.max()) / 2.0
        _brilliant(img, cx, cy, (xs.max() - xs.min()) / 2.0 + 2.0, (ys.max() - ys.min()) / 2.0 + 2.0, GEMS[7])
    return x, w


def _gem_tray(img):
    """The fan's jewel, flanked by one gem of each piece size, smallest at the left."""
    cx, cy = FAN_CENTRE
    _brilliant(img, cx, cy, 13, 9.5, GEMS[5])
    sizes = {1: 7, 2: 8, 3: 9, 4: 10, 5: 11, 6: 12, 7: 13, 9: 14}
    base = cy + 7
    x = cx - 18
    for n in (4, 3, 2, 1):
        s = sizes[n]
        x -= s
        cv.blit(img, pieces.render_gem(np.ones((s, s), dtype=bool), GEMS[n]), x, base - s)
        x -= 6
    x = cx + 18
    for n in (5, 6, 7, 9):
        s = sizes[n]
        cv.blit(img, pieces.render_gem(np.ones((s, s), dtype=bool), GEMS[n]), x, base - s)
        x += s + 6


def _button_bezels(img):
    for (x, y) in TITLE_FACES:
        fw, fh = blobs.TITLE_FACE
        bx, by, bw, bh = x - BEZEL, y - BEZEL, fw + 2 * BEZEL, fh + 2 * BEZEL
        m = blobs._rounded(bw, bh, 4)
        depth = cv.inset_depth(m)
        for j in range(bh):
            for i in range(bw):
                d = depth[j, i]
                if not d:
                    continue
                top = j < bh / 2
                c = {1: INK, 2: GOLD[5] if top else GOLD[3], 3: GOLD[3] if top else GOLD[2], 4: INK}.get(d, INK)
                cv.put(img, bx + i, by + j, c)


def _foot(img):
    gold_rule(img, 0, W - 1, 236)
    lacquer(img, 0, 239, W, H - 239)
    for k, n in enumerate((1, 2, 3, 4, 5, 6, 7, 9)):
        blobs.stud(img, 22 + k * 28, 250, GEMS[n])


def title_screen(tr=words.Words()):
    img = cv.new(W, H, NIGHT[0])
    _sky(img)
    _fan(img)
    _gem_tray(img)
    _logo(img, 112)
    _button_bezels(img)
    for k, (x, y) in enumerate(TITLE_FACES):
        cv.blit(img, blobs.title_button(k, False, tr), x, y)
    _foot(img)
    return img
