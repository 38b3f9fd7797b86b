// The bar sweeping down the board, its hit test and the energy, and the ends of a level that
// the bar decides (reaching the bottom, clearing early, the energy running out).
#pragma once

#include <cstdint>

#include "app/board.h"

enum {
    APP_BAR_TOP_Y = APP_BOARD_TOP - 10, // where the bar starts a level
    APP_BAR_HEIGHT = 8,
    APP_BAR_MARK_HEIGHT = 15,
    APP_BAR_LAST_Y = 251, // the board's bottom less 3: below this the bar has reached it
    APP_BAR_STEP_CS = 10, // one pixel every tenth of a second
    APP_COUNTDOWN_CS = 300,
    APP_MAX_ENERGY = 2000,
};

// Working values of the bar outside the saved game; all clear when the program starts.
struct AppBarLatches {
    uint8_t countdownStarted;
    uint8_t countdownErased; // the countdown digits' area was marked once after the countdown
    uint8_t bonusAdded;
    uint8_t recoveryToggle; // energy comes back on every second test without a hit
    uint8_t introDirection; // 0 down, 1 back up
    uint8_t introDrawn;     // the intro has asked for its full redraw
    uint8_t captionMarked;  // the first tap's caption has been marked for drawing
    uint32_t lastHitSound;  // centiseconds
};
extern AppBarLatches g_appBar;

// A level with an intro starts it afresh.
void AppClearIntroLatches(void);
// The window is active again: the bar's clock starts now and the countdown runs again.
void AppResetBarTimeBase(void);

// The game held still while one of its boxes or dialogs is open over play: the frames stop,
// and on release every clock of the game reads as it did when the hold began, so the bar,
// the energy, the countdown and the phase timers go on where they were. Taken only while a
// game is being played, with no other state asked for, and nothing else has stopped the
// frames; releasing twice is harmless. (AppHoldGame, in app/autosave.h, also stores the game.)
struct AppGameHold {
    uint8_t taken;
    uint8_t countdownStarted;
    uint32_t since;        // centiseconds
    uint32_t barOwed;      // since - lastBarStep
    uint32_t countdownAge; // since - countdownStart
    uint32_t phaseAge;     // since - phaseTime
    uint32_t hitAge;       // since - lastHitSound
};
AppGameHold AppHoldGameStill(void);
void AppReleaseGame(AppGameHold* hold);

// Moves the bar by step pixels when its time has come (tutorial: without the per-pixel test).
void AppBarStep(int32_t step, bool tutorial);
void AppBarHitTest(void);
// Marks the bar's rectangle at its present place.
void AppMarkBar(void);
// No blank cell from the bar's row down to the board's bottom.
bool AppBoardClearBelowBar(void);
// Ends the level before the bar reached the bottom: the bonus for the rows left and the share
// of energy saved.
void AppClearEarly(void);
// The energy never exceeds the full amount.
void AppClampEnergy(void);
