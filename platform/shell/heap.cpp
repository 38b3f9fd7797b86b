// The heap.
#include <cstdlib>

#include "platform/plat_heap.h"
#include "platform/platform_internal.h"

// Hands out zero-filled blocks, to be released with PlatFree.
void* PlatAlloc(size_t bytes) {
#if defined(PAVONIX_TEST_HOOKS)
    if (PlatTestRefusesAllocation(bytes)) return nullptr;
#endif
    // Zero bytes become one, so a null here means only failure.
    return std::calloc(bytes ? bytes : 1, 1);
}

void PlatFree(void* block) {
    std::free(block);
}
