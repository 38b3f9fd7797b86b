// Where the device screen sits in the host window: the whole-number scale that fits a display,
// the letterboxed picture inside a window of any size, and window points mapped back to
// device-screen pixels. Pure arithmetic, so it can be checked without a display.
#pragma once

#include "platform/plat_types.h"

enum {
    PLAT_SDL_SCALE_MAX = 16,
    // Room kept free around a window for its title bar and borders when choosing a scale, so
    // that the framed window still fits the display's usable area.
    PLAT_SDL_FRAME_X = 8,
    PLAT_SDL_FRAME_Y = 40,
};

// The largest whole factor (1 at least, PLAT_SDL_SCALE_MAX at most) at which the device screen
// fits an area of w x h pixels.
int SdlLargestScale(int w, int h);
// The scale for a window on a display whose usable area is w x h: leaves room for the frame.
int SdlWindowScaleForDisplay(int w, int h);

// The picture's rectangle in an output of w x h pixels: the largest whole-number scale that
// fits, centred; an output smaller than the device screen gets the largest picture of the
// right shape instead.
PlatRect SdlLetterbox(int w, int h);

// Maps an output point to device-screen pixels through the picture rectangle. Returns false
// when the point lies outside the picture, unless clamp is set: then the point is moved to the
// nearest device pixel and the result is true.
bool SdlOutputToDevice(const PlatRect* picture, int ox, int oy, bool clamp, int* dx, int* dy);
