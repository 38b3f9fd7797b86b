// Music modules from any bytes: parsed as the loader reads a file, then played for three
// seconds with a jump to another order every half second (as a stored position does).
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/plat_heap.h"
#include "zel/tracker/atrak.h"
#include "zel/tracker/module_file.h"
#include "zel/tracker/player.h"

enum { RATE = 22050, BLOCK = 441 };

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzStartPlatform();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (2u << 20)) return 0;
    AtrakModule* module = &g_atrakModule;
    AtrakReleaseModule(&g_atrakPlayer, module);
    // A block of exactly the file's size, as the loader reads it, so a read past it is caught.
    uint8_t* image = static_cast<uint8_t*>(PlatAlloc(size ? size : 1));
    if (size) std::memcpy(image, data, size);
    module->fileImage = image;
    module->fileSize = uint32_t(size);
    module->loaded = 1;
    if (!AtrakParseModule(module)) {
        AtrakReleaseModule(&g_atrakPlayer, module);
        return 0;
    }
    AtrakClearMixer(&g_atrakMixer);
    AtrakSetMixerRate(&g_atrakMixer, RATE);
    AtrakResetPlayerRecord(&g_atrakPlayer);
    AtrakAttachModule(&g_atrakPlayer, &g_atrakMixer, module);
    int16_t out[BLOCK];
    for (int block = 0; block < 3 * RATE / BLOCK; ++block) {
        if (block % (RATE / BLOCK / 2) == RATE / BLOCK / 4) {
            // Orders the module has and some it has not.
            int32_t order = int32_t(data[size_t(block) % size]) - 8;
            AtrakStartAtOrder(&g_atrakPlayer, order);
        }
        AtrakRenderSamples(&g_atrakMixer, out, BLOCK);
    }
    AtrakReleaseModule(&g_atrakPlayer, module);
    AtrakResetPlayerRecord(&g_atrakPlayer);
    AtrakClearMixer(&g_atrakMixer);
    return 0;
}
