// Blobs: the table, clipping, the drawing loops, hit testing and deletion.
//
// The loops write the drawing plane's 16-bit memory themselves, so they run only with direct
// access. Run tables are checked when a blob is made (QVCheckBlobRuns), which is what lets
// the loops here walk them without a bounds test per run.
#include "zel/graphics/blobs.h"

#include <cstring>

#include "platform/plat_heap.h"
#include "zel/graphics/screen_mode.h"
#include "zel/shell/qv_app.h"
#include "zel/shell/services.h"

QVBlobs g_qvBlobs = {nullptr, 0, QV_CLIP_BLOBS_PLANE, {0, 0, 0, 0}};

enum { QV_DEFAULT_BLOB_SLOTS = 64 };

// The visible part of a blob, in the blob's own columns and rows.
struct QVBlobWindow {
    int x;
    int y;
    int width;
    int height;
};

void QVResetBlobs(void) {
    for (int16_t i = 0; i < g_qvBlobs.count; ++i)
        PlatFree(g_qvBlobs.table[i].pixels);
    PlatFree(g_qvBlobs.table);
    g_qvBlobs = QVBlobs{nullptr, 0, QV_CLIP_BLOBS_PLANE, {0, 0, 0, 0}};
}

int16_t QVAllocateBlobTable(void) {
    int16_t slots = g_qvAppConfig.blobSlotCount != 0 ? g_qvAppConfig.blobSlotCount
                                                     : int16_t(QV_DEFAULT_BLOB_SLOTS);
    g_qvBlobs.table =
        slots > 0 ? static_cast<Blob*>(PlatAlloc(sizeof(Blob) * size_t(slots))) : nullptr;
    g_qvBlobs.clipMode = QV_CLIP_BLOBS_PLANE;
    if (!g_qvBlobs.table) {
        g_qvBlobs.count = 0;
        return QV_GFX_FAILED;
    }
    g_qvBlobs.count = slots;
    return 0;
}

void QVFreeBlobTable(void) {
    for (int16_t i = 0; i < g_qvBlobs.count; ++i)
        QVDeleteBlob(uint16_t(i));
    PlatFree(g_qvBlobs.table);
    g_qvBlobs.table = nullptr;
    g_qvBlobs.count = 0;
}

void QVClipBlobsToRectangle(int16_t x, int16_t y, int16_t width, int16_t height) {
    g_qvBlobs.clipRect = QVRect{x, y, width, height};
    g_qvBlobs.clipMode = QV_CLIP_BLOBS_RECT;
}

void QVClipBlobsToRectangle(const QVRect* rect) {
    if (rect) QVClipBlobsToRectangle(rect->x, rect->y, rect->width, rect->height);
}

void QVClipBlobsToPlane(void) {
    g_qvBlobs.clipMode = QV_CLIP_BLOBS_PLANE;
}

void QVDontClipBlobs(void) {
    g_qvBlobs.clipMode = QV_CLIP_BLOBS_NONE;
}

// Clips the window of a blob at (x, y) against the bounds of clip mode `mode`: 0 nothing
// visible, 1 clipped, 2 entirely visible.
static int16_t _ClipBlobIn(uint8_t mode, const Plane* plane, QVBlobWindow* win, int16_t* x,
                           int16_t* y) {
    if (mode == QV_CLIP_BLOBS_NONE) return QV_CLIP_WHOLE;
    int left = 0, top = 0, right = plane->width, bottom = plane->height;
    if (mode == QV_CLIP_BLOBS_RECT) {
        // A clip rectangle reaching beyond the drawing plane is cut to it: the loops must
        // not write outside the plane's memory.
        const QVRect& r = g_qvBlobs.clipRect;
        if (r.x > left) left = r.x;
        if (r.y > top) top = r.y;
        if (r.x + r.width < right) right = r.x + r.width;
        if (r.y + r.height < bottom) bottom = r.y + r.height;
    }
    QVDebugLog(1, "_ClipBlob: clipping to (%hd,%hd to %hd,%hd)", left, top, right, bottom);
    int bx = *x, by = *y;
    if (bx + win->width < left || by + win->height < top || bx >= right || by >= bottom) {
        QVDebugLog(1, "_ClipBlob: clip against dest rectangle(%hd,%hd to %hd,%hd) failed", left,
                   top, right, bottom);
        return QV_CLIP_NOTHING;
    }
    int16_t result = QV_CLIP_WHOLE;
    if (bx < left) {
        win->x += left - bx;
        win->width = bx + win->width - left;
        bx = left;
        result = QV_CLIP_CLIPPED;
    }
    if (right < bx + win->width) {
        win->width = right - bx;
        result = QV_CLIP_CLIPPED;
    }
    if (by < top) {
        win->y += top - by;
        win->height -= top - by;
        by = top;
        result = QV_CLIP_CLIPPED;
    }
    if (bottom < by + win->height) {
        win->height = bottom - by;
        result = QV_CLIP_CLIPPED;
    }
    *x = int16_t(bx);
    *y = int16_t(by);
    return result;
}

static int16_t _ClipBlob(const Plane* plane, QVBlobWindow* win, int16_t* x, int16_t* y) {
    return _ClipBlobIn(g_qvBlobs.clipMode, plane, win, x, y);
}

// Whole blob, no clipping: rows of width pixels, or the run table's skip and draw runs.
static void _DrawBlob(const Blob* b, uint16_t* dst, size_t pitch) {
    const uint16_t* px = b->pixels;
    if (!b->hasRuns) {
        for (int row = 0; row < b->height; ++row, dst += pitch, px += b->width)
            for (int i = 0; i < b->width; ++i)
                dst[i] = px[i];
        return;
    }
    const uint8_t* run = b->runs;
    bool draw = false;
    for (int row = 0; row < b->height; ++row, dst += pitch) {
        uint16_t* d = dst;
        for (int sum = 0; sum < b->width; draw = !draw) {
            int n = *run++;
            if (draw) {
                for (int i = 0; i < n; ++i)
                    d[i] = px[i];
                px += n;
            }
            d += n;
            sum += n;
        }
    }
}

// d + s per channel, each saturating.
static inline uint16_t _AddPixel565(uint16_t d, uint16_t s) {
    unsigned red = (d >> 11) + (s >> 11);
    unsigned green = ((d >> 5) & 63) + ((s >> 5) & 63);
    unsigned blue = (d & 31) + (s & 31);
    if (red > 31) red = 31;
    if (green > 63) green = 63;
    if (blue > 31) blue = 31;
    return uint16_t((red << 11) | (green << 5) | blue);
}

// The visible window of a blob; dst is where the window's top-left pixel goes. Draw runs
// outside the window still advance the pixel position by their full length.
static void _DrawBlobWindow(const Blob* b, const QVBlobWindow* win, uint16_t* dst, size_t pitch,
                            bool additive) {
    const int left = win->x, right = win->x + win->width;
    if (!b->hasRuns) {
        const uint16_t* px = b->pixels + size_t(win->y) * size_t(b->width) + size_t(left);
        for (int row = 0; row < win->height; ++row, dst += pitch, px += b->width)
            for (int i = 0; i < win->width; ++i)
                dst[i] = additive ? _AddPixel565(dst[i], px[i]) : px[i];
        return;
    }
    const uint8_t* run = b->runs;
    const uint16_t* px = b->pixels;
    bool draw = false;
    // The rows above the window are only walked.
    for (int row = 0; row < win->y; ++row) {
        for (int sum = 0; sum < b->width; draw = !draw) {
            int n = *run++;
            if (draw) px += n;
            sum += n;
        }
    }
    for (int row = 0; row < win->height; ++row, dst += pitch) {
        for (int col = 0; col < b->width; draw = !draw) {
            int n = *run++;
            if (draw) {
                int from = col > left ? col : left;
                int to = col + n < right ? col + n : right;
                for (int c = from; c < to; ++c)
                    dst[c - left] =
                        additive ? _AddPixel565(dst[c - left], px[c - col]) : px[c - col];
                px += n;
            }
            col += n;
        }
    }
}

static void _DrawBlobClipped(const Blob* b, const QVBlobWindow* win, uint16_t* dst, size_t pitch) {
    _DrawBlobWindow(b, win, dst, pitch, false);
}

static void _DrawBlobAdditive(const Blob* b, const QVBlobWindow* win, uint16_t* dst, size_t pitch) {
    _DrawBlobWindow(b, win, dst, pitch, true);
}

static bool _InsidePlane(const Plane* plane, int x, int y, int width, int height) {
    return x >= 0 && y >= 0 && x + width <= plane->width && y + height <= plane->height;
}

// Clips (unless unclipped) and draws one blob into the plane's memory.
static void _DrawOneBlob(const Blob* b, Plane* plane, uint16_t* words, int16_t x, int16_t y,
                         bool additive, bool unclipped) {
    QVBlobWindow win = {0, 0, b->width, b->height};
    int16_t result = unclipped ? int16_t(QV_CLIP_WHOLE) : _ClipBlob(plane, &win, &x, &y);
    // Unclipped drawing (clip mode 0, flag 0x2000) is meant for blobs lying inside the plane;
    // one that does not is clipped to the plane rather than written outside its memory.
    if (result == QV_CLIP_WHOLE && !_InsidePlane(plane, x, y, b->width, b->height))
        result = _ClipBlobIn(QV_CLIP_BLOBS_PLANE, plane, &win, &x, &y);
    if (result == QV_CLIP_NOTHING || win.width <= 0 || win.height <= 0) return;
    size_t pitch = plane->pitch;
    uint16_t* dst = words + size_t(y) * pitch + size_t(x);
    if (additive)
        _DrawBlobAdditive(b, &win, dst, pitch);
    else if (result == QV_CLIP_WHOLE)
        _DrawBlob(b, dst, pitch);
    else
        _DrawBlobClipped(b, &win, dst, pitch);
}

int16_t QVDrawBlob(uint16_t id, int16_t x, int16_t y) {
    QVDebugLog(1, "QVDrawBlob(%hd,%hd,%hd) enters", id, x, y);
    if (!g_qvGraphics.directAccess) return QV_GFX_FAILED;
    int slot = id & QV_BLOB_ID_MASK;
    if (slot >= g_qvBlobs.count || !g_qvBlobs.table[slot].active) {
        QVDebugLog(1, "QVDrawBlob failed for blob %hd - not active or out of range", id);
        return QV_GFX_FAILED;
    }
    Plane* plane = g_qvGraphics.drawingPlane;
    uint16_t* words = QVPlaneWords(plane, 0);
    if (!words) return QV_GFX_FAILED;
    if (QVGetDepth() != 16) return QV_GFX_BAD_DEPTH;
    // Additive drawing returns 0 like the plain and clipped paths (and like QVDrawBlobs).
    _DrawOneBlob(&g_qvBlobs.table[slot], plane, words, x, y, (id & QV_BLOB_ADDITIVE) != 0, false);
    return 0;
}

int16_t QVDrawBlobs(int16_t count, const QVBlobDrawEntry* list) {
    QVDebugLog(1, "QVDrawBlobs(%hd,%lx) enters", count, (unsigned long)(uintptr_t)list);
    Plane* plane = g_qvGraphics.drawingPlane;
    uint16_t* words = g_qvGraphics.directAccess ? QVPlaneWords(plane, 0) : nullptr;
    if (!words) return QV_GFX_FAILED;
    if (QVGetDepth() != 16) return QV_GFX_BAD_DEPTH;
    for (int16_t i = 0; i < count; ++i) {
        const QVBlobDrawEntry& e = list[i];
        QVDebugLog(1, "QVDrawBlobs: blob #%hd", i);
        QVDebugLog(1, "QVDrawBlobs: blob id=%hd to %hd,%hd", e.id, e.x, e.y);
        bool unclipped = (e.id & QV_BLOB_UNCLIPPED) != 0;
        uint16_t id = uint16_t(e.id & ~QV_BLOB_UNCLIPPED);
        int slot = id & QV_BLOB_ID_MASK;
        if (slot >= g_qvBlobs.count) {
            QVDebugLog(9, "QVDrawBlobs exits: blob id %hd is out of range", id);
            return QV_GFX_FAILED;
        }
        // An inactive slot is all zero and draws nothing.
        _DrawOneBlob(&g_qvBlobs.table[slot], plane, words, e.x, e.y, (id & QV_BLOB_ADDITIVE) != 0,
                     unclipped);
    }
    return 0;
}

int16_t QVCheckForPointInBlob(uint16_t id, int16_t bx, int16_t by, int16_t px, int16_t py) {
    QVDebugLog(1, "QVCheckForPointInBlob(%hd, %hd, %hd, %hd, %hd) enters", id, bx, by, px, py);
    int slot = id & QV_BLOB_ID_MASK;
    if (slot >= g_qvBlobs.count || !g_qvBlobs.table[slot].active) {
        QVDebugLog(1, "QVCheckForPointInBlob failed for blob %hd - not active or out of range", id);
        return 0;
    }
    const Blob* b = &g_qvBlobs.table[slot];
    // The right and bottom edges count as inside.
    if (px < bx || bx + b->width < px || py < by || by + b->height < py || QVGetDepth() != 16)
        return 0;
    if (!b->hasRuns) return 1;
    int rx = px - bx, ry = py - by;
    const uint8_t* run = b->runs;
    bool draw = false;
    for (int row = 0; row <= ry && row < b->height; ++row) {
        for (int sum = 0; sum < b->width; draw = !draw) {
            sum += *run++;
            // In the point's row the first run whose end reaches rx decides.
            if (row == ry && sum >= rx) return draw ? 1 : 0;
        }
    }
    return 0;
}

int16_t QVDeleteBlob(uint16_t id) {
    // An id outside the table names no blob.
    if (id >= uint16_t(g_qvBlobs.count < 0 ? 0 : g_qvBlobs.count)) return 0;
    Blob* b = &g_qvBlobs.table[id];
    if (b->active) {
        QVDebugLog(1, "QVDeleteBlob: deleting blob %hd from heap", id);
        PlatFree(b->pixels);
        std::memset(b, 0, sizeof *b);
    }
    return 0;
}

const Blob* QVGetBlob(uint16_t id) {
    // Callers read the width and height straight away: an id outside the table gets an
    // empty record rather than none.
    static const Blob kNoBlob = {};
    int slot = id & QV_BLOB_ID_MASK;
    if (slot >= g_qvBlobs.count) return &kNoBlob;
    return &g_qvBlobs.table[slot];
}

int16_t _FindFreeBlob(void) {
    for (int16_t i = 0; i < g_qvBlobs.count; ++i)
        if (!g_qvBlobs.table[i].active) return i;
    return -1;
}

bool QVCheckBlobRuns(int16_t width, int16_t height, const uint8_t* runs, uint32_t runBytes,
                     uint32_t pixelCount) {
    if (width < 0 || height < 0) return false;
    uint32_t at = 0;
    uint64_t drawn = 0;
    bool draw = false;
    for (int row = 0; row < height; ++row) {
        for (int sum = 0; sum < width; draw = !draw) {
            if (at >= runBytes) return false;
            int n = runs[at++];
            if (sum + n > width) return false;
            if (draw) drawn += uint32_t(n);
            sum += n;
        }
    }
    return drawn <= pixelCount;
}

void QVSetBlob(int16_t id, int16_t width, int16_t height, uint16_t* block, int32_t pixelBytes,
               uint8_t* runs) {
    if (id < 0 || id >= g_qvBlobs.count) {
        PlatFree(block);
        return;
    }
    QVDeleteBlob(uint16_t(id));
    Blob* b = &g_qvBlobs.table[id];
    b->active = 1;
    b->width = width;
    b->height = height;
    b->hasRuns = runs ? 1 : 0;
    b->pixels = block;
    b->runs = runs;
    b->pixelBytes = pixelBytes;
}
