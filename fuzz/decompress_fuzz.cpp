// The expander on any bytes: it stays inside its source and its output, writes no more than
// the stream could expand to, and a sound stream returns the size its header gives.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "zel/graphics/decompress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    uint32_t n = uint32_t(size);
    uint64_t most = QVDecompressMostOutput(n);
    uint64_t claimed = n >= 12 ? (uint32_t(data[8]) | uint32_t(data[9]) << 8 |
                                  uint32_t(data[10]) << 16 | uint32_t(data[11]) << 24)
                               : 0;
    // As the readers do: the claim bounded by the stream and the ceiling, in a buffer of
    // exactly that size so that a write past it is caught.
    uint64_t outSize = claimed < most ? claimed : most;
    if (outSize > (4u << 20)) outSize = 4u << 20;
    std::vector<uint8_t> out(outSize);
    QVDecompressStats stats;
    uint32_t result = QVDecompressChecked(data, n, out.data(), uint32_t(outSize), &stats);
    if (stats.written > outSize) FuzzFail("the expander wrote past its output");
    if (stats.written > most) FuzzFail("a stream expanded beyond its most output");
    if (!stats.corrupt && result != stats.expandedSize)
        FuzzFail("a sound stream did not return its expanded size");
    if (stats.corrupt && result != stats.written)
        FuzzFail("a damaged stream did not return what it wrote");
    return 0;
}
