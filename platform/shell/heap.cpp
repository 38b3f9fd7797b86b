// The heap.
#include <cstdlib>

#include "platform/plat_heap.h"
#include "platform/plat_test.h"
#include "platform/platform_internal.h"

// Hands out zeroed blocks from the C heap, with switches that let tests force failures and read
// the largest request.
static int s_allocationsUntilFailure = -1;
static size_t s_largestRequest;

void PlatTestFailAllocationAfter(int count) {
    s_allocationsUntilFailure = count;
}

size_t PlatTestTakeLargestAllocation(void) {
    size_t largest = s_largestRequest;
    s_largestRequest = 0;
    return largest;
}

void* PlatAlloc(size_t bytes) {
    if (bytes > s_largestRequest) s_largestRequest = bytes;
    if (PlatTestFailing(PLAT_FAIL_ALLOC)) return nullptr;
    if (s_allocationsUntilFailure == 0) return nullptr;
    // A count of 2 grants two requests, then refuses; a negative one isn't counted down.
    if (s_allocationsUntilFailure > 0) --s_allocationsUntilFailure;
    // Zero bytes asks for one, so null means failure.
    return std::calloc(bytes ? bytes : 1, 1);
}

void PlatFree(void* block) {
    std::free(block);
}
