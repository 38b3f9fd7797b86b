// The game record and the preferences, which live for the whole run.
#include "app/game_record.h"

#include <cstring>

Game g_game;
AppPrefs g_appPrefs;

// The board's pixel bounds: slot positions lie inside them.
enum { BOARD_LEFT = 50, BOARD_TOP = 44, BOARD_RIGHT = 230, BOARD_BOTTOM = 254 };

void AppResetGameRecord(void) {
    memset(&g_game, 0, sizeof g_game);
}

const AppPrefs kAppDefaultPrefs = {0, 0, 1, 0, 0, 0, 0, 0, {}, 0, {}};

void AppSetDefaultPrefs(void) {
    memcpy(&g_appPrefs, &kAppDefaultPrefs, sizeof g_appPrefs);
}

static bool _InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value < high;
}

static bool _PiecesAreSound(const Game* record) {
    for (int i = 0; i < APP_BOARD_CELLS; i++)
        if (record->board[i] >= APP_POSLIST_SIZE) return false;
    for (int id = 1; id < APP_POSLIST_SIZE; id++) {
        const PoslistEntry* piece = &record->poslist[id];
        if (piece->mask == 0) continue;
        if (piece->mask > 0x1FF || !_InRange(piece->shape, 0, APP_SHAPE_COUNT) ||
            !_InRange(piece->x, BOARD_LEFT, BOARD_RIGHT) ||
            !_InRange(piece->y, BOARD_TOP, BOARD_BOTTOM))
            return false;
    }
    const MovedPiece* moved = &record->store;
    if (!_InRange(moved->id, 0, APP_POSLIST_SIZE)) return false;
    return moved->id == 0 || (moved->mask <= 0x1FF && _InRange(moved->shape, 0, APP_SHAPE_COUNT));
}

bool AppGameRecordIsSound(const Game* record) {
    if (!_PiecesAreSound(record)) return false;
    for (int i = 0; i < APP_SLOT_COUNT && record->slots[i].used; i++)
        if (!_InRange(record->slots[i].slotRow, 0, APP_BOARD_ROWS) ||
            !_InRange(record->slots[i].slotCol, 0, APP_BOARD_COLS))
            return false;
    for (int i = 0; i < APP_BOARD_CELLS; i++)
        if (!_InRange(record->shade[i].tile, 0, APP_TILE_COUNT) ||
            !_InRange(record->shade[i].kind, 0, APP_TILE_KINDS))
            return false;
    return true;
}
