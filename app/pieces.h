// Moving pieces: lifting one (Select Piece), the slots where it fits, snapping a dragged piece
// to the nearest slot, setting it down (Drop), the points, and the rising score popup.
#pragma once

#include <cstdint>

#include "app/game_record.h"

enum {
    APP_MAX_SCORE = 9999999,
    APP_POPUP_FRAMES = 10,
};

// Tap-and-drop mode: a tap lifts a piece into the preview box, the next tap sets it down.
bool AppTapAndDrop(void);

// Lifts the piece under (x, y): 1 when one was lifted, 0 on a blank cell.
int AppSelectPiece(int32_t x, int32_t y);
// Fills the slot list with every place the mask fits, row by row, at most 100.
void AppBuildSlotList(uint16_t mask);
// Shows the dragged piece in the nearest slot in reach of the stylus, or under it.
void AppSnapPiece(int32_t sx, int32_t sy);
// The slot a drop at (x, y) goes to when the piece is not shown in a slot (tap and drop, or a
// drag not snapped): the last one, row by row, whose corner lies up and to the left of the
// point within four handle lengths; null when none does.
const SlotEntry* AppSlotInReach(int32_t x, int32_t y);
// Sets the lifted piece down in the slot chosen by the stylus, or back home. True when the
// move scored (a new slot); during the tutorial such a move takes it on a step.
bool AppDropPiece(int32_t x, int32_t y);
// The points for setting a piece of mask down in a new slot on level.
int32_t AppMovePoints(uint16_t mask, int32_t level);
void AppAddScore(int32_t points);
void AppStartPopup(int32_t points, int32_t x, int32_t y);
void AppStepPopup(void);
