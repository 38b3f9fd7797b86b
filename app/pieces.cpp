// Lifting, snapping and setting down pieces, and the points they score.
#include "app/pieces.h"

#include <cstdlib>
#include <cstring>

#include "app/board.h"
#include "app/game_record.h"
#include "app/layout.h"
#include "app/shading.h"
#include "app/sound_effects.h"
#include "app/states.h"
#include "zel/core/services.h"
#include "zel/graphics/dirty_grid.h"

enum {
    SNAP_REACH = 50, // a slot this far (or farther) from the stylus is never the nearest
    SNAP_MATCH = 5,  // a snapped piece's slot lies within this many pixels of it
    POPUP_MARK = 10, // the box marked round a new popup's old place
    POPUP_STEP_MARK = 15,
};

bool AppTapAndDrop(void) {
    return g_appPrefs.stylusMode != 0;
}

static void MarkBox(int32_t x, int32_t y) {
    KGLMarkDirty(int16_t(x), int16_t(y), APP_PIECE_BOX, APP_PIECE_BOX);
}

static void MarkPreviewBox(void) {
    MarkBox(APP_PREVIEW_X, APP_PREVIEW_Y);
}

void AppBuildSlotList(uint16_t mask) {
    memset(g_game.slots, 0, sizeof g_game.slots);
    int n = 0;
    for (int row = 0; row < APP_BOARD_ROWS; row++)
        for (int column = 0; column < APP_BOARD_COLS; column++) {
            if (n == APP_SLOT_COUNT) return; // places beyond the hundredth are not offered
            if (!AppShapeFits(mask, row, column)) continue;
            g_game.slots[n].used = 1;
            g_game.slots[n].slotRow = row;
            g_game.slots[n].slotCol = column;
            n++;
        }
}

int AppSelectPiece(int32_t x, int32_t y) {
    g_game.stylusX = x;
    g_game.stylusY = y;
    uint16_t id = AppPieceAt(AppRowOfY(y), AppColumnOfX(x));
    if (id == 0) return 0;
    MovedPiece& store = g_game.store;
    const PoslistEntry& piece = g_game.poslist[id];
    store.id = id;
    store.homeX = piece.x;
    store.homeY = piece.y;
    store.mask = piece.mask;
    store.shape = piece.shape;
    const AppShape* shape = AppFindShape(store.mask);
    g_game.handleX = shape ? shape->handleX : 0;
    g_game.handleY = shape ? shape->handleY : 0;
    store.drawX = store.homeX - g_game.handleX;
    store.drawY = store.homeY - g_game.handleY;
    // Not shown in a slot yet: a release before the next frame's snap must go by where the
    // stylus is, not by where the last piece was snapped.
    g_game.snapped = 0;
    AppRemovePiece(id);
    AppUpdateShading();
    AppBuildSlotList(store.mask);
    MarkBox(store.homeX, store.homeY);
    if (AppTapAndDrop()) {
        store.drawX = shape ? shape->offsetX : 0;
        store.drawY = (shape ? shape->offsetY : 0) + APP_PREVIEW_Y;
        MarkPreviewBox();
    }
    AppPlaySoundEffect(APP_SFX_LIFT);
    QVDebugLog(1, "Select Piece: game.store.homeX = %d, game.store.homeY = %d", int(store.homeX),
               int(store.homeY));
    return 1;
}

static bool IsHome(const SlotEntry& slot) {
    return AppXOfColumn(slot.slotCol) == g_game.store.homeX &&
           AppYOfRow(slot.slotRow) == g_game.store.homeY;
}

// The stylus reaches a slot when the piece's top-left under it lies between one handle
// length before and three after the slot's corner.
static bool InReach(const SlotEntry& slot, int32_t sx, int32_t sy) {
    int64_t x = AppXOfColumn(slot.slotCol), y = AppYOfRow(slot.slotRow);
    return x <= sx && sx <= x + 4 * int64_t(g_game.handleX) && y <= sy &&
           sy <= y + 4 * int64_t(g_game.handleY);
}

void AppSnapPiece(int32_t sx, int32_t sy) {
    MovedPiece& store = g_game.store;
    // The home slot snaps only once another slot in reach has been seen before it became the
    // nearest; a drag that first comes near home stays under the stylus.
    bool homeNotNearest = true, found = false;
    const SlotEntry* nearest = nullptr;
    int32_t nearestDistance = SNAP_REACH;
    for (int i = 0; i < APP_SLOT_COUNT && g_game.slots[i].used; i++) {
        const SlotEntry& slot = g_game.slots[i];
        if (!InReach(slot, sx, sy)) continue;
        int32_t d = abs(AppYOfRow(slot.slotRow) - sy) + abs(AppXOfColumn(slot.slotCol) - sx);
        if (d < nearestDistance) {
            nearest = &slot;
            nearestDistance = d;
            if (IsHome(slot)) homeNotNearest = false;
        }
        if (homeNotNearest) found = true;
    }
    MarkBox(store.drawX, store.drawY);
    if (found && nearest) {
        store.drawX = AppXOfColumn(nearest->slotCol);
        store.drawY = AppYOfRow(nearest->slotRow);
        g_game.snapped = 1;
    } else {
        store.drawX = sx - g_game.handleX;
        store.drawY = sy - g_game.handleY;
        g_game.snapped = 0;
    }
    MarkBox(store.drawX, store.drawY);
    AppBoardChanged();
}

const SlotEntry* AppSlotInReach(int32_t x, int32_t y) {
    const SlotEntry* best = nullptr;
    for (int i = 0; i < APP_SLOT_COUNT && g_game.slots[i].used; i++)
        if (InReach(g_game.slots[i], x, y)) best = &g_game.slots[i];
    return best;
}

// The slot a drop goes to, or null; *addScore is false for the piece's own former slot.
static const SlotEntry* DropTarget(int32_t x, int32_t y, bool* addScore) {
    *addScore = true;
    if (AppTapAndDrop() || !g_game.snapped) {
        const SlotEntry* best = AppSlotInReach(x, y);
        if (best) {
            *addScore = !IsHome(*best);
            QVDebugLog(1, *addScore ? "setting addScore = true" : "setting addScore = false");
        }
        return best;
    }
    // Dragged and snapped: the slot the piece is shown in.
    const SlotEntry* best = nullptr;
    const MovedPiece& store = g_game.store;
    for (int i = 0; i < APP_SLOT_COUNT && g_game.slots[i].used; i++) {
        const SlotEntry& slot = g_game.slots[i];
        if (abs(AppXOfColumn(slot.slotCol) - store.drawX) > SNAP_MATCH ||
            abs(AppYOfRow(slot.slotRow) - store.drawY) > SNAP_MATCH)
            continue;
        QVDebugLog(1,
                   "game.store.homeX = %d, game.store.homeY = %d,GetY(slotRow) = %d, "
                   "GetX(slotCol) = %d",
                   int(store.homeX), int(store.homeY), int(AppYOfRow(slot.slotRow)),
                   int(AppXOfColumn(slot.slotCol)));
        best = &slot;
        *addScore = !IsHome(slot);
        if (!*addScore) {
            QVDebugLog(1, "addscore = %d", 0);
            break;
        }
        QVDebugLog(1, "setting addScore = true");
    }
    return best;
}

static void MarkDrawnBox(void) {
    if (AppTapAndDrop())
        MarkPreviewBox();
    else
        MarkBox(g_game.store.drawX, g_game.store.drawY);
}

bool AppDropPiece(int32_t x, int32_t y) {
    QVDebugLog(1, "setting addScore = true");
    bool addScore = true, scored = false;
    const SlotEntry* target = DropTarget(x, y, &addScore);
    MovedPiece& store = g_game.store;
    if (target) {
        int32_t row = target->slotRow, column = target->slotCol;
        MarkDrawnBox();
        AppPlacePiece(store.mask, row, column);
        // Heard once, as it lands. A piece set back into its own place is heard putting back
        // instead: the put-back below would lose its sound step to a set-down of the same
        // priority queued before it.
        if (addScore) AppPlaySoundEffect(APP_SFX_SET_DOWN);
        AppBoardChanged();
        MarkBox(AppXOfColumn(column), AppYOfRow(row));
        QVDebugLog(1, "addscore = %d", int(addScore));
        if (addScore) {
            int32_t points = AppMovePoints(store.mask, g_game.level);
            AppAddScore(points);
            AppStartPopup(points, AppXOfColumn(column) + g_game.handleX,
                          AppYOfRow(row) + g_game.handleY);
            scored = true;
        } else {
            AppPlaySoundEffect(APP_SFX_PUT_BACK);
        }
    } else {
        // Fits nowhere the stylus points: the piece goes back where it came from.
        MarkDrawnBox();
        AppPlacePiece(store.mask, AppRowOfY(store.homeY), AppColumnOfX(store.homeX));
        AppPlaySoundEffect(APP_SFX_PUT_BACK);
        MarkBox(store.homeX, store.homeY);
    }
    memset(&g_game.store, 0, sizeof g_game.store);
    memset(g_game.slots, 0, sizeof g_game.slots);
    AppRecomputeShadeTiles();
    return scored;
}

int32_t AppMovePoints(uint16_t mask, int32_t level) {
    return (AppMaskCells(mask) + (level - 1) / 2) * 10;
}

void AppAddScore(int32_t points) {
    uint64_t score = uint64_t(g_game.score) + uint64_t(points > 0 ? points : 0);
    const uint64_t cap = APP_MAX_SCORE;
    g_game.score = uint32_t(score > cap ? cap : score);
}

void AppStartPopup(int32_t points, int32_t x, int32_t y) {
    KGLMarkDirty(int16_t(g_game.popupX - POPUP_MARK), int16_t(g_game.popupY - POPUP_MARK),
                 2 * POPUP_MARK, 2 * POPUP_MARK);
    g_game.popupActive = 1;
    g_game.popupPoints = points;
    g_game.popupX = x;
    g_game.popupY = y;
    g_game.popupFrames = APP_POPUP_FRAMES;
}

void AppStepPopup(void) {
    if (!g_game.popupActive) return;
    int16_t x = int16_t(g_game.popupX - POPUP_STEP_MARK);
    KGLMarkDirty(x, int16_t(g_game.popupY - POPUP_STEP_MARK), 2 * POPUP_STEP_MARK,
                 2 * POPUP_STEP_MARK);
    g_game.popupY -= 1;
    g_game.popupFrames -= 1;
    KGLMarkDirty(x, int16_t(g_game.popupY - POPUP_STEP_MARK), 2 * POPUP_STEP_MARK,
                 2 * POPUP_STEP_MARK);
    if (g_game.popupFrames <= 0) g_game.popupActive = 0;
}
