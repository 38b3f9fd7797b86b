// The steps of the expander's three-stream format, decoded in one place for every reader of
// it: the expander's careful and quick loops, and the resource compiler's check of what its
// compressor wrote. A step is one opcode byte of the action stream and what follows it there
// and in the instruction stream; the data stream holds the literal and fill bytes.
#pragma once

#include <cstdint>

enum : uint8_t {
    DECOMPRESS_LITERAL,  // opcode 0: one data byte
    DECOMPRESS_LITERALS, // opcode 1, n of 3 or more: n data bytes
    DECOMPRESS_FILL,     // opcode 1, n of 0, k above 3: k copies of one data byte
    DECOMPRESS_NOTHING,  // opcode 1, n of 1 or 2, or n of 0 and k of 3 or less
    DECOMPRESS_ABSOLUTE, // opcode 2: a copy from an absolute position of the output
    // The back references last, so that one comparison tells them (the commonest steps).
    DECOMPRESS_NEAR, // opcode 3 or more, not above the instruction byte b: op bytes, b back
    DECOMPRESS_FAR,  // opcode above b: b bytes, 511 - op back (256 to 508)
};

enum : uint32_t {
    // The most bytes a step takes of the action and the instruction stream.
    DECOMPRESS_STEP_ACT_BYTES = 4,
    DECOMPRESS_STEP_INS_BYTES = 2,
};

struct DecompressStep {
    uint8_t kind;
    uint8_t actBytes; // taken from the action stream
    uint8_t insBytes; // taken from the instruction stream
    // The output bytes it writes (literals take as many data bytes, a fill one), and an
    // absolute copy's position or a back reference's distance.
    uint32_t length;
    uint32_t from;
};

// The step whose opcode is a[0]. DECOMPRESS_STEP_ACT_BYTES bytes from a and
// DECOMPRESS_STEP_INS_BYTES from in must be readable; the step says how many of them it takes.
// Multi-byte fields are most significant byte first.
inline DecompressStep DecompressDecodeStep(const uint8_t* a, const uint8_t* in) {
    uint32_t op = a[0];
    if (op >= 3) {
        uint32_t b = in[0];
        bool near = op <= b;
        return DecompressStep{uint8_t(near ? DECOMPRESS_NEAR : DECOMPRESS_FAR), 1, 1, near ? op : b,
                              near ? b : 511u - op};
    }
    if (op == 0) return DecompressStep{DECOMPRESS_LITERAL, 1, 0, 1, 0};
    uint32_t n = a[1];
    if (op == 1) {
        if (n >= 3) return DecompressStep{DECOMPRESS_LITERALS, 2, 0, n, 0};
        if (n != 0 || a[2] <= 3)
            return DecompressStep{DECOMPRESS_NOTHING, uint8_t(n ? 2 : 3), 0, 0, 0};
        return DecompressStep{DECOMPRESS_FILL, 3, 0, a[2], 0};
    }
    uint32_t from = uint32_t(in[0]) * 256 + in[1];
    if (n > 2) return DecompressStep{DECOMPRESS_ABSOLUTE, 2, 2, n, from};
    return DecompressStep{DECOMPRESS_ABSOLUTE, 4, 2, uint32_t(a[2]) * 256 + a[3], from};
}
