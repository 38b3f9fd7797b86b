// The game's two records: `game`, which is also the saved game byte for byte, and the
// preferences. Both are little-endian images stored whole.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    APP_BOARD_ROWS = 14,
    APP_BOARD_COLS = 12,
    APP_BOARD_CELLS = APP_BOARD_ROWS * APP_BOARD_COLS,
    APP_POSLIST_SIZE = 180, // piece ids 1 .. 179; entry 0 is never used
    APP_SLOT_COUNT = 100,
    APP_SHAPE_COUNT = 36,
    APP_TILE_COUNT = 7, // shade tiles 0 .. 6
    APP_TILE_KINDS = 8, // shade kinds 0 .. 7
};

// The phases of a level (game.phase).
enum : uint8_t {
    APP_PHASE_RUNNING = 0,
    APP_PHASE_COMPLETE = 1,
    APP_PHASE_FIRST_TAP = 2, // waiting for the first tap on the board
    APP_PHASE_ENERGY_OUT = 3,
    APP_PHASE_INTRO = 7,
    APP_PHASE_TUTORIAL = 8,
};

// A piece lying on the board.
struct PoslistEntry {
    uint16_t mask; // 0: a free entry
    int16_t shape;
    int32_t x; // AppXOfColumn of the slot column
    int32_t y; // AppYOfRow of the slot row
};
static_assert(sizeof(PoslistEntry) == 12, "stored layout");

// The shade tile drawn over one cell.
struct ShadeTile {
    uint8_t visible;
    uint8_t pad0;
    int16_t tile;   // 0 .. 6
    int32_t kind;   // 0 .. 7
    int32_t fixed;  // always written as 22
    int32_t width;  // 15
    int32_t height; // 15
    int32_t x;
    int32_t y;
};
static_assert(sizeof(ShadeTile) == 28, "stored layout");
static_assert(offsetof(ShadeTile, tile) == 2, "stored layout");
static_assert(offsetof(ShadeTile, kind) == 4, "stored layout");
static_assert(offsetof(ShadeTile, x) == 20, "stored layout");

// A slot where the moved piece fits; the list ends at the first unused entry.
struct SlotEntry {
    uint8_t used;
    uint8_t pad0[3];
    int32_t slotRow;
    int32_t slotCol;
};
static_assert(sizeof(SlotEntry) == 12, "stored layout");

// The piece being moved.
struct MovedPiece {
    int32_t id; // 0: none
    uint16_t mask;
    int16_t shape;
    int32_t drawX; // where it is drawn
    int32_t drawY;
    int32_t homeX; // its slot's pixel position before it was lifted
    int32_t homeY;
};
static_assert(sizeof(MovedPiece) == 24, "stored layout");

struct Game {
    uint32_t checksum;               // of the bytes from offset 4 on, computed before each save
    uint32_t score;                  // never above 9999999
    uint16_t level;                  // from 1
    uint16_t board[APP_BOARD_CELLS]; // row-major; 0 blank, else the covering piece's id
    uint16_t pad0;
    PoslistEntry poslist[APP_POSLIST_SIZE];
    ShadeTile shade[APP_BOARD_CELLS];
    SlotEntry slots[APP_SLOT_COUNT];
    MovedPiece store;
    uint8_t selected; // a piece is lifted
    uint8_t pad1[3];
    int32_t barY;
    int32_t reserved8444; // set to 2 at each level start
    int32_t energy;       // 0 .. 2000
    int32_t handleX;
    int32_t handleY;
    uint32_t lastBarStep; // centiseconds
    uint8_t phase;        // 0 running, 1 complete, 2 first tap, 3 energy out, 7 intro, 8 tutorial
    uint8_t pad2[3];
    uint32_t phaseTime; // centiseconds
    int32_t percentSaved;
    int32_t bonusPoints;
    int32_t stylusX;
    int32_t stylusY;
    uint8_t snapped;
    uint8_t pad3[3];
    int32_t tutorialStep;
    uint32_t countdownStart; // centiseconds
    uint8_t inputEnabled;
    uint8_t pad4;
    int16_t reserved8502;
    int16_t reserved8504;
    uint8_t pad5[2];
    uint8_t popupActive;
    uint8_t pad6[3];
    int32_t popupPoints;
    int32_t popupFrames;
    int32_t popupX;
    int32_t popupY;
    uint8_t reserved8528;
    uint8_t pad7;
    uint8_t programRunning; // set while the program runs, cleared by an orderly exit
    uint8_t pad8;
};
static_assert(sizeof(Game) == 8532, "the saved game is 8532 bytes");
static_assert(offsetof(Game, score) == 4, "stored layout");
static_assert(offsetof(Game, level) == 8, "stored layout");
static_assert(offsetof(Game, board) == 10, "stored layout");
static_assert(offsetof(Game, poslist) == 348, "stored layout");
static_assert(offsetof(Game, shade) == 2508, "stored layout");
static_assert(offsetof(Game, slots) == 7212, "stored layout");
static_assert(offsetof(Game, store) == 8412, "stored layout");
static_assert(offsetof(Game, selected) == 8436, "stored layout");
static_assert(offsetof(Game, barY) == 8440, "stored layout");
static_assert(offsetof(Game, reserved8444) == 8444, "stored layout");
static_assert(offsetof(Game, energy) == 8448, "stored layout");
static_assert(offsetof(Game, handleX) == 8452, "stored layout");
static_assert(offsetof(Game, handleY) == 8456, "stored layout");
static_assert(offsetof(Game, lastBarStep) == 8460, "stored layout");
static_assert(offsetof(Game, phase) == 8464, "stored layout");
static_assert(offsetof(Game, phaseTime) == 8468, "stored layout");
static_assert(offsetof(Game, percentSaved) == 8472, "stored layout");
static_assert(offsetof(Game, bonusPoints) == 8476, "stored layout");
static_assert(offsetof(Game, stylusX) == 8480, "stored layout");
static_assert(offsetof(Game, stylusY) == 8484, "stored layout");
static_assert(offsetof(Game, snapped) == 8488, "stored layout");
static_assert(offsetof(Game, tutorialStep) == 8492, "stored layout");
static_assert(offsetof(Game, countdownStart) == 8496, "stored layout");
static_assert(offsetof(Game, inputEnabled) == 8500, "stored layout");
static_assert(offsetof(Game, reserved8502) == 8502, "stored layout");
static_assert(offsetof(Game, reserved8504) == 8504, "stored layout");
static_assert(offsetof(Game, popupActive) == 8508, "stored layout");
static_assert(offsetof(Game, popupPoints) == 8512, "stored layout");
static_assert(offsetof(Game, popupFrames) == 8516, "stored layout");
static_assert(offsetof(Game, popupX) == 8520, "stored layout");
static_assert(offsetof(Game, popupY) == 8524, "stored layout");
static_assert(offsetof(Game, reserved8528) == 8528, "stored layout");
static_assert(offsetof(Game, programRunning) == 8530, "stored layout");

struct AppPrefs {
    uint32_t reserved0;
    uint32_t difficulty;  // 0 Easy, 1 Medium, 2 Hard; also the high score table index
    int32_t gameOverPace; // 1 by default
    uint32_t shadingOff;  // 0 shading on, 1 off
    uint32_t reserved16;
    uint32_t stylusMode; // 0 "Tap and Drag", 1 "Tap and Drop"
    uint8_t tutorialRequested;
    uint8_t colourBlind; // 1: the colour-blind pieces, marked with their cell counts
    uint8_t pad0[2];
    int16_t musicOrder; // order position the music was last started at
    uint8_t pad1[2];
};
static_assert(sizeof(AppPrefs) == 32, "the preferences are 32 bytes");
static_assert(offsetof(AppPrefs, difficulty) == 4, "stored layout");
static_assert(offsetof(AppPrefs, gameOverPace) == 8, "stored layout");
static_assert(offsetof(AppPrefs, shadingOff) == 12, "stored layout");
static_assert(offsetof(AppPrefs, stylusMode) == 20, "stored layout");
static_assert(offsetof(AppPrefs, tutorialRequested) == 24, "stored layout");
static_assert(offsetof(AppPrefs, colourBlind) == 25, "stored layout");
static_assert(offsetof(AppPrefs, musicOrder) == 28, "stored layout");

extern Game g_game;
extern AppPrefs g_appPrefs;
// All zero but a game-over pace of 1.
extern const AppPrefs kAppDefaultPrefs;

// Zero-fills the game record.
void AppResetGameRecord(void);
// The preferences' defaults: all zero, then a game-over pace of 1.
void AppSetDefaultPrefs(void);
// Whether every value the game uses as an index (piece ids, shape numbers, slot cells, shade
// tiles) lies in its range, so a stored record can be played without reading out of bounds.
bool AppGameRecordIsSound(const Game* record);
