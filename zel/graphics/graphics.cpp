// The graphics engine's context: surfaces in the screen's format, the back buffer, the drawing
// plane, fills and presenting.
#include "zel/graphics/graphics.h"

#include <cstring>

#include "platform/plat_heap.h"
#include "zel/graphics/colours.h"

// Holds the state shared by the drawing code and carries pictures from off-screen surfaces to the
// window. The window must be set before QVCreateBufferPlane makes the back buffer, which also
// decides whether the engine may write pixels directly. Fills go through drawingContext, while
// their extent comes from drawingPlane, so those two must change together. QVShowBufferPlane makes
// the back buffer current again and copies it to the window.
QVGraphics g_qvGraphics;

void QVResetGraphics(void) {
    PlatFree(g_qvGraphics.planes);
    std::memset(&g_qvGraphics, 0, sizeof g_qvGraphics);
    // The memset has just cleared this pointer; drawing code expects it to name the back buffer
    // when no plane is chosen.
    g_qvGraphics.drawingPlane = &g_qvGraphics.bufferPlane;
}

// A device-independent section at the screen's depth: top-down, 5-6-5 at 16 bits,
// 0x00RRGGBB at 32. Other depths get none.
static PlatSurface CreateDIBSurface(PlatDC windowDC, int16_t width, int16_t height) {
    // Depth is bits per pixel times colour planes. The three masks passed below fix which bits
    // hold red, green and blue.
    int bits = PlatGetDeviceCaps(windowDC, PLAT_CAP_BITS_PIXEL) *
               PlatGetDeviceCaps(windowDC, PLAT_CAP_PLANES);
    if (bits == 16) return PlatCreateSectionSurface(width, height, 16, 0xF800, 0x07E0, 0x001F);
    if (bits == 32)
        return PlatCreateSectionSurface(width, height, 32, 0xFF0000, 0x00FF00, 0x0000FF);
    return nullptr;
}

PlatSurface QVCreateSurface(int16_t width, int16_t height) {
    PlatWindow window = g_qvGraphics.window;
    PlatDC windowDC = PlatGetDC(window);
    PlatSurface surface = CreateDIBSurface(windowDC, width, height);
    // Reached both for depths that get no section and when making the section failed.
    if (!surface) surface = PlatCreateCompatibleSurface(windowDC, width, height);
    if (windowDC) PlatReleaseDC(window, windowDC);
    return surface;
}

int16_t QVCreateBufferPlane(uint16_t width, uint16_t height) {
    QVGraphics& g = g_qvGraphics;
    PlatSurface surface = QVCreateSurface(int16_t(width), int16_t(height));
    // Without a back buffer nothing can be drawn: report it like any surface that could not
    // be made, so the start-up says so.
    if (!surface) return QV_GFX_NO_SURFACE;
    // The new surface already exists at this point, so a failed creation leaves the old back
    // buffer in use.
    PlatSurface previous = g.bufferPlane.image;
    g.bufferPlane.image = surface;
    g.bufferPlane.width = int16_t(width);
    g.bufferPlane.height = int16_t(height);
    PlatSurfaceInfo info;
    if (PlatGetSurfaceInfo(surface, &info)) {
        if (info.bitsPerPixel == 16 && info.bits) g.directAccess = 1;
        g.bufferPlane.pitch = uint16_t(info.width);
    }
    // Selecting the new surface takes the old one out of the drawing context before it is deleted
    // below.
    QVDrawToBufferPlane();
    // A second call replaces the back buffer; the old surface is not kept.
    if (previous) PlatDeleteSurface(previous);
    return 0;
}

int16_t QVDeleteBufferPlane(void) {
    Plane& buffer = g_qvGraphics.bufferPlane;
    if (buffer.image) PlatDeleteSurface(buffer.image);
    // Clearing the handle makes a second call harmless and lets QVPlaneWords answer null for the
    // back buffer.
    buffer.image = nullptr;
    return 0;
}

// While a context is set, QVShowBufferPlane draws to it and does not release it; null makes it
// fetch the window's own.
int16_t QVSetPaintContext(PlatDC dc) {
    g_qvGraphics.paintContext = dc;
    return 0;
}

int16_t QVShowBufferPlane(const QVRect* rect) {
    QVGraphics& g = g_qvGraphics;
    PlatDC dc = g.paintContext;
    bool fetched = false;
    if (!dc) {
        dc = PlatGetDC(g.window);
        fetched = true;
    }
    // The drawing context may hold another plane's image, which would be shown instead. Afterwards
    // the back buffer remains the drawing plane.
    QVDrawToBufferPlane();
    if (rect) {
        PlatBlit(dc, rect->x, rect->y, rect->width, rect->height, g.drawingContext, rect->x,
                 rect->y, PLAT_ROP_COPY);
    } else {
        PlatBlit(dc, 0, 0, g.bufferPlane.width, g.bufferPlane.height, g.drawingContext, 0, 0,
                 PLAT_ROP_COPY);
    }
    if (fetched && dc) PlatReleaseDC(g.window, dc);
    return 0;
}

int16_t QVDrawToBufferPlane(void) {
    g_qvGraphics.drawingPlane = &g_qvGraphics.bufferPlane;
    PlatSelectSurface(g_qvGraphics.drawingContext, g_qvGraphics.bufferPlane.image);
    return 0;
}

Plane* QVGetDrawingPlane(void) {
    return g_qvGraphics.drawingPlane;
}

PlatDC QVGetDrawingContext(void) {
    return g_qvGraphics.drawingContext;
}

int16_t QVFillPlane(uint8_t colour) {
    const Plane* plane = g_qvGraphics.drawingPlane;
    // A missing plane gives an empty rectangle. Only the image selected in the context is filled;
    // a plane's mask is untouched.
    PlatRect all = {0, 0, plane ? plane->width : 0, plane ? plane->height : 0};
    PlatFillRect(g_qvGraphics.drawingContext, &all, QVGetSystemColour(colour));
    return 0;
}

int16_t QVFillRectangle(uint8_t colour, const QVRect* rect) {
    if (!rect) return 0;
    PlatRect r = {rect->x, rect->y, rect->width, rect->height};
    PlatFillRect(g_qvGraphics.drawingContext, &r, QVGetSystemColour(colour));
    return 0;
}

uint16_t* QVPlaneWords(const Plane* plane, uint8_t which) {
    if (!plane) return nullptr;
    PlatSurface surface = which ? plane->mask : plane->image;
    PlatSurfaceInfo info;
    if (!surface || !PlatGetSurfaceInfo(surface, &info) || !info.bits) return nullptr;
    // A negative size would turn into a huge unsigned number below, and a pitch under the width
    // would let one row run into the next.
    if (plane->width < 0 || plane->height < 0 || plane->pitch < plane->width) return nullptr;
    uint64_t have = uint64_t(info.widthBytes > 0 ? info.widthBytes : 0) *
                    uint64_t(info.height > 0 ? info.height : 0);
    // Sizes are compared in bytes, in 64 bits so the products cannot overflow. A plane of pitch
    // 100 and height 50 needs 10000 bytes; a surface of 49 rows of 200 bytes has 9800 and is
    // refused.
    uint64_t need = uint64_t(plane->pitch) * 2 * uint64_t(plane->height);
    if (have < need) return nullptr;
    return static_cast<uint16_t*>(info.bits);
}
