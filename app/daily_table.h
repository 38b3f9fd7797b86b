// The daily challenge's own table: the first finished attempt of each UTC day is counted there
// (date, score, stage, its replay), later ones that day are practice; the days played in a row
// make the streak; and the line a player shares ("Pavonix daily 2027-01-05: stage 14, 8,420
// points"). The attempts' games and the dialog are app/daily.h's.
#pragma once

#include <cstdint>

#include "app/player_record.h"
#include "app/replay_file.h"

enum { APP_DAILY_DIFFICULTY = 1 }; // Medium, for everyone

struct AppDailyState {
    uint32_t startingDate; // the day of the daily game being started now, for its replay
    // The daily game that ended last, until the box at its end has told it.
    uint8_t ended;
    uint8_t counted; // it was the day's counted attempt (else practice, or not finished)
    uint8_t finished;
    uint32_t date;
    uint32_t score;
    uint16_t stage;
};
extern AppDailyState g_appDaily;

// The day of the daily game starting now (taken once: the next new game is no daily one).
uint32_t AppDailyDateOfNewGame(void);
// A game ended: a daily one gives the player's difficulty back, and its first finished attempt
// of the day goes into the table.
void AppDailyGameEnded(const AppReplayHeader& h, uint32_t replay);
// The random numbers' state a day's board starts from: the same for everyone.
uint32_t AppDailySeed(uint32_t date);
// Days since 1970-01-01 of a date yyyymmdd, and back.
int32_t AppDayNumber(uint32_t date);
uint32_t AppDateOfDay(int32_t day);
// The days in a row up to today (or yesterday, when today has no counted attempt yet); 0 when
// the row is broken.
uint32_t AppDailyStreak(uint32_t today);
// The counted attempt of a day, or null.
const AppDailyResult* AppDailyResultOn(uint32_t date);
// "Pavonix daily 2027-01-05: stage 14, 8,420 points".
void AppDailyShareLine(uint32_t date, uint16_t stage, uint32_t score, char16_t* out, int cap);
