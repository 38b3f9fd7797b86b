// The platform clock: the backend's milliseconds.
#include "platform/backend.h"
#include "platform/plat_time.h"

uint32_t PlatGetTickCount(void) {
    const PlatBackend* b = PlatGetBackend();
    return b ? b->ticks() : 0;
}

void PlatSleep(uint32_t ms) {
    const PlatBackend* b = PlatGetBackend();
    if (b) b->sleep(ms);
}
