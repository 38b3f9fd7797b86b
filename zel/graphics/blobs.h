// Blobs: the engine's run-length sprites, their table, drawing, clipping and hit testing.
//
// A blob keeps its opaque pixels only (16-bit 5-6-5) and, when it has transparent pixels, a
// run table: byte counts alternating skip and draw, starting with skip, carrying on from one
// row to the next; each row's runs add up to the width, a run of 0 only flips the phase.
#pragma once

#include <cstdint>

#include "zel/graphics/graphics.h"

// One horizontal stretch of opaque pixels of a blob with runs: columns x..x+length-1 of its
// row, taken from pixels[pixel] on.
struct QVBlobSpan {
    uint16_t x;
    uint16_t length;
    uint32_t pixel;
};

struct Blob {
    uint8_t active;
    int16_t width;
    int16_t height;
    uint8_t hasRuns;
    uint16_t* pixels; // start of the blob's storage block
    uint8_t* runs;    // inside the block, after the pixels; null without runs
    int32_t pixelBytes;
    // The run table turned into spans when the blob is set, so that drawing copies whole
    // stretches: row r's spans are spans[spanRows[r]] up to spans[spanRows[r + 1]]. Its own
    // heap block (spanRows at its start); null without runs, or when there was no memory for
    // it, and the run table is then walked instead.
    uint32_t* spanRows;
    const QVBlobSpan* spans;
    // The same pixels as fixed-size moves for drawing the whole blob, in the same block:
    // moveCount[0] moves of 16 pixels, then [1] of 8, [2] of 4, [3] of 2 and [4] of 1, their
    // pixels one after the other in movePixels. A span's last move may overlap the one before
    // it (never its end), so no span needs a loop of its own. Each move is the offset of its
    // first pixel, row x movePitch + column, for the pitch the blob was last drawn at.
    uint32_t* moves;
    const uint16_t* movePixels;
    uint32_t moveCount[5];
    uint32_t movePitch;
};

// Blob ids are 12 bits; the upper bits of the 16-bit value are draw flags.
enum : uint16_t {
    QV_BLOB_ID_MASK = 0x0FFF,
    QV_BLOB_UNCLIPPED = 0x2000, // QVDrawBlobs only: no clip-mode test
    QV_BLOB_ADDITIVE = 0x4000,  // each channel added to the destination's, saturating
};

// One element of a QVDrawBlobs list: the blob's top-left corner in the drawing plane.
struct QVBlobDrawEntry {
    uint16_t id;
    int16_t x;
    int16_t y;
};

enum : uint8_t { QV_CLIP_BLOBS_NONE = 0, QV_CLIP_BLOBS_PLANE = 1, QV_CLIP_BLOBS_RECT = 2 };

struct QVBlobs {
    Blob* table;
    int16_t count;
    uint8_t clipMode; // persists until changed; 1 from start-up
    QVRect clipRect;  // for clip mode 2
};
extern QVBlobs g_qvBlobs;

// Releases every blob and the table without any platform call but the heap's.
void QVResetBlobs(void);
// The table of the application's blob-slot setting (64 when 0): 0, or -1.
int16_t QVAllocateBlobTable(void);
// Deletes every active blob and frees the table.
void QVFreeBlobTable(void);

int16_t QVDrawBlob(uint16_t id, int16_t x, int16_t y);
int16_t QVDrawBlobs(int16_t count, const QVBlobDrawEntry* list);
void QVClipBlobsToRectangle(int16_t x, int16_t y, int16_t width, int16_t height);
void QVClipBlobsToRectangle(const QVRect* rect);
void QVClipBlobsToPlane(void);
void QVDontClipBlobs(void);
// 1 when (px, py) hits an opaque pixel of the blob drawn at (bx, by), else 0.
int16_t QVCheckForPointInBlob(uint16_t id, int16_t bx, int16_t by, int16_t px, int16_t py);
int16_t QVDeleteBlob(uint16_t id);
// The blob record (flags ignored); an empty, inactive record when the id is outside the table.
const Blob* QVGetBlob(uint16_t id);
// The lowest free slot, or -1.
int16_t QVFindFreeBlob(void);

// True when the run table (runBytes long) can be walked for height rows of width columns
// without leaving it, no run crosses the end of a row, and the draw runs need no more than
// pixelCount pixels: what the drawing loops and the hit test rely on.
bool QVCheckBlobRuns(int16_t width, int16_t height, const uint8_t* runs, uint32_t runBytes,
                     uint32_t pixelCount);
// Installs a blob into slot id (deleting what it held) from a storage block allocated with
// PlatAlloc, which the blob then owns.
void QVSetBlob(int16_t id, int16_t width, int16_t height, uint16_t* block, int32_t pixelBytes,
               uint8_t* runs);
