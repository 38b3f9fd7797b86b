// A new game, and the board of each level: fill it with pieces, then carve the blank areas.
#include "app/level.h"

#include <cstring>

#include "app/bar.h"
#include "app/board.h"
#include "app/buttons.h"
#include "app/game_record.h"
#include "app/replay_points.h"
#include "app/shading.h"
#include "app/states.h"
#include "app/tutorial.h"
#include "zel/core/qv_app.h"
#include "zel/core/services.h"
#include "zel/core/state.h"
#include "zel/graphics/dirty_grid.h"

AppLevelState g_appLevel;

enum { START_ENERGY = 2000 };

void AppNewGame(bool tutorial) {
    if (!AppReplayNewGame(tutorial || g_appLevel.startTutorialNext)) return;
    // The running mark survives: a crash during this game must not resume it at the next start.
    uint8_t running = g_game.programRunning;
    AppResetGameRecord();
    g_game.programRunning = running;
    AppResetStateTiming();
    g_game.level = uint16_t(g_appPrefs.difficulty * 10 + 1);
    if (g_appLevel.startTutorialNext) {
        g_game.level = 1;
        g_appLevel.startTutorialNext = 0;
        tutorial = true;
    }
    g_game.score = 0;
    AppInitialiseLevel(g_game.level, tutorial);
    g_game.energy = START_ENERGY;
    QVRequestState(APP_STATE_PLAYING);
    AppSetPauseButtonRects();
}

int AppCarveBudget(int32_t level, bool tutorial) {
    if (tutorial) return 1;
    return (12 * level - 12) / 25 + 10;
}

void AppFillBoard(int32_t level) {
    int n = level + 1 < APP_FILL_SHAPES ? level + 1 : APP_FILL_SHAPES;
    for (int row = 0; row < APP_BOARD_ROWS; row++)
        for (int column = 0; column < APP_BOARD_COLS; column++) {
            if (!AppCellIsBlank(row, column)) continue;
            for (int k = 0; k < n; k++) {
                int shape = QVRandom(n);
                g_appBoard.lastFillShape = int16_t(shape);
                uint16_t mask = g_appBoard.shapes[shape].mask;
                if (AppShapeFits(mask, row, column)) {
                    AppPlacePiece(mask, row, column);
                    break;
                }
            }
        }
    // Whatever no drawn shape fitted becomes a single cell.
    g_appBoard.lastFillShape = 1;
    for (int row = 0; row < APP_BOARD_ROWS; row++)
        for (int column = 0; column < APP_BOARD_COLS; column++)
            if (AppCellIsBlank(row, column)) AppPlacePiece(g_appBoard.shapes[1].mask, row, column);
}

// A piece may be carved when it covers a cell of rows 1 to 13 and its slot is not on row 0.
static bool Carvable(uint16_t id) {
    return id != 0 && g_game.poslist[id].y != AppYOfRow(0);
}

static bool AnyCarvableWithin(int budget) {
    for (int row = 1; row < APP_BOARD_ROWS; row++)
        for (int column = 0; column < APP_BOARD_COLS; column++) {
            uint16_t id = AppPieceAt(row, column);
            if (Carvable(id) && AppPieceCells(id) <= budget) return true;
        }
    return false;
}

int AppCarveBoard(int32_t level, bool tutorial) {
    int budget = AppCarveBudget(level, tutorial);
    int carved = 0;
    if (tutorial) {
        // The tutorial's one blank area: the first 4-cell piece on row 2.
        for (int column = 1; column < APP_BOARD_COLS; column++) {
            uint16_t id = AppPieceAt(2, column);
            if (id != 0 && AppPieceCells(id) == 4) {
                int removed = AppRemovePiece(id);
                AppUpdateShading();
                return removed;
            }
        }
        return 0;
    }
    // Once no piece that may go fits the rest of the budget, drawing on could never end.
    while (budget > 0 && AnyCarvableWithin(budget)) {
        int row = 1 + QVRandom(APP_BOARD_ROWS - 1);
        int column = QVRandom(APP_BOARD_COLS);
        uint16_t id = AppPieceAt(row, column);
        if (!Carvable(id)) continue;
        int cells = AppPieceCells(id);
        if (cells > budget) continue;
        AppRemovePiece(id);
        AppUpdateShading();
        budget -= cells;
        carved += cells;
    }
    return carved;
}

void AppInitialiseLevel(int32_t level, bool tutorial) {
    QVDebugLog(1, "%s enters", "InitialiseLevel:");
    KGLSetFullRedraw();
    AppClearLessonMarker();
    g_game.level = uint16_t(level);
    memset(g_game.poslist, 0, sizeof g_game.poslist);
    memset(g_game.board, 0, sizeof g_game.board);
    memset(g_game.shade, 0, sizeof g_game.shade);
    memset(&g_game.store, 0, sizeof g_game.store);
    g_game.reserved8444 = 2;
    g_game.barY = APP_BAR_TOP_Y;
    g_game.selected = 0;
    if (tutorial)
        g_game.phase = APP_PHASE_TUTORIAL;
    else
        g_game.phase = g_game.score != 0 ? APP_PHASE_FIRST_TAP : APP_PHASE_INTRO;
    if (g_game.phase == APP_PHASE_INTRO) AppClearIntroLatches();
    g_appBar.captionMarked = 0;
    g_game.tutorialStep = 1;
    AppFillBoard(level);
    AppCarveBoard(level, tutorial);
    AppUpdateShading();
    g_game.lastBarStep = QVGetTime();
    AppReplayLevelSet();
    QVDebugLog(1, "%s exits", "InitialiseLevel:");
}
