// What the platform's own modules share: window records, surface and context records, and
// the reset of every module. Not for zel/ or app/.
#pragma once

#include <string>

#include "platform/plat_gfx.h"
#include "platform/plat_window.h"

struct PlatSurfaceRec {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel; // 16 (5-6-5) or 32 (0x00RRGGBB)
    int32_t strideBytes;
    bool addressable; // section surfaces; compatible ones keep their memory to themselves
    uint8_t* pixels;
};

struct PlatDCRec {
    bool used;
    PlatSurface surface;
    PlatFont font;
    PlatColor textColor;
    PlatColor backgroundColor;
    bool transparent;
    PlatWindow window; // for a window's context: the window whose backing it draws into
};

enum { PLAT_MAX_WINDOWS = 64 };

struct PlatWindowRec {
    bool used;
    PlatWindow handle;
    int classIndex;
    PlatWndProc proc;
    char16_t title[128];
    uint32_t style;
    PlatWindow parent;
    PlatRect rect; // device-screen pixels
    PlatSurface backing;
    PlatColor background;
    void* data;
    bool needsPaint;
    bool destroying;
};

// Window records (null for an unknown handle).
PlatWindowRec* PlatWindowRecord(PlatWindow window);
const char16_t* PlatWindowClassName(PlatWindow window);
// z-order, bottom first.
int PlatWindowZOrder(PlatWindow* out, int cap);
// The topmost visible window containing the device point, or 0.
PlatWindow PlatWindowAt(int x, int y);
// Marks the whole device screen for recompositing: the windows changed place, order or
// visibility, or the screen's picture was replaced.
void PlatMarkScreenChanged(void);
// Marks what a window shows: part of it (the window's own pixels), or all of it (null).
void PlatMarkWindowChanged(PlatWindow window, const PlatRect* part);

// Surfaces.
PlatSurface PlatCreateSurfaceInternal(int width, int height, int bitsPerPixel, bool addressable);
void PlatSurfaceFill(PlatSurface s, const PlatRect* r, PlatColor c);
// A font being deleted: contexts that have it selected are left with none.
void PlatForgetFont(PlatFont font);
// Draws text onto a surface (shared by the contexts and the platform's own chrome).
int PlatDrawTextOnSurface(PlatSurface s, PlatFont font, PlatColor color, const char16_t* text,
                          int length, PlatRect* rect, uint32_t flags, const PlatRect* clip);
PlatFont PlatSystemFont(int height, bool bold);

// Input routing can be taken over while a popup menu is open: the filter sees stylus input
// first (device pixels) and returns true when it consumed it.
typedef bool (*PlatStylusFilter)(PlatStylusAction action, int x, int y);
void PlatSetStylusFilter(PlatStylusFilter filter);

// Modal loops that must end when the program is asked to close (message boxes, dialogs):
// cancel(data) makes the loop finish as if the user had cancelled.
typedef void (*PlatModalCancel)(void* data);
void PlatRegisterModal(PlatModalCancel cancel, void* data);
void PlatUnregisterModal(void* data);
void PlatCancelModals(void);

// The program's first top-level window: where the platform's close request goes.
PlatWindow PlatApplicationWindow(void);
// A window has become visible: a close asked for before the program's window showed (while a
// box held up its start) reaches it now.
void PlatInputWindowShown(PlatWindow window);

// A seed for the random numbers that a script asked for (the command line's --seed wins).
void PlatSetSeedOverride(uint32_t seed);

// The menu bar, when the program has one, lets a script choose a menu item by the menu's and
// the item's text; null while there is no menu bar.
typedef bool (*PlatMenuChooser)(const char* menu, const char16_t* item);
extern PlatMenuChooser g_platMenuChooser;
// The menu bar from the keyboard: F10 or Alt opens the first menu, the arrows go from menu
// to menu and item to item, Enter chooses, Escape closes. True when the key went to the bar
// (every key does while a menu is open).
bool PlatMenuBarKey(uint32_t key, uint32_t modifiers);

// What a test asks of the platform (platform/plat_test.h), read at the few places of the
// shell floor that have a hook, between #if defined(PAVONIX_TEST_HOOKS) and #endif. The
// program is built without them: a test build compiles the files that have one again with
// the hooks (the list in tests/CMakeLists.txt), beside test_hooks.cpp, which keeps what the
// tests set, into the test programs alone.
#if defined(PAVONIX_TEST_HOOKS)
#include "platform/plat_test.h"

// Whether the test made this failure (PLAT_FAIL_...) happen.
bool PlatTestFailing(uint32_t failure);
// Whether the test has PlatAlloc refuse this block (it notes the largest asked for).
bool PlatTestRefusesAllocation(size_t bytes);
// What the screen reports to the test.
void PlatTestScreenFormat(int* bitsPerPixel, int* width, int* height);
// The host account's full name the test gives (UTF-8): false when it gives none.
bool PlatTestOwnerName(const char** name);
// What the test has told of every text drawn (null: none).
PlatTextProbe PlatTestTextProbe(void);
#endif

// Every module's reset: PlatResetAll runs them all (at program start, and from
// PlatTestReset, which also clears the test hooks).
void PlatResetAll(void);
// One row per file of the shell floor that keeps state at file scope: its reset, or (null)
// why its state outlives a reset.
struct PlatModuleReset {
    const char* file;
    void (*reset)(void);
    const char* kept;
};
extern const PlatModuleReset g_platModuleResets[];
extern const int g_platModuleResetCount;
void PlatResetWindows(void);
void PlatResetMessages(void);
void PlatResetSurfaces(void);
void PlatResetFonts(void);
void PlatResetRegistry(void);
void PlatResetMessageBoxes(void);
void PlatResetScreen(void);
void PlatResetScreenInput(void);
void PlatResetInstance(void);
void PlatResetRandom(void);
void PlatResetCalendar(void);
void PlatResetClipboard(void);
// Forgets the backend's wish for the wave buffers; the device is left as it is.
void PlatResetWaveOutLayout(void);
// The output stage every backend plays the mix through: the gain that brings it to a game's
// loudness and the limiter that keeps it under full scale, applied in place. The stage keeps
// the limiter's gain from one block to the next; a new one starts at unity.
struct PlatOutputStage {
    int32_t limiterGain; // 16.16 fixed point; 0: not started
};
void PlatShapeOutput(PlatOutputStage* stage, int16_t* samples, int count);

// Stops every timer of a window (when it is destroyed).
void PlatKillWindowTimers(PlatWindow window);

// The single-instance service: polls for requests from another copy.
void PlatPollInstance(void);

// Notes the outcome of a write to hostPath for PlatGetWriteFailure: a failure keeps the
// folder and the reason (the host's last error when null).
void PlatNoteWrite(const char* hostPath, bool ok, const char* reason = nullptr);

// Where the program gives the player files: $XDG_PICTURES_DIR/Pavonix when the desktop names a
// pictures folder, else the data folder (screenshot.cpp).
std::string PlatPicturesFolder(void);
