// The plane table: looking planes up, loading them from bitmap or PLN resources, creating,
// deleting, and copying them into the drawing plane.
#pragma once

#include <cstdint>

#include "zel/graphics/graphics.h"

// Plane ids: bit 0x4000 is a flag (copy without the mask) and is removed before the lookup;
// 2000 or more has 2000 taken off, so an id may also be given as its bitmap resource's number.
enum : int16_t { QV_PLANE_NO_MASK = 0x4000, QV_PLANE_BITMAP_BASE = 2000 };

// The plane record, or null; inactive slots only with includeInactive.
Plane* QVGetPlane(int16_t id, uint8_t includeInactive);
int16_t QVLoadPlane(int16_t id);
// Loads bitmap resource bitmapId (image) and bitmapId + 200 (mask) into the record.
int16_t QVLoadPlanes(Plane* plane, int16_t bitmapId);
int16_t QVReloadPlanes(void);
int16_t QVCreatePlane(int16_t id, uint16_t width, uint16_t height, uint8_t withMask);
int16_t QVDeletePlane(int16_t id);
int16_t QVDeleteAllPlanes(void);
// The image's (which 0) or the mask's (which 1) pixel memory, or null.
void* QVGetPlaneBits(const Plane* plane, uint8_t which);

// Copies w x h pixels from (sx, sy) of plane id to (dx, dy) of the drawing plane.
int16_t QVSpriteDraw(int16_t id, int16_t sx, int16_t sy, int16_t dx, int16_t dy, int16_t w,
                     int16_t h);
int16_t QVDrawPlane(int16_t id);
// Makes plane id (active slots only) the drawing plane.
int16_t QVDrawToPlane(int16_t id);

// Clips a copy from src to dst in place: 2 unclipped, 1 clipped, 0 nothing to copy.
int16_t QVClipCopy(const Plane* src, const Plane* dst, int16_t* sx, int16_t* sy, int16_t* dx,
                   int16_t* dy, int16_t* w, int16_t* h);
// True when the copy's rectangle lies inside both planes and is not empty: the software
// copies check this after QVClipCopy before they touch a pixel.
bool QVCopyFits(const Plane* src, const Plane* dst, int sx, int sy, int dx, int dy, int w, int h);
