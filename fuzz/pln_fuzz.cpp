// PLN images from any bytes: loaded as plane 2, drawn to the back buffer, deleted.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/plat_resources.h"
#include "zel/graphics/blob_sets.h"
#include "zel/graphics/planes.h"

static PlatResource s_table[1] = {{PLAT_RT_APLN, 3074, nullptr, 0}};

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzStartGraphics(s_table, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    s_table[0].data = data;
    s_table[0].size = uint32_t(size);
    if (QVLoadPlane(2) == 0) QVDrawPlane(2);
    QVDeletePlane(2);
    return 0;
}
