// Copies of short runs of bytes in whole moves, for the hot loops that copy many of them (blob
// spans, the expander's literals and references).
#pragma once

#include <cstdint>
#include <cstring>

// Copies n bytes between places that do not overlap, in 16-, 8- and 4-byte moves: a tail
// shorter than a move is taken by one that ends where the copy ends (overlapping the bytes
// just copied), so nothing past d + n is written.
inline void QVMoveBytes(uint8_t* d, const uint8_t* s, uint32_t n) {
    if (n >= 16) {
        uint32_t i = 0;
        for (; i + 16 <= n; i += 16)
            std::memcpy(d + i, s + i, 16);
        if (i < n) std::memcpy(d + n - 16, s + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(d, s, 8);
        std::memcpy(d + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(d, s, 4);
        std::memcpy(d + n - 4, s + n - 4, 4);
    } else {
        for (uint32_t i = 0; i < n; ++i)
            d[i] = s[i];
    }
}
