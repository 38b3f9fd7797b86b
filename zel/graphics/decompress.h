// The expander of the engine's three-stream compressed format (blob sets and PLN images).
//
// A compressed stream is a 28-byte header (format, header length H, expanded size and the
// lengths of the action, instruction and data streams) followed by the three streams, each
// consumed strictly front to back; the action stream drives the loop.
#pragma once

#include <cstdint>

enum : uint32_t {
    QV_DECOMPRESS_HEADER_BYTES = 28,
    // The format's greatest expansion: a copy from an absolute position writes up to 65535
    // bytes for six stream bytes (four action bytes, two instruction bytes); every other step
    // writes at most 255 for at least two.
    QV_DECOMPRESS_MOST_STEP_OUTPUT = 65535,
    QV_DECOMPRESS_LEAST_STEP_BYTES = 6,
};

// What one expansion did, for callers that must know whether the stream was sound.
struct QVDecompressStats {
    uint32_t expandedSize;                 // from the header; 0 when the header could not be read
    uint32_t written;                      // output bytes written (the output position reached)
    uint32_t actBytes, insBytes, datBytes; // stream lengths the header declares
    uint32_t actUsed, insUsed, datUsed;    // bytes consumed of each stream
    uint32_t totalSize; // header length + the three streams, as the header declares them
    bool corrupt;       // a step would have left a stream, the output or the expanded size
    bool exact; // sound, every stream consumed exactly and exactly expandedSize bytes written
};

// Expands the stream at source (sourceSize bytes) into output (outputSize bytes).
//
// A sound stream returns the expanded size its header gives, whatever it wrote (an empty
// action stream writes nothing). The expander never reads outside source[0, sourceSize) or
// outside a stream, and never writes outside output[0, min(outputSize, expanded size)); a
// step that would (a stream running out, a reference to output not yet written, a copy
// beyond the end) stops the expansion, and the number of bytes written so far is returned
// instead; the bytes past those are then as the caller left them. A header that cannot be read
// (sourceSize below 28, H beyond sourceSize) returns 0.
uint32_t QVDecompress(const uint8_t* source, uint32_t sourceSize, uint8_t* output,
                      uint32_t outputSize);
// The same, reporting what happened in *stats (which may be null).
uint32_t QVDecompressChecked(const uint8_t* source, uint32_t sourceSize, uint8_t* output,
                             uint32_t outputSize, QVDecompressStats* stats);
// The most output a stream of sourceSize bytes can produce, whatever its header claims: what
// a reader may allocate for it at most.
uint64_t QVDecompressMostOutput(uint32_t sourceSize);
