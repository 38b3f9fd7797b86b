// Hooks for tests: reset the platform between cases, make platform calls fail, change what
// the screen reports. The program itself never calls these.
#pragma once

#include <cstdint>

// Forgets every window, timer, message, surface, key and box; the next call starts afresh.
void PlatTestReset(void);

enum PlatTestFailure : uint32_t {
    PLAT_FAIL_CREATE_WINDOW = 1u << 0,
    PLAT_FAIL_CREATE_SURFACE = 1u << 1,
    PLAT_FAIL_SECTION_SURFACE = 1u << 2, // section surfaces fail; compatible ones still work
    PLAT_FAIL_REGISTRY_WRITE = 1u << 3,
    PLAT_FAIL_FILE_WRITE = 1u << 4,
};
void PlatTestSetFailures(uint32_t failures);
// What the screen reports through PlatGetDeviceCaps (defaults 16, 240, 320).
void PlatTestSetScreenFormat(int bitsPerPixel, int width, int height);
