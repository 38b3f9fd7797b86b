// The plane table: lookup, loading, creation, deletion, and copies into the drawing plane.
#include "zel/graphics/planes.h"

#include <cstring>

#include "zel/core/services.h"
#include "zel/graphics/blob_sets.h"
#include "zel/graphics/screen_mode.h"

// The table slot an id names (possibly out of range): flag 0x4000 removed, and 2000 taken off
// an id of 2000 or more.
static int PlaneSlot(int16_t id) {
    int n = id & ~int(QV_PLANE_NO_MASK);
    if (n >= QV_PLANE_BITMAP_BASE) n -= QV_PLANE_BITMAP_BASE;
    return n;
}

static uint16_t Pitch16(int16_t width) {
    return uint16_t((width * 16 + 15) / 16);
}

Plane* QVGetPlane(int16_t id, uint8_t includeInactive) {
    const QVGraphics& g = g_qvGraphics;
    if (!g.planes) return nullptr;
    int n = PlaneSlot(id);
    if (n < 0 || n >= g.planeCount) return nullptr;
    Plane* plane = &g.planes[n];
    if (!plane->active && !includeInactive) return nullptr;
    return plane;
}

void* QVGetPlaneBits(const Plane* plane, uint8_t which) {
    // A plane without a mask takes the same null return as a null plane or a surface whose info
    // cannot be read, so callers need only one test.
    if (!plane) return nullptr;
    PlatSurface surface = which ? plane->mask : plane->image;
    PlatSurfaceInfo info;
    if (!surface || !PlatGetSurfaceInfo(surface, &info)) return nullptr;
    return info.bits;
}

int16_t QVLoadPlane(int16_t id) {
    QVDebugLog(1, "QVLoadPlane(%lx) enters", long(id));
    int n = PlaneSlot(id);
    if (!g_qvGraphics.planes || n < 0 || n >= g_qvGraphics.planeCount) return QV_GFX_NO_PLANE;
    Plane* plane = &g_qvGraphics.planes[n];
    if (plane->active) return 0; // a loaded plane is never reloaded

    int16_t status = QVLoadPlanes(plane, int16_t(QV_PLANE_BITMAP_BASE + n));
    if (status == QV_GFX_NOT_FOUND) {
        int16_t depth = QVGetDepth();
        int16_t pitch = QVGetGraphicsMode()->pitch;
        int16_t resourceId = QVCalculateResourceId(int16_t(n), depth, pitch);
        if (resourceId < 0) {
            QVDebugLog(9,
                       "QVLoadPlane failed: could not calculate PLN resource id for planeId %hd, "
                       "depth %hd, pitch %hd",
                       int16_t(n), depth, pitch);
            status = QV_GFX_FAILED;
        } else {
            status = QVLoadPlaneFromPln(plane, resourceId);
        }
    }
    if (status < 0) {
        QVDebugLog(1, "QVLoadPlanes: QVLoadPlaneFromTbmp for bitmap %hd failed, status=%hd",
                   int16_t(QV_PLANE_BITMAP_BASE + n), status);
        return status;
    }
    return 0;
}

// The bitmap copied into a new surface of the screen's format; its size in *width, *height.
static PlatSurface CopyBitmapToSurface(PlatSurface bitmap, int16_t* width, int16_t* height) {
    PlatSurfaceInfo info;
    if (!PlatGetSurfaceInfo(bitmap, &info)) return nullptr;
    *width = int16_t(info.width);
    *height = int16_t(info.height);
    PlatSurface surface = QVCreateSurface(*width, *height);
    if (!surface) return nullptr;
    PlatDC from = PlatCreateMemoryDC(nullptr);
    PlatDC to = PlatCreateMemoryDC(nullptr);
    PlatSelectSurface(from, bitmap);
    PlatSelectSurface(to, surface);
    PlatBlit(to, 0, 0, info.width, info.height, from, 0, 0, PLAT_ROP_COPY);
    PlatDeleteDC(from);
    PlatDeleteDC(to);
    return surface;
}

int16_t QVLoadPlanes(Plane* plane, int16_t bitmapId) {
    QVDebugLog(1, "QVLoadPlanes: attempting to load bitmap %hd (image)", bitmapId);
    PlatSurface bitmap = PlatLoadBitmap(bitmapId);
    if (!bitmap) return QV_GFX_NOT_FOUND;
    QVDebugLog(1, "QVLoadPlanes: bitmap %hd exists; creating image window", bitmapId);
    int16_t width = 0, height = 0;
    PlatSurface image = CopyBitmapToSurface(bitmap, &width, &height);
    PlatDeleteSurface(bitmap);
    if (!image) {
        QVDebugLog(1, "QVLoadPlanes: failed to create compatible bitmap for bitmap %hd (image)",
                   bitmapId);
        return QV_GFX_NO_MEMORY;
    }
    QVDebugLog(1, "QVLoadPlanes: image bitmap created at %lx", (unsigned long)(uintptr_t)image);
    plane->image = image;

    int16_t maskId = int16_t(bitmapId + 200);
    QVDebugLog(1, "QVLoadPlanes: attempting to load bitmap %hd (mask)", maskId);
    if (PlatSurface maskBitmap = PlatLoadBitmap(maskId)) {
        QVDebugLog(1, "QVLoadPlanes: bitmap %hd exists; creating mask window", maskId);
        int16_t maskWidth = 0, maskHeight = 0;
        PlatSurface mask = CopyBitmapToSurface(maskBitmap, &maskWidth, &maskHeight);
        PlatDeleteSurface(maskBitmap);
        if (!mask) {
            QVDebugLog(1, "QVLoadPlanes: failed to create compatible bitmap for bitmap %hd (mask)",
                       maskId);
            PlatDeleteSurface(plane->image);
            plane->image = nullptr;
            return QV_GFX_NO_SURFACE;
        }
        QVDebugLog(1, "QVLoadPlanes: image bitmap created at %lx", (unsigned long)(uintptr_t)mask);
        plane->mask = mask;
    }
    plane->active = 1;
    plane->width = width;
    plane->height = height;
    plane->pitch = Pitch16(width);
    plane->clip = 0;
    return 0;
}

int16_t QVReloadPlanes(void) {
    // Planes still loaded are deleted first: zeroing their records alone would lose their
    // surfaces.
    QVDeleteAllPlanes();
    // QVDeletePlane skips inactive slots, so this also clears whatever was left in those.
    if (g_qvGraphics.planes)
        std::memset(g_qvGraphics.planes, 0, sizeof(Plane) * size_t(g_qvGraphics.planeCount));
    int16_t result = 0;
    for (int16_t i = 0; i < g_qvGraphics.planeCount; ++i) {
        int16_t status = QVLoadPlane(i);
        // A slot with no resource is normal and is passed over. Of the other errors the first is
        // kept, and the loop goes on so that one bad plane does not stop the later ones from
        // loading.
        if (status < 0 && status != QV_GFX_NOT_FOUND && result == 0) result = status;
    }
    return result;
}

int16_t QVCreatePlane(int16_t id, uint16_t width, uint16_t height, uint8_t withMask) {
    int n = id > 1999 ? id - QV_PLANE_BITMAP_BASE : id;
    if (!g_qvGraphics.planes || n < 0 || n >= g_qvGraphics.planeCount) return QV_GFX_NO_PLANE;
    // A plane still in the slot is deleted rather than forgotten with its surfaces.
    if (g_qvGraphics.planes[n].active) QVDeletePlane(int16_t(n));
    Plane* plane = &g_qvGraphics.planes[n];
    std::memset(plane, 0, sizeof *plane);
    plane->image = QVCreateSurface(int16_t(width), int16_t(height));
    if (!plane->image) return QV_GFX_NO_SURFACE;
    if (withMask) {
        plane->mask = QVCreateSurface(int16_t(width), int16_t(height));
        if (!plane->mask) {
            PlatDeleteSurface(plane->image);
            plane->image = nullptr;
            return QV_GFX_NO_SURFACE;
        }
    }
    plane->width = int16_t(width);
    plane->height = int16_t(height);
    plane->pitch = Pitch16(plane->width);
    plane->active = 1;
    plane->clip = 0;
    return 0;
}

int16_t QVDeletePlane(int16_t id) {
    QVGraphics& g = g_qvGraphics;
    Plane* plane = QVGetPlane(id, 0);
    QVDebugLog(1, "QVDeletePlane(%hd) enters", id);
    if (!plane) return QV_GFX_NO_PLANE;
    // Drawing into a deleted plane would reach freed surfaces: the back buffer takes over.
    if (g.drawingPlane == plane) QVDrawToBufferPlane();
    // QVSpriteDraw leaves the last image or mask it used selected in the source context. It is
    // taken out first so that the context does not hold a surface about to be freed.
    PlatSelectSurface(g.sourceContext, nullptr);
    PlatDeleteSurface(plane->image);
    if (plane->mask) PlatDeleteSurface(plane->mask);
    // This clears the active flag along with the pointers, so a second delete of the same id
    // returns QV_GFX_NO_PLANE instead of freeing the surfaces twice.
    std::memset(plane, 0, sizeof *plane);
    return 0;
}

int16_t QVDeleteAllPlanes(void) {
    // Empty slots make QVDeletePlane return QV_GFX_NO_PLANE, which is ignored here, so the call
    // can be repeated.
    for (int16_t i = 0; i < g_qvGraphics.planeCount; ++i)
        QVDeletePlane(i);
    return 0;
}

int16_t QVDrawToPlane(int16_t id) {
    Plane* plane = QVGetPlane(id, 0);
    if (!plane) {
        QVDebugLog(1, "QVDrawToPlane(%hd): no such plane)", id);
        return QV_GFX_NO_PLANE;
    }
    QVDebugLog(1, "QVDrawToPlane: setting drawing plane to plane %hd", id);
    // The record and the context must change together: direct copies write through drawingPlane,
    // while platform blits go through drawingContext. If one lagged behind, the two kinds of
    // drawing would land on different planes.
    g_qvGraphics.drawingPlane = plane;
    PlatSelectSurface(g_qvGraphics.drawingContext, plane->image);
    return 0;
}

// Clips one axis of a copy to one plane's extent: at is where the copy starts on that plane,
// other where it starts on the other one, length its length; a start before 0 moves both
// starts on. Greater-or-equal: a copy ending exactly at the edge counts as clipped. True when
// it was clipped.
static bool ClipAxis(int16_t* at, int16_t* other, int16_t* length, int16_t extent) {
    bool clipped = false;
    if (*at < 0) {
        *other = int16_t(*other - *at);
        *length = int16_t(*length + *at);
        *at = 0;
        clipped = true;
    }
    if (*at + *length >= extent) {
        *length = int16_t(extent - *at);
        clipped = true;
    }
    return clipped;
}

int16_t QVClipCopy(const Plane* src, const Plane* dst, int16_t* sx, int16_t* sy, int16_t* dx,
                   int16_t* dy, int16_t* w, int16_t* h) {
    if (src->clip != 0 || dst->clip != 0) {
        QVDebugLog(1, "QVClipCopy: does not support clipping (srcClip=%hd,destClip=%hd)", src->clip,
                   dst->clip);
        return QV_CLIP_NOTHING;
    }
    if (*dx + *w < 0 || *dy + *h < 0 || *dx >= dst->width || *dy >= dst->height) {
        QVDebugLog(1, "QVClipCopy: clip against dest rectangle(%hd,%hd) failed", dst->width,
                   dst->height);
        return QV_CLIP_NOTHING;
    }
    if (*sx + *w < 0 || *sy + *h < 0 || *sx >= src->width || *sy >= src->height) {
        QVDebugLog(1, "QVClipCopy: clip against src rectangle(%hd,%hd) failed", src->width,
                   src->height);
        return QV_CLIP_NOTHING;
    }
    // The destination's edges first, then the source's; x before y.
    bool clipped = ClipAxis(dx, sx, w, dst->width);
    clipped = ClipAxis(dy, sy, h, dst->height) || clipped;
    clipped = ClipAxis(sx, dx, w, src->width) || clipped;
    clipped = ClipAxis(sy, dy, h, src->height) || clipped;
    return clipped ? QV_CLIP_CLIPPED : QV_CLIP_WHOLE;
}

// The arguments are int so that sums such as sx + w cannot wrap as they would in 16 bits. Ending
// exactly on an edge is allowed, so a whole-plane copy fits. Neither plane may be null.
bool QVCopyFits(const Plane* src, const Plane* dst, int sx, int sy, int dx, int dy, int w, int h) {
    return w > 0 && h > 0 && sx >= 0 && sy >= 0 && dx >= 0 && dy >= 0 && sx + w <= src->width &&
           sy + h <= src->height && dx + w <= dst->width && dy + h <= dst->height;
}

// The engine's own plane copy into the drawing plane: (destination AND mask) OR image with
// a mask, the image alone without.
static void CopyPlane16(const Plane* src, Plane* dst, int16_t sx, int16_t sy, int16_t dx,
                        int16_t dy, int16_t w, int16_t h, bool useMask) {
    if (QVClipCopy(src, dst, &sx, &sy, &dx, &dy, &w, &h) == QV_CLIP_NOTHING) return;
    const uint16_t* image = QVPlaneWords(src, 0);
    uint16_t* to = QVPlaneWords(dst, 0);
    if (!image || !to) return;
    // The clip keeps every sensible rectangle inside both planes; one that clipped to
    // nothing, or wrapped around in 16 bits, draws nothing.
    if (!QVCopyFits(src, dst, sx, sy, dx, dy, w, h)) return;
    const uint16_t* mask = useMask ? QVPlaneWords(src, 1) : nullptr;
    size_t from = size_t(sy) * src->pitch + size_t(sx);
    size_t at = size_t(dy) * dst->pitch + size_t(dx);
    if (!mask && image != to && w == src->pitch && w == dst->pitch) {
        // Whole rows of planes alike lie end to end: one move.
        std::memcpy(to + at, image + from, size_t(w) * size_t(h) * sizeof *to);
        return;
    }
    for (int row = 0; row < h; ++row, from += src->pitch, at += dst->pitch) {
        if (mask) {
            for (int i = 0; i < w; ++i)
                to[at + i] = uint16_t((to[at + i] & mask[from + i]) | image[from + i]);
        } else if (image != to) {
            std::memcpy(to + at, image + from, size_t(w) * sizeof *to);
        } else {
            // A plane copied onto itself goes pixel by pixel, as it always has.
            for (int i = 0; i < w; ++i)
                to[at + i] = image[from + i];
        }
    }
}

int16_t QVSpriteDraw(int16_t id, int16_t sx, int16_t sy, int16_t dx, int16_t dy, int16_t w,
                     int16_t h) {
    QVGraphics& g = g_qvGraphics;
    Plane* plane = QVGetPlane(id, 0);
    QVDebugLog(1, "QVSpriteDraw %hd,%hd,%hd", id, w, h);
    if (!plane) return QV_GFX_NO_PLANE;
    // Flag 0x4000 copies the image without its mask, with or without direct access, so a
    // plane looks the same whichever way the copy is made.
    bool useMask = plane->mask && !(id & QV_PLANE_NO_MASK);
    if (g.directAccess) {
        CopyPlane16(plane, g.drawingPlane, sx, sy, dx, dy, w, h, useMask);
    } else if (!useMask) {
        PlatSelectSurface(g.sourceContext, plane->image);
        PlatBlit(g.drawingContext, dx, dy, w, h, g.sourceContext, sx, sy, PLAT_ROP_COPY);
    } else {
        PlatSelectSurface(g.sourceContext, plane->mask);
        PlatBlit(g.drawingContext, dx, dy, w, h, g.sourceContext, sx, sy, PLAT_ROP_AND);
        PlatSelectSurface(g.sourceContext, plane->image);
        PlatBlit(g.drawingContext, dx, dy, w, h, g.sourceContext, sx, sy, PLAT_ROP_OR);
    }
    return 0;
}

int16_t QVDrawPlane(int16_t id) {
    Plane* plane = QVGetPlane(id, 0);
    if (!plane) {
        QVDebugLog(1, "QVDrawPlane: attempt to draw to invalid plane %hd", id);
        return QV_GFX_NO_PLANE;
    }
    // The id is passed on with its flag, so adding QV_PLANE_NO_MASK draws the whole plane opaque.
    return QVSpriteDraw(id, 0, 0, 0, 0, plane->width, plane->height);
}
