"""Mock-ups of the screens as the game composes them, and a sheet of every blob, enlarged
without smoothing, for looking at the artwork closely. Nothing here is shipped."""

import random

import numpy as np

import canvas as cv
import pieces
from palette import PAUSE_GREY, PLUM, SCORE_GOLD, SCORE_PURPLE

CELL, COLS, ROWS, BX, BY = 15, 12, 14, 50, 44


class Board:
    """Just enough of a level to lay out a realistic board: pieces, blanks and shading."""

    def __init__(self, level, seed):
        rnd = random.Random(seed)
        self.cells = [[0] * COLS for _ in range(ROWS)]
        self.pieces = {}
        n = min(level + 1, 35)
        for r in range(ROWS):
            for c in range(COLS):
                if self.cells[r][c]:
                    continue
                for _ in range(n):
                    s = rnd.randrange(n)
                    if self._fits(pieces.SHAPES[s], r, c):
                        self._place(s, r, c)
                        break
        for r in range(ROWS):
            for c in range(COLS):
                if not self.cells[r][c]:
                    self._place(1, r, c)
        budget = (12 * level - 12) // 25 + 10
        tries = 0
        while budget > 0 and tries < 10000:
            tries += 1
            r, c = rnd.randrange(1, ROWS), rnd.randrange(COLS)
            pid = self.cells[r][c]
            if not pid:
                continue
            s, pr, pc = self.pieces[pid]
            n_cells = len(pieces.cells(pieces.SHAPES[s]))
            if pr == 0 or n_cells > budget:
                continue
            self._remove(pid)
            budget -= n_cells

    def _fits(self, m, r, c):
        for i, j in pieces.cells(m):
            if r + i >= ROWS or c + j >= COLS or self.cells[r + i][c + j]:
                return False
        return True

    def _place(self, s, r, c):
        pid = len(self.pieces) + 1
        while pid in self.pieces:
            pid += 1
        self.pieces[pid] = (s, r, c)
        for i, j in pieces.cells(pieces.SHAPES[s]):
            if r + i < ROWS and c + j < COLS:
                self.cells[r + i][c + j] = pid

    def _remove(self, pid):
        for r in range(ROWS):
            for c in range(COLS):
                if self.cells[r][c] == pid:
                    self.cells[r][c] = 0
        del self.pieces[pid]

    def covered(self, r, c):
        return r < 0 or c < 0 or self.cells[r][c] != 0

    def tile(self, r, c):
        k = 4 * self.covered(r - 1, c - 1) + 2 * self.covered(r - 1, c) + self.covered(r, c - 1)
        return 3 if k == 7 else k


def draw_number(img, B, x, y, value, align, large):
    base = 20 if large else 10
    w = B[base][1].shape[1]
    s = str(value)
    if align == 1:
        x -= w * len(s) // 2
    elif align == 2:
        x -= w * len(s)
    for ch in s:
        cv.blit(img, B[base + int(ch)][1], x, y)
        x += w


def draw_board(img, B, board):
    for r in range(ROWS):
        for c in range(COLS):
            if not board.cells[r][c]:
                cv.blit(img, B[board.tile(r, c) + 1][1], BX + CELL * c, BY + CELL * r)
    for pid in sorted(board.pieces):
        s, r, c = board.pieces[pid]
        cv.blit(img, B[47 + s][1], BX + CELL * c, BY + CELL * r)


def draw_bar(img, B, bar_y, energy):
    cv.blit(img, B[8][1], 38, bar_y)
    w = min(16 + (2000 - energy) // 12, 201)
    red = B[9][1].copy()
    red[:, w:, 3] = 0
    cv.blit(img, red, 38, bar_y)


def top_line(img, B, score, level, energy):
    draw_number(img, B, 94, 15, score, 2, False)
    draw_number(img, B, 224, 15, energy // 20, 2, False)
    draw_number(img, B, 156, 15, level, 2, False)


def game_mockups(B, frame):
    """Four game screens: early play with the countdown, play with a popup and energy lost,
    the level-complete panel and the energy-out panel."""
    shots = []
    board = Board(1, 7)
    img = frame.copy()
    top_line(img, B, 0, 1, 2000)
    draw_board(img, B, board)
    draw_bar(img, B, 34, 2000)
    draw_number(img, B, 135, 7, 3, 1, True)
    shots.append(img)

    board = Board(11, 3)
    img = frame.copy()
    top_line(img, B, 1234567, 11, 1260)
    draw_board(img, B, board)
    draw_bar(img, B, 120, 1260)
    draw_number(img, B, 140, 140, 90, 1, False)
    cv.blit(img, B[34][1], 140, 140)
    shots.append(img)

    if 86 in B:
        img = frame.copy()
        top_line(img, B, 48210, 21, 1980)
        draw_board(img, B, Board(21, 5))
        draw_bar(img, B, 200, 1980)
        cv.blit(img, B[86][1], 57, 75)
        cv.blit(img, B[30][1], 87, 96)
        cv.blit(img, B[31][1], 141, 129)
        draw_number(img, B, 165, 96, 280, 0, True)
        draw_number(img, B, 87, 129, 70, 0, True)
        cv.blit(img, B[83][1], 112, 129)
        shots.append(img)

        img = frame.copy()
        top_line(img, B, 3150, 4, 0)
        draw_board(img, B, Board(4, 9))
        cv.blit(img, B[9][1], 38, 150)
        cv.blit(img, B[86][1], 57, 75)
        cv.blit(img, B[33][1], 83, 119)
        shots.append(img)
    return shots


def pause_mockup(B, frame):
    img = frame.copy()
    top_line(img, B, 5230, 2, 1500)
    cv.fill(img, 50, 44, 180, 210, PAUSE_GREY)
    if 35 in B:
        cv.blit(img, B[35][1], 99, 50)
        cv.blit(img, B[38][1], 144, 50)
        cv.blit(img, B[39][1], 189, 50)
    draw_bar(img, B, 90, 1500)
    return img


def title_mockup(B, title, pressed=45):
    img = title.copy()
    at = {43: (13, 210), 44: (73, 210), 45: (131, 210), 46: (191, 210)}
    if pressed in B:
        cv.blit(img, B[pressed][1], *at[pressed])
    return img


def highscore_mockup(B):
    from PIL import Image, ImageDraw, ImageFont

    img = cv.new(240, 268, SCORE_PURPLE)
    if 84 in B:
        cv.blit(img, B[84][1], 28, 12)
        cv.blit(img, B[84][1], 28, 233)
        for i in range(5):
            cv.blit(img, B[85][1], 28, 58 + 30 * i)
    pil = Image.fromarray(img, "RGBA")
    d = ImageDraw.Draw(pil)
    d.fontmode = "1"
    font = ImageFont.truetype(cv.TAHOMA_BOLD, 13)

    def text(s, x, y, align):
        w = d.textlength(s, font=font)
        x = x - w / 2 if align == 1 else x - w if align == 2 else x
        d.text((x + 1, y + 1), s, font=font, fill=(0, 0, 0, 255))
        d.text((x, y), s, font=font, fill=SCORE_GOLD + (255,))

    text("Easy Game", 120, 15, 1)
    text("Tap to play", 120, 235, 1)
    for i, (n, s) in enumerate((("Arvo", 5000), ("Bela", 4000), ("Cato", 3000), ("Dorian", 2000), ("Elsie", 1000))):
        text(n, 45, 61 + 30 * i, 0)
        text(str(s), 195, 61 + 30 * i, 2)
    return np.array(pil)


def device(img):
    """A client-area picture set into the 240 x 320 screen with stand-in bars."""
    out = cv.new(240, 320, (0, 0, 0))
    cv.fill(out, 0, 0, 240, 26, (0, 40, 140))
    cv.blit(out, img, 0, 26)
    cv.fill(out, 0, 294, 240, 26, (0, 40, 140))
    return out


def blob_sheet(B):
    sheet = cv.new(240, 420, PLUM[0])
    x, y, rowh = 2, 2, 0
    for i in sorted(B):
        img = B[i][1]
        h, w = img.shape[:2]
        if x + w > 238:
            x, y, rowh = 2, y + rowh + 3, 0
        cv.blit(sheet, img, x, y)
        x += w + 3
        rowh = max(rowh, h)
    return sheet[: y + rowh + 2]


def write(out_dir, B, title, frame, menubar, icon):
    import os

    os.makedirs(out_dir, exist_ok=True)
    cv.save(cv.scaled(blob_sheet(B), 3), os.path.join(out_dir, "blobs.png"))
    shots = [device(s) for s in game_mockups(B, frame)]
    shots.append(device(pause_mockup(B, frame)))
    if title is not None:
        shots.insert(0, device(title_mockup(B, title)))
    shots.append(device(highscore_mockup(B)))
    row = cv.new(244 * len(shots), 320, (40, 40, 40))
    for k, s in enumerate(shots):
        cv.blit(row, s, 244 * k, 0)
    cv.save(row, os.path.join(out_dir, "screens-1x.png"))
    for k, s in enumerate(shots):
        cv.save(cv.scaled(s, 3), os.path.join(out_dir, "screen-%d.png" % k))
    if menubar is not None:
        bar = cv.new(140, 28, (0, 40, 140))
        cv.blit(bar, menubar, 6, 6)
        cv.save(cv.scaled(bar, 4), os.path.join(out_dir, "menubar.png"))
        ic = cv.new(40, 40, (200, 200, 200))
        cv.blit(ic, icon, 4, 4)
        cv.save(cv.scaled(ic, 6), os.path.join(out_dir, "icon.png"))
