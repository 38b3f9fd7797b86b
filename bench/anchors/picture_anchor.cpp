// The program's compressed pictures (the fifteen blob sets and the two planes): expanded by
// the engine against LZ4's safe decoder on the same bytes compressed by LZ4HC at its highest
// level, and their compressed size against LZ4HC and zlib at their highest levels (shown for
// comparison: the stream format is the engine's and its compressor's parse is optimal for it).
#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "bench/anchors/anchors.h"
#include "platform/plat_resources.h"
#include "tests/support/test_support.h"
#include "zel/graphics/decompress.h"

namespace {

struct Picture {
    // Points into the resource's own data, so the resource has to outlive the picture; the two
    // vectors are owned copies.
    const uint8_t* stream; // the engine's compressed stream
    uint32_t streamBytes;
    std::vector<uint8_t> expanded;
    std::vector<char> lz4; // the same bytes as one LZ4 block
};

uint32_t U16(const uint8_t* p) {
    return uint32_t(p[0] | (p[1] << 8));
}

// The compressed stream of a blob set or PLN image resource, when it has one.
bool StreamOf(const PlatResource* r, Picture* p) {
    // Twenty bytes cover every fixed header field read below, up to offset 16.
    if (!r || r->size < 20) return false;
    const uint8_t* b = r->data;
    uint32_t paletteEntries;
    uint64_t at;
    if (r->type == PLAT_RT_ABST) {
        if (!b[13]) return false; // not compressed
        // A stored count of 0 means 256 entries, at two bytes each.
        paletteEntries = b[14] ? b[14] : 256;
        uint32_t count = U16(b + 10);
        // The stream follows the header, the palette and 12 bytes per counted blob: a header of
        // 20, 256 colours and 10 blobs put it at 20 + 512 + 120 = 652.
        at = U16(b) + 2 * paletteEntries + 12 * count;
        p->streamBytes = uint32_t(r->size - at);
    } else {
        if (!(b[14] & 0x0E)) return false;
        paletteEntries = b[16] ? b[16] : 256;
        at = U16(b) + 2 * paletteEntries;
        // An image stores its stream length in bytes 6 to 9, low byte first, where a blob set's
        // stream runs to the end of the resource.
        p->streamBytes = uint32_t(b[6] | (b[7] << 8) | (b[8] << 16) | (uint32_t(b[9]) << 24));
    }
    // This also catches a blob set whose stream would start past the end: the 32-bit length has
    // then wrapped to a huge value, and the 64-bit sum exceeds the size.
    if (at + p->streamBytes > r->size) return false;
    p->stream = b + at;
    return true;
}

} // namespace

void BenchPictures(std::vector<BenchRow>* table) {
    TestStartPlatform("");
    std::vector<Picture> pictures;
    std::vector<const PlatResource*> resources;
    for (int32_t id = 3073; id <= 3087; ++id)
        resources.push_back(PlatFindResource(PLAT_RT_ABST, id));
    for (int32_t id = 3074; id <= 3075; ++id)
        resources.push_back(PlatFindResource(PLAT_RT_APLN, id));
    bool same = true;
    uint64_t ours = 0, hc = 0, zlib = 0, expandedBytes = 0;
    for (const PlatResource* r : resources) {
        Picture p;
        if (!StreamOf(r, &p)) continue;
        QVDecompressStats stats;
        uint32_t size = uint32_t(p.stream[8] | (p.stream[9] << 8) | (p.stream[10] << 16) |
                                 (uint32_t(p.stream[11]) << 24));
        p.expanded.resize(size);
        QVDecompressChecked(p.stream, p.streamBytes, p.expanded.data(), size, &stats);
        same = same && stats.exact;
        p.lz4.resize(size_t(LZ4_compressBound(int(size))));
        int n = LZ4_compress_HC(reinterpret_cast<const char*>(p.expanded.data()), p.lz4.data(),
                                int(size), int(p.lz4.size()), 12);
        p.lz4.resize(size_t(n));
        std::vector<uint8_t> back(size);
        same = same &&
               LZ4_decompress_safe(p.lz4.data(), reinterpret_cast<char*>(back.data()), n,
                                   int(size)) == int(size) &&
               back == p.expanded;
        uLongf zBytes = compressBound(size);
        std::vector<uint8_t> z(zBytes);
        compress2(z.data(), &zBytes, p.expanded.data(), size, 9);
        ours += p.streamBytes;
        hc += uint64_t(n);
        zlib += zBytes;
        expandedBytes += size;
        pictures.push_back(std::move(p));
    }

    std::vector<uint8_t> out(65536 * 4), lz4Out(out.size());
    auto expandOurs = [&]() {
        for (const Picture& p : pictures)
            QVDecompress(p.stream, p.streamBytes, out.data(), uint32_t(p.expanded.size()));
        return double(expandedBytes);
    };
    auto expandLz4 = [&]() {
        for (const Picture& p : pictures)
            LZ4_decompress_safe(p.lz4.data(), reinterpret_cast<char*>(lz4Out.data()),
                                int(p.lz4.size()), int(p.expanded.size()));
        return double(expandedBytes);
    };
    // Each picture as the timed calls expand it, on both sides, byte for byte.
    for (const Picture& p : pictures) {
        uint32_t n = QVDecompress(p.stream, p.streamBytes, out.data(), uint32_t(p.expanded.size()));
        int m = LZ4_decompress_safe(p.lz4.data(), reinterpret_cast<char*>(lz4Out.data()),
                                    int(p.lz4.size()), int(p.expanded.size()));
        same = same && n == p.expanded.size() && m == int(n) &&
               std::memcmp(out.data(), p.expanded.data(), n) == 0 &&
               std::memcmp(lz4Out.data(), p.expanded.data(), n) == 0;
    }
    std::vector<BenchFigure> f = BenchTimeSides({expandOurs, expandLz4}, 9, 0.02);
    char work[96];
    std::snprintf(work, sizeof work, "expand the %zu compressed pictures", pictures.size());
    table->push_back(BenchRow{work, "LZ4 safe decoder", BenchFormat(f[1], 1e-6, true, "MB/s"),
                              BenchFormat(f[0], 1e-6, true, "MB/s"), f[1].median / f[0].median,
                              ">= 1.5", same});
    char oursText[48], hcText[48], zText[48];
    std::snprintf(oursText, sizeof oursText, "%llu bytes", (unsigned long long)ours);
    std::snprintf(hcText, sizeof hcText, "%llu bytes", (unsigned long long)hc);
    std::snprintf(zText, sizeof zText, "%llu bytes", (unsigned long long)zlib);
    std::snprintf(work, sizeof work, "compressed size of the %zu pictures", pictures.size());
    table->push_back(
        BenchRow{work, "LZ4HC level 12", hcText, oursText, double(ours) / double(hc), "", same});
    table->push_back(
        BenchRow{work, "zlib level 9", zText, oursText, double(ours) / double(zlib), "", same});
}
