// The tutorial: a scripted first level of seven steps, run as level phase 8.
#pragma once

#include <cstdint>

struct AppTutorialState {
    // The piece of lesson 3 was lifted from the top two rows: filling the gap with it skips
    // to the last step.
    uint8_t lesson3Marker;
    uint8_t energyLatch; // step 5 has recorded the energy
    int32_t recordedEnergy;
};
extern AppTutorialState g_appTutorial;

// The lesson's fonts, in the font table's slots after the framework's four: Tahoma 14 drawn
// crisp, regular for the lines and bold for the prompt.
enum : int16_t { APP_FONT_PIXEL = 4, APP_FONT_PIXEL_BOLD = 5 };
void AppStartLessonFonts(void);

void AppClearLessonMarker(void);

// A press on the board during the tutorial; true when it ends the tutorial, and the caller
// then starts a real game.
bool AppDoTutorialTap(int32_t x, int32_t y);
// One frame of the tutorial.
void AppTutorialStep(void);
// A scoring drop during the tutorial moves it on (the callers of AppDropPiece tell it).
void AppAdvanceTutorial(void);
// Draws the step's text panel, when the step has one.
void AppDrawLessonText(void);
