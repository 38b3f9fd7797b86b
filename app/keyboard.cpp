// Keyboard play: the board cursor, and the keys of the board, the title and the pause screen.
#include "app/keyboard.h"

#include "app/board.h"
#include "app/buttons.h"
#include "app/drop_preview.h"
#include "app/game_record.h"
#include "app/layout.h"
#include "app/pieces.h"
#include "app/replay_points.h"
#include "app/states.h"
#include "platform/plat_heap.h"
#include "platform/plat_window.h"
#include "zel/core/qv_app.h"
#include "zel/core/state.h"
#include "zel/graphics/blobs.h"
#include "zel/graphics/dirty_grid.h"

AppKeyboard g_appKeyboard;

enum {
    CURSOR_SIZE = APP_CELL_SIZE,
    CURSOR_PIXELS = 4 * CURSOR_SIZE + 4 * (CURSOR_SIZE - 4), // two rings of a 15-pixel square
    CURSOR_RUN_BYTES = 4 * 2 + (CURSOR_SIZE - 4) * 4,
    CURSOR_OUTER = 0xFFFF, // white outside, black inside: clear on every piece colour
    CURSOR_INNER = 0x0000,
};

static void Post(uint32_t message, int32_t x, int32_t y) {
    // Played again, a replay brings these stylus events itself, each at its own time.
    if (AppReplayPlaying()) return;
    uintptr_t flags = APP_KEYBOARD_STYLUS | (message == PLAT_MSG_STYLUS_UP ? 0 : PLAT_MK_LBUTTON);
    PlatPostMessage(QVGetMainWindow(), message, flags, PLAT_POINT_PARAM(x, y));
}

static void Tap(int32_t x, int32_t y) {
    Post(PLAT_MSG_STYLUS_DOWN, x, y);
    Post(PLAT_MSG_STYLUS_UP, x, y);
}

// The cursor: a square frame of two rings, its middle transparent.
static bool MakeCursorBlob(void) {
    uint8_t* block = static_cast<uint8_t*>(PlatAlloc(CURSOR_PIXELS * 2 + CURSOR_RUN_BYTES));
    if (!block) return false;
    uint16_t* pixels = reinterpret_cast<uint16_t*>(block);
    uint8_t* runs = block + CURSOR_PIXELS * 2;
    int p = 0, q = 0;
    for (int r = 0; r < CURSOR_SIZE; r++) {
        bool edge = r == 0 || r == CURSOR_SIZE - 1, inner = r == 1 || r == CURSOR_SIZE - 2;
        runs[q++] = 0; // each row starts with a draw
        if (edge || inner) {
            runs[q++] = CURSOR_SIZE;
            for (int c = 0; c < CURSOR_SIZE; c++) {
                bool outer = edge || c == 0 || c == CURSOR_SIZE - 1;
                pixels[p++] = outer ? CURSOR_OUTER : CURSOR_INNER;
            }
        } else {
            runs[q++] = 2;
            runs[q++] = CURSOR_SIZE - 4;
            runs[q++] = 2;
            pixels[p++] = CURSOR_OUTER, pixels[p++] = CURSOR_INNER;
            pixels[p++] = CURSOR_INNER, pixels[p++] = CURSOR_OUTER;
        }
    }
    QVSetBlob(APP_CURSOR_BLOB, CURSOR_SIZE, CURSOR_SIZE, pixels, CURSOR_PIXELS * 2, runs);
    if (!QVGetBlob(APP_CURSOR_BLOB)->active) return false; // no such slot: the block is freed
    g_appKeyboard.cursorBlob = APP_CURSOR_BLOB;
    return true;
}

static void MarkCursor(void) {
    KGLMarkDirty(int16_t(AppXOfColumn(g_appKeyboard.column)), int16_t(AppYOfRow(g_appKeyboard.row)),
                 CURSOR_SIZE, CURSOR_SIZE);
}

// A piece is set down by a point just inside its slot's top-left corner: the drop's search
// ends on that slot when the piece fits there.
static int32_t SlotX(int column) {
    return AppXOfColumn(column) + 1;
}
static int32_t SlotY(int row) {
    return AppYOfRow(row) + 1;
}

// The drop preview follows the cursor while it shows: Enter would tap at its slot's corner.
static void TellPreview(void) {
    const AppKeyboard& k = g_appKeyboard;
    AppDropPreviewCursor(k.cursorShown != 0, SlotX(k.column), SlotY(k.row));
}

bool AppKeyboardMakeCursor(void) {
    return g_appKeyboard.cursorBlob || MakeCursorBlob();
}

static void ShowCursor(bool shown) {
    AppKeyboard& k = g_appKeyboard;
    if (shown && !AppKeyboardMakeCursor()) return;
    if (k.cursorShown != shown) MarkCursor();
    k.cursorShown = shown;
    TellPreview();
}

static void MoveCursorTo(int row, int column) {
    AppKeyboard& k = g_appKeyboard;
    row = row < 0 ? 0 : row >= APP_BOARD_ROWS ? APP_BOARD_ROWS - 1 : row;
    column = column < 0 ? 0 : column >= APP_BOARD_COLS ? APP_BOARD_COLS - 1 : column;
    MarkCursor();
    k.row = int8_t(row);
    k.column = int8_t(column);
    MarkCursor();
    TellPreview();
}

static void Lift(void) {
    AppKeyboard& k = g_appKeyboard;
    uint16_t id = AppPieceAt(k.row, k.column);
    int32_t x = AppXOfColumn(k.column) + APP_CELL_HALF, y = AppYOfRow(k.row) + APP_CELL_HALF;
    if (AppTapAndDrop()) {
        Tap(x, y);
    } else {
        Post(PLAT_MSG_STYLUS_DOWN, x, y);
    }
    if (!id) return; // a press on a blank cell still starts a level that waits for it
    // The cursor then holds the piece by its slot's top-left, where it is set down.
    const PoslistEntry& p = g_game.poslist[id];
    MoveCursorTo(AppRowOfY(p.y), AppColumnOfX(p.x));
    if (!AppTapAndDrop()) Post(PLAT_MSG_STYLUS_MOVE, SlotX(k.column), SlotY(k.row));
}

static void SetDownAt(int row, int column) {
    AppKeyboard& k = g_appKeyboard;
    if (AppTapAndDrop()) {
        Tap(SlotX(column), SlotY(row));
        return;
    }
    // The dragged piece snaps to the stylus in the next frame; it is released after that.
    Post(PLAT_MSG_STYLUS_MOVE, SlotX(column), SlotY(row));
    k.releasePending = 1;
    k.releaseRow = int8_t(row);
    k.releaseColumn = int8_t(column);
}

static bool IsBoardKey(uint32_t key) {
    switch (key) {
    case PLAT_KEY_UP:
    case PLAT_KEY_DOWN:
    case PLAT_KEY_LEFT:
    case PLAT_KEY_RIGHT:
    case PLAT_KEY_ENTER:
    case PLAT_KEY_SPACE:
    case PLAT_KEY_ESCAPE:
        return true;
    default:
        return false;
    }
}

static void BoardKey(uint32_t key) {
    AppKeyboard& k = g_appKeyboard;
    if (!IsBoardKey(key)) return;
    bool wasShown = k.cursorShown;
    ShowCursor(true);
    if (!g_game.inputEnabled || k.releasePending) return;
    int dr = key == PLAT_KEY_UP ? -1 : key == PLAT_KEY_DOWN ? 1 : 0;
    int dc = key == PLAT_KEY_LEFT ? -1 : key == PLAT_KEY_RIGHT ? 1 : 0;
    if (dr || dc) {
        if (!wasShown) return; // the first arrow shows where the cursor is
        MoveCursorTo(k.row + dr, k.column + dc);
        if (g_game.selected && !AppTapAndDrop())
            Post(PLAT_MSG_STYLUS_MOVE, SlotX(k.column), SlotY(k.row));
    } else if (key == PLAT_KEY_ENTER || key == PLAT_KEY_SPACE) {
        if (g_game.selected)
            SetDownAt(k.row, k.column);
        else
            Lift();
    } else if (key == PLAT_KEY_ESCAPE && g_game.selected) {
        const MovedPiece& s = g_game.store;
        SetDownAt(AppRowOfY(s.homeY), AppColumnOfX(s.homeX));
    }
}

// The arrows arm the next or the previous button (which the screen shows pressed); Enter
// lets go of it there, as a release of the stylus does. With keep, the button is armed again
// at once, so that the focus stays on it for the next Enter (the pause screen stays up after
// its sound button, and after No to the abandon box).
static void ButtonKey(uint32_t key, const AppButton* buttons, int count, int8_t* focus, bool keep) {
    int step = key == PLAT_KEY_LEFT || key == PLAT_KEY_UP      ? -1
               : key == PLAT_KEY_RIGHT || key == PLAT_KEY_DOWN ? 1
                                                               : 0;
    if (step) {
        int at = *focus ? (*focus - 1 + step + count) % count : (step > 0 ? 0 : count - 1);
        *focus = int8_t(at + 1);
        const QVRect& r = buttons[at].rect;
        Post(PLAT_MSG_STYLUS_DOWN, r.x + r.width / 2, r.y + r.height / 2);
    } else if (key == PLAT_KEY_ENTER && *focus) {
        const AppButton& b = buttons[*focus - 1];
        int32_t x = b.rect.x + b.rect.width / 2, y = b.rect.y + b.rect.height / 2;
        // A focus whose button was disarmed since (the screen was left and shown again) is
        // gone: the next arrow brings it back.
        bool armed = b.armed != 0;
        if (!keep || !armed) *focus = 0;
        if (!armed) return;
        Post(PLAT_MSG_STYLUS_UP, x, y);
        if (keep) Post(PLAT_MSG_STYLUS_DOWN, x, y);
    }
}

void AppKeyboardKey(uint32_t key, uint32_t modifiers) {
    if (modifiers & (PLAT_MOD_CTRL | PLAT_MOD_ALT)) return;
    AppKeyboard& k = g_appKeyboard;
    switch (QVGetCurrentState()) {
    case APP_STATE_PLAYING:
        // Space comes as a character.
        if (key != PLAT_KEY_SPACE) BoardKey(key);
        break;
    case APP_STATE_TITLE:
        ButtonKey(key, g_appButtons.title, APP_TITLE_BUTTONS, &k.titleFocus, false);
        break;
    case APP_STATE_PAUSED:
        ButtonKey(key, g_appButtons.pause, APP_PAUSE_BUTTONS, &k.pauseFocus, true);
        break;
    default:
        break;
    }
}

void AppKeyboardChar(uint16_t c) {
    int32_t state = QVGetCurrentState();
    if (c == ' ' && state == APP_STATE_PLAYING) {
        BoardKey(PLAT_KEY_SPACE);
    } else if ((c == 'p' || c == 'P') &&
               (state == APP_STATE_PLAYING || state == APP_STATE_PAUSED)) {
        g_appKeyboard.pauseFocus = 0;
        AppTogglePause(); // the menu bar's pause button follows in the next frame
    }
}

void AppKeyboardSawStylus(uintptr_t flags) {
    if (flags & APP_KEYBOARD_STYLUS) return;
    ShowCursor(false);
    g_appKeyboard.titleFocus = 0;
    g_appKeyboard.pauseFocus = 0;
}

void AppKeyboardFrame(void) {
    AppKeyboard& k = g_appKeyboard;
    if (!k.releasePending) return;
    k.releasePending = 0;
    if (QVGetCurrentState() == APP_STATE_PLAYING && g_game.selected)
        Post(PLAT_MSG_STYLUS_UP, SlotX(k.releaseColumn), SlotY(k.releaseRow));
}

void AppKeyboardPlaceHeldPiece(void) {
    if (!g_appKeyboard.cursorShown || !g_game.selected || AppTapAndDrop() || g_game.snapped) return;
    // Not snapped, the drop goes by the stylus's point: to the slot it reaches, or home.
    MovedPiece& s = g_game.store;
    const SlotEntry* slot = AppSlotInReach(g_game.stylusX, g_game.stylusY);
    KGLMarkDirty(int16_t(s.drawX), int16_t(s.drawY), APP_PIECE_BOX, APP_PIECE_BOX);
    s.drawX = slot ? AppXOfColumn(slot->slotCol) : s.homeX;
    s.drawY = slot ? AppYOfRow(slot->slotRow) : s.homeY;
    g_game.snapped = 1;
    KGLMarkDirty(int16_t(s.drawX), int16_t(s.drawY), APP_PIECE_BOX, APP_PIECE_BOX);
}

void AppDrawCursor(void) {
    const AppKeyboard& k = g_appKeyboard;
    if (!k.cursorShown || !k.cursorBlob || QVGetCurrentState() != APP_STATE_PLAYING) return;
    int32_t x = AppXOfColumn(k.column), y = AppYOfRow(k.row);
    if (!KGLIsDirty(int16_t(x), int16_t(y), CURSOR_SIZE, CURSOR_SIZE)) return;
    QVBlobDrawEntry entry = {uint16_t(k.cursorBlob), int16_t(x), int16_t(y)};
    QVDrawBlobs(1, &entry);
}
