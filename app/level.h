// Setting a game up: a new game (or the tutorial) and a fresh board for each level.
#pragma once

#include <cstdint>

struct AppLevelState {
    // Set by the first run of the program, so that the next new game is the tutorial.
    uint8_t startTutorialNext;
};
extern AppLevelState g_appLevel;

// Starts a new game (the tutorial when the flag is set or the tutorial is due); requests
// state 16.
void AppNewGame(bool tutorial);

// The carve budget of a level: the number of board cells made blank at its start.
int AppCarveBudget(int32_t level, bool tutorial);
// Builds the board of a level: fills it with pieces drawn from the first level + 1 shapes,
// then carves the blank areas.
void AppInitialiseLevel(int32_t level, bool tutorial);
// The two steps of AppInitialiseLevel that build the board, for tests: the fill covers every
// cell, the carve returns the cells it made blank.
void AppFillBoard(int32_t level);
int AppCarveBoard(int32_t level, bool tutorial);
