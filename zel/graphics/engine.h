// The graphics engine's start and stop (the framework's start-up and shut-down call them).
#pragma once

#include <cstdint>

// The context (the main window's device contexts, the drawing plane), the plane table of the
// application's slot setting (32 when 0) and the blob table: 0, or the blob table's failure.
int16_t QVStartGraphics(void);
// Frees the blob table, deletes any plane left, the back buffer and the contexts.
int16_t QVStopGraphics(void);
