"""The game's 86 blobs, by id."""

import math

import numpy as np

import canvas as cv
import glyphs
import lettering
import pieces
import strings
import words
from palette import CRYSTAL, GEMS, GOLD, INK, NIGHT, PLUM, RUBY, VELVET, WHITE

# --- blank cells ----------------------------------------------------------------------------

CELL = 15
SHADOW = 4  # how far a piece's shadow falls into the next cell, down and right


def _cushion_level(x, y):
    """0..4: how much light a point of the velvet lining catches: the seam between cells is
    darkest, the cushion's upper and left rim faces the light, a tuft dimples the middle."""
    if x == CELL - 1 or y == CELL - 1:
        return 0
    if x == 0 or y == 0:
        return 3
    c = (CELL - 1) // 2 - 1
    if (x, y) in ((c, c), (c + 1, c), (c, c + 1)):
        return 1
    if (x, y) == (c + 1, c + 1):
        return 4
    return 2


def plain_cell():
    img = cv.new(CELL, CELL)
    for y in range(CELL):
        for x in range(CELL):
            cv.put(img, x, y, VELVET[_cushion_level(x, y)])
    return img


def _shadow_mask(left, above, corner):
    """The part of a blank cell in the shadow of its covered neighbours: each casts its own
    square SHADOW pixels down and to the right."""
    m = np.zeros((CELL, CELL), dtype=bool)
    if left:
        m[SHADOW:, :SHADOW] = True
    if above:
        m[:SHADOW, SHADOW:] = True
    if corner:
        m[:SHADOW, :SHADOW] = True
    return m


def _shadow_depth(mask):
    """2 inside the shadow, 1 on its soft edge (next to a lit point of the cell), else 0."""
    lit = ~mask
    edge = np.zeros_like(mask)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        edge |= cv.shift(lit, dx, dy)
    return np.where(mask, np.where(edge, 1, 2), 0)


def shade_tile(tile):
    """Tile 0 plain; 1 left; 2 top; 3 top and left; 4 top-left corner; 5 left and corner;
    6 top and corner (the neighbours that cast the shadow)."""
    left, above, corner = {
        0: (0, 0, 0), 1: (1, 0, 0), 2: (0, 1, 0), 3: (1, 1, 1), 4: (0, 0, 1), 5: (1, 0, 1), 6: (0, 1, 1),
    }[tile]
    img = cv.new(CELL, CELL)
    depth = _shadow_depth(_shadow_mask(left, above, corner))
    for y in range(CELL):
        for x in range(CELL):
            level = _cushion_level(x, y)
            d = depth[y, x]
            if d:
                level = max(0, min(level, 2) - d)
            cv.put(img, x, y, VELVET[level])
    return img


# --- the bar --------------------------------------------------------------------------------

BAR_W, BAR_H = 201, 8
CAP_L, CAP_R = 12, 9  # the ends that run in the rails beside the board


def _cap(img, x0, w):
    """A gold clasp holding one end of the rod: rounded, lit from the top left."""
    for y in range(BAR_H):
        for x in range(x0, x0 + w):
            i, last = x - x0, w - 1
            corner = (i in (0, last)) and y in (0, BAR_H - 1)
            if corner:
                continue
            if y == 0 or y == BAR_H - 1 or i == 0 or i == last:
                c = INK
            elif y == 1 or i == 1:
                c = GOLD[6] if y == 1 and i > 1 else GOLD[5]
            elif y == BAR_H - 2 or i == last - 1:
                c = GOLD[1]
            elif y == 2:
                c = GOLD[5]
            elif y <= 4:
                c = GOLD[4]
            else:
                c = GOLD[3]
            cv.put(img, x, y, c)
    # A rivet in the middle of each clasp.
    m = x0 + w // 2
    cv.put(img, m, 3, GOLD[2])
    cv.put(img, m, 4, GOLD[1])


def bar(red=False):
    img = cv.new(BAR_W, BAR_H)
    rod = RUBY if red else CRYSTAL
    rows = (INK, rod[3], rod[5], rod[4], rod[3], rod[2], rod[1], INK)
    for y, c in enumerate(rows):
        cv.hline(img, CAP_L - 1, BAR_W - CAP_R, y, c)
    # A sparkle of light runs along the rod's core every few pixels.
    for x in range(CAP_L + 3, BAR_W - CAP_R - 2, 12):
        cv.put(img, x, 3, rod[5])
        cv.put(img, x + 1, 2, WHITE)
    _cap(img, 0, CAP_L)
    _cap(img, BAR_W - CAP_R, CAP_R)
    return img


# --- digits and words -----------------------------------------------------------------------

# Large digits are 12 wide, so that two of them from x 87 end before the percent sign at
# x 112. Their first three columns stay clear, a gap after BONUS. In the nine columns left, a
# bright face half as tall again as the small digits, ringed in ink and with a drop below,
# stands out from the panel's night.
LARGE_W, LARGE_H = 12, 19
LARGE_LEFT = 3
BRIGHT_GOLD = [GOLD[1], GOLD[2], GOLD[3], GOLD[4], GOLD[5], GOLD[6], WHITE]


def small_digit(d):
    """9 x 12: seven of them fill the score's field, and they fit the top line's 12 rows.
    A dark outline keeps them legible over any gem when they rise from a placed piece."""
    return lettering.gold(glyphs.small_digit(d), outline=True, shadow=False)


def large_digit(d):
    img = lettering.gold(glyphs.large_digit(d), outline=True, shadow=(0, 1), metal=BRIGHT_GOLD)
    return lettering.placed(img, LARGE_W, LARGE_H, LARGE_LEFT, 0)


def percent():
    img = lettering.gold(glyphs.large_percent(), outline=True, shadow=(0, 1), metal=BRIGHT_GOLD)
    return lettering.placed(img, img.shape[1] + 2, LARGE_H, 2, 0)


# The panel's words in the digits' manner and as tall (their capitals 15 rows, the rim and
# the drop round them); BONUS ends before the bonus digits at x 165 and SAVED, from x 141,
# inside the panel's rim.
WORD_FONT, WORD_SIZE = cv.SANS_BOLD_CONDENSED, 20


def word(text, size=WORD_SIZE):
    mask, _ = cv.text_mask(text, WORD_FONT, size)
    return lettering.gold(mask, outline=True, shadow=(0, 1), metal=BRIGHT_GOLD)


# The panels' words in other languages: (English, size, widest picture, centred). Each keeps
# a band of rows for accents over its capitals, with or without accents (ACCENT_ROWS at its
# size), and may reach below the line (a J, an ogonek): the game draws a picture of another
# height than the English word's that many rows higher, so that every language's capitals
# stand where the English ones do. The words' middles lie at the panel's, as far as their
# width lets them.
PANEL_WORDS = {
    30: ("BONUS", WORD_SIZE, 76, False),
    31: ("SAVED", WORD_SIZE, 72, False),
    32: ("STAGE", WORD_SIZE, 81, False),
    33: ("GAME OVER", 18, 122, True),
}
ACCENT_ROWS = {WORD_SIZE: 4, 18: 3}


def panel_word(blob, tr):
    english, size, widest, centred = PANEL_WORDS[blob]
    text = tr(words.PANEL, english)
    if text == english:
        return word(english, size)
    words.require_glyphs(tr.code, text, WORD_FONT, size)
    mask, base = cv.text_mask(text, WORD_FONT, size)
    plain, cap = cv.text_mask(english, WORD_FONT, size)
    above = base - cap
    if above > ACCENT_ROWS[size]:
        raise words.DoesNotFit("%s: the panel's word %r has marks %d rows above its capitals; %d fit"
                               % (tr.code, text, above, ACCENT_ROWS[size]))
    mask = np.pad(mask, ((ACCENT_ROWS[size] - max(0, above), 0), (0, 0)), constant_values=False)
    img = lettering.gold(mask, outline=True, shadow=(0, 1), metal=BRIGHT_GOLD, cap=plain.shape[0],
                         top=ACCENT_ROWS[size])
    if img.shape[1] > widest:
        raise words.DoesNotFit("%s: the panel's word %r is %d pixels wide; %d fit"
                               % (tr.code, text, img.shape[1], widest))
    if centred:
        plain_w = plain.shape[1] + 2
        pad = max(0, int((plain_w - img.shape[1]) / 2 + 0.5))
        img = lettering.placed(img, pad + img.shape[1], img.shape[0], pad, 0)
    return img


def sparkle():
    """A four-pointed twinkle, white at the heart and pale crystal along its arms, so that
    it shows over the gold of the points it sits on and over any gem."""
    n = 13
    img = cv.new(n, n)
    c = n // 2
    for i in range(n):
        d = abs(i - c)
        if d == 0:
            continue
        col = WHITE if d <= 2 else CRYSTAL[4] if d <= 4 else CRYSTAL[3]
        cv.put(img, c, i, col)
        cv.put(img, i, c, col)
    cv.put(img, c, c, WHITE)
    for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        cv.put(img, c + dx, c + dy, CRYSTAL[5])
    for dx, dy in ((-2, -2), (2, -2), (-2, 2), (2, 2)):
        cv.put(img, c + dx, c + dy, CRYSTAL[3])
    return img


# --- buttons --------------------------------------------------------------------------------

PAUSE_SIZE = 36
LIGHT = (-0.57, -0.57, 0.59)  # from the top left, a little in front


def _shade(nx, ny, nz):
    return nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]


# Icons for the pause screen's buttons, 15 x 15.
PAUSE_ICONS = {
    "resume": [
        "...X...........", "...XX..........", "...XXX.........", "...XXXX........", "...XXXXX.......",
        "...XXXXXX......", "...XXXXXXX.....", "...XXXXXXXX....", "...XXXXXXX.....", "...XXXXXX......",
        "...XXXXX.......", "...XXXX........", "...XXX.........", "...XX..........", "...X...........",
    ],
    "abandon": [
        "...............", ".XX.........XX.", ".XXX.......XXX.", "..XXX.....XXX..", "...XXX...XXX...",
        "....XXX.XXX....", ".....XXXXX.....", "......XXX......", ".....XXXXX.....", "....XXX.XXX....",
        "...XXX...XXX...", "..XXX.....XXX..", ".XXX.......XXX.", ".XX.........XX.", "...............",
    ],
    "speaker": [
        "......X........", ".....XX........", "....XXX........", "XXXXXXX........", "XXXXXXX........",
        "XXXXXXX........", "XXXXXXX........", "XXXXXXX........", "XXXXXXX........", "XXXXXXX........",
        "....XXX........", ".....XX........", "......X........",
    ],
}


def _cabochon(gem, pressed):
    """A round gem in a gold bezel, 36 x 36; pressed, it sinks and its light turns over."""
    n = PAUSE_SIZE
    img = cv.new(n, n)
    c = (n - 1) / 2.0
    for y in range(n):
        for x in range(n):
            dx, dy = x - c, y - c
            r = math.hypot(dx, dy)
            if r > 17.6:
                continue
            if r > 16.4 or 12.6 < r <= 13.6:
                col = INK
            elif r > 13.6:
                # The bezel: a ring whose surface faces outwards.
                k = _shade(dx / r, dy / r, 0.6)
                if pressed:
                    k = -k
                col = GOLD[6] if k > 0.55 else GOLD[5] if k > 0.2 else GOLD[3] if k > -0.3 else GOLD[2]
            else:
                # The dome of the gem.
                rr = r / 12.6
                nz = math.sqrt(max(0.0, 1 - rr * rr))
                k = _shade(dx / 12.6, dy / 12.6, nz)
                tones = (gem[0], gem[1], gem[2], gem[3], gem[4])
                if pressed:
                    tones = (gem[0], gem[0], gem[1], gem[2], gem[3])
                i = 0 if k < -0.1 else 1 if k < 0.25 else 2 if k < 0.55 else 3 if k < 0.8 else 4
                col = tones[i]
            cv.put(img, x, y, col)
    if not pressed:
        for (x, y) in ((11, 9), (12, 9), (10, 10), (11, 10), (10, 11)):
            cv.put(img, x, y, WHITE)
    return img


def _sound_icon(muted):
    """A speaker, with two arcs of sound before it or, when muted, a cross."""
    icon = np.zeros((15, 15), dtype=bool)
    icon[1:14, :] = cv.bitmap(PAUSE_ICONS["speaker"])
    if muted:
        for i in range(6):
            for x in (8 + i, 13 - i):
                icon[4 + i, x] = icon[4 + i, x + 1] = True
        return icon
    arcs = {2: (10,), 3: (10, 11), 4: (8, 11, 12), 5: (8, 9, 12), 6: (9, 12, 13), 7: (9, 12, 13)}
    for y, xs in arcs.items():
        for x in xs:
            icon[y, x] = icon[14 - y, x] = True
    return icon


def pause_button(kind, pressed):
    gem = {"resume": GEMS[3], "abandon": GEMS[7], "sound": GEMS[4], "muted": GEMS[4]}[kind]
    img = _cabochon(gem, pressed)
    if kind in ("sound", "muted"):
        icon = _sound_icon(kind == "muted")
    else:
        icon = cv.bitmap(PAUSE_ICONS[kind])
    ox = oy = 10 + (1 if pressed else 0)
    if kind == "resume":
        ox += 2  # a triangle's weight lies left of its box's middle
    cv.paint(img, cv.dilate(icon) & ~icon, INK, ox, oy)
    cv.paint(img, cv.shift(icon, 1, 1) & ~icon, INK, ox, oy)
    face = WHITE if not pressed else GOLD[5]
    cv.paint(img, icon, face, ox, oy)
    return img


TITLE_FACE = (36, 18)
TITLE_BUTTONS = (("Easy", GEMS[3]), ("Med", GEMS[4]), ("Hard", GEMS[7]), ("Help", GEMS[5]))
BUTTON_FONT, BUTTON_SIZE = cv.TAHOMA_BOLD, 11


def title_button(index, pressed, tr=words.Words()):
    """The face of a title button (the bezel around it belongs to the title screen), its word
    in tr's language."""
    english, gem = TITLE_BUTTONS[index]
    text = tr(words.TITLE, english)
    w, h = TITLE_FACE
    img = cv.new(w, h)
    for y in range(h):
        for x in range(w):
            if (x in (0, w - 1)) and (y in (0, h - 1)):
                continue
            if x in (0, w - 1) or y in (0, h - 1):
                col = INK
            elif not pressed:
                if y == 1 or x == 1:
                    col = gem[5] if y == 1 and 1 < x < w - 2 else gem[4]
                elif y == h - 2 or x == w - 2:
                    col = gem[1]
                elif y < h // 2:
                    col = gem[3]
                else:
                    col = gem[2]
            else:
                # Pressed, the face turns to lit gold, sunk under its top and left edges, so
                # that the button held down is plain to see on any of the four gems.
                if y == 1 or x == 1:
                    col = GOLD[1]
                elif y == h - 2 or x == w - 2:
                    col = GOLD[6]
                else:
                    col = GOLD[5] if y < h // 2 + 1 else GOLD[4]
            cv.put(img, x, y, col)
    if text != english:
        words.require_glyphs(tr.code, text, BUTTON_FONT, BUTTON_SIZE)
    mask, base = cv.text_mask(text, BUTTON_FONT, BUTTON_SIZE)
    tx = (w - mask.shape[1]) // 2 + (1 if pressed else 0)
    ty = 4 + 9 - base + (1 if pressed else 0)
    # Held down, the word moves a pixel down and right: it stays off the face's rim either way.
    if text != english and (mask.shape[1] > w - 3 or 4 + 9 - base < 2 or ty + mask.shape[0] > h - 2):
        raise words.DoesNotFit("%s: the title button's word %r is %dx%d; %dx%d fit"
                               % (tr.code, text, mask.shape[1], mask.shape[0], w - 3, h - 3))
    if not pressed:
        cv.paint(img, mask, INK, tx + 1, ty + 1)
        cv.paint(img, mask, GOLD[6], tx, ty)
    else:
        cv.paint(img, mask, GOLD[6], tx + 1, ty + 1)
        cv.paint(img, mask, gem[0], tx, ty)
    return img


# --- frames and panels ----------------------------------------------------------------------

FRAME_W, FRAME_H = 181, 23


def _rounded(w, h, r):
    """A mask of a rectangle with corners cut round to radius r."""
    m = np.ones((h, w), dtype=bool)
    for y in range(h):
        for x in range(w):
            cx = r - 0.5 if x < r else w - r - 0.5 if x >= w - r else x
            cy = r - 0.5 if y < r else h - r - 0.5 if y >= h - r else y
            if math.hypot(x - cx, y - cy) > r - 0.2:
                m[y, x] = False
    return m


def _framed(w, h, r, inside, rings):
    """A rounded box: rings of colour from the outside in, then the inside colour."""
    mask = _rounded(w, h, r)
    img = cv.new(w, h)
    depth = cv.inset_depth(mask)
    for y in range(h):
        for x in range(w):
            d = depth[y, x]
            if d == 0:
                continue
            col = rings[d - 1] if d <= len(rings) else inside
            if callable(col):
                col = col(x, y)
            cv.put(img, x, y, col)
    return img


def stud(img, x, y, gem, small=False):
    """A round gem in a gold setting with its top-left at (x, y): 7 x 7, or 4 x 4 small."""
    if small:
        rows = (".GG.", "GhbG", "GbdG", ".GG.")
    else:
        rows = ("..GGG..", ".GhbbG.", "GhbbbdG", "GbbbbdG", "GbbbddG", ".GdddG.", "..GGG..")
    tones = {"G": GOLD[2], "h": gem[5], "b": gem[3], "d": gem[1]}
    for j, r in enumerate(rows):
        for i, ch in enumerate(r):
            if ch in tones:
                cv.put(img, x + i, y + j, tones[ch])


def _lit(light, dark, w, h):
    # A ring's colour: lit along the top and left, shaded along the bottom and right, the
    # corners split on the diagonal.
    return lambda x, y: light if min(x, y) <= min(w - 1 - x, h - 1 - y) else dark


def heading_frame():
    """The high score screen's title plate: a double gold rim round plum, a ruby at each end."""
    w, h = FRAME_W, FRAME_H
    rings = [INK, _lit(GOLD[5], GOLD[3], w, h), GOLD[2], INK, _lit(GOLD[3], GOLD[1], w, h), PLUM[0]]
    img = _framed(w, h, 6, PLUM[0], rings)
    for x in (8, w - 15):
        stud(img, x, 8, GEMS[7])
    return img


def row_frame():
    """A high score row: a plain gold rim round the night, a small sapphire at each end."""
    w, h = FRAME_W, FRAME_H
    img = _framed(w, h, 4, NIGHT[1], [INK, _lit(GOLD[4], GOLD[2], w, h), INK])
    for x in (5, w - 9):
        stud(img, x, 10, GEMS[4], small=True)
    return img


PANEL_W, PANEL_H = 162, 103


def _filigree(img, x0, x1, y):
    """A gold rule that thins to a point at each end, lit along its top."""
    for x in range(x0, x1 + 1):
        end = min(x - x0, x1 - x)
        cv.put(img, x, y, GOLD[5] if end > 2 else GOLD[3])
        if end > 5:
            cv.put(img, x, y + 1, GOLD[2])
            cv.put(img, x, y - 1, INK)
        if end > 1:
            cv.put(img, x, y + 1 if end <= 5 else y + 2, INK)


def panel():
    """The end-of-level panel: night inside a gold rim and a band of plum, rubies at the
    corners. A rule with a ruby runs along the top of the night and a chain with one gem of
    each piece size along its foot; the two frame the middle, where the panels' words sit
    (BONUS and SAVED on rows 21 to 72, GAME OVER on 44 to 59)."""
    w, h = PANEL_W, PANEL_H
    rings = [INK, _lit(GOLD[5], GOLD[3], w, h), GOLD[2], INK, PLUM[2], PLUM[1], INK]
    img = _framed(w, h, 8, lambda x, y: NIGHT[2] if (x + y) % 8 == 0 and (x - y) % 16 == 0 else NIGHT[1], rings)
    for (x, y) in ((3, 3), (w - 10, 3), (3, h - 10), (w - 10, h - 10)):
        stud(img, x, y, GEMS[7])
    mid = w // 2
    _filigree(img, 22, mid - 6, 13)
    _filigree(img, mid + 5, w - 23, 13)
    stud(img, mid - 3, 10, GEMS[7])
    sizes = (1, 2, 3, 4, 5, 6, 7, 9)
    pitch = 15
    left = mid - (pitch * (len(sizes) - 1) + 7) // 2
    _filigree(img, left - 8, left + pitch * (len(sizes) - 1) + 14, 85)
    for k, n in enumerate(sizes):
        stud(img, left + k * pitch, 82, GEMS[n])
    return img



# --- the stage start, the lesson and the pause ------------------------------------------------

# The countdown: the large digits twice as big, centred over the board, where they cover no
# number of the top line. Their box is what the game marks for redraw.
COUNT_W, COUNT_H = 20, 37


def countdown_digit(d):
    mask = np.kron(glyphs.large_digit(d), np.ones((2, 2), dtype=bool))
    # A rim as thick as the doubled strokes' half, and a drop below: legible over any gem.
    body = cv.pad(mask, 2)
    rim = cv.dilate(cv.dilate(body)) & ~body
    img = lettering.gold(mask, outline=False, shadow=False, metal=BRIGHT_GOLD)
    out = cv.new(COUNT_W, COUNT_H)
    cv.paint(out, cv.shift(rim | body, 0, 1) & ~body, INK, 0, 0)
    cv.paint(out, rim, INK, 0, 0)
    cv.blit(out, img, 2, 2)
    return out


def plaque(w, h, rings=None):
    """A small plate in the panel's manner: night inside a gold rim, lit from the top left."""
    rings = rings or [INK, _lit(GOLD[5], GOLD[3], w, h), GOLD[2], INK]
    return _framed(w, h, 5, lambda x, y: NIGHT[2] if (x + y) % 8 == 0 and (x - y) % 16 == 0 else NIGHT[1], rings)


CAPTION_SIZE = 13
CAPTION_W = 180  # the board's width: the caption sits on it, over no part of its rim


def caption(text):
    """The words a stage waits with for its first tap, in the panels' gold on a plate."""
    mask, _ = cv.text_mask(text, WORD_FONT, CAPTION_SIZE)
    words = lettering.gold(mask, outline=True, shadow=(0, 1), metal=BRIGHT_GOLD)
    w, h = words.shape[1] + 22, words.shape[0] + 10
    img = plaque(w, h)
    cv.blit(img, words, (w - words.shape[1]) // 2, (h - words.shape[0]) // 2)
    stud(img, 3, h // 2 - 2, GEMS[7], small=True)
    stud(img, w - 7, h // 2 - 2, GEMS[7], small=True)
    return img


LESSON_W, LESSON_H = 211, 67


def lesson_panel():
    """The tutorial's panel: the end-of-level panel's night, rim and rubies, thin enough to
    leave its four lines of text the room they had."""
    w, h = LESSON_W, LESSON_H
    rings = [INK, _lit(GOLD[5], GOLD[3], w, h), GOLD[2], INK]
    img = plaque(w, h, rings)
    for (x, y) in ((2, 2), (w - 6, 2), (2, h - 6), (w - 6, h - 6)):
        stud(img, x, y, GEMS[7], small=True)
    return img


PAUSE_PANEL_W, PAUSE_PANEL_H = 180, 210


def pause_frame():
    """The pause screen's rim round the board: the panel's gold and plum with a ruby at each
    corner, and nothing inside, where the pause fill shows through."""
    w, h = PAUSE_PANEL_W, PAUSE_PANEL_H
    rings = [INK, _lit(GOLD[5], GOLD[3], w, h), GOLD[2], INK, PLUM[2], PLUM[1], INK]
    mask = _rounded(w, h, 8)
    depth = cv.inset_depth(mask)
    img = cv.new(w, h)
    for y in range(h):
        for x in range(w):
            d = depth[y, x]
            if 0 < d <= len(rings):
                col = rings[d - 1]
                cv.put(img, x, y, col(x, y) if callable(col) else col)
    for (x, y) in ((3, 3), (w - 10, 3), (3, h - 10), (w - 10, h - 10)):
        stud(img, x, y, GEMS[7])
    return img

# --- the whole set --------------------------------------------------------------------------


def word_blobs(tr):
    """{id: (file name, picture)} of the blobs with words, in tr's language."""
    out = {}
    for i, (english, _, _, _) in PANEL_WORDS.items():
        out[i] = (english.lower().replace(" ", "-"), panel_word(i, tr))
    for k in range(4):
        out[43 + k] = ("title-%s-pressed" % TITLE_BUTTONS[k][0].lower(), title_button(k, True, tr))
    english = strings.text("APP_STR_TAP_TO_START")
    text = tr.string(english)
    if text != english:
        words.require_glyphs(tr.code, text, WORD_FONT, CAPTION_SIZE)
    img = caption(text)
    if img.shape[1] > CAPTION_W:
        raise words.DoesNotFit("%s: the caption %r is %d pixels wide; %d fit"
                               % (tr.code, text, img.shape[1], CAPTION_W))
    out[126] = ("caption-tap", img)
    return out


def all_blobs():
    """{id: (file name, picture)} for every blob the game loads."""
    out = {}
    for t in range(7):
        out[1 + t] = ("tile-%d" % t, shade_tile(t))
    out[8] = ("bar", bar(False))
    out[9] = ("bar-red", bar(True))
    for d in range(10):
        out[10 + d] = ("digit-small-%d" % d, small_digit(d))
        out[20 + d] = ("digit-large-%d" % d, large_digit(d))
    out[30] = ("bonus", word("BONUS"))
    out[31] = ("saved", word("SAVED"))
    out[32] = ("stage", word("STAGE"))
    # A size smaller, so that from (83, 119) it sits in the middle of the panel.
    out[33] = ("game-over", word("GAME OVER", size=18))
    out[34] = ("sparkle", sparkle())
    for s in range(36):
        out[47 + s] = ("piece-%02d" % s, pieces.piece(s))
        out[87 + s] = ("piece-marked-%02d" % s, pieces.marked_piece(s))
    for k, kind in enumerate(("resume", "abandon", "sound", "muted")):
        out[35 + 2 * k] = ("pause-%s" % kind, pause_button(kind, False))
        out[36 + 2 * k] = ("pause-%s-pressed" % kind, pause_button(kind, True))
    for k in range(4):
        out[43 + k] = ("title-%s-pressed" % TITLE_BUTTONS[k][0].lower(), title_button(k, True))
    out[83] = ("percent", percent())
    out[84] = ("heading-frame", heading_frame())
    out[85] = ("row-frame", row_frame())
    out[86] = ("panel", panel())
    for d in (1, 2, 3):
        out[122 + d] = ("countdown-%d" % d, countdown_digit(d))
    out[126] = ("caption-tap", caption(strings.text("APP_STR_TAP_TO_START")))
    out[127] = ("lesson-panel", lesson_panel())
    out[128] = ("pause-frame", pause_frame())
    return out
