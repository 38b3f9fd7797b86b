// The shade tiles of the blank board cells: light falls from the top left, so a blank cell
// shows the shadows of the pieces to its left, above it and above-left of it.
#pragma once

#include <cstdint>

#include "app/game_record.h"

// The board and the tiles as the last recomputation left them, and the setting it went by.
struct AppShadingMemo {
    uint8_t valid;
    uint8_t shading;
    uint16_t board[APP_BOARD_CELLS];
    ShadeTile shade[APP_BOARD_CELLS];
};
extern AppShadingMemo g_appShadingMemo;

// Sets the tile of the blank cell at (row, column) from its neighbours (the plain tile with
// shading off) and marks the cell for redrawing when the tile changed.
void AppSetShadeTile(int32_t row, int32_t column);
// Visits every blank cell in row-major order; covered cells keep their old records.
void AppRecomputeShadeTiles(void);
// After the board changed: recomputes the tiles when shading is on.
void AppUpdateShading(void);
