// The game layer's high score tables: one table per difficulty, created at start-up, stored
// after each entered score and at shut-down.
#pragma once

#include <cstdint>

#include "zel/store/highscore.h"

struct KGLHighscoreGlue {
    int16_t tableCount;      // tables actually created
    int16_t baseId;          // table i: default text base + i, preferences id base + i
    HighscoreTable** tables; // from the platform heap
    // The tables found damaged at the start (bit i: table i): each came back from the store's
    // previous generation when that held it whole (restored), else as its defaults. The
    // store's file as it was is kept at keptAt (empty when it could not be kept).
    uint32_t damaged;
    uint32_t restored;
    char16_t keptAt[512];
};
extern KGLHighscoreGlue g_kglHighscore;

// Frees every table without storing it (for tests).
void KGLResetHighscore(void);

// Creates count tables of entries entries, each read from its store or else given its
// defaults. Creates fewer when no more can be had; the others then stay absent. A stored table
// that fails its checks is damaged: it is taken from the store's previous generation when
// that holds it whole, the store's file is kept aside, and the table is stored again at once,
// so that the damage is found once (the game tells the player, from damaged and restored).
void KGLStartHighscore(int16_t count, uint16_t entries, int16_t baseId);
void KGLStopHighscore(void);
// Offers a finished game's score to table index and stores the table.
void KGLDoEnterHighscore(int16_t index, uint32_t score, int32_t extra);
// Asks for confirmation and resets every table to its defaults.
void KGLDoResetHighscore(void);
// The table, or none when index names no created table.
HighscoreTable* KGLGetHighscoreTable(int16_t index);
