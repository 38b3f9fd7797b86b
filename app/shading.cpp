// The shade tiles of the blank board cells.
#include "app/shading.h"

#include <cstring>

#include "app/board.h"
#include "app/game_record.h"
#include "zel/graphics/dirty_grid.h"

enum { SHADE_FIXED_FIELD = 22 };

AppShadingMemo g_appShadingMemo;

// A neighbour off the board counts as covered. The neighbours looked at lie above and to the
// left of a cell on the board, so none lies past its bottom or right edge.
static int Covered(int32_t row, int32_t column) {
    if (row < 0 || column < 0) return 1;
    return g_game.board[row * APP_BOARD_COLS + column] != 0 ? 1 : 0;
}

static void SetTile(int32_t row, int32_t column, bool shading) {
    ShadeTile& t = g_game.shade[row * APP_BOARD_COLS + column];
    int kind = 0;
    if (shading)
        kind = 4 * Covered(row - 1, column - 1) + 2 * Covered(row - 1, column) +
               Covered(row, column - 1);
    ShadeTile next = t;
    next.visible = 1;
    next.kind = kind;
    next.tile = int16_t(kind == 7 ? 3 : kind); // the corner adds nothing once both edges shade
    next.fixed = SHADE_FIXED_FIELD;
    next.width = APP_CELL_SIZE;
    next.height = APP_CELL_SIZE;
    next.x = AppXOfColumn(column);
    next.y = AppYOfRow(row);
    // A cell whose tile stays what it was shows the same pixels: redrawing it would only cost
    // (every bar step recomputes the whole board). A cell that has just become blank is
    // marked by the move that uncovered it.
    if (std::memcmp(&next, &t, sizeof next) == 0) return;
    t = next;
    KGLMarkDirty(int16_t(t.x), int16_t(t.y), APP_CELL_SIZE, APP_CELL_SIZE);
}

void AppSetShadeTile(int32_t row, int32_t column) {
    SetTile(row, column, AppShadingOn());
}

void AppUpdateShading(void) {
    if (AppShadingOn()) AppRecomputeShadeTiles();
}

void AppRecomputeShadeTiles(void) {
    bool shading = AppShadingOn();
    AppShadingMemo& m = g_appShadingMemo;
    // The tiles depend on nothing but the board and the setting: with those and the tiles as
    // the last recomputation left them, this one would change nothing.
    if (m.valid && m.shading == shading &&
        std::memcmp(m.board, g_game.board, sizeof m.board) == 0 &&
        std::memcmp(m.shade, g_game.shade, sizeof m.shade) == 0)
        return;
    for (int row = 0; row < APP_BOARD_ROWS; row++)
        for (int column = 0; column < APP_BOARD_COLS; column++)
            if (g_game.board[row * APP_BOARD_COLS + column] == 0) SetTile(row, column, shading);
    m.valid = 1;
    m.shading = shading ? 1 : 0;
    std::memcpy(m.board, g_game.board, sizeof m.board);
    std::memcpy(m.shade, g_game.shade, sizeof m.shade);
}
