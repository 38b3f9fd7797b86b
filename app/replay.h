// The recorder: every game the player plays is recorded as a replay (app/replay_file.h): what
// it started from, then each input the game took, at the time it took it, and what the game's
// replay points (app/replay_points.h) gave it. A replay is played again by feeding the same
// inputs at the same times to the same code (app/replay_player.h), so the game goes exactly
// as it went. The file is stored each time the game is, so that a crash keeps the two
// together, and it goes on when the program resumes the game after a restart.
#pragma once

#include <cstdint>

#include "app/replay_file.h"
#include "platform/plat_types.h"

// The game being recorded.
struct AppRecorder {
    uint8_t recording;
    AppReplayWriter writer;
    AppReplayHeader header;
    uint32_t number;    // its file's in the replays folder
    uint8_t abandoned;  // the player gave it up
    int32_t frameState; // the state the last frame left
    uint32_t frameTime;
    // A move of the stylus that only says where it is now, and a hover: the next one of the
    // same kind may take its place (a mouse brings one every few milliseconds).
    uint8_t moveHeld, hoverHeld;
    AppReplayEvent heldMove, heldHover;
    // The replay of the game that ended last, for the high score it may make.
    uint32_t endedNumber;
    uint32_t endedScore;
    // The game the start read, before any box of the start-up had the window come and go.
    uint32_t loadedHash;
};
extern AppRecorder g_appRecorder;
// Frees the recording (the records table's reset).
void AppResetRecorder(void);

bool AppRecording(void);
// Makes the recorder the one the game's replay points (app/replay_points.h) answer to: every
// game from now on is recorded (the start-up does it).
void AppInstallRecorder(void);

// --- the inputs, recorded before the game takes them ----------------------------------------

void AppRecordFrame(void);
// After the frame: a game that left play (game over, abandoned) ends its recording here.
void AppRecordFrameDone(void);
void AppRecordMessage(uint32_t message, uintptr_t wparam, intptr_t lparam);
void AppRecordChar(uint16_t c);
void AppRecordCommand(uint16_t command);
void AppRecordActivate(bool active);
// A finished game's score offered to its table (AppOfferHighscore): the entry it makes knows
// the game's replay.
void AppOfferScore(void);

// The program stops in order: the replay of a game in progress goes to the disk for the
// resume.
void AppRecordProgramStops(void);
// The program started again. A game in progress (resumed) goes on in its replay's file when
// that file reached the very game that was stored; a replay whose game did not come back ends
// as lost.
void AppRecordProgramStarts(bool resumed);
