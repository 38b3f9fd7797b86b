// Blobs: the table, clipping, the drawing loops, hit testing and deletion.
//
// The loops write the drawing plane's 16-bit memory themselves, so they run only with direct
// access. Run tables are checked when a blob is made (QVCheckBlobRuns), which is what lets
// the loops here walk them without a bounds test per run.
#include "zel/graphics/blobs.h"

#include <cstring>

#include "platform/plat_heap.h"
#include "zel/core/qv_app.h"
#include "zel/core/services.h"
#include "zel/graphics/moves.h"
#include "zel/graphics/screen_mode.h"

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
    for (int16_t i = 0; i < g_qvBlobs.count; ++i) {
        PlatFree(g_qvBlobs.table[i].pixels);
        PlatFree(g_qvBlobs.table[i].spanRows);
    }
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
static int16_t ClipBlobIn(uint8_t mode, const Plane* plane, QVBlobWindow* win, int16_t* x,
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
    int bx = *x, by = *y;
    if (bx + win->width < left || by + win->height < top || bx >= right || by >= bottom)
        return QV_CLIP_NOTHING;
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

static int16_t ClipBlob(const Plane* plane, QVBlobWindow* win, int16_t* x, int16_t* y) {
    return ClipBlobIn(g_qvBlobs.clipMode, plane, win, x, y);
}

// Copies n pixels; the moves of the tail overlap those before them rather than pass the end:
// the pixels after a span are not the blob's to write.
static inline void CopyPixels(uint16_t* d, const uint16_t* s, int n) {
    QVMoveBytes(reinterpret_cast<uint8_t*>(d), reinterpret_cast<const uint8_t*>(s),
                uint32_t(n) * 2);
}

// Turns the moves' offsets into those of another pitch. Every move's column is below the old
// pitch: the blob's width when it was set, and a blob drawn whole lies inside its plane.
static void RepitchMoves(Blob* b, uint32_t pitch) {
    uint32_t n =
        b->moveCount[0] + b->moveCount[1] + b->moveCount[2] + b->moveCount[3] + b->moveCount[4];
    for (uint32_t i = 0; i < n; ++i)
        b->moves[i] = b->moves[i] / b->movePitch * pitch + b->moves[i] % b->movePitch;
    b->movePitch = pitch;
}

// Whole blob, no clipping, through its moves or its rows.
static void DrawBlobSpans(Blob* b, uint16_t* dst, size_t pitch) {
    const uint16_t* px = b->pixels;
    if (!b->hasRuns) {
        for (int row = 0; row < b->height; ++row, dst += pitch, px += b->width)
            std::memcpy(dst, px, size_t(b->width) * sizeof *dst);
        return;
    }
    // One loop per move size rather than one per span: the spans' lengths vary from row to
    // row, the trip counts of these loops only from blob to blob.
    if (b->movePitch != pitch) RepitchMoves(b, uint32_t(pitch));
    const uint32_t* m = b->moves;
    px = b->movePixels;
    for (const uint32_t* end = m + b->moveCount[0]; m < end; ++m, px += 16)
        std::memcpy(dst + *m, px, 32);
    for (const uint32_t* end = m + b->moveCount[1]; m < end; ++m, px += 8)
        std::memcpy(dst + *m, px, 16);
    for (const uint32_t* end = m + b->moveCount[2]; m < end; ++m, px += 4)
        std::memcpy(dst + *m, px, 8);
    for (const uint32_t* end = m + b->moveCount[3]; m < end; ++m, px += 2)
        std::memcpy(dst + *m, px, 4);
    for (const uint32_t* end = m + b->moveCount[4]; m < end; ++m, ++px)
        dst[*m] = *px;
}

// d + s per channel, each saturating.
static inline uint16_t AddPixel565(uint16_t d, uint16_t s);

// The visible window of a blob through its spans; dst is where the window's top-left pixel
// goes.
static void DrawBlobSpanWindow(const Blob* b, const QVBlobWindow* win, uint16_t* dst, size_t pitch,
                               bool additive) {
    const int left = win->x, right = win->x + win->width;
    for (int row = win->y; row < win->y + win->height; ++row, dst += pitch) {
        const QVBlobSpan* span = b->spans + b->spanRows[row];
        const QVBlobSpan* end = b->spans + b->spanRows[row + 1];
        for (; span < end; ++span) {
            int from = span->x > left ? span->x : left;
            int to = span->x + span->length < right ? span->x + span->length : right;
            if (from >= to) continue;
            const uint16_t* px = b->pixels + span->pixel + (from - span->x);
            uint16_t* d = dst + (from - left);
            if (!additive) {
                CopyPixels(d, px, to - from);
                continue;
            }
            for (int i = 0; i < to - from; ++i)
                d[i] = AddPixel565(d[i], px[i]);
        }
    }
}

// Whole blob, no clipping: rows of width pixels, or the run table's skip and draw runs.
static void DrawBlob(const Blob* b, uint16_t* dst, size_t pitch) {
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

static inline uint16_t AddPixel565(uint16_t d, uint16_t s) {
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
static void DrawBlobWindow(const Blob* b, const QVBlobWindow* win, uint16_t* dst, size_t pitch,
                           bool additive) {
    const int left = win->x, right = win->x + win->width;
    if (!b->hasRuns) {
        const uint16_t* px = b->pixels + size_t(win->y) * size_t(b->width) + size_t(left);
        for (int row = 0; row < win->height; ++row, dst += pitch, px += b->width)
            for (int i = 0; i < win->width; ++i)
                dst[i] = additive ? AddPixel565(dst[i], px[i]) : px[i];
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
                        additive ? AddPixel565(dst[c - left], px[c - col]) : px[c - col];
                px += n;
            }
            col += n;
        }
    }
}

static void DrawBlobClipped(const Blob* b, const QVBlobWindow* win, uint16_t* dst, size_t pitch) {
    DrawBlobWindow(b, win, dst, pitch, false);
}

static void DrawBlobAdditive(const Blob* b, const QVBlobWindow* win, uint16_t* dst, size_t pitch) {
    DrawBlobWindow(b, win, dst, pitch, true);
}

static bool InsidePlane(const Plane* plane, int x, int y, int width, int height) {
    return x >= 0 && y >= 0 && x + width <= plane->width && y + height <= plane->height;
}

// Clips (unless unclipped) and draws one blob into the plane's memory.
static void DrawOneBlob(Blob* b, Plane* plane, uint16_t* words, int16_t x, int16_t y, bool additive,
                        bool unclipped) {
    QVBlobWindow win = {0, 0, b->width, b->height};
    int16_t result = unclipped ? int16_t(QV_CLIP_WHOLE) : ClipBlob(plane, &win, &x, &y);
    // Unclipped drawing (clip mode 0, flag 0x2000) is meant for blobs lying inside the plane;
    // one that does not is clipped to the plane rather than written outside its memory.
    if (result == QV_CLIP_WHOLE && !InsidePlane(plane, x, y, b->width, b->height))
        result = ClipBlobIn(QV_CLIP_BLOBS_PLANE, plane, &win, &x, &y);
    if (result == QV_CLIP_NOTHING || win.width <= 0 || win.height <= 0) return;
    size_t pitch = plane->pitch;
    uint16_t* dst = words + size_t(y) * pitch + size_t(x);
    if (b->spanRows || !b->hasRuns) {
        if (result == QV_CLIP_WHOLE && !additive)
            DrawBlobSpans(b, dst, pitch);
        else if (b->spanRows)
            DrawBlobSpanWindow(b, &win, dst, pitch, additive);
        else
            DrawBlobWindow(b, &win, dst, pitch, additive);
        return;
    }
    // A blob whose spans could not be made walks its run table.
    if (additive)
        DrawBlobAdditive(b, &win, dst, pitch);
    else if (result == QV_CLIP_WHOLE)
        DrawBlob(b, dst, pitch);
    else
        DrawBlobClipped(b, &win, dst, pitch);
}

int16_t QVDrawBlob(uint16_t id, int16_t x, int16_t y) {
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
    DrawOneBlob(&g_qvBlobs.table[slot], plane, words, x, y, (id & QV_BLOB_ADDITIVE) != 0, false);
    return 0;
}

int16_t QVDrawBlobs(int16_t count, const QVBlobDrawEntry* list) {
    Plane* plane = g_qvGraphics.drawingPlane;
    uint16_t* words = g_qvGraphics.directAccess ? QVPlaneWords(plane, 0) : nullptr;
    if (!words) return QV_GFX_FAILED;
    if (QVGetDepth() != 16) return QV_GFX_BAD_DEPTH;
    for (int16_t i = 0; i < count; ++i) {
        const QVBlobDrawEntry& e = list[i];
        bool unclipped = (e.id & QV_BLOB_UNCLIPPED) != 0;
        uint16_t id = uint16_t(e.id & ~QV_BLOB_UNCLIPPED);
        int slot = id & QV_BLOB_ID_MASK;
        if (slot >= g_qvBlobs.count) {
            QVDebugLog(9, "QVDrawBlobs exits: blob id %hd is out of range", id);
            return QV_GFX_FAILED;
        }
        // An inactive slot is all zero and draws nothing.
        DrawOneBlob(&g_qvBlobs.table[slot], plane, words, e.x, e.y, (id & QV_BLOB_ADDITIVE) != 0,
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
        PlatFree(b->spanRows);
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

int16_t QVFindFreeBlob(void) {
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

// The size class (0: 16 pixels, 1: 8, 2: 4, 3: 2, 4: 1) and number of the moves of a span n
// long.
static void SpanMoves(int n, int* size, int* count) {
    *size = n >= 16 ? 0 : n >= 8 ? 1 : n >= 4 ? 2 : n >= 2 ? 3 : 4;
    int each = 16 >> *size;
    *count = (n + each - 1) / each;
}

static void CountMoves(int n, uint32_t moveCount[5]) {
    int size, count;
    if (n <= 0) return;
    SpanMoves(n, &size, &count);
    moveCount[size] += uint32_t(count);
}

// Walks a checked run table and counts its spans and their moves, or (rows and spans not
// null) writes the spans; a draw run that carries straight on from the last (past a skip of
// 0) joins it. Returns the span count.
static uint32_t WalkSpans(const Blob* b, uint32_t* rows, QVBlobSpan* spans, uint32_t moveCount[5]) {
    const uint8_t* run = b->runs;
    bool draw = false;
    uint32_t count = 0, pixel = 0;
    for (int row = 0; row < b->height; ++row) {
        if (rows) rows[row] = count;
        int lastEnd = -1, length = 0;
        for (int col = 0; col < b->width; draw = !draw) {
            int n = *run++;
            if (draw && n > 0) {
                if (col == lastEnd) {
                    length += n;
                } else {
                    CountMoves(length, moveCount);
                    length = n;
                    count += 1;
                }
                if (spans)
                    spans[count - 1] = QVBlobSpan{uint16_t(col + n - length), uint16_t(length),
                                                  pixel + uint32_t(n - length)};
                lastEnd = col + n;
                pixel += uint32_t(n);
            }
            col += n;
        }
        CountMoves(length, moveCount);
    }
    if (rows) rows[b->height] = count;
    return count;
}

// Writes the moves of every span and their pixels, grouped by size, each group at its
// class's place.
static void WriteMoves(const Blob* b, uint32_t* moves, uint16_t* pixels) {
    uint32_t* next[5];
    uint16_t* nextPixel[5];
    next[0] = moves;
    nextPixel[0] = pixels;
    for (int k = 1; k < 5; ++k) {
        next[k] = next[k - 1] + b->moveCount[k - 1];
        nextPixel[k] = nextPixel[k - 1] + (16 >> (k - 1)) * b->moveCount[k - 1];
    }
    for (int row = 0; row < b->height; ++row) {
        for (uint32_t i = b->spanRows[row]; i < b->spanRows[row + 1]; ++i) {
            const QVBlobSpan& s = b->spans[i];
            int size, count;
            SpanMoves(s.length, &size, &count);
            int each = 16 >> size;
            for (int k = 0; k < count; ++k) {
                // The last move ends at the span's end.
                int at = k + 1 < count ? k * each : s.length - each;
                *next[size]++ = uint32_t(row) * b->movePitch + uint32_t(s.x + at);
                std::memcpy(nextPixel[size], b->pixels + s.pixel + at, size_t(each) * 2);
                nextPixel[size] += each;
            }
        }
    }
}

// The blob's spans and moves in a block of their own; without memory for it the blob keeps
// only its run table.
static void MakeSpans(Blob* b) {
    uint32_t moveCount[5] = {0, 0, 0, 0, 0};
    uint32_t count = WalkSpans(b, nullptr, nullptr, moveCount);
    size_t rowBytes = (size_t(b->height) + 1) * sizeof(uint32_t);
    size_t spanAt = (rowBytes + alignof(QVBlobSpan) - 1) & ~(alignof(QVBlobSpan) - 1);
    size_t moveAt = spanAt + size_t(count) * sizeof(QVBlobSpan);
    size_t moves = size_t(moveCount[0]) + moveCount[1] + moveCount[2] + moveCount[3] + moveCount[4];
    size_t pixelAt = moveAt + moves * sizeof(uint32_t);
    size_t movedPixels = 16 * size_t(moveCount[0]) + 8 * moveCount[1] + 4 * moveCount[2] +
                         2 * moveCount[3] + moveCount[4];
    uint8_t* block = static_cast<uint8_t*>(PlatAlloc(pixelAt + movedPixels * sizeof(uint16_t)));
    if (!block) return;
    b->spanRows = reinterpret_cast<uint32_t*>(block);
    QVBlobSpan* spans = reinterpret_cast<QVBlobSpan*>(block + spanAt);
    b->spans = spans;
    uint32_t unused[5] = {0, 0, 0, 0, 0};
    WalkSpans(b, b->spanRows, spans, unused);
    std::memcpy(b->moveCount, moveCount, sizeof moveCount);
    uint32_t* m = reinterpret_cast<uint32_t*>(block + moveAt);
    uint16_t* pixels = reinterpret_cast<uint16_t*>(block + pixelAt);
    b->moves = m;
    b->movePitch = uint32_t(b->width > 0 ? b->width : 1);
    b->movePixels = pixels;
    WriteMoves(b, m, pixels);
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
    b->spanRows = nullptr;
    b->spans = nullptr;
    b->moves = nullptr;
    b->movePixels = nullptr;
    b->movePitch = 0;
    std::memset(b->moveCount, 0, sizeof b->moveCount);
    if (runs) MakeSpans(b);
}
