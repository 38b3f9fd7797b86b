// Playing a replay again: the game is set up as the replay's header says, then each recorded
// input is given to the game's own code at the time it was taken. What the game asks of its
// replay meanwhile (app/replay.h) comes from the events that follow, and every recorded store
// and level is checked against the game as it is then. Verifying a replay, watching one and
// the tests all go through here.
#pragma once

#include <cstdint>

#include "app/replay_file.h"

struct AppPlayer {
    uint8_t active;
    uint8_t starting; // the player itself is starting the game
    uint8_t ended;    // every event is played
    uint8_t mismatch; // the game went otherwise than the replay says
    uint8_t* bytes;   // the file, PlatAlloc's
    uint32_t size;
    AppReplayHeader header;
    AppReplayReader reader;
    AppReplayEvent next; // read ahead: what the game may ask for now
    int8_t haveNext;     // 1, 0 at the end
    uint32_t frames;
    uint32_t storedHash; // the last store found as it was recorded
    uint8_t haveStored;
    char why[160]; // the first mismatch
};
extern AppPlayer g_appPlayer;
// Frees the file (the records table's reset).
void AppResetPlayer(void);

// Takes a copy of a replay's bytes and checks every event; the status of AppReplayOpen, or
// APP_REPLAY_DAMAGED for a bad event.
AppReplayStatus AppPlayerLoad(const uint8_t* bytes, uint32_t size);
// Whether the loaded replay was made by this program with these pictures and sounds; if not,
// why (naming both) in why.
bool AppPlayerSameProgram(char16_t* why, int cap);
// Sets the game up as it started and begins playing: from now on the game's records are the
// replay's.
void AppPlayerBegin(void);
// Plays every event up to time (centiseconds on the replay's clock); false once all are.
bool AppPlayerPlayUntil(uint32_t time);
// The time of the next event, or of the last one at the end.
uint32_t AppPlayerNextTime(void);
// Stops playing and lets the file go (the game's records keep what it came to).
void AppPlayerStop(void);
// Whether what was played came to what the replay records (after every event).
bool AppPlayerMatches(void);
