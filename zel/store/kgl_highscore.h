// The game layer's high score tables: one table per difficulty, created at start-up, stored
// after each entered score and at shut-down.
#pragma once

#include <cstdint>

#include "zel/store/highscore.h"

struct KGLHighscoreGlue {
    int16_t tableCount;      // tables actually created
    int16_t baseId;          // table i: default text base + i, preferences id base + i
    HighscoreTable** tables; // from the platform heap
};
extern KGLHighscoreGlue g_kglHighscore;

// Frees every table without storing it (for tests).
void KGLResetHighscore(void);

// Creates count tables of entries entries, each read from its store or else given its
// defaults. Creates fewer when no more can be had; the others then stay absent.
void KGLStartHighscore(int16_t count, uint16_t entries, int16_t baseId);
void KGLStopHighscore(void);
// Offers a finished game's score to table index and stores the table.
void KGLDoEnterHighscore(int16_t index, uint32_t score, int32_t extra);
// Asks for confirmation and resets every table to its defaults.
void KGLDoResetHighscore(void);
// The table, or none when index names no created table.
HighscoreTable* KGLGetHighscoreTable(int16_t index);
