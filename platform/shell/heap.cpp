// The heap.
#include <cstdlib>

#include "platform/plat_heap.h"
#include "platform/plat_test.h"
#include "platform/platform_internal.h"

static int s_allocationsUntilFailure = -1;

void PlatTestFailAllocationAfter(int count) {
    s_allocationsUntilFailure = count;
}

void* PlatAlloc(size_t bytes) {
    if (PlatTestFailing(PLAT_FAIL_ALLOC)) return nullptr;
    if (s_allocationsUntilFailure == 0) return nullptr;
    if (s_allocationsUntilFailure > 0) --s_allocationsUntilFailure;
    return std::calloc(bytes ? bytes : 1, 1);
}

void PlatFree(void* block) {
    std::free(block);
}
