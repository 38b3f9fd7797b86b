// The compressor for the engine's three-stream picture format, and a checking expander that
// proves each stream sound before it goes into the resource table.
//
// A stream is a 28-byte header followed by the action stream (opcodes and counts), the
// instruction stream (distances and offsets) and the data stream (literal and fill bytes):
//
//   0  u8  1                    8  u32 expanded size
//   1  u8  header length (28)  12  u32 action bytes
//   2  u16 1                   16  u32 instruction bytes
//   4  u16 31                  20  u32 data bytes
//   6  u16 tag (below)         24  u32 0
//
// Opcodes: 0 one literal; 1 n with n >= 3 n literals; 1 0 k with k > 3 a fill of k copies of
// one data byte; 2 n (n > 2) or 2 0 q1 q2 a copy from an absolute output offset (two
// instruction bytes, high first); 3..255 a back reference: with instruction byte b, length op
// from b back when op <= b, else length b from 511 - op back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum : uint16_t {
    STREAM_TAG_BLOBSET = 0x51EB,
    STREAM_TAG_PLN = 0x1057,
};
enum : uint32_t { STREAM_HEADER_SIZE = 28 };

// Compresses size bytes into a complete stream (header included). The parse is chosen for the
// smallest total size over every opcode of the format; among parses of that size, for the
// fewest steps other than back references, then the fewest steps (for inputs below a
// megabyte), with each back reference reaching as far back as it can.
std::vector<uint8_t> CompressStream(const uint8_t* data, size_t size, uint16_t tag);

// Kinds of step, as counted by the checking expander.
enum StreamStep {
    STREAM_LITERAL,  // 0
    STREAM_LITERALS, // 1 n
    STREAM_FILL,     // 1 0 k
    STREAM_ABSOLUTE, // 2 n, or 2 0 q1 q2 for lengths above 255
    STREAM_SHORT,    // back reference, distance up to 255
    STREAM_LONG,     // back reference, distance 256..508
    STREAM_STEP_KINDS
};

// What a checked expansion consumed and produced.
struct StreamCheck {
    uint32_t expandedSize;                 // from the header
    uint32_t actBytes, insBytes, datBytes; // stream lengths from the header
    uint32_t actUsed, insUsed, datUsed;    // bytes actually consumed
    uint32_t written;                      // output bytes written
    uint32_t steps[STREAM_STEP_KINDS];     // how many steps of each kind
};

// Expands a stream with every read and write checked: a stream that runs past the end of one
// of its parts, refers before the start of the output, writes beyond the expanded size, or
// leaves bytes unconsumed is refused with a message. On success out holds the expanded bytes.
bool ExpandStreamChecked(const uint8_t* stream, size_t size, std::vector<uint8_t>* out,
                         StreamCheck* check, std::string* error);
