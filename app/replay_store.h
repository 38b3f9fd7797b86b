// Where the replays are kept: a folder "replays" beside the saved game, one file a game named
// by its number ("replays\12.pvr"). Kept are the game in progress's, the last games', each
// high score entry's and each counted daily challenge's; a replay nothing names any more is
// removed. Which number belongs to what is the player's record's (app/player_record.h).
#pragma once

#include <cstdint>

enum { APP_REPLAY_FOLDER_CHARS = 512, APP_REPLAY_REASON_CHARS = 160 };

// The outcome of the last replay write not yet told: 0 none, 1 stored, -1 failed, with the
// folder and the reason of the failure as they were then.
struct AppReplayWrites {
    int unreported;
    char16_t folder[APP_REPLAY_FOLDER_CHARS];
    char16_t reason[APP_REPLAY_REASON_CHARS];
};
extern AppReplayWrites g_appReplayWrites;

// The number the game starting now gets (it is the game in progress's from now on).
uint32_t AppNewReplayNumber(void);
void AppReplayPath(uint32_t number, char16_t* path, int cap);
// Stores a replay's bytes as a whole; durable as the stores' policy says (only where a power
// cut must not lose it).
bool AppWriteReplay(uint32_t number, const uint8_t* bytes, uint32_t size, bool durable);
// Tells the player of a replay that could not be written: with the saved game, whose store
// writes the replay first (a disk that is full is then told of once, by the saved game's box),
// or between frames.
void AppReportReplayWrites(void);
// Whether the last replay write failed and is not yet told of.
bool AppReplayWriteFailed(void);
// Reads a replay into a block of PlatAlloc's; false when it is not there or too large.
bool AppReadReplay(uint32_t number, uint8_t** bytes, uint32_t* size);
// The game in progress ended: its replay is one of the last games' now.
void AppReplayEnded(uint32_t number);
// A finished game's score went into a table at a position: the entries below move down (the
// last one's replay goes unless something else keeps it).
void AppLinkEntryReplay(int table, int position, uint32_t score, uint32_t number);
// The replay of an entry, when it has one made for that score; 0 otherwise.
uint32_t AppEntryReplay(int table, int position, uint32_t score);
// The tables were reset: no entry has a replay any more.
void AppForgetEntryReplays(void);
// A replay a new high score keeps: written again, to the disk.
void AppKeepReplay(uint32_t number);
// Removes a replay's file when nothing keeps it.
void AppDropReplayIfUnused(uint32_t number);
