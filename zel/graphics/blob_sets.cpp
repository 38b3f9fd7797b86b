// Blob sets and PLN images: finding them by depth and pitch, checking them against their
// resource's size, expanding and widening them.
//
// Every offset a resource gives is checked before anything is read through it: a record,
// palette or image that lies outside its resource, a blob whose run table or pixels run past
// the blob data, or a run table the drawing loops could not walk safely is refused (and
// reported) rather than read out of bounds.
#include "zel/graphics/blob_sets.h"

#include <cstring>

#include "platform/plat_debug.h"
#include "platform/plat_heap.h"
#include "platform/plat_resources.h"
#include "platform/resource_formats.h"
#include "zel/core/services.h"
#include "zel/graphics/blobs.h"
#include "zel/graphics/decompress.h"
#include "zel/graphics/planes.h"
#include "zel/graphics/screen_mode.h"

int16_t QVCalculateResourceId(int16_t number, int16_t depth, int16_t pitch) {
    int depthTerm, pitchTerm;
    switch (depth) {
    case 2:
        depthTerm = 256;
        break;
    case 8:
        depthTerm = 768;
        break;
    case 16:
        depthTerm = 1024;
        break;
    default:
        return -1;
    }
    switch (pitch) {
    case 160:
        pitchTerm = 0;
        break;
    case 176:
    case 240:
        pitchTerm = 2048;
        break;
    case 320:
    case 448:
    case 450:
        pitchTerm = 4096;
        break;
    default:
        return -1;
    }
    return int16_t(number + depthTerm + pitchTerm);
}

static uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// The palette as 256 colours; entries the resource does not hold are black, so any index
// byte finds a colour.
static void ReadPalette(const uint8_t* palette, uint32_t entries, uint16_t colours[256]) {
    std::memset(colours, 0, 256 * sizeof colours[0]);
    if (entries == 0 || entries > 256) entries = 256;
    for (uint32_t i = 0; i < entries; ++i)
        colours[i] = U16(palette + 2 * i);
}

// Why a blob record cannot be loaded, or null when it can.
static const char* CheckBlobRecord(int16_t blobId, int16_t width, int16_t height,
                                   const uint8_t* runs, uint32_t runBytes, bool hasRuns,
                                   uint32_t pixels) {
    if (blobId < 0 || blobId >= g_qvBlobs.count) return "its id is outside the blob table";
    if (width < 0 || height < 0) return "its size is negative";
    if (hasRuns) {
        if (!QVCheckBlobRuns(width, height, runs, runBytes, pixels))
            return "its run table does not fit its size and pixels";
    } else if (uint32_t(width) * uint32_t(height) > pixels) {
        return "it has fewer pixels than its size";
    }
    return nullptr;
}

static int16_t RefuseBlobSet(int16_t resourceId, const char* why) {
    QVDebugLog(9, "QVLoadBlobSet: blob set %hd refused: %s", resourceId, why);
    PlatReportProblem("blob set %d is damaged (%s) and was not loaded", resourceId, why);
    return QV_GFX_FAILED;
}

static int16_t ExpandBlobSet(const uint8_t* bytes, uint32_t size, int16_t resourceId,
                             uint8_t flag) {
    (void)flag; // reaches nothing that depends on it
    PlatResReader in = PlatResReaderOf(bytes, size);
    uint16_t headerBytes = PlatResU16(&in);
    uint32_t expandedSize = PlatResU32(&in);
    PlatResU32(&in); // the stored size: the data runs to the end of the resource
    int16_t count = PlatResI16(&in);
    PlatResU8(&in);
    uint8_t compressed = PlatResU8(&in);
    uint8_t paletteByte = PlatResU8(&in);
    if (!in.ok) return RefuseBlobSet(resourceId, "the header is cut short");
    QVDebugLog(1, "QVLoadBlobSet: %hd blob(s)", count);
    uint32_t paletteEntries = paletteByte ? paletteByte : 256;
    uint64_t recordsAt = uint64_t(headerBytes) + 2 * paletteEntries;
    uint64_t dataAt = recordsAt + uint64_t(QV_BLOB_RECORD_BYTES) * uint64_t(count < 0 ? 0 : count);
    if (count < 0) return RefuseBlobSet(resourceId, "its blob count is negative");
    if (dataAt > size) return RefuseBlobSet(resourceId, "its palette or records lie outside it");
    uint16_t colours[256];
    ReadPalette(bytes + headerBytes, paletteEntries, colours);

    const uint8_t* data = bytes + dataAt;
    uint32_t available = uint32_t(size - dataAt);
    uint8_t* buffer = nullptr;
    if (compressed) {
        // The size claimed is checked before it is allocated: more than the stream could
        // ever expand to, or than any picture needs, is a damaged header.
        if (expandedSize > QV_MOST_EXPANDED_BYTES ||
            expandedSize > QVDecompressMostOutput(available))
            return RefuseBlobSet(resourceId, "its expanded size is more than its data can hold");
        QVDebugLog(1, "QVLoadBlobSet: allocating %ld bytes for decompression", long(expandedSize));
        buffer = static_cast<uint8_t*>(PlatAlloc(expandedSize));
        if (!buffer) return QV_GFX_NO_MEMORY;
        QVDebugLog(1, "QVLoadBlobSet: decompressing blobset from %lx to %lx",
                   (unsigned long)(uintptr_t)data, (unsigned long)(uintptr_t)buffer);
        QVDecompressStats stats;
        QVDecompressChecked(data, available, buffer, expandedSize, &stats);
        // A damaged stream leaves only what it wrote; the records are checked against that.
        available = stats.corrupt ? stats.written : expandedSize;
        if (stats.corrupt)
            PlatReportProblem("blob set %d: its compressed data is damaged", resourceId);
        data = buffer;
    } else if (expandedSize < available) {
        available = expandedSize;
    }

    uint32_t at = 0;
    for (int16_t i = 0; i < count; ++i) {
        const uint8_t* record = bytes + recordsAt + uint64_t(QV_BLOB_RECORD_BYTES) * uint32_t(i);
        int16_t blobId = int16_t(U16(record));
        int16_t width = int16_t(U16(record + 2));
        int16_t height = int16_t(U16(record + 4));
        bool hasRuns = record[6] != 0;
        uint32_t runBytes = hasRuns ? U16(record + 8) : 0;
        uint32_t pixels = U16(record + 10);
        if (uint64_t(at) + runBytes + pixels > available) {
            // The data is sequential: every later record lies past the end as well.
            QVDebugLog(9, "QVLoadBlobSet: blob %hd (id=%hd) runs past the blob data", i, blobId);
            PlatReportProblem("blob set %d: blob %d and the ones after it lie past its data",
                              resourceId, i);
            break;
        }
        const uint8_t* runs = data + at;
        const uint8_t* indices = runs + runBytes;
        at += runBytes + pixels;
        if (const char* why =
                CheckBlobRecord(blobId, width, height, runs, runBytes, hasRuns, pixels)) {
            QVDebugLog(9, "QVLoadBlobSet: blob %hd (id=%hd) refused: %s", i, blobId, why);
            PlatReportProblem("blob set %d: blob %d (id %d) refused: %s", resourceId, i, blobId,
                              why);
            continue;
        }
        // Whatever the slot held is dropped.
        QVDeleteBlob(uint16_t(blobId));
        size_t pixelBytes = 2 * size_t(pixels);
        uint16_t* block =
            static_cast<uint16_t*>(PlatAlloc(pixelBytes + ((size_t(runBytes) + 1) & ~size_t(1))));
        if (!block) {
            PlatFree(buffer);
            return QV_GFX_NO_MEMORY;
        }
        uint8_t* blockRuns = reinterpret_cast<uint8_t*>(block) + pixelBytes;
        if (hasRuns) std::memcpy(blockRuns, runs, runBytes);
        for (uint32_t p = 0; p < pixels; ++p)
            block[p] = colours[indices[p]];
        QVSetBlob(blobId, width, height, block, int32_t(pixelBytes), hasRuns ? blockRuns : nullptr);
        QVDebugLog(1, "QVLoadBlobSet: blob %hd (id=%hd) loaded", i, blobId);
    }
    PlatFree(buffer);
    return 0;
}

int16_t QVLoadBlobSet(int16_t setId, uint8_t flag) {
    int16_t depth = QVGetDepth();
    int16_t pitch = QVGetGraphicsMode()->pitch;
    int16_t resourceId = QVCalculateResourceId(setId, depth, pitch);
    if (resourceId < 0) {
        QVDebugLog(-1,
                   "QVLoadBlobSet failed: could not calculate BST resource id for setId %hd, "
                   "depth %hd, pitch %hd",
                   setId, depth, pitch);
        return QV_GFX_FAILED;
    }
    const PlatResource* resource = PlatFindResource(PLAT_RT_ABST, resourceId);
    if (!resource) return QV_GFX_NOT_FOUND;
    QVDebugLog(1, "QVLoadBlobSet: MemHandleLock(%lx) OK", (unsigned long)(uintptr_t)resource->data);
    if (depth != 16) return 0;
    return ExpandBlobSet(resource->data, resource->size, resourceId, flag);
}

// --- PLN images -----------------------------------------------------------------------------

static int16_t RefusePln(int16_t resourceId, const char* why) {
    QVDebugLog(9, "QVLoadPlaneFromPln: image %hd refused: %s", resourceId, why);
    PlatReportProblem("image %d is damaged (%s) and was not loaded", resourceId, why);
    return QV_GFX_FAILED;
}

static int16_t LoadPlaneFromPlnHeader(Plane* plane, const uint8_t* bytes, uint32_t size,
                                      int16_t resourceId) {
    PlatResReader in = PlatResReaderOf(bytes, size);
    uint16_t headerBytes = PlatResU16(&in);
    PlatResU32(&in); // width x height, not needed
    uint32_t dataLength = PlatResU32(&in);
    int16_t width = PlatResI16(&in);
    int16_t height = PlatResI16(&in);
    uint8_t flags = PlatResU8(&in);
    uint8_t transparent = PlatResU8(&in);
    uint8_t paletteByte = PlatResU8(&in);
    if (!in.ok || size < QV_PLN_HEADER_BYTES)
        return RefusePln(resourceId, "the header is cut short");
    if (width <= 0 || height <= 0) return RefusePln(resourceId, "its size is not positive");
    uint32_t paletteEntries = paletteByte ? paletteByte : 256;
    uint64_t dataAt = uint64_t(headerBytes) + 2 * paletteEntries;
    if (dataAt + dataLength > size)
        return RefusePln(resourceId, "its palette or image data lie outside it");
    bool hasMask = (flags & 0x01) != 0;
    bool compressed = (flags & 0x0E) != 0;
    // The planes are made before the data is read: a size the data could never fill, or
    // larger than any picture, is a damaged header and allocates nothing.
    uint64_t pixels = uint64_t(width) * uint64_t(height);
    uint64_t most = compressed ? QVDecompressMostOutput(dataLength) : dataLength;
    if (pixels > QV_MOST_EXPANDED_BYTES || pixels > most)
        return RefusePln(resourceId, "its size is more than its data can fill");

    plane->image = QVCreateSurface(width, height);
    if (!plane->image) return QV_GFX_NO_SURFACE;
    if (hasMask) {
        plane->mask = QVCreateSurface(width, int16_t(height + 1));
        if (!plane->mask) {
            PlatDeleteSurface(plane->image);
            plane->image = nullptr;
            return QV_GFX_NO_SURFACE;
        }
    }
    plane->active = 1;
    plane->width = width;
    plane->height = height;
    plane->transparentIndex = hasMask ? transparent : 0;
    plane->pitch = uint16_t((width * 16 + 15) / 16);
    plane->clip = 0;
    if (QVGetDepth() != 16) return QV_GFX_PLN_DEPTH; // active, but left undrawn
    return QVLoadPlaneFromPLNMemPtr(plane, hasMask, hasMask ? transparent : 0, compressed, width,
                                    height, dataLength, bytes + dataAt, uint16_t(paletteEntries),
                                    bytes + headerBytes);
}

// The shown language's patch over an image, where it has one: its words over the program's
// own picture (u16 x, u16 y, then a PLN image of that rectangle, without a mask). A patch that
// does not fit the image is left out, the image staying the program's own.
static void ApplyPlnPatch(Plane* plane, int16_t resourceId) {
    const PlatResource* patch = PlatFindResource(PLAT_RT_APLP, resourceId);
    if (!patch || QVGetDepth() != 16 || plane->mask) return;
    PlatResReader in = PlatResReaderOf(patch->data, patch->size);
    int x = PlatResU16(&in), y = PlatResU16(&in);
    if (!in.ok) return;
    Plane part{};
    uint16_t* to = QVPlaneWords(plane, 0);
    if (LoadPlaneFromPlnHeader(&part, patch->data + 4, patch->size - 4, resourceId) == 0 && to &&
        !part.mask && x + part.width <= plane->width && y + part.height <= plane->height) {
        const uint16_t* from = QVPlaneWords(&part, 0);
        for (int row = 0; from && row < part.height; ++row)
            std::memcpy(to + size_t(y + row) * plane->pitch + size_t(x),
                        from + size_t(row) * part.pitch, size_t(part.width) * 2);
    } else {
        PlatReportProblem("the patch over image %d does not fit it and was left out", resourceId);
    }
    if (part.image) PlatDeleteSurface(part.image);
    if (part.mask) PlatDeleteSurface(part.mask);
}

int16_t QVLoadPlaneFromPln(Plane* plane, int16_t resourceId) {
    const PlatResource* resource = PlatFindResource(PLAT_RT_APLN, resourceId);
    if (!resource) {
        QVDebugLog(1, "QVLoadPlaneFromPln: resource %hd not found", resourceId);
        return QV_GFX_NOT_FOUND;
    }
    QVDebugLog(1, "QVLoadPlaneFromPln: locked %lx OK", (unsigned long)(uintptr_t)resource->data);
    int16_t status = LoadPlaneFromPlnHeader(plane, resource->data, resource->size, resourceId);
    if (status == 0) ApplyPlnPatch(plane, resourceId);
    return status;
}

int16_t QVLoadPlaneFromPLNMemPtr(Plane* plane, uint8_t hasMask, int16_t transparentIndex,
                                 uint8_t compressed, int16_t width, int16_t height,
                                 uint32_t dataLength, const uint8_t* data, uint16_t paletteEntries,
                                 const uint8_t* palette) {
    uint16_t* image = QVPlaneWords(plane, 0);
    // A surface whose memory the engine cannot address (no direct access) stays undrawn.
    if (!image || width <= 0 || height <= 0 || width > plane->width || height > plane->height)
        return 0;
    uint16_t* mask = hasMask ? QVPlaneWords(plane, 1) : nullptr;
    uint32_t pixels = uint32_t(width) * uint32_t(height);
    // The indices go into the front half of the image's own memory and are widened in
    // place from the back, so no second buffer is needed.
    uint8_t* indices = reinterpret_cast<uint8_t*>(image);
    uint32_t n;
    if (compressed) {
        QVDebugLog(1, "QVLoadPlaneFromPLNMemPtr: decompressing image from %lx to %lx",
                   (unsigned long)(uintptr_t)data, (unsigned long)(uintptr_t)indices);
        QVDecompressStats stats;
        n = QVDecompressChecked(data, dataLength, indices, pixels, &stats);
        // A damaged stream keeps what it expanded; the rest of the image stays as it was.
        if (stats.corrupt)
            PlatReportProblem("a compressed image does not match its size or is damaged (%u of %u "
                              "pixels expanded)",
                              unsigned(stats.written), unsigned(pixels));
    } else {
        n = dataLength < pixels ? dataLength : pixels;
        QVDebugLog(1, "QVLoadPlaneFromPLNMemPtr: copying image: %ld bytes from %lx to %lx", long(n),
                   (unsigned long)(uintptr_t)data, (unsigned long)(uintptr_t)indices);
        std::memcpy(indices, data, n);
    }
    // More indices than pixels would widen below the start of the image.
    if (n > pixels) n = pixels;
    QVDebugLog(1, "QVLoadPlaneFromPLNMemPtr: Expand the Palette");
    uint16_t colours[256];
    ReadPalette(palette, paletteEntries, colours);
    // Index byte k lands in word k + (pixels - n); at byte offset 2 x that it never reaches an
    // index still to be read.
    uint32_t shift = pixels - n;
    for (uint32_t k = n; k-- > 0;) {
        uint8_t index = indices[k];
        uint32_t word = k + shift;
        if (!hasMask) {
            image[word] = colours[index];
        } else if (index == transparentIndex) {
            image[word] = 0;
            if (mask) mask[word] = 0xFFFF;
        } else {
            image[word] = colours[index];
            if (mask) mask[word] = 0;
        }
    }
    QVDebugLog(1, "QVLoadPlaneFromPLNMemPtr exits");
    return 0;
}
