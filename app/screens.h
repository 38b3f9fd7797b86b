// The game's screens: title, high scores, the game picture and the pause screen, composed in
// the back buffer from blobs queued in a draw list.
#pragma once

#include <cstdint>

#include "app/game_record.h"
#include "app/layout.h"
#include "zel/graphics/blobs.h"
#include "zel/graphics/graphics.h"

enum { APP_DRAW_LIST_SIZE = 150 };

// Sprites waiting to be drawn, in order.
struct AppDrawList {
    QVBlobDrawEntry entries[APP_DRAW_LIST_SIZE];
    int16_t count;
};
extern AppDrawList g_appDrawList;

// Queues a blob; a full list is drawn first. Unclipped blobs must lie inside the screen.
void AppQueueBlob(uint16_t id, int32_t x, int32_t y, bool clipped);
void AppFlushBlobs(void);
// Writes value in decimal with the small (10..19) or large (20..29) digit blobs; alignment 0
// starts at x, 1 centres on x, 2 ends at x.
void AppDrawNumber(int32_t x, int32_t y, uint32_t value, int alignment, bool large);

// The board as a frame's restore wants it: the game frame with every shade tile and piece
// drawn on it, kept in a plane of its own, and the tiles and pieces it was drawn with. A frame
// that finds them unchanged restores its dirty rectangles from it and draws none of them.
struct AppBoardLayer {
    uint8_t drawn;
    PlatSurface image;      // the layer plane's surface it was drawn into
    PlatSurface background; // the game frame's surface it was drawn from
    uint32_t colourBlind;
    ShadeTile shade[APP_BOARD_CELLS];
    PoslistEntry poslist[APP_POSLIST_SIZE];
};
extern AppBoardLayer g_appBoardLayer;

// The top line's numbers as the back buffer shows them. While kept, the cells under the three
// fields hold nothing but the game frame and those numbers, so that a bar step need mark only
// a field whose number changed; otherwise a step marks all three, each of them drawn anew.
struct AppTopLine {
    uint8_t kept;
    uint8_t owed;   // a step left the fields to be marked when the frame is drawn
    uint8_t marked; // this frame's fields were marked whole where drawn
    uint8_t pad;
    PlatSurface background; // the game frame's surface the numbers lie on
    uint32_t score, level, energy;
};
extern AppTopLine g_appTopLine;

// A frame step's marks on the top line's fields.
void AppMarkTopLine(void);
// Where the caption asking for the first tap of a stage lies, over the board.
QVRect AppCaptionRect(void);
// The first tap's caption goes: its place is marked for redraw, to be marked again when a
// stage next waits for its first tap.
void AppClearCaption(void);

void AppDrawTitleScreen(void);
void AppDrawHighscoreTable(void);
// The game screen of states 16, 32 and 64: drawn whole on a full redraw or while paused,
// otherwise only under the dirty rectangles.
void AppDrawGameScreen(void);
