// Where things lie on the 240 x 268 screen the game is drawn on: the top line's number
// fields, the end-of-level panel, the preview box, the buttons of the title and pause screens,
// and the planes of the two large images. Data only, so that the modules that draw a place and
// those that mark or hit-test it read the same numbers.
#pragma once

#include <cstdint>

#include "zel/graphics/graphics.h"

enum { APP_TITLE_EASY, APP_TITLE_MEDIUM, APP_TITLE_HARD, APP_TITLE_HELP, APP_TITLE_BUTTONS };
enum { APP_PAUSE_RESUME, APP_PAUSE_ABANDON, APP_PAUSE_SOUND, APP_PAUSE_BUTTONS };

enum {
    APP_TITLE_PLANE = 2,
    APP_GAME_PLANE = 3,
    APP_BOARD_PLANE = 4, // the game frame with the tiles and pieces on it (app/screens.cpp)
    APP_PREVIEW_X = 0,   // the preview box of tap-and-drop mode, below the board on the left
    APP_PREVIEW_Y = 223,
    // Blob ids 1 to 128 come from the blob sets (the colour-blind pieces end at 122, the
    // stage start's, the lesson's and the pause screen's pictures at 128); the ghost of the
    // piece in hand and the keyboard's cursor are made at run time in the slots after them.
    APP_GHOST_BLOB = 129,
    APP_CURSOR_BLOB = 130,
    APP_BLOB_SLOTS = 131,
};

// The buttons of the title and pause screens.
struct AppScreenLayout {
    int16_t width;
    int16_t height;
    QVRect titleButtons[APP_TITLE_BUTTONS]; // Easy, Medium, Hard, Help
    QVRect pauseButtons[APP_PAUSE_BUTTONS]; // resume, abandon, sound
};
constexpr AppScreenLayout kAppScreenLayout = {
    240,
    268,
    {{1, 205, 57, 27}, {60, 205, 57, 27}, {120, 205, 57, 27}, {180, 205, 57, 27}},
    // Centred on the board as a group with the caption and hint below them.
    {{77, 106, 36, 36}, {122, 106, 36, 36}, {167, 106, 36, 36}},
};

// The numbers of the top line, and the panel shown at the end of a level.
constexpr QVRect kAppScoreField = {31, 15, 63, 12};
constexpr QVRect kAppLevelField = {138, 15, 18, 12};
constexpr QVRect kAppEnergyField = {206, 15, 18, 12};
constexpr QVRect kAppLevelPanel = {57, 75, 162, 103};
// The countdown's digits, centred over the board, where they hide no number of the top line.
constexpr QVRect kAppCountdown = {130, 131, 20, 37};
