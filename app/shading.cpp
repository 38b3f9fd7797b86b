// The shade tiles of the blank board cells.
#include "app/shading.h"

#include "app/board.h"
#include "app/game_record.h"
#include "zel/graphics/dirty_grid.h"

enum { SHADE_FIXED_FIELD = 22 };

// A neighbour off the board counts as covered.
static int Covered(int32_t row, int32_t column) {
    if (row < 0 || column < 0) return 1;
    return AppCellIsBlank(row, column) ? 0 : 1;
}

void AppSetShadeTile(int32_t row, int32_t column) {
    ShadeTile& t = g_game.shade[row * APP_BOARD_COLS + column];
    int kind = 0;
    if (AppShadingOn())
        kind = 4 * Covered(row - 1, column - 1) + 2 * Covered(row - 1, column) +
               Covered(row, column - 1);
    t.visible = 1;
    t.kind = kind;
    t.tile = int16_t(kind == 7 ? 3 : kind); // the corner adds nothing once both edges shade
    t.fixed = SHADE_FIXED_FIELD;
    t.width = APP_CELL_SIZE;
    t.height = APP_CELL_SIZE;
    t.x = AppXOfColumn(column);
    t.y = AppYOfRow(row);
    KGLMarkDirty(int16_t(t.x), int16_t(t.y), APP_CELL_SIZE, APP_CELL_SIZE);
}

void AppUpdateShading(void) {
    if (AppShadingOn()) AppRecomputeShadeTiles();
}

void AppRecomputeShadeTiles(void) {
    for (int row = 0; row < APP_BOARD_ROWS; row++)
        for (int column = 0; column < APP_BOARD_COLS; column++)
            if (AppCellIsBlank(row, column)) AppSetShadeTile(row, column);
}
