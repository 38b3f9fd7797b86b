// Blob sets from any bytes: loaded as the game's set 1, every blob that loads drawn at the
// screen's corners, then dropped.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/plat_resources.h"
#include "zel/graphics/blob_sets.h"
#include "zel/graphics/blobs.h"

static PlatResource s_table[1] = {{PLAT_RT_ABST, 3073, nullptr, 0}};

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzStartGraphics(s_table, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    s_table[0].data = data;
    s_table[0].size = uint32_t(size);
    QVLoadBlobSet(1, 0);
    for (uint16_t id = 0; id < 88; ++id) {
        const Blob* b = QVGetBlob(id);
        if (!b || !b->active) continue;
        QVDrawBlob(id, 3, 5);
        QVDrawBlob(id, -7, 260);
        QVDrawBlob(id, 230, -3);
        QVDeleteBlob(id);
    }
    return 0;
}
