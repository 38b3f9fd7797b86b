// The replay file: a fixed header (what the game started from and what it came to) and the
// player's input as timed events. Written while a game is played and read back to watch or
// verify it; the reader bounds every count and value by the bytes it was given.
//
// Events follow the header as a byte stream. Each begins with a byte whose high four bits
// are its kind. A run of frames keeps the count in the low four bits (15: a count of 16 or
// more follows as a number), then two bits a frame for its time: the last frame's gap, one
// centisecond more, one less, or a gap written out. Every other event keeps its time since
// the event before in the low four bits (15: the time follows as a number), then its values.
// Numbers are little-endian base-128 of at most five bytes; signed ones are zigzagged.
#pragma once

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    APP_REPLAY_MAGIC = 0x52585650, // "PVXR" as the file's first four bytes
    APP_REPLAY_FORMAT = 1,
    APP_REPLAY_HEADER_BYTES = 128,
    APP_REPLAY_MOST_BYTES = 4u << 20, // far beyond an hour of play
};

// How a recorded game ended.
enum AppReplayEnding : uint8_t {
    APP_REPLAY_IN_PROGRESS = 0,
    APP_REPLAY_GAME_OVER = 1, // the energy ran out
    APP_REPLAY_ABANDONED = 2, // the player gave it up (its score is then 0)
    APP_REPLAY_REPLACED = 3,  // a new game was started over it
    APP_REPLAY_LOST = 4,      // the program ended and the game was not resumed
    APP_REPLAY_ENDINGS
};

enum : uint8_t {
    APP_REPLAY_TUTORIAL_ASKED = 1, // the new game was asked to be the tutorial
    APP_REPLAY_TUTORIAL_DUE = 2,   // the first run's tutorial was still due
    APP_REPLAY_DAILY = 4,          // a daily challenge
};

struct AppReplayHeader {
    uint32_t magic;
    uint16_t format;
    uint16_t headerBytes;
    uint32_t crc;        // CRC-32 of the whole file with these four bytes taken as zero
    uint32_t eventBytes; // what follows the header
    char version[16];    // the program's version, padded with zeros
    uint32_t resources;  // hash of the pictures and sounds
    uint32_t seed;       // the random numbers' state when the game began
    uint32_t startTime;  // centiseconds
    int32_t startState;  // the state the game was started from
    uint8_t difficulty;
    uint8_t stylusMode;
    uint8_t shadingOff;
    uint8_t colourBlind;
    uint8_t flags;  // APP_REPLAY_TUTORIAL_ASKED ...
    uint8_t ending; // AppReplayEnding
    uint16_t startLevel;
    uint32_t dailyDate; // yyyymmdd of a daily challenge, else 0
    // What the game came to (so far, while it is in progress).
    uint32_t score;
    uint16_t level;
    int16_t energy;
    uint32_t frames;
    uint32_t playTime;    // centiseconds of play, the pauses left out
    uint32_t gameHash;    // AppReplayGameHash at the end
    uint32_t playedDate;  // yyyymmdd (UTC) when the game began
    uint32_t playedClock; // hhmmss (UTC)
    // The working values outside the game record that play reads, as they were at the start.
    uint8_t bar[6];      // countdown started and erased, bonus added, recovery, intro
    uint8_t tutorial[2]; // lesson 3 marker, energy latch
    int32_t tutorialEnergy;
    int8_t keyboard[8]; // cursor shown, row, column, release pending, row, column, foci
    uint8_t hovering;
    uint8_t cursorShown;
    int16_t hoverX, hoverY;
    int16_t cursorX, cursorY;
    uint8_t reserved[10];
};
static_assert(sizeof(AppReplayHeader) == APP_REPLAY_HEADER_BYTES, "stored layout");
static_assert(offsetof(AppReplayHeader, crc) == 8, "stored layout");
static_assert(offsetof(AppReplayHeader, version) == 16, "stored layout");
static_assert(offsetof(AppReplayHeader, resources) == 32, "stored layout");
static_assert(offsetof(AppReplayHeader, startState) == 44, "stored layout");
static_assert(offsetof(AppReplayHeader, difficulty) == 48, "stored layout");
static_assert(offsetof(AppReplayHeader, startLevel) == 54, "stored layout");
static_assert(offsetof(AppReplayHeader, dailyDate) == 56, "stored layout");
static_assert(offsetof(AppReplayHeader, score) == 60, "stored layout");
static_assert(offsetof(AppReplayHeader, energy) == 66, "stored layout");
static_assert(offsetof(AppReplayHeader, frames) == 68, "stored layout");
static_assert(offsetof(AppReplayHeader, gameHash) == 76, "stored layout");
static_assert(offsetof(AppReplayHeader, playedClock) == 84, "stored layout");
static_assert(offsetof(AppReplayHeader, bar) == 88, "stored layout");
static_assert(offsetof(AppReplayHeader, tutorialEnergy) == 96, "stored layout");
static_assert(offsetof(AppReplayHeader, keyboard) == 100, "stored layout");
static_assert(offsetof(AppReplayHeader, hoverX) == 110, "stored layout");
static_assert(offsetof(AppReplayHeader, cursorY) == 116, "stored layout");

enum AppReplayEventKind : uint8_t {
    APP_EV_FRAME = 0,
    APP_EV_DOWN = 1, // the stylus (a = x, b = y)
    APP_EV_MOVE = 2,
    APP_EV_UP = 3,
    APP_EV_KEY_STYLUS = 4, // the keyboard's own stylus event (c = PlatStylusAction)
    APP_EV_HOVER = 5,      // the pointer hovering with its button up
    APP_EV_KEY = 6,        // a = key, b = modifiers
    APP_EV_CHAR = 7,       // a = character
    APP_EV_COMMAND = 8,    // a = command (APP_REPLAY_COMMAND_HELP: the help key)
    APP_EV_ACTIVATE = 9,   // a = 1 active, 0 not
    APP_EV_MENU = 10,      // a menu opened over the game
    APP_EV_ANSWER = 11,    // a = what the box before answered
    APP_EV_RELEASE = 12,   // the game held by a box was let go (at the event's time)
    APP_EV_PREFS = 13,     // a = stylus mode, b = shading off, c = colour-blind
    APP_EV_MARK = 14,      // c = AppReplayMark; hash, and for a resume a = state
    APP_EV_KINDS
};

enum { APP_REPLAY_COMMAND_HELP = 0 }; // no command has id 0

enum AppReplayMark : uint8_t {
    APP_MARK_SAVED = 0,  // the game was stored (hash, the random numbers' state; a = frames
                         // and b = centiseconds of play recorded by then)
    APP_MARK_LEVEL = 1,  // a level was set up (hash)
    APP_MARK_RESUME = 2, // the program started again on the stored game: a = its state (16
                         // or 32), b = the hash of the game as stored, the random state, then
                         // the game record as the start left it (and its hash)
    APP_MARK_END = 3,    // a = AppReplayEnding
    APP_MARK_HELD = 4,   // a store of the game failed: a box held the game (until a release)
    APP_MARKS
};

struct Game;

struct AppReplayEvent {
    uint8_t kind;  // AppReplayEventKind
    uint32_t time; // centiseconds
    int32_t a, b, c;
    uint32_t hash;
    uint32_t random;
    const Game* game; // written with a resume
    uint32_t gameAt;  // read with a resume: where the packed game record lies in the file
};

// The event stream being written: a block of the heap that grows.
struct AppReplayWriter {
    uint8_t* bytes; // the header's bytes first
    uint32_t length, capacity;
    bool full; // it would have grown past APP_REPLAY_MOST_BYTES, or no memory was left
    uint32_t lastTime;
    uint32_t lastGap; // the last frame's
    int32_t stylusX, stylusY, hoverX, hoverY;
    uint32_t runAt; // where the open run of frames begins; 0: none
    uint32_t runCount;
    uint32_t codeAt; // the byte of the run's next two-bit codes
    int codeSlot;
};

// Starts a stream with room for the header; false when there is no memory.
bool AppReplayBeginWriting(AppReplayWriter* w, uint32_t startTime);
void AppReplayFreeWriter(AppReplayWriter* w);
void AppReplayWriteEvent(AppReplayWriter* w, const AppReplayEvent& e);
// Puts the header in front of the events and seals the file with its checksum; returns the
// file's bytes (owned by the writer) and their count.
const uint8_t* AppReplaySeal(AppReplayWriter* w, AppReplayHeader* header, uint32_t* size);

enum AppReplayStatus {
    APP_REPLAY_OK = 0,
    APP_REPLAY_NOT_A_REPLAY = -1, // too short, or another kind of file
    APP_REPLAY_NEWER = -2,        // a later format than this program reads
    APP_REPLAY_DAMAGED = -3,      // the checksum, a size or an event is wrong
};

struct AppReplayReader {
    const uint8_t* bytes;
    uint32_t at, end;
    uint32_t time;
    uint32_t lastGap;
    int32_t stylusX, stylusY, hoverX, hoverY;
    uint32_t runLeft; // frames left in the open run
    uint32_t codes;   // the run's two-bit codes not yet taken, lowest first
    int codesLeft;
    bool failed;
};

// Checks the header and the checksum of a file and starts reading its events.
AppReplayStatus AppReplayOpen(const uint8_t* bytes, uint32_t size, AppReplayHeader* header,
                              AppReplayReader* r);
// The next event: 1, 0 at the end, -1 when the stream is damaged (and then on).
int AppReplayNextEvent(AppReplayReader* r, AppReplayEvent* e);
// The game record a resume carries (gameAt of its event); false when it is not a whole one.
bool AppReplayUnpackGame(const AppReplayReader* r, uint32_t gameAt, Game* out);
// Reads every event of an opened file: APP_REPLAY_OK, or APP_REPLAY_DAMAGED.
AppReplayStatus AppReplayCheckEvents(const uint8_t* bytes, uint32_t size);

// CRC-32 (the polynomial of zip and PNG).
uint32_t AppReplayCrc(const uint8_t* bytes, uint32_t size, uint32_t crc = 0);
// The game record's hash, without its checksum and the running mark (which the stores set).
uint32_t AppReplayGameHash(void);
uint32_t AppReplayGameHashOf(const Game* game);
// The version text as the header keeps it.
void AppReplaySetVersion(AppReplayHeader* h, const char* version);
