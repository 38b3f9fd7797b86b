// The interface between the platform and its backends (SDL window, headless), and the calls
// a backend makes into the platform. Only platform/ and its backends include this.
#pragma once

#include "platform/plat_program.h"
#include "platform/plat_types.h"
#include "platform/plat_window.h"

// Audio output: the backend pulls 16-bit mono samples from the platform's wave output on an
// audio thread of its own.
typedef void (*PlatAudioPull)(int16_t* out, int samples, void* user);

struct PlatBackend {
    const char* name;
    // Runs without a window: chosen by --headless and --script, never by default.
    bool headless;
    // Prepares the backend; false (after a message on stderr) when it cannot run.
    bool (*start)(const PlatOptions* options);
    void (*stop)(void);
    // The clock in milliseconds.
    uint32_t (*ticks)(void);
    // Waits for input until the clock reaches deadline (UINT32_MAX: no deadline), feeding what
    // arrives into the platform with the PlatInput... calls below. May return early.
    void (*waitEvents)(uint32_t deadline);
    // The device screen changed: show PLAT_SCREEN_WIDTH x PLAT_SCREEN_HEIGHT 5-6-5 pixels.
    void (*present)(const uint16_t* pixels);
    // Bring the program's host window to the front (another copy asked for it).
    void (*raise)(void);
    // Sleep for ms milliseconds of the backend's clock.
    void (*sleep)(uint32_t ms);
    // Opens the host's audio output: 16-bit mono at rate; pull is called on the backend's audio
    // thread whenever it needs samples, until audioClose returns. False when there is none.
    bool (*audioOpen)(uint32_t rate, PlatAudioPull pull, void* user);
    void (*audioClose)(void);
    // The whole number of host pixels each device pixel is shown with; null: 1.
    int (*screenScale)(void);
    // Puts UTF-8 text on the desktop's clipboard; null: the backend has none.
    bool (*setClipboard)(const char* text);
};

// The wave buffers the backend would have the program queue (PlatWaveOutBufferLayout); 0, 0
// leaves the choice to the program, as it is when a backend starts.
void PlatSetAudioBufferLayout(uint32_t count, uint32_t samples);

// Input, in device-screen pixels.
void PlatInputStylus(PlatStylusAction action, int x, int y, bool buttonDown);
void PlatInputChar(char16_t c);
void PlatInputKey(uint32_t key, uint32_t modifiers);
// The host window gained or lost the focus.
void PlatInputFocus(bool focused);
// What the player types with: a touch screen (true: the soft input panel comes up for a text
// field, as on the handheld) or a physical keyboard and a mouse (false: it comes up only by
// its menu bar button). True until a backend says otherwise; each input may change it.
void PlatInputUsesTouch(bool touch);
// The host window's close button.
void PlatInputClose(void);
// Another copy of the program asked this one to come to the front.
void PlatInputRaiseRequest(void);

// The composited device screen (PLAT_SCREEN_WIDTH x PLAT_SCREEN_HEIGHT, 5-6-5), brought up to
// date first: only the parts that changed since the last call are composed again.
const uint16_t* PlatComposeScreen(void);
bool PlatScreenChanged(void);
// The rectangles of the screen that the last PlatComposeScreen changed, at most cap of them;
// -1 when it may have changed everywhere (or more than cap rectangles), or when pixels are not
// the composed screen's.
int PlatComposedRects(const uint16_t* pixels, PlatRect* out, int cap);
// The whole screen composed afresh into out (PLAT_SCREEN_WIDTH x PLAT_SCREEN_HEIGHT), nothing
// taken from what was composed before: what PlatComposeScreen must equal.
void PlatComposeWholeScreen(uint16_t* out);

// The active backend.
const PlatBackend* PlatGetBackend(void);

// F12: the device screen as PNG files, once at its size and once at the scale the window
// shows it at (when above 1), in Pavonix under the desktop's pictures folder (user-dirs.dirs)
// or else in the data folder, named by the local date and time; the screen flashes white
// for 150 ms, then a note over the navigation bar says for 2.5 s where the pictures went.
// False when nothing was written.
bool PlatTakeScreenshot(void);
// The picture to present for the composed screen: the flash, the screen with the note over it,
// or the screen itself.
const uint16_t* PlatPresentedScreen(const uint16_t* screen);
// Whether the flash or the note begins or ends since the last presentation, so that the screen
// must be presented again; moves *wakeAt earlier to when that next happens.
bool PlatScreenshotOverlayChanged(uint32_t* wakeAt);

// Writes the device screen as a PNG file, each of its pixels a square scale pixels wide (1 to
// 16); false on failure.
bool PlatWriteScreenPng(const char* path, const uint16_t* screen, int scale);
