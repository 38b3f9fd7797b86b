// The heap. The framework allocates its tables and blocks here (never with new or malloc), so
// that an allocation failure can be made to happen in tests.
#pragma once

#include <cstddef>

// Zero-filled memory, or null when none is left.
void* PlatAlloc(size_t bytes);
void PlatFree(void* block);
