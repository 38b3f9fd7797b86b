// The graphics engine's context: the plane record, the back buffer, the drawing plane, the
// two drawing device contexts, filling and presenting.
#pragma once

#include <cstdint>

#include "platform/plat_gfx.h"
#include "platform/plat_window.h"
#include "zel/core/qv_status.h"

// The graphics engine's names for the framework's status codes.
enum : int16_t {
    QV_GFX_OK = QV_OK,
    QV_GFX_FAILED = QV_ERR_FAILED, // no free slot, not active, no direct access, bad rectangle...
    QV_GFX_NO_SURFACE = QV_ERR_NO_SURFACE,
    QV_GFX_NO_PLANE = QV_ERR_NO_PLANE,
    QV_GFX_NOT_FOUND = QV_ERR_NOT_FOUND, // resource not found
    QV_GFX_BAD_DEPTH = QV_ERR_BAD_DEPTH,
    QV_GFX_NO_MEMORY = QV_ERR_NO_MEMORY,
    QV_GFX_NO_MODE = QV_ERR_NO_SCREEN_MODE,
    QV_GFX_PLN_DEPTH = QV_ERR_NOT_AVAILABLE, // a PLN image expands only at depth 16
};

// What a clip left of a copy or a blob: nothing, a part, or all of it.
enum : int16_t { QV_CLIP_NOTHING = 0, QV_CLIP_CLIPPED = 1, QV_CLIP_WHOLE = 2 };

// x, y, width, height; a point is inside when x <= px < x + width (likewise y).
struct QVRect {
    int16_t x;
    int16_t y;
    int16_t width;
    int16_t height;
};

// An off-screen drawing surface. Row r of the image (and of the mask) begins at 16-bit word
// r x pitch of the surface's memory. The mask holds 0xFFFF where the plane is transparent and
// 0 where it is opaque; the image holds 0 in its transparent pixels, so a masked copy is
// destination AND mask, then OR image.
struct Plane {
    uint8_t active;
    int16_t width;
    int16_t height;
    uint16_t pitch; // row length in 16-bit words
    uint8_t clip;   // always 0; plane copies refuse a plane whose clip byte is set
    int16_t transparentIndex;
    PlatSurface image;
    PlatSurface mask;
};

struct QVGraphics {
    PlatWindow window;
    Plane bufferPlane;   // the back buffer, not in the plane table
    Plane* drawingPlane; // the back buffer or a table record
    // The back buffer is a 16-bit surface with addressable memory: plane copies and blobs
    // are drawn by the engine's own loops. Decided once, when the back buffer is created.
    uint8_t directAccess;
    PlatDC sourceContext;  // a copy's source plane is selected here
    PlatDC drawingContext; // the drawing plane's image is always selected here
    PlatDC paintContext;   // the window's context while it is being painted, or null
    Plane* planes;
    int16_t planeCount;
};
extern QVGraphics g_qvGraphics;

// Forgets the engine's tables and state, releasing its heap blocks but making no platform
// call (tests reset the platform on their own).
void QVResetGraphics(void);

int16_t QVCreateBufferPlane(uint16_t width, uint16_t height);
int16_t QVDeleteBufferPlane(void);
// Copies the rectangle (or, with null, the whole back buffer) to the window.
int16_t QVShowBufferPlane(const QVRect* rect);
int16_t QVSetPaintContext(PlatDC dc);
int16_t QVDrawToBufferPlane(void);
Plane* QVGetDrawingPlane(void);
PlatDC QVGetDrawingContext(void);

int16_t QVFillPlane(uint8_t colour);
int16_t QVFillRectangle(uint8_t colour, const QVRect* rect);

// A surface of the screen's pixel format: a 16-bit (or 32-bit) section when the screen has
// that depth, otherwise a compatible surface without addressable memory. Null on failure.
PlatSurface QVCreateSurface(int16_t width, int16_t height);

// The plane's image (which 0) or mask (which 1) as 16-bit words, when the surface's memory
// is addressable and large enough for the pitch x height words the engine's loops address;
// otherwise null.
uint16_t* QVPlaneWords(const Plane* plane, uint8_t which);
