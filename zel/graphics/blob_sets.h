// The engine's two image resource formats: blob sets (type ABST, sprites for the blob table)
// and PLN images (type APLN, whole planes). Both keep 8-bit palette indices, usually
// compressed, and are widened to 16-bit pixels when loaded.
#pragma once

#include <cstdint>

#include "zel/graphics/graphics.h"

enum : uint32_t {
    QV_BLOB_SET_HEADER_BYTES = 16,
    QV_BLOB_RECORD_BYTES = 12,
    QV_PLN_HEADER_BYTES = 20,
    // No blob set's expanded data and no PLN image is larger than this (the program's largest
    // is a 240 x 268 image of 64320 bytes); a header claiming more is damaged.
    QV_MOST_EXPANDED_BYTES = 4u << 20,
};

// number + the depth's term (2: 256, 8: 768, 16: 1024) + the pitch's term (160: 0,
// 176 and 240: 2048, 320, 448 and 450: 4096), or -1 when either is not in the tables.
int16_t QVCalculateResourceId(int16_t number, int16_t depth, int16_t pitch);

// Loads blob set setId into the blob table. The flag changes nothing.
int16_t QVLoadBlobSet(int16_t setId, uint8_t flag);

// Loads PLN resource resourceId into the plane record.
int16_t QVLoadPlaneFromPln(Plane* plane, int16_t resourceId);
// Expands width x height palette indices (compressed or not, dataLength bytes) into the
// plane's image, and its mask when hasMask: indices equal to transparentIndex become image 0
// and mask 0xFFFF. The palette holds paletteEntries little-endian 5-6-5 colours (0: 256).
int16_t QVLoadPlaneFromPLNMemPtr(Plane* plane, uint8_t hasMask, int16_t transparentIndex,
                                 uint8_t compressed, int16_t width, int16_t height,
                                 uint32_t dataLength, const uint8_t* data, uint16_t paletteEntries,
                                 const uint8_t* palette);
