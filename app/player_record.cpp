// The player's record, stored whole under a key of its own, and the counting of each game that
// ends into it.
#include "app/player_record.h"

#include <cstring>

#include "app/replay_file.h"
#include "platform/plat_debug.h"
#include "platform/plat_registry.h"
#include "zel/core/qv_app.h"
#include "zel/store/preferences.h"

// Keeps the player's record in memory as one fixed-size block, loads and stores it whole, and adds
// each ended game to it. Loading accepts a stored block only if its header, checksum and counts
// hold; otherwise the record starts empty and whatever was stored is copied under a second name.
// Counting changes memory alone, so a game outlasts the program only if the record is saved
// afterwards.
AppPlayerRecord g_appPlayerRecord;

enum : uint32_t { PLAYER_MAGIC = 0x43524C50 }; // "PLRC"
enum : uint16_t { PLAYER_ID = QVPrefsId('p', 'l'), PLAYER_VERSION = 1 };
enum { STORED = 1, ASIDE = 0 };

// Works on a copy with the checksum field zeroed, so the value does not depend on itself and
// saving and checking agree.
static uint32_t Checksum(const AppPlayerRecord& r) {
    AppPlayerRecord copy = r;
    copy.checksum = 0;
    return AppReplayCrc(reinterpret_cast<const uint8_t*>(&copy), sizeof copy);
}

void AppSetEmptyPlayerRecord(void) {
    std::memset(&g_appPlayerRecord, 0, sizeof g_appPlayerRecord);
    g_appPlayerRecord.magic = PLAYER_MAGIC;
    g_appPlayerRecord.version = PLAYER_VERSION;
    g_appPlayerRecord.size = sizeof g_appPlayerRecord;
    // Numbering starts at 1 because 0 stands for no replay elsewhere in the record.
    g_appPlayerRecord.nextReplay = 1;
}

static bool Sound(const AppPlayerRecord& r) {
    // A full ring has lastCount equal to APP_LAST_SCORES, but lastNext is the slot written next
    // and must stay below it.
    if (r.magic != PLAYER_MAGIC || r.version != PLAYER_VERSION || r.size != sizeof r ||
        r.checksum != Checksum(r))
        return false;
    // The counts index the tables.
    return r.lastCount <= APP_LAST_SCORES && r.lastNext < APP_LAST_SCORES &&
           r.dailyCount <= APP_DAILY_DAYS && r.playerDifficulty < APP_DIFFICULTIES;
}

// A stored record this program cannot read is kept beside it for whoever can, and said once.
static void SetAside(void) {
    PlatKey key;
    if (PlatRegOpenKey(PLAT_REG_CURRENT_USER, g_qvAppGlobals.userKeyPath, true, &key) !=
        PLAT_REG_OK)
        return;
    char16_t stored[QV_PREFS_NAME_CAP], aside[QV_PREFS_NAME_CAP];
    QVFormatPrefsName(PLAYER_ID, STORED, 0, stored);
    QVFormatPrefsName(PLAYER_ID, ASIDE, 0, aside);
    uint8_t bytes[QV_PREFS_CHUNK_SIZE];
    uint32_t length = sizeof bytes;
    PlatRegType type;
    if (PlatRegQueryValue(key, stored, &type, bytes, &length) == PLAT_REG_OK) {
        PlatRegSetValue(key, aside, PLAT_REG_BINARY, bytes, length);
        PlatReportProblem("the player's record (games, statistics, daily challenge) could not be "
                          "read; it starts anew, and the old one is kept as %s",
                          "pl-unsaved#0");
    }
    PlatRegCloseKey(key);
}

void AppLoadPlayerRecord(void) {
    AppPlayerRecord stored;
    int16_t status = QVReadPreferences(PLAYER_ID, STORED, &stored, sizeof stored);
    if (status == 0 && Sound(stored)) {
        g_appPlayerRecord = stored;
        return;
    }
    AppSetEmptyPlayerRecord();
    // Runs for an absent record too: the query then fails, and nothing is copied or reported.
    SetAside();
}

void AppSavePlayerRecord(void) {
    g_appPlayerRecord.checksum = Checksum(g_appPlayerRecord);
    QVWritePreferences(PLAYER_ID, STORED, &g_appPlayerRecord, sizeof g_appPlayerRecord);
}

static uint32_t Saturated(uint64_t v) {
    return v > UINT32_MAX ? UINT32_MAX : uint32_t(v);
}

void AppCountGame(uint32_t difficulty, uint32_t score, uint16_t stage, uint32_t playCs,
                  bool daily) {
    AppPlayerRecord& p = g_appPlayerRecord;
    AppDifficultyRecord& d = p.difficulty[difficulty < APP_DIFFICULTIES ? difficulty : 0];
    d.games = Saturated(uint64_t(d.games) + 1);
    d.seconds = Saturated(uint64_t(d.seconds) + playCs / 100);
    if (score > d.bestScore) d.bestScore = score;
    if (stage > d.bestStage) d.bestStage = stage;
    // The two halves are joined so that the carry is kept: totalLow 0xFFFFFFFF plus a score of 1
    // leaves totalLow 0 and raises totalHigh by one.
    uint64_t total = (uint64_t(d.totalHigh) << 32 | d.totalLow) + score;
    d.totalLow = uint32_t(total);
    d.totalHigh = uint32_t(total >> 32);
    p.last[p.lastNext] = AppLastScore{score, stage, uint8_t(difficulty), uint8_t(daily ? 1 : 0)};
    p.lastNext = uint8_t((p.lastNext + 1) % APP_LAST_SCORES);
    if (p.lastCount < APP_LAST_SCORES) p.lastCount++;
}

uint32_t AppAverageScore(const AppDifficultyRecord& d) {
    if (d.games == 0) return 0;
    uint64_t total = uint64_t(d.totalHigh) << 32 | d.totalLow;
    // Adding half the divisor rounds to the nearest: 11 points over 4 games give (11 + 2) / 4 = 3,
    // not 2.
    return uint32_t((total + d.games / 2) / d.games);
}

int AppLastScores(AppLastScore* out, int cap) {
    const AppPlayerRecord& p = g_appPlayerRecord;
    int n = p.lastCount < cap ? p.lastCount : cap;
    for (int i = 0; i < n; i++) {
        // Starts n slots before lastNext, so a small cap gets the newest scores. Twice the ring
        // size keeps the sum from going negative: with lastNext 2 and n 5 the slots are 27, 28,
        // 29, 0, 1.
        int at = (p.lastNext - n + i + 2 * APP_LAST_SCORES) % APP_LAST_SCORES;
        out[i] = p.last[at];
    }
    return n;
}
