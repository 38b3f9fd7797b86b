// The daily challenge's table and streak, kept in the player's record.
#include "app/daily_table.h"

#include <cstring>

#include "app/game_record.h"
#include "app/replay_store.h"
#include "app/text.h"
#include "platform/plat_resources.h"
#include "resources/pavonix_ids.h"

AppDailyState g_appDaily;

uint32_t AppDailyDateOfNewGame(void) {
    uint32_t date = g_appDaily.startingDate;
    g_appDaily.startingDate = 0;
    // A daily game given up for a new one has nothing left to tell.
    g_appDaily.ended = 0;
    return date;
}

// The days from the civil calendar (the proleptic Gregorian one), without any table.
int32_t AppDayNumber(uint32_t date) {
    int32_t y = int32_t(date / 10000), m = int32_t(date / 100 % 100), d = int32_t(date % 100);
    y -= m <= 2;
    int32_t era = (y >= 0 ? y : y - 399) / 400;
    int32_t yoe = y - era * 400;
    int32_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

uint32_t AppDateOfDay(int32_t day) {
    day += 719468;
    int32_t era = (day >= 0 ? day : day - 146096) / 146097;
    int32_t doe = day - era * 146097;
    int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int32_t y = yoe + era * 400;
    int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int32_t mp = (5 * doy + 2) / 153;
    int32_t d = doy - (153 * mp + 2) / 5 + 1;
    int32_t m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
    return uint32_t(y * 10000 + m * 100 + d);
}

uint32_t AppDailySeed(uint32_t date) {
    // A well-mixed number of the date, so that days side by side start far apart.
    uint32_t h = date * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    return h;
}

const AppDailyResult* AppDailyResultOn(uint32_t date) {
    const AppPlayerRecord& p = g_appPlayerRecord;
    for (int i = 0; i < p.dailyCount; i++)
        if (p.daily[i].date == date) return &p.daily[i];
    return nullptr;
}

uint32_t AppDailyStreak(uint32_t today) {
    const AppPlayerRecord& p = g_appPlayerRecord;
    if (!p.lastDailyDate || !p.streak) return 0;
    int32_t gap = AppDayNumber(today) - AppDayNumber(p.lastDailyDate);
    return gap == 0 || gap == 1 ? p.streak : 0;
}

// The day's counted attempt, newest first; the oldest day falls out (and its replay with it,
// unless something else keeps it).
static void Count(uint32_t date, uint32_t score, uint16_t stage, uint32_t replay) {
    AppPlayerRecord& p = g_appPlayerRecord;
    int32_t gap = p.lastDailyDate ? AppDayNumber(date) - AppDayNumber(p.lastDailyDate) : 1;
    // A day after the newest one carries the row on, a later one starts it again; an earlier
    // day (the clock set back) only takes its place in the table.
    if (gap > 0) {
        p.streak = p.lastDailyDate && gap == 1 ? p.streak + 1 : 1;
        p.lastDailyDate = date;
    }
    if (p.streak > p.bestStreak) p.bestStreak = p.streak;
    uint32_t out = p.dailyCount == APP_DAILY_DAYS ? p.daily[APP_DAILY_DAYS - 1].replay : 0;
    // Kept newest first by date: an attempt of an earlier day (the clock set back) goes in its
    // place.
    int at = 0;
    while (at < p.dailyCount && p.daily[at].date > date)
        at++;
    int last = p.dailyCount < APP_DAILY_DAYS ? p.dailyCount : APP_DAILY_DAYS - 1;
    for (int i = last; i > at; i--)
        p.daily[i] = p.daily[i - 1];
    p.daily[at] = AppDailyResult{date, score, stage, 0, replay};
    if (p.dailyCount < APP_DAILY_DAYS) p.dailyCount++;
    AppSavePlayerRecord();
    AppDropReplayIfUnused(out);
}

void AppDailyGameEnded(const AppReplayHeader& h, uint32_t replay) {
    if (!(h.flags & APP_REPLAY_DAILY)) return;
    AppPlayerRecord& p = g_appPlayerRecord;
    // The difficulty the player chose comes back for the next game.
    if (p.dailyDifficultyHeld) {
        g_appPrefs.difficulty = p.playerDifficulty;
        p.dailyDifficultyHeld = 0;
    }
    AppDailyState& d = g_appDaily;
    d.ended = 1;
    d.finished = h.ending == APP_REPLAY_GAME_OVER;
    d.counted = d.finished && !AppDailyResultOn(h.dailyDate);
    d.date = h.dailyDate;
    d.score = h.score;
    d.stage = h.level;
    if (d.counted)
        Count(h.dailyDate, h.score, h.level, replay);
    else
        AppSavePlayerRecord();
}

void AppDailyShareLine(uint32_t date, uint16_t stage, uint32_t score, char16_t* out, int cap) {
    PlatLoadString(APP_STR_DAILY_SHARE, out, cap);
    char16_t day[16], stageText[16], points[16];
    AppDateText(date, day, 16);
    AppGroupedNumber(stage, stageText, 16);
    AppGroupedNumber(score, points, 16);
    AppFillText(out, cap, u"%DATE%", day);
    AppFillText(out, cap, u"%STAGE%", stageText);
    AppFillText(out, cap, u"%SCORE%", points);
}
