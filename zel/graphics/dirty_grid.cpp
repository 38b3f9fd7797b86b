// Incremental redraw over the dirty grid.
#include "zel/graphics/dirty_grid.h"

#include <cstring>

#include "zel/core/services.h"
#include "zel/graphics/planes.h"
#include "zel/graphics/screen_mode.h"

// Tracks which parts of the screen changed since the last frame, so that filling, redrawing and
// presenting can be limited to rectangles around them. KGLStartIncremental sizes the grid and asks
// for a full redraw. During a frame marks set bits in dirtyRows, KGLCalculateDirtyRects turns
// these into dirtyRects, and the fill, draw and show functions walk that list. KGLEndFrame comes
// last, since it clears the marks and the full-redraw flag. While that flag is set, marks are
// ignored and the whole screen is handled instead of the list.
KGLIncremental g_kglIncremental;

void KGLResetIncremental(void) {
    std::memset(&g_kglIncremental, 0, sizeof g_kglIncremental);
}

// A span of n + 1 columns starting at column 0.
static constexpr uint32_t SpanMask(int n) {
    // For n = 4, 2 << 4 is 32, and 32 - 1 = 31 sets bits 0 to 4. Values from 31 up are answered
    // apart, so no shift reaches the word's 32 bits.
    return n >= 31 ? 0xFFFFFFFFu : (2u << n) - 1;
}
static constexpr uint32_t kSpanMasks[32] = {
    SpanMask(0),  SpanMask(1),  SpanMask(2),  SpanMask(3),  SpanMask(4),  SpanMask(5),
    SpanMask(6),  SpanMask(7),  SpanMask(8),  SpanMask(9),  SpanMask(10), SpanMask(11),
    SpanMask(12), SpanMask(13), SpanMask(14), SpanMask(15), SpanMask(16), SpanMask(17),
    SpanMask(18), SpanMask(19), SpanMask(20), SpanMask(21), SpanMask(22), SpanMask(23),
    SpanMask(24), SpanMask(25), SpanMask(26), SpanMask(27), SpanMask(28), SpanMask(29),
    SpanMask(30), SpanMask(31)};
static_assert(kSpanMasks[0] == 1 && kSpanMasks[2] == 7 && kSpanMasks[31] == 0xFFFFFFFFu,
              "span masks");

// Everything left of (or above) the screen is column (row) 0, everything beyond it 19.
static int Cell(int v, int screen, int cell) {
    // A rectangle wholly off the screen therefore still lands in an edge cell: it is treated as
    // dirty there rather than dropped.
    if (v < 0) return 0;
    if (v < screen) return v / cell;
    return KGL_GRID_SIZE - 1;
}

struct KGLCells {
    int c0, r0, r1;
    uint32_t span;
};

// The cells under a rectangle; false when it covers none (empty, or no grid yet).
static bool CellsUnder(int x, int y, int width, int height, KGLCells* cells) {
    const KGLIncremental& k = g_kglIncremental;
    if (width <= 0 || height <= 0 || k.cellWidth <= 0 || k.cellHeight <= 0) return false;
    cells->c0 = Cell(x, k.screenWidth, k.cellWidth);
    // The last pixel covered is x + width - 1; without the - 1, a rectangle from 0 to 31 on
    // 32-pixel cells would also take column 1.
    int c1 = Cell(x + width - 1, k.screenWidth, k.cellWidth);
    cells->r0 = Cell(y, k.screenHeight, k.cellHeight);
    cells->r1 = Cell(y + height - 1, k.screenHeight, k.cellHeight);
    // Cell does not decrease as its coordinate grows, so c1 >= c0 and the index is valid. On a
    // 640-pixel screen with 32-pixel cells, x = 40 and width = 100 give columns 1 to 4: mask 15
    // shifted by 1 is 30.
    cells->span = kSpanMasks[c1 - cells->c0] << cells->c0;
    return true;
}

int16_t KGLStartIncremental(void) {
    KGLIncremental& k = g_kglIncremental;
    QVDebugLog(1, "%s enters", "KGLStartIncremental:");
    const QVGraphicsMode* mode = QVGetGraphicsMode();
    k.screenWidth = uint16_t(mode->pitch);
    k.screenHeight = uint16_t(mode->height);
    // Rounding up keeps on-screen pixels within column 19. At width 650 the cell is 33 and pixel
    // 649 falls in column 19; a cell of 32 would put it in column 20, past the grid.
    k.cellWidth = int16_t(k.screenWidth / KGL_GRID_SIZE + (k.screenWidth % KGL_GRID_SIZE ? 1 : 0));
    k.cellHeight =
        int16_t(k.screenHeight / KGL_GRID_SIZE + (k.screenHeight % KGL_GRID_SIZE ? 1 : 0));
    // Nothing has been drawn under the new cell sizes yet, so the first frame has to cover the
    // whole screen.
    KGLSetFullRedraw();
    QVDebugLog(1, "%s enters", "KGLStartIncremental:");
    return 0;
}

// The grid is a static object that owns no memory, so there is nothing to release; its marks and
// cell sizes stay as they are.
int16_t KGLStopIncremental(void) {
    return 0;
}

void KGLMarkDirty(int16_t x, int16_t y, int16_t width, int16_t height) {
    KGLIncremental& k = g_kglIncremental;
    KGLCells cells;
    if (k.fullRedraw || !CellsUnder(x, y, width, height, &cells)) return;
    for (int r = cells.r0; r <= cells.r1; ++r)
        k.dirtyRows[r] |= cells.span;
}

void KGLMarkDirtyRect(const QVRect* rect) {
    if (rect) KGLMarkDirty(rect->x, rect->y, rect->width, rect->height);
}

// Answers from the marks made so far, so the result depends on when it is called. During a full
// redraw it is 1 even for an empty rectangle.
int16_t KGLIsDirty(int16_t x, int16_t y, int16_t width, int16_t height) {
    const KGLIncremental& k = g_kglIncremental;
    if (k.fullRedraw) return 1;
    KGLCells cells;
    if (!CellsUnder(x, y, width, height, &cells)) return 0;
    for (int r = cells.r0; r <= cells.r1; ++r)
        if (k.dirtyRows[r] & cells.span) return 1;
    return 0;
}

int16_t KGLIsDirtyRect(const QVRect* rect) {
    return rect ? KGLIsDirty(rect->x, rect->y, rect->width, rect->height) : 0;
}

void KGLSetFullRedraw(void) {
    g_kglIncremental.fullRedraw = 1;
}

uint8_t KGLIsFullRedraw(void) {
    return g_kglIncremental.fullRedraw;
}

void KGLCalculateDirtyRects(void) {
    KGLIncremental& k = g_kglIncremental;
    QVDebugLog(1, "%s enters", "KGLCalculateDirtyRects:");
    // The old list stays in place here, which does no harm while the flag is set because the
    // functions that use the list test the flag first.
    if (k.fullRedraw) return;
    k.rectCount = 0;
    // With -2, row 0 cannot pass for the successor of an earlier row; -1 would make it look like
    // one.
    int previous = -2; // no row yet
    for (int r = 0; r < KGL_GRID_SIZE; ++r) {
        uint32_t bits = k.dirtyRows[r];
        if (!bits) continue;
        // The zero test above is needed because both bit counts are undefined for 0. Dirty columns
        // 2 and 5 (bits 36) give first = 2 and last = 5, and the row becomes 60.
        int first = __builtin_ctz(bits), last = 31 - __builtin_clz(bits);
        // The row's dirty cells become one span; later tests see the filled cells too.
        k.dirtyRows[r] |= kSpanMasks[last - first] << first;
        QVRect rect = {int16_t(first * k.cellWidth), int16_t(r * k.cellHeight),
                       int16_t((last - first + 1) * k.cellWidth), k.cellHeight};
        // Each row adds at most one rectangle, so the 20 entries suffice. With 32 x 24 cells, rows
        // 3 and 4 both spanning columns 2 to 5 give one rectangle at 64, 72 of size 128 x 48.
        QVRect* above = k.rectCount > 0 ? &k.dirtyRects[k.rectCount - 1] : nullptr;
        // A row joins the rectangle of the row directly above when their spans are the same.
        if (above && r == previous + 1 && above->x == rect.x && above->width == rect.width)
            above->height = int16_t(above->height + rect.height);
        else
            k.dirtyRects[k.rectCount++] = rect;
        previous = r;
    }
}

void KGLFillDirtyRects(uint8_t colour) {
    const KGLIncremental& k = g_kglIncremental;
    if (k.fullRedraw) {
        QVFillPlane(colour);
        return;
    }
    for (uint16_t i = 0; i < k.rectCount; ++i)
        QVFillRectangle(colour, &k.dirtyRects[i]);
}

int16_t KGLDrawPlaneToDirtyRects(int16_t planeId) {
    const KGLIncremental& k = g_kglIncremental;
    if (k.fullRedraw) return QVDrawPlane(planeId);
    int16_t status = 0;
    for (uint16_t i = 0; i < k.rectCount; ++i) {
        const QVRect& r = k.dirtyRects[i];
        // Source and destination positions are the same, so the plane is taken as lying at the
        // screen's origin. The status depends only on whether the plane exists, so the last one
        // speaks for the whole list.
        status = QVSpriteDraw(planeId, r.x, r.y, r.x, r.y, r.width, r.height);
    }
    return status;
}

int16_t KGLShowDirtyRects(void) {
    const KGLIncremental& k = g_kglIncremental;
    if (k.fullRedraw) return QVShowBufferPlane(nullptr);
    for (uint16_t i = 0; i < k.rectCount; ++i)
        QVShowBufferPlane(&k.dirtyRects[i]);
    return 0;
}

// The rectangle list is left alone, so it describes the old frame until KGLCalculateDirtyRects
// runs again.
void KGLEndFrame(void) {
    g_kglIncremental.fullRedraw = 0;
    std::memset(g_kglIncremental.dirtyRows, 0, sizeof g_kglIncremental.dirtyRows);
}

int16_t KGLStartScreen(uint16_t width, uint16_t height, int32_t third) {
    QVDebugLog(1, "%s enters", "KGLStartScreen:");
    QVDebugLog(4, "screen %d %d %d", int(width), int(height), int(third));
    int16_t status = QVCreateBufferPlane(width, height);
    if (status < 0) {
        QVDebugLog(1, "%s [%hd]", "KGLStartScreen: QVCreateBufferPlane failed", status);
        return status;
    }
    QVDebugLog(1, "%s enters", "KGLStartScreen:");
    return 0;
}

// Deletes the planes in the table only; the back buffer lives outside it and is released by
// QVStopGraphics.
int16_t KGLStopScreen(void) {
    QVDebugLog(1, "%s enters", "KGLStopScreen:");
    QVDeleteAllPlanes();
    QVDebugLog(1, "%s exits", "KGLStopScreen:");
    return 0;
}
