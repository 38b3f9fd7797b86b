// The desktop backend: an SDL2 window showing the device screen, mouse and touch as the
// stylus, the keyboard, and an SDL audio device.
#pragma once

#include <cstdint>

#include "platform/backends/sdl/sdl_input.h"

struct SDL_Surface;

struct PlatBackend;
extern const PlatBackend g_platSdlBackend;

struct SDL_Window;

struct SdlBackendState {
    bool started;
    SDL_Window* window;
    uint32_t windowId;
    bool needRedraw; // the window must be drawn again (exposed, resized)
    bool fullscreen;
    // The window as it is when not full screen, remembered for the next run.
    int windowedScale;
    bool havePosition;
    int windowedX;
    int windowedY;
    // Window managers may take the first position for the frame's rather than the client
    // area's; the first move they report is corrected once.
    bool placePending;
    int placeX;
    int placeY;
    uint32_t placeDeadline;
    bool focused; // what the platform was last told
    bool closeReported;
    bool waitedOnce; // the program has waited for input at least once
    bool recording;
    SdlStylus stylus;
};
extern SdlBackendState g_sdlBackend;

// Forgets the state of the last run (tests; start does it too).
void SdlBackendReset(void);
// Whether SDL's video driver shows windows to a user. SDL falls back to drivers without a
// screen (offscreen, dummy) when there is no display; those count only when the user asked
// for them by name (requested: $SDL_VIDEODRIVER).
bool SdlDriverShowsWindows(const char* driver, const char* requested);
// A surface of icon resource id (its pixels stay in the resource table), or null when the
// table has no such icon or it is damaged. The caller frees the surface.
SDL_Surface* SdlIconSurface(int id);
// Switches between the window and full screen, as F11 and Alt+Enter do.
void SdlToggleFullscreen(void);
