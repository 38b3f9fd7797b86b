// The high score screen's rows and the focus on them.
#include "app/score_focus.h"

#include "app/game_record.h"
#include "app/player_record.h"
#include "app/replay_store.h"
#include "zel/graphics/colours.h"
#include "zel/graphics/graphics.h"
#include "zel/store/kgl_highscore.h"

// Static storage starts both fields at 0, which means no row, because rows are stored plus one.
AppScoreFocus g_appScoreFocus;

// The rows' frames on the high score screen.
enum { ROW_X = 28, ROW_Y = 58, ROW_WIDTH = 181, ROW_HEIGHT = 23, ROW_STEP = 30 };

int AppScoreRowAt(int32_t x, int32_t y) {
    // Rejects y above the first row here, since division truncates towards zero: y = 57 would
    // otherwise count as row 0.
    if (x < ROW_X || x >= ROW_X + ROW_WIDTH || y < ROW_Y) return -1;
    int row = (y - ROW_Y) / ROW_STEP;
    // The gap between frames belongs to no row: y = 80 is still row 0, 81 to 87 give -1, and 88
    // starts row 1.
    if (row >= APP_TABLE_ENTRIES || (y - ROW_Y) % ROW_STEP >= ROW_HEIGHT) return -1;
    return row;
}

uint32_t AppScoreRowReplay(int row) {
    uint32_t difficulty = g_appPrefs.difficulty;
    const HighscoreTable* table =
        difficulty <= 2 ? KGLGetHighscoreTable(int16_t(difficulty)) : nullptr;
    if (!table || row < 0 || row >= table->entryCount) return 0;
    return AppEntryReplay(int(difficulty), row, table->entries[row].score);
}

bool AppMoveScoreFocus(int step) {
    AppScoreFocus& f = g_appScoreFocus;
    // With no focus, starts just outside the table, so the first step lands on the first or last
    // row.
    int from = f.row ? f.row - 1 : step > 0 ? -1 : APP_TABLE_ENTRIES;
    for (int i = 1; i <= APP_TABLE_ENTRIES; i++) {
        // The added multiple keeps the remainder from going negative; the last pass returns to the
        // focused row itself, so a sole replay keeps the focus.
        int row = (from + step * i + 2 * APP_TABLE_ENTRIES) % APP_TABLE_ENTRIES;
        if (AppScoreRowReplay(row)) {
            f.row = int8_t(row + 1);
            return true;
        }
    }
    return false;
}

void AppDrawScoreFocus(void) {
    const AppScoreFocus& f = g_appScoreFocus;
    // Checked again at each drawing, as the shown table may have changed since the focus was set.
    if (!f.row || !AppScoreRowReplay(f.row - 1)) return;
    uint8_t gold = QVRGBToIndex(255, 231, 166);
    int16_t y = int16_t(ROW_Y + ROW_STEP * (f.row - 1) - 2);
    const QVRect edges[4] = {{ROW_X - 2, y, ROW_WIDTH + 4, 2},
                             {ROW_X - 2, int16_t(y + ROW_HEIGHT + 2), ROW_WIDTH + 4, 2},
                             {ROW_X - 2, y, 2, ROW_HEIGHT + 4},
                             {ROW_X + ROW_WIDTH, y, 2, ROW_HEIGHT + 4}};
    for (const QVRect& r : edges)
        QVFillRectangle(gold, &r);
}
