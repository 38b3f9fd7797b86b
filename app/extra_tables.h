// Three further high score tables, kept under the ids "h0" to "h2": read at start-up (or
// given the defaults of the three difficulties) and written back, unchanged, at the first
// save. Nothing else uses them.
#pragma once

#include "zel/store/highscore.h"

enum { APP_EXTRA_TABLE_COUNT = 3 };

struct AppExtraTables {
    HighscoreTable* tables[APP_EXTRA_TABLE_COUNT];
};
extern AppExtraTables g_appExtraTables;

void AppResetExtraTables(void);
void AppStartExtraTables(void);
// Stores and frees the tables; does nothing once they are gone.
int16_t AppReleaseExtraTables(void); // 0, or the first failed write
