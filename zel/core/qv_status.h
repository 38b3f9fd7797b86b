// The framework's status codes: every operation that can fail returns one of these as int16_t
// (0 success, negative failure), and callers pass a failure up unchanged. The values are part
// of what the program logs and what start-up turns into its message boxes, so they never
// change.
#pragma once

#include <cstdint>

enum : int16_t {
    QV_OK = 0,
    QV_ERR_FAILED = -1,           // the operation could not be done (the general failure)
    QV_ERR_NO_SURFACE = -2,       // no drawing surface could be created
    QV_ERR_NO_PLANE = -3,         // a plane id out of range, or its slot not active
    QV_ERR_NOT_FOUND = -5,        // a resource or file that is not there, or cannot be read
    QV_ERR_BAD_DEPTH = -8,        // the screen depth is not supported by the operation
    QV_ERR_NO_MEMORY = -9,        // an allocation failed
    QV_ERR_BAD_CHECKSUM = -13,    // a stored record whose checksum does not match
    QV_ERR_BAD_VERSION = -14,     // a stored record of another version
    QV_ERR_ALREADY_RUNNING = -16, // another copy of the program runs (and was brought forward)
    QV_ERR_NO_SCREEN_MODE = -17,  // no usable screen mode
    QV_ERR_NOT_AVAILABLE = -18,   // not on this platform or in this mode (music, PLN depth, sounds)
};
