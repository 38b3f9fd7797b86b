// The player's record: what the statistics screen shows (games and time per difficulty, best
// and average scores, the last scores), the daily challenge's table and streak, and which
// replays are kept for which game. One stored record of its own ("pl-saved#0" in the
// settings), which older settings files simply lack: the record then starts empty.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    APP_DIFFICULTIES = 3,
    APP_TABLE_ENTRIES = 5,   // entries of each high score table
    APP_RECENT_REPLAYS = 20, // the last games, kept whatever their score
    APP_LAST_SCORES = 30,    // the chart of the statistics screen
    APP_DAILY_DAYS = 30,     // the daily challenge's table
};

struct AppDifficultyRecord {
    uint32_t games;
    uint32_t seconds; // of play, the pauses left out
    uint32_t bestScore;
    uint16_t bestStage;
    uint16_t pad0;
    uint32_t totalLow, totalHigh; // the sum of the scores, for the average
};
static_assert(sizeof(AppDifficultyRecord) == 24, "stored layout");

struct AppLastScore {
    uint32_t score;
    uint16_t stage;
    uint8_t difficulty;
    uint8_t daily;
};
static_assert(sizeof(AppLastScore) == 8, "stored layout");

// A day's counted attempt at the daily challenge.
struct AppDailyResult {
    uint32_t date; // yyyymmdd
    uint32_t score;
    uint16_t stage;
    uint16_t pad0;
    uint32_t replay; // its replay's number, 0 none
};
static_assert(sizeof(AppDailyResult) == 16, "stored layout");

// The replay of a high score table's entry: its number, and the score it was made for, which
// must still be the entry's (a reset table keeps none).
struct AppEntryLink {
    uint32_t score;
    uint32_t replay;
};
static_assert(sizeof(AppEntryLink) == 8, "stored layout");

struct AppPlayerRecord {
    uint32_t magic; // "PLRC"
    uint16_t version;
    uint16_t size;
    uint32_t checksum; // CRC-32 of the record with these four bytes taken as zero
    AppDifficultyRecord difficulty[APP_DIFFICULTIES];
    AppLastScore last[APP_LAST_SCORES]; // a ring: the newest just before lastNext
    uint8_t lastCount;
    uint8_t lastNext;
    uint8_t dailyCount;
    uint8_t dailyDifficultyHeld;          // a daily game set the difficulty: the player's is below
    AppDailyResult daily[APP_DAILY_DAYS]; // newest first
    uint32_t streak; // days in a row with a counted attempt, up to lastDailyDate
    uint32_t bestStreak;
    uint32_t lastDailyDate;              // yyyymmdd of the newest counted attempt
    uint32_t playerDifficulty;           // the difficulty to give back after a daily game
    uint32_t nextReplay;                 // the number the next game's replay gets
    uint32_t currentReplay;              // the game in progress's, 0 none
    uint32_t recent[APP_RECENT_REPLAYS]; // newest first, 0 empty
    AppEntryLink tables[APP_DIFFICULTIES][APP_TABLE_ENTRIES];
};
static_assert(sizeof(AppPlayerRecord) == 1032, "stored layout");
static_assert(offsetof(AppPlayerRecord, difficulty) == 12, "stored layout");
static_assert(offsetof(AppPlayerRecord, last) == 84, "stored layout");
static_assert(offsetof(AppPlayerRecord, lastCount) == 324, "stored layout");
static_assert(offsetof(AppPlayerRecord, daily) == 328, "stored layout");
static_assert(offsetof(AppPlayerRecord, streak) == 808, "stored layout");
static_assert(offsetof(AppPlayerRecord, nextReplay) == 824, "stored layout");
static_assert(offsetof(AppPlayerRecord, recent) == 832, "stored layout");
static_assert(offsetof(AppPlayerRecord, tables) == 912, "stored layout");

extern AppPlayerRecord g_appPlayerRecord;

// An empty record, as a first run (or a settings file without one) has it.
void AppSetEmptyPlayerRecord(void);
// Reads the stored record; an absent or damaged one leaves the record empty (a damaged one is
// said once and kept aside, as "pl-unsaved#0").
void AppLoadPlayerRecord(void);
// Stores it (with the settings, at their next write to the disk).
void AppSavePlayerRecord(void);

// A game came to its end: its difficulty's games, time and scores, and the chart's scores.
void AppCountGame(uint32_t difficulty, uint32_t score, uint16_t stage, uint32_t playCs, bool daily);
// The average score of a difficulty's games, 0 without any.
uint32_t AppAverageScore(const AppDifficultyRecord& d);
// The chart's scores, oldest first; returns how many.
int AppLastScores(AppLastScore* out, int cap);
