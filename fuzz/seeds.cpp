// Writes the seeds the program's own resources give: every blob set, PLN image and wave
// resource, and the compressed stream inside each picture, one file each under the folder
// named on the command line (FOLDER/blob_set, FOLDER/pln, FOLDER/wave, FOLDER/decompress).
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "resources/resource_table.h"
#include "zel/graphics/blob_sets.h"

static bool Write(const std::string& path, const uint8_t* data, uint32_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

static uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// Where the compressed data of a picture begins, or 0 when it is not compressed.
static uint32_t StreamAt(const PlatResource& r) {
    if (r.type == PLAT_RT_ABST && r.size >= QV_BLOB_SET_HEADER_BYTES && r.data[13]) {
        uint32_t entries = r.data[14] ? r.data[14] : 256;
        uint32_t count = U16(r.data + 10);
        return U16(r.data) + 2 * entries + QV_BLOB_RECORD_BYTES * count;
    }
    if (r.type == PLAT_RT_APLN && r.size >= QV_PLN_HEADER_BYTES && (r.data[14] & 0x0E)) {
        uint32_t entries = r.data[16] ? r.data[16] : 256;
        return U16(r.data) + 2 * entries;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    for (const char* sub : {"", "/blob_set", "/pln", "/wave", "/decompress"})
        mkdir((folder + sub).c_str(), 0755);
    int written = 0;
    for (uint32_t i = 0; i < g_pavonixResourceCount; ++i) {
        const PlatResource& r = g_pavonixResources[i];
        const char* kind = r.type == PLAT_RT_ABST   ? "blob_set"
                           : r.type == PLAT_RT_APLN ? "pln"
                           : r.type == PLAT_RT_WAVE ? "wave"
                                                    : nullptr;
        if (!kind) continue;
        std::string name = "/" + std::to_string(r.id);
        if (!Write(folder + "/" + kind + name, r.data, r.size)) return 1;
        uint32_t at = StreamAt(r);
        if (at && at < r.size && !Write(folder + "/decompress" + name, r.data + at, r.size - at))
            return 1;
        ++written;
    }
    std::printf("%d resources written under %s\n", written, folder.c_str());
    return written > 0 ? 0 : 1;
}
