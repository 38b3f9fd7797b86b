// The host window's placement remembered between runs: scale, position and full-screen state,
// kept in a small text file in the configuration folder (not in the handheld's registry).
#pragma once

#include <cstddef>

#include "platform/plat_types.h"

#define PLAT_SDL_SETTINGS_FILE "window.ini"

struct SdlWindowSettings {
    int scale;         // 0: none remembered
    bool havePosition; // x and y of the window's client area, in desktop coordinates
    int x;
    int y;
    bool fullscreen;
};

// Where the window opens.
struct SdlPlacement {
    int display; // index into the displays given to SdlPlaceWindow
    int scale;
    int askedScale; // the scale given or remembered; larger than scale when it did not fit
    bool centred;   // centred on the display; x and y unused
    int x;
    int y;
    bool fullscreen;
};

// Reads "key=value" lines; unknown keys, comments and values out of range are skipped.
void SdlParseWindowSettings(const char* text, SdlWindowSettings* out);
// Returns the length written (as snprintf does).
int SdlFormatWindowSettings(const SdlWindowSettings* s, char* buf, size_t cap);

// Decides where the window opens from what was remembered, the usable areas of the displays
// present (the first is the primary one) and the command line (scale 0: not given). A window
// remembered on a display that is gone comes back centred on the primary one; the scale is
// kept within what its display can show unless the command line asked for it.
SdlPlacement SdlPlaceWindow(const SdlWindowSettings* remembered, const PlatRect* displays,
                            int displayCount, int optionScale, bool optionFullscreen,
                            bool optionWindowed);

// The settings file in the configuration folder; false (settings zeroed) when there is none.
bool SdlLoadWindowSettings(const char* folder, SdlWindowSettings* out);
bool SdlSaveWindowSettings(const char* folder, const SdlWindowSettings* s);
// Moves the settings file from oldFolder (where earlier versions kept it) to folder, unless
// folder has one already.
void SdlMoveWindowSettings(const char* oldFolder, const char* folder);
