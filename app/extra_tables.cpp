// The three additional high score tables.
#include "app/extra_tables.h"

#include <cstring>

#include "resources/pavonix_ids.h"
#include "zel/store/preferences.h"

// Loads three score tables from the preferences or from defaults, holds them in one global array,
// and on release writes and frees them. A null entry means there is no table, and both loops pass
// over it.
AppExtraTables g_appExtraTables;

// Each extra table starts from the default table of its difficulty.
enum { EXTRA_TABLE_ENTRIES = 5 };

static uint16_t PrefsId(int i) {
    return uint16_t(QVPrefsId('h', '0') + i);
}

void AppResetExtraTables(void) {
    memset(&g_appExtraTables, 0, sizeof g_appExtraTables);
}

void AppStartExtraTables(void) {
    for (int i = 0; i < APP_EXTRA_TABLE_COUNT; i++) {
        HighscoreTable* table = QVCreateHighscoreTable(EXTRA_TABLE_ENTRIES, 0);
        g_appExtraTables.tables[i] = table;
        if (table && QVReadHighscoreTable(table, PrefsId(i)) < 0)
            QVResetHighscoreTable(table, int16_t(APP_STR_SCORES_EASY + i));
    }
}

int16_t AppReleaseExtraTables(void) {
    int16_t status = 0;
    for (int i = 0; i < APP_EXTRA_TABLE_COUNT; i++) {
        HighscoreTable* table = g_appExtraTables.tables[i];
        if (!table) continue;
        int16_t written = QVWriteHighscoreTable(table, PrefsId(i));
        // The first error is kept but the loop goes on, so one failed write neither stops the
        // other tables being stored nor leaks this one.
        if (written < 0 && status == 0) status = written;
        QVDeleteHighscoreTable(table);
        g_appExtraTables.tables[i] = nullptr;
    }
    return status;
}
