// The replays folder and the player record's list of what it keeps.
#include "app/replay_store.h"

#include "app/player_record.h"
#include "app/replay_file.h"
#include "platform/plat_files.h"
#include "platform/plat_heap.h"
#include "platform/plat_text.h"
#include "zel/store/preferences.h"
#include "zel/store/save_report.h"

enum { PATH_CHARS = 512 };

// Number 0 stands for no replay, so the count skips it: a record holding 0 gives out 1, and after
// 4294967295 comes 1 again. The record is saved before the number is returned, ahead of any file
// written under it.
uint32_t AppNewReplayNumber(void) {
    AppPlayerRecord& p = g_appPlayerRecord;
    uint32_t number = p.nextReplay ? p.nextReplay : 1;
    p.nextReplay = number + 1 ? number + 1 : 1;
    p.currentReplay = number;
    AppSavePlayerRecord();
    return number;
}

void AppReplayPath(uint32_t number, char16_t* path, int cap) {
    char16_t folder[PATH_CHARS];
    QVGetDataFolder(folder, PATH_CHARS);
    PlatFormat16(path, size_t(cap), "%ls\\replays\\%lu.pvr", folder, (unsigned long)number);
}

AppReplayWrites g_appReplayWrites;

// Only the latest outcome is held: a success after an untold failure turns -1 into 1. The folder
// and reason are filled on failure alone, so after a success they may still hold older text.
bool AppWriteReplay(uint32_t number, const uint8_t* bytes, uint32_t size, bool durable) {
    AppReplayWrites& w = g_appReplayWrites;
    char16_t path[PATH_CHARS];
    AppReplayPath(number, path, PATH_CHARS);
    bool ok = PlatFileReplace(path, bytes, size, durable ? uint32_t(PLAT_FILE_DURABLE) : 0u);
    w.unreported = ok ? 1 : -1;
    if (!ok)
        PlatGetWriteFailure(w.folder, APP_REPLAY_FOLDER_CHARS, w.reason, APP_REPLAY_REASON_CHARS);
    return ok;
}

bool AppReplayWriteFailed(void) {
    return g_appReplayWrites.unreported < 0;
}

void AppReportReplayWrites(void) {
    AppReplayWrites& w = g_appReplayWrites;
    // Taken first: the frames that go on under a box report again.
    int outcome = w.unreported;
    w.unreported = 0;
    // A success is passed on too, as status 0; nothing is passed when no replay was written since
    // the last report.
    if (outcome) QVReportSaveFailure(QV_SAVE_REPLAY, outcome < 0 ? -1 : 0, w.folder, w.reason);
}

bool AppReadReplay(uint32_t number, uint8_t** bytes, uint32_t* size) {
    char16_t path[PATH_CHARS];
    AppReplayPath(number, path, PATH_CHARS);
    char host[4096];
    return number && PlatMapDevicePath(path, false, host, sizeof host) &&
           PlatReadNamedFile(host, APP_REPLAY_MOST_BYTES, bytes, size) == 0;
}

// The result of the write is not returned here; a failure waits in g_appReplayWrites to be
// reported.
void AppKeepReplay(uint32_t number) {
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (AppReadReplay(number, &bytes, &size)) AppWriteReplay(number, bytes, size, true);
    PlatFree(bytes);
}

// Number 0 counts as kept, so an empty slot pushed out of a list never leads to a file being
// removed. Any new place that holds replay numbers must be searched here too, or its files are
// deleted.
static bool Kept(uint32_t number) {
    const AppPlayerRecord& p = g_appPlayerRecord;
    if (!number) return true;
    if (p.currentReplay == number) return true;
    for (uint32_t r : p.recent)
        if (r == number) return true;
    for (const auto& table : p.tables)
        for (const AppEntryLink& e : table)
            if (e.replay == number) return true;
    for (int i = 0; i < p.dailyCount; i++)
        if (p.daily[i].replay == number) return true;
    return false;
}

// The record is asked as it stands now, so callers take the number out of their own list first.
void AppDropReplayIfUnused(uint32_t number) {
    if (Kept(number)) return;
    char16_t path[PATH_CHARS];
    AppReplayPath(number, path, PATH_CHARS);
    PlatRemoveFile(path);
}

void AppReplayEnded(uint32_t number) {
    AppPlayerRecord& p = g_appPlayerRecord;
    // Another game's number in currentReplay is left alone.
    if (p.currentReplay == number) p.currentReplay = 0;
    uint32_t out = p.recent[APP_RECENT_REPLAYS - 1];
    // Runs from the end so that each number is copied before it is overwritten: with three slots,
    // 7 6 5 and a new 8 become 8 7 6, and 5 is out.
    for (int i = APP_RECENT_REPLAYS - 1; i > 0; i--)
        p.recent[i] = p.recent[i - 1];
    p.recent[0] = number;
    AppSavePlayerRecord();
    AppDropReplayIfUnused(out);
}

void AppLinkEntryReplay(int table, int position, uint32_t score, uint32_t number) {
    if (table < 0 || table >= APP_DIFFICULTIES || position < 0 || position >= APP_TABLE_ENTRIES)
        return;
    AppEntryLink* entries = g_appPlayerRecord.tables[table];
    uint32_t out = entries[APP_TABLE_ENTRIES - 1].replay;
    // At position 1, entries A B C become A, new, B. At the last position nothing moves and the
    // entry there is replaced.
    for (int i = APP_TABLE_ENTRIES - 1; i > position; i--)
        entries[i] = entries[i - 1];
    entries[position] = AppEntryLink{score, number};
    AppSavePlayerRecord();
    AppDropReplayIfUnused(out);
}

uint32_t AppEntryReplay(int table, int position, uint32_t score) {
    if (table < 0 || table >= APP_DIFFICULTIES || position < 0 || position >= APP_TABLE_ENTRIES)
        return 0;
    const AppEntryLink& e = g_appPlayerRecord.tables[table][position];
    // The score must match, so a link that is out of step with the table shown gives 0 rather than
    // another game's replay.
    return score != 0 && e.score == score ? e.replay : 0;
}

void AppForgetEntryReplays(void) {
    AppPlayerRecord& p = g_appPlayerRecord;
    uint32_t dropped[APP_DIFFICULTIES * APP_TABLE_ENTRIES];
    int n = 0;
    for (auto& table : p.tables)
        for (AppEntryLink& e : table) {
            dropped[n++] = e.replay;
            e = AppEntryLink{};
        }
    // Every link is cleared before the first drop, as a number still in a table would count as
    // kept. Replays that the recent or daily lists name stay.
    AppSavePlayerRecord();
    for (int i = 0; i < n; i++)
        AppDropReplayIfUnused(dropped[i]);
}
