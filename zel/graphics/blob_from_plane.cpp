// Blob creation from planes: one pass to size the blob, one to write it.
//
// The run encoding: the phase starts transparent with a count of 0, once for the whole
// blob. A pixel of the other kind writes the count and flips the phase; a count reaching 255
// writes 255, 0 (the run goes on after an empty run of the other kind); each row ends with
// its count and a 0. So every row's runs add up to its width, and the next row continues in
// the kind the last one ended with.
#include "zel/graphics/blob_from_plane.h"

#include <cstring>

#include "platform/plat_heap.h"
#include "zel/core/services.h"
#include "zel/graphics/blobs.h"
#include "zel/graphics/graphics.h"
#include "zel/graphics/planes.h"

// Where one pass writes: counting only when runs or pixels are null.
struct QVRunWriter {
    uint8_t* runs;
    uint16_t* pixels;
    uint32_t runCount;
    uint32_t pixelCount;
};

static void PutRun(QVRunWriter* w, uint32_t count) {
    if (w->runs) w->runs[w->runCount] = uint8_t(count);
    ++w->runCount;
}

// Walks the rectangle as the run encoding does, counting or writing.
static void EncodeRuns(const Plane* plane, const uint16_t* image, const uint16_t* mask, int x,
                       int y, int width, int height, QVRunWriter* w) {
    bool opaquePhase = false;
    uint32_t count = 0;
    for (int row = 0; row < height; ++row) {
        size_t at = size_t(y + row) * plane->pitch + size_t(x);
        for (int col = 0; col < width; ++col) {
            bool opaque = mask[at + col] == 0;
            if (opaque != opaquePhase) {
                PutRun(w, count);
                opaquePhase = opaque;
                count = 0;
            }
            if (opaque) {
                if (w->pixels) w->pixels[w->pixelCount] = image[at + col];
                ++w->pixelCount;
            }
            if (++count == 255) {
                PutRun(w, 255);
                PutRun(w, 0);
                count = 0;
            }
        }
        PutRun(w, count);
        PutRun(w, 0);
        count = 0;
    }
}

static bool RectangleInside(const Plane* plane, int x, int y, int width, int height) {
    return width >= 1 && height >= 1 && x >= 0 && y >= 0 && x + width <= plane->width &&
           y + height <= plane->height;
}

int16_t QVCalculateBlobStorage8BPP(int16_t planeId, int16_t x, int16_t y, int16_t width,
                                   int16_t height, int32_t* pixelBytes, int32_t* runBytes) {
    const Plane* plane = QVGetPlane(planeId, 0);
    const uint16_t* image = QVPlaneWords(plane, 0);
    if (!plane || !image) return QV_GFX_FAILED;
    // The walk reads every pixel of the rectangle: it must lie inside the plane.
    if (!RectangleInside(plane, x, y, width, height)) return QV_GFX_FAILED;
    const uint16_t* mask = QVPlaneWords(plane, 1);
    if (!mask) {
        *pixelBytes = 2 * int32_t(width) * int32_t(height);
        *runBytes = 0;
        return 0;
    }
    QVDebugLog(1, "QVCalculateBlobStorage8BPP: scanning image+mask data (srcEndPtr=%lx)",
               (unsigned long)(uintptr_t)(image + size_t(y + height) * plane->pitch));
    QVRunWriter counter = {nullptr, nullptr, 0, 0};
    EncodeRuns(plane, image, mask, x, y, width, height, &counter);
    *pixelBytes = int32_t(2 * counter.pixelCount);
    *runBytes = int32_t(counter.runCount);
    return 0;
}

int16_t QVCreateBlobFromPlane(int16_t planeId, int16_t x, int16_t y, int16_t width,
                              int16_t height) {
    int16_t slot = QVFindFreeBlob();
    if (slot < 0) return QV_GFX_FAILED;
    QVDebugLog(1, "QVCreateBlobFromPlane: blob ID %hd", slot);
    const Plane* plane = QVGetPlane(planeId, 0);
    if (!plane) return QV_GFX_FAILED;
    if (!RectangleInside(plane, x, y, width, height)) {
        QVDebugLog(9,
                   "QVCreateBlobFromPlane exits: bad source rectangle(%hd,%hd,%hd,%hd) in plane "
                   "%hd (%hd x %hd)",
                   x, y, width, height, planeId, plane->width, plane->height);
        return QV_GFX_FAILED;
    }
    const uint16_t* image = QVPlaneWords(plane, 0);
    if (!image) return QV_GFX_FAILED;
    const uint16_t* mask = QVPlaneWords(plane, 1);
    int32_t pixelBytes = 0, runBytes = 0;
    if (QVCalculateBlobStorage8BPP(planeId, x, y, width, height, &pixelBytes, &runBytes) < 0)
        return QV_GFX_FAILED;
    pixelBytes = (pixelBytes + 1) & ~1;
    runBytes = (runBytes + 1) & ~1;
    QVDebugLog(1, "QVCreateBlobFromPlane: Storage %ld,%ld", long(pixelBytes), long(runBytes));
    size_t blockBytes = size_t(pixelBytes) + (mask ? size_t(runBytes) : 0);
    uint16_t* block = static_cast<uint16_t*>(PlatAlloc(blockBytes));
    QVDebugLog(1, "QVCreateBlobFromPlane: MemHandleNew(%ld) -> %ld", long(blockBytes),
               long(uintptr_t(block)));
    if (!block) return QV_GFX_FAILED;
    const uint16_t* sourceEnd = image + size_t(y + height) * plane->pitch;
    uint8_t* runs = nullptr;
    if (mask) {
        QVDebugLog(1, "QVCreateBlobFromPlane: scanning image+mask data (srcEndPtr=%lx)",
                   (unsigned long)(uintptr_t)sourceEnd);
        runs = reinterpret_cast<uint8_t*>(block) + pixelBytes;
        QVRunWriter writer = {runs, block, 0, 0};
        EncodeRuns(plane, image, mask, x, y, width, height, &writer);
    } else {
        QVDebugLog(1, "QVCreateBlobFromPlane: scanning image data (srcEndPtr=%lx)",
                   (unsigned long)(uintptr_t)sourceEnd);
        for (int row = 0; row < height; ++row)
            std::memcpy(block + size_t(row) * size_t(width),
                        image + size_t(y + row) * plane->pitch + size_t(x),
                        size_t(width) * sizeof(uint16_t));
    }
    QVSetBlob(slot, width, height, block, pixelBytes, runs);
    return slot;
}
