// Hooks for tests: reset the platform between cases, make platform calls fail, change what
// the screen reports. Only the test programs have them (platform/shell/test_hooks.cpp and the
// shell files compiled again with PAVONIX_TEST_HOOKS): the program is built without.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/plat_types.h"

// Forgets every window, timer, message, surface, key and box; the next call starts afresh.
void PlatTestReset(void);

enum PlatTestFailure : uint32_t {
    PLAT_FAIL_CREATE_WINDOW = 1u << 0,
    PLAT_FAIL_CREATE_SURFACE = 1u << 1,
    PLAT_FAIL_SECTION_SURFACE = 1u << 2, // section surfaces fail; compatible ones still work
    PLAT_FAIL_REGISTRY_WRITE = 1u << 3,
    PLAT_FAIL_FILE_WRITE = 1u << 4,
    PLAT_FAIL_ALLOC = 1u << 5,        // every PlatAlloc fails
    PLAT_FAIL_START_VIEWER = 1u << 6, // the host's document viewer cannot be started
};
// The next count allocations succeed, every one after fails (-1: none fails).
void PlatTestFailAllocationAfter(int count);
// The largest block PlatAlloc was asked for since the last call (or the last reset), so that a
// test can tell that a reader did not allocate what a damaged header claimed.
size_t PlatTestTakeLargestAllocation(void);
void PlatTestSetFailures(uint32_t failures);
// The host account's full name the registry offers as the device owner's name (UTF-8);
// null: ask the host (a headless run has none), "": there is none.
void PlatTestSetOwnerName(const char* name);
// What the screen reports through PlatGetDeviceCaps (defaults 16, 240, 320).
void PlatTestSetScreenFormat(int bitsPerPixel, int width, int height);

// Called for every text drawn on a surface: where its lines lie (the box round them, in the
// surface's pixels, as laid out: wherever they overrun the clip) and the clip it was drawn in
// (null when unclipped), so that a test can tell a text that does not fit. Null: none.
typedef void (*PlatTextProbe)(PlatSurface surface, const char16_t* text, int length,
                              const PlatRect* box, const PlatRect* clip);
void PlatTestSetTextProbe(PlatTextProbe probe);
// Whether the font used for the face "Tahoma" of this height and weight draws the character
// (rather than a stand-in for a missing one).
bool PlatTestFontHasGlyph(int height, bool bold, char16_t c);

struct PlatBackend;
struct PlatProgramInfo;
struct PlatOptions;
// Makes backend the running one (already started by the caller), with the program description
// and options given, without running a program; the folders follow options->home.
void PlatTestUseBackend(const PlatBackend* backend, const PlatProgramInfo* info,
                        const PlatOptions* options);
