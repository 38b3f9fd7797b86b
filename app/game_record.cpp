// The game record and the preferences, which live for the whole run.
#include "app/game_record.h"

#include <cstring>

// Holds the single game record and the single set of preferences as plain memory images and gives
// each its starting contents. It also range-checks a game record before its numbers serve as
// indexes. That check reads the record it is handed, not g_game, changes nothing and stops at the
// first bad value.
Game g_game;
AppPrefs g_appPrefs;

// The board's pixel bounds: slot positions lie inside them.
enum { BOARD_LEFT = 50, BOARD_TOP = 44, BOARD_RIGHT = 230, BOARD_BOTTOM = 254 };

void AppResetGameRecord(void) {
    // Phase 0 is APP_PHASE_RUNNING and level 0 lies below the first level, so a cleared record is
    // not yet a level set up for play.
    memset(&g_game, 0, sizeof g_game);
}

// Each default that is not 0 is set by its field's name.
static constexpr AppPrefs DefaultPrefs(void) {
    AppPrefs prefs{};
    prefs.gameOverPace = 1;
    return prefs;
}
const AppPrefs kAppDefaultPrefs = DefaultPrefs();

void AppSetDefaultPrefs(void) {
    memcpy(&g_appPrefs, &kAppDefaultPrefs, sizeof g_appPrefs);
}

// The upper bound is excluded: of 36 shapes, 35 passes and 36 fails.
static bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value < high;
}

static bool PiecesAreSound(const Game* record) {
    for (int i = 0; i < APP_BOARD_CELLS; i++)
        if (record->board[i] >= APP_POSLIST_SIZE) return false;
    for (int id = 1; id < APP_POSLIST_SIZE; id++) {
        const PoslistEntry* piece = &record->poslist[id];
        // A free entry's shape and position may hold anything.
        if (piece->mask == 0) continue;
        if (piece->mask > 0x1FF || !InRange(piece->shape, 0, APP_SHAPE_COUNT) ||
            !InRange(piece->x, BOARD_LEFT, BOARD_RIGHT) ||
            !InRange(piece->y, BOARD_TOP, BOARD_BOTTOM))
            return false;
    }
    const MovedPiece* moved = &record->store;
    if (!InRange(moved->id, 0, APP_POSLIST_SIZE)) return false;
    return moved->id == 0 || (moved->mask <= 0x1FF && InRange(moved->shape, 0, APP_SHAPE_COUNT));
}

bool AppGameRecordIsSound(const Game* record) {
    if (!PiecesAreSound(record)) return false;
    // Entries after the first unused one are not checked, as the list ends there.
    for (int i = 0; i < APP_SLOT_COUNT && record->slots[i].used; i++)
        if (!InRange(record->slots[i].slotRow, 0, APP_BOARD_ROWS) ||
            !InRange(record->slots[i].slotCol, 0, APP_BOARD_COLS))
            return false;
    for (int i = 0; i < APP_BOARD_CELLS; i++)
        if (!InRange(record->shade[i].tile, 0, APP_TILE_COUNT) ||
            !InRange(record->shade[i].kind, 0, APP_TILE_KINDS))
            return false;
    return true;
}
