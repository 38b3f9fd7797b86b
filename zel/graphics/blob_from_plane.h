// Blobs cut out of a rectangle of a plane: the image gives the colours, the mask (when the
// plane has one) the transparent pixels.
#pragma once

#include <cstdint>

// The new blob's slot, or -1.
int16_t QVCreateBlobFromPlane(int16_t planeId, int16_t x, int16_t y, int16_t width, int16_t height);
// The storage the blob needs: 2 x its opaque pixels, and the length of its run table.
int16_t QVCalculateBlobStorage8BPP(int16_t planeId, int16_t x, int16_t y, int16_t width,
                                   int16_t height, int32_t* pixelBytes, int32_t* runBytes);
