// The autoplayer: chooses moves from the board, the pieces and the bar, and makes them with
// stylus events posted to the main window, so that they take the player's own path through
// the state handlers (same rules, points and sounds).
#include "app/autoplay.h"

#include "app/board.h"
#include "app/buttons.h"
#include "app/game_record.h"
#include "app/pieces.h"
#include "app/states.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_program.h"
#include "platform/plat_window.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"

AppAutoplay g_appAutoplay;

// A piece as the player sees it once lifted: the board without it, its home slot and the cell
// the stylus presses to lift it.
struct Lifted {
    uint16_t board[APP_BOARD_CELLS];
    uint16_t mask;
    int homeRow, homeColumn;
    int fromRow, fromColumn; // its first cell, row by row
};

static bool Lift(uint16_t id, Lifted* l) {
    const PoslistEntry& p = g_game.poslist[id];
    if (!p.mask) return false;
    l->mask = p.mask;
    l->homeRow = AppRowOfY(p.y);
    l->homeColumn = AppColumnOfX(p.x);
    l->fromRow = -1;
    for (int i = 0; i < APP_BOARD_CELLS; i++) {
        bool mine = g_game.board[i] == id;
        l->board[i] = mine ? 0 : g_game.board[i];
        if (mine && l->fromRow < 0) {
            l->fromRow = i / APP_BOARD_COLS;
            l->fromColumn = i % APP_BOARD_COLS;
        }
    }
    return l->fromRow >= 0;
}

static bool MaskHas(uint16_t mask, int k) {
    return (mask >> (8 - k)) & 1;
}

static bool Fits(const uint16_t* board, uint16_t mask, int row, int column) {
    for (int k = 0; k < 9; k++) {
        if (!MaskHas(mask, k)) continue;
        int r = row + k / 3, c = column + k % 3;
        if (r >= APP_BOARD_ROWS || c >= APP_BOARD_COLS || board[r * APP_BOARD_COLS + c])
            return false;
    }
    return true;
}

// The bar's row: blank cells above it cost nothing any more, and a level ends early once none
// is left from it downward.
static int BarRow(void) {
    int32_t y = g_game.barY;
    if (y < 0) y = 0;
    if (y > APP_SCREEN_HEIGHT) y = APP_SCREEN_HEIGHT;
    return AppRowOfY(y);
}

// What a blank cell in the row costs: nothing above the bar, else more the lower it lies, so
// that moves carry the blank cells up towards the bar and past it.
static int BlankCost(int row, int barRow) {
    return row < barRow ? 0 : 32 + row;
}

bool AppMoveIsLegal(const AppMove& m) {
    if (m.fromRow < 0 || m.fromRow >= APP_BOARD_ROWS || m.fromColumn < 0 ||
        m.fromColumn >= APP_BOARD_COLS)
        return false;
    uint16_t id = AppPieceAt(m.fromRow, m.fromColumn);
    Lifted l;
    if (!id || !Lift(id, &l)) return false;
    if (m.toRow == l.homeRow && m.toColumn == l.homeColumn) return false;
    // The game offers the first hundred places where the piece fits, row by row.
    int offered = 0;
    for (int r = 0; r < APP_BOARD_ROWS && offered < APP_SLOT_COUNT; r++)
        for (int c = 0; c < APP_BOARD_COLS && offered < APP_SLOT_COUNT; c++) {
            if (!Fits(l.board, l.mask, r, c)) continue;
            if (r == m.toRow && c == m.toColumn) return true;
            offered++;
        }
    return false;
}

bool AppChooseMove(AppMove* best) {
    int barRow = BarRow();
    int bestGain = 0, bestCells = 0;
    bool found = false;
    for (uint16_t id = 1; id < APP_POSLIST_SIZE; id++) {
        Lifted l;
        if (!Lift(id, &l)) continue;
        int cells = AppMaskCells(l.mask), leaving = 0;
        for (int i = 0; i < APP_BOARD_CELLS; i++)
            if (g_game.board[i] == id) leaving += BlankCost(i / APP_BOARD_COLS, barRow);
        int offered = 0;
        for (int r = 0; r < APP_BOARD_ROWS && offered < APP_SLOT_COUNT; r++)
            for (int c = 0; c < APP_BOARD_COLS && offered < APP_SLOT_COUNT; c++) {
                if (!Fits(l.board, l.mask, r, c)) continue;
                offered++;
                if (r == l.homeRow && c == l.homeColumn) continue;
                int filling = 0;
                for (int k = 0; k < 9; k++)
                    if (MaskHas(l.mask, k)) filling += BlankCost(r + k / 3, barRow);
                int gain = filling - leaving;
                if (gain <= 0 || gain < bestGain || (gain == bestGain && cells <= bestCells))
                    continue;
                *best = AppMove{int8_t(l.fromRow), int8_t(l.fromColumn), int8_t(r), int8_t(c)};
                bestGain = gain;
                bestCells = cells;
                found = true;
            }
    }
    return found;
}

static void Post(uint32_t message, int32_t x, int32_t y) {
    uintptr_t buttons = message == PLAT_MSG_STYLUS_UP ? 0 : PLAT_MK_LBUTTON;
    PlatPostMessage(QVGetMainWindow(), message, buttons, PLAT_POINT_PARAM(x, y));
}

static void Tap(int32_t x, int32_t y) {
    Post(PLAT_MSG_STYLUS_DOWN, x, y);
    Post(PLAT_MSG_STYLUS_UP, x, y);
}

// A piece is lifted by the middle of one of its cells; it is set down by a point just inside
// its slot's top-left corner, where the game's search for the slot under the stylus ends on
// that slot whether or not the dragged piece has snapped to it.
static int32_t PressX(const AppMove& m) {
    return AppXOfColumn(m.fromColumn) + APP_CELL_HALF;
}
static int32_t PressY(const AppMove& m) {
    return AppYOfRow(m.fromRow) + APP_CELL_HALF;
}
static int32_t SetX(const AppMove& m) {
    return AppXOfColumn(m.toColumn) + 1;
}
static int32_t SetY(const AppMove& m) {
    return AppYOfRow(m.toRow) + 1;
}

// Drag mode: press and drag there now, release next frame, after the frame has snapped the
// piece. Drop mode: tap the piece now, tap its place next frame.
static void BeginMove(const AppMove& m) {
    Post(PLAT_MSG_STYLUS_DOWN, PressX(m), PressY(m));
    if (AppTapAndDrop())
        Post(PLAT_MSG_STYLUS_UP, PressX(m), PressY(m));
    else
        Post(PLAT_MSG_STYLUS_MOVE, SetX(m), SetY(m));
    g_appAutoplay.move = m;
    g_appAutoplay.gesture = APP_GESTURE_LIFTED;
}

static void EndMove(void) {
    const AppMove& m = g_appAutoplay.move;
    g_appAutoplay.gesture = APP_GESTURE_NONE;
    if (!AppTapAndDrop()) {
        Post(PLAT_MSG_STYLUS_UP, SetX(m), SetY(m));
    } else if (g_game.selected) {
        // Only with a piece in hand: a tap with none would lift whatever lies there.
        Tap(SetX(m), SetY(m));
    }
}

// The first tap of a level goes on a blank cell, so that it lifts nothing.
static void StartLevel(void) {
    for (int i = 0; i < APP_BOARD_CELLS; i++) {
        if (g_game.board[i]) continue;
        Tap(AppXOfColumn(i % APP_BOARD_COLS) + APP_CELL_HALF,
            AppYOfRow(i / APP_BOARD_COLS) + APP_CELL_HALF);
        return;
    }
}

static void PlayFrame(uint32_t now) {
    AppAutoplay& a = g_appAutoplay;
    if (!g_game.inputEnabled || g_game.selected || int32_t(now - a.nextMoveTime) < 0) return;
    // The tutorial is the player's to take; the intro and the level's end take no input.
    if (g_game.phase != APP_PHASE_RUNNING && g_game.phase != APP_PHASE_FIRST_TAP) return;
    AppMove m;
    AppMoveChooser choose = a.chooser ? a.chooser : AppChooseMove;
    if (choose(&m) && AppMoveIsLegal(m)) {
        BeginMove(m);
        return;
    }
    if (g_game.phase == APP_PHASE_FIRST_TAP) StartLevel();
    a.nextMoveTime = now + APP_AUTOPLAY_MOVE_PACE;
}

// The screens between games are left by a tap, as a player would.
static void LeaveScreen(int32_t state) {
    if (state == APP_STATE_TITLE) {
        const QVRect& r = g_appButtons.title[g_appPrefs.difficulty % 3].rect;
        Tap(r.x + r.width / 2, r.y + r.height / 2);
    } else if (state == APP_STATE_HIGHSCORES || state == APP_STATE_GAME_OVER) {
        Tap(APP_SCREEN_WIDTH / 2, APP_SCREEN_HEIGHT / 2);
    }
}

// Waits a while on anything new (a screen, a box) before leaving it.
static bool WaitedOn(int32_t seen, uint32_t now) {
    AppAutoplay& a = g_appAutoplay;
    if (seen != a.seenState) {
        a.seenState = seen;
        a.seenStateSince = now;
    }
    if (now - a.seenStateSince < APP_AUTOPLAY_SCREEN_WAIT) return false;
    a.seenStateSince = now;
    return true;
}

static bool BoxUp(void) {
    PlatWindow active = PlatGetActiveWindow();
    return active && active != QVGetMainWindow();
}

void AppAutoplayFrame(void) {
    AppAutoplay& a = g_appAutoplay;
    int32_t state = QVGetCurrentState();
    uint32_t now = QVGetTime();
    if (a.gesture == APP_GESTURE_LIFTED) {
        if (state == APP_STATE_PLAYING) EndMove();
        a.gesture = APP_GESTURE_NONE;
        a.nextMoveTime = now + APP_AUTOPLAY_MOVE_PACE;
        return;
    }
    if (!PlatAutoplayOn() || BoxUp()) return;
    if (state == APP_STATE_PLAYING) {
        PlayFrame(now);
    } else if (WaitedOn(state, now)) {
        LeaveScreen(state);
    }
}

void AppAutoplayTimer(void) {
    // A box or dialog in front (the new high score's name) holds the frames: its OK goes on.
    if (!PlatAutoplayOn() || !BoxUp()) return;
    if (WaitedOn(-1, QVGetTime()))
        PlatPostMessage(PlatGetActiveWindow(), PLAT_MSG_COMMAND, PLAT_ID_OK, 0);
}
