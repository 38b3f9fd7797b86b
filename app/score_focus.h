// The high score screen's rows that have a replay (app/replay_store.h), and the one the arrows
// are on, which the screen marks with a gold frame.
#pragma once

#include <cstdint>

struct AppScoreFocus {
    int8_t row;         // 1 + the row the arrows are on; 0 none
    uint8_t pressedRow; // 1 + the row with a replay the stylus went down on; 0 none
};
extern AppScoreFocus g_appScoreFocus;

// The row under a point of the screen, -1 for none.
int AppScoreRowAt(int32_t x, int32_t y);
// The replay of the shown table's row, 0 when it has none.
uint32_t AppScoreRowReplay(int row);
// Moves the focus to the next row (step 1) or the one before (-1) that has a replay; false
// when none has.
bool AppMoveScoreFocus(int step);
// Marks the focused row, over the high score screen being drawn.
void AppDrawScoreFocus(void);
