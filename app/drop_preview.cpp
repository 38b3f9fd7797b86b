// The ghost of the piece in hand where the next tap would set it down.
#include "app/drop_preview.h"

#include <cstring>

#include "app/board.h"
#include "app/game_record.h"
#include "app/layout.h"
#include "app/pieces.h"
#include "app/states.h"
#include "platform/plat_heap.h"
#include "zel/core/state.h"
#include "zel/graphics/blobs.h"
#include "zel/graphics/dirty_grid.h"

AppDropPreview g_appDropPreview;

enum : uint16_t {
    HALF_565 = 0x7BEF, // each channel's top bit, cleared after a shift right by one
    // Half the light of the lifted piece's rim (255, 236, 170), added onto the blank cells.
    GHOST_RIM = ((31u << 11 | 59u << 5 | 21u) >> 1) & HALF_565,
};

// With a piece in hand the ghost follows at the pace of a moving piece, not at that of a board
// at rest, which would leave it a quarter of a second behind.
static void KeepUp(void) {
    if (QVGetCurrentState() == APP_STATE_PLAYING && AppTapAndDrop() && g_game.selected)
        AppBoardChanged();
}

void AppDropPreviewHover(int32_t x, int32_t y) {
    AppDropPreview& p = g_appDropPreview;
    p.hovering = 1;
    p.hoverX = x;
    p.hoverY = y;
    KeepUp();
}

void AppDropPreviewCursor(bool shown, int32_t x, int32_t y) {
    AppDropPreview& p = g_appDropPreview;
    p.cursorShown = shown;
    p.cursorX = x;
    p.cursorY = y;
    if (!shown) return;
    p.hovering = 0;
    KeepUp();
}

// Where the next tap would come, when the game can tell: the hovering pointer, else the
// keyboard's cursor.
static bool TapPoint(int32_t* x, int32_t* y) {
    const AppDropPreview& p = g_appDropPreview;
    if (!p.hovering && !p.cursorShown) return false;
    *x = p.hovering ? p.hoverX : p.cursorX;
    *y = p.hovering ? p.hoverY : p.cursorY;
    return true;
}

// The slot a tap there would set the piece in hand down in, by the drop's own rule; null when
// it would put the piece back for want of one, or when a tap would not drop at all.
static const SlotEntry* Target(void) {
    if (QVGetCurrentState() != APP_STATE_PLAYING || !AppTapAndDrop()) return nullptr;
    if (!g_game.selected || !g_game.store.id || !g_game.inputEnabled) return nullptr;
    if (g_game.phase == APP_PHASE_TUTORIAL) return nullptr; // a tap there goes to the lesson
    int32_t x, y;
    if (!TapPoint(&x, &y) || !AppInsideBoard(x, y)) return nullptr;
    return AppSlotInReach(x, y);
}

static bool HasCell(uint16_t mask, int k) {
    return (mask & (1u << (8 - k))) != 0;
}

// Marks the ghost's own cells, not its whole box: the pieces round it stay as they are.
static void MarkGhost(void) {
    const AppDropPreview& p = g_appDropPreview;
    for (int k = 0; k < 9; k++)
        if (HasCell(p.mask, k))
            KGLMarkDirty(int16_t(AppXOfColumn(p.column + k % 3)), int16_t(AppYOfRow(p.row + k / 3)),
                         APP_CELL_SIZE, APP_CELL_SIZE);
}

void AppUpdateDropPreview(void) {
    AppDropPreview& p = g_appDropPreview;
    const SlotEntry* t = Target();
    if (t ? p.shown && p.row == t->slotRow && p.column == t->slotCol && p.mask == g_game.store.mask
          : !p.shown)
        return;
    if (p.shown) MarkGhost();
    p.shown = t != nullptr;
    if (!t) return;
    p.row = int8_t(t->slotRow);
    p.column = int8_t(t->slotCol);
    p.mask = g_game.store.mask;
    MarkGhost();
}

// The length of a blob's run table: the runs of each row add up to its width.
static uint32_t RunBytes(const Blob* b) {
    uint32_t at = 0;
    for (int row = 0; row < b->height; row++)
        for (int x = 0; x < b->width;)
            x += b->runs[at++];
    return at;
}

// A ghost pixel at (x, y) of the piece's box: on the outside edge of its cells every other
// pixel is light, a dotted rim that tells the ghost from a piece's own outline; inside, the
// piece's colour at half strength.
static uint16_t GhostPixel(uint16_t mask, int x, int y, uint16_t piece) {
    int i = y / APP_CELL_SIZE, j = x / APP_CELL_SIZE, cx = x % APP_CELL_SIZE,
        cy = y % APP_CELL_SIZE;
    auto open = [mask](int r, int c) {
        return r < 0 || r > 2 || c < 0 || c > 2 || !HasCell(mask, 3 * r + c);
    };
    bool edge = (cy == 0 && open(i - 1, j)) || (cy == APP_CELL_SIZE - 1 && open(i + 1, j)) ||
                (cx == 0 && open(i, j - 1)) || (cx == APP_CELL_SIZE - 1 && open(i, j + 1));
    uint16_t half = uint16_t((piece >> 1) & HALF_565);
    return edge && (x + y) % 2 == 0 ? uint16_t(GHOST_RIM) : half;
}

// Fills the ghost's pixels from the piece's, walking the runs for each pixel's place.
static void FillGhost(const Blob* piece, uint16_t mask, uint16_t* out) {
    const uint16_t* in = piece->pixels;
    if (!piece->hasRuns) {
        for (int y = 0; y < piece->height; y++)
            for (int x = 0; x < piece->width; x++, in++)
                *out++ = GhostPixel(mask, x, y, *in);
        return;
    }
    const uint8_t* run = piece->runs;
    bool draw = false; // the runs start with a skip and alternate from row to row
    for (int y = 0; y < piece->height; y++)
        for (int x = 0; x < piece->width; draw = !draw) {
            int n = *run++;
            for (int k = 0; draw && k < n; k++)
                *out++ = GhostPixel(mask, x + k, y, *in++);
            x += n;
        }
}

// The ghost blob, made from the piece's own picture (its colour-blind one in that mode) and
// drawn added onto the blank cells, so that they show through it.
static bool MakeGhost(uint16_t pieceBlob, uint16_t mask) {
    AppDropPreview& p = g_appDropPreview;
    if (p.ghostOf == pieceBlob && QVGetBlob(APP_GHOST_BLOB)->active) return true;
    p.ghostOf = 0;
    const Blob* piece = QVGetBlob(pieceBlob);
    if (!piece->active || piece->width != APP_PIECE_BOX || piece->height != APP_PIECE_BOX)
        return false;
    uint32_t runBytes = piece->hasRuns ? RunBytes(piece) : 0;
    uint32_t pixelBytes = uint32_t(piece->pixelBytes), pixelCount = pixelBytes / 2;
    bool fits = piece->hasRuns ? QVCheckBlobRuns(piece->width, piece->height, piece->runs, runBytes,
                                                 pixelCount)
                               : pixelCount >= uint32_t(APP_PIECE_BOX * APP_PIECE_BOX);
    if (!fits) return false;
    uint8_t* block = static_cast<uint8_t*>(PlatAlloc(pixelBytes + runBytes + 2));
    if (!block) return false;
    uint16_t* pixels = reinterpret_cast<uint16_t*>(block);
    uint8_t* runs = nullptr;
    if (piece->hasRuns) {
        runs = block + pixelBytes;
        memcpy(runs, piece->runs, runBytes);
        runs[runBytes] = 0; // the byte after the last run, which drawing never reaches
    }
    FillGhost(piece, mask, pixels);
    QVSetBlob(APP_GHOST_BLOB, piece->width, piece->height, pixels, piece->pixelBytes, runs);
    if (!QVGetBlob(APP_GHOST_BLOB)->active) return false; // no such slot: the block is freed
    p.ghostOf = pieceBlob;
    return true;
}

static bool Overlap(const QVRect& r, int32_t x, int32_t y, int32_t w, int32_t h) {
    return r.x < x + w && x < r.x + r.width && r.y < y + h && y < r.y + r.height;
}

void AppDrawDropPreview(uint16_t pieceBlob) {
    const AppDropPreview& p = g_appDropPreview;
    if (!p.shown) return;
    int32_t x = AppXOfColumn(p.column), y = AppYOfRow(p.row);
    if (!KGLIsDirty(int16_t(x), int16_t(y), APP_PIECE_BOX, APP_PIECE_BOX)) return;
    if (!MakeGhost(pieceBlob, p.mask)) return;
    const QVBlobDrawEntry ghost = {APP_GHOST_BLOB | QV_BLOB_ADDITIVE, int16_t(x), int16_t(y)};
    if (KGLIsFullRedraw()) {
        QVDrawBlobs(1, &ghost);
        return;
    }
    // Added, not copied: each pixel must take it once after being restored, so it is drawn
    // into the restored rectangles alone.
    const KGLIncremental& g = g_kglIncremental;
    for (int i = 0; i < g.rectCount; i++) {
        if (!Overlap(g.dirtyRects[i], x, y, APP_PIECE_BOX, APP_PIECE_BOX)) continue;
        QVClipBlobsToRectangle(&g.dirtyRects[i]);
        QVDrawBlobs(1, &ghost);
    }
    QVClipBlobsToPlane();
}
