// The platform's clock.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary start, unsigned 32-bit, monotonic between wrap-arounds.
// On the desktop this is the real monotonic clock; headless it is a virtual clock that moves
// only when the script waits.
uint32_t PlatGetTickCount(void);
void PlatSleep(uint32_t ms);
