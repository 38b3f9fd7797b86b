// Screen mode selection. The engine never changes the device's display mode: it checks the
// screen against a request and chooses among the application's entries.
#include "zel/graphics/screen_mode.h"

#include "platform/plat_gfx.h"
#include "zel/core/services.h"
#include "zel/graphics/graphics.h"

// Answers whether a requested depth and size can be used, and picks an entry from the
// application's mode table. QVSelectGraphicsMode asks QVScreenSupportsMode about the screen first,
// then QVApplicationSupportsMode about the engine. Neither choosing nor setting a mode writes to
// g_qvScreenMode, so the two getters go on reporting what that record already held.
const QVScreenMode kQVScreenModeAtStart = {16, {0, 0, 240, 268}};
QVScreenMode g_qvScreenMode = kQVScreenModeAtStart;

void QVResetScreenMode(void) {
    g_qvScreenMode = kQVScreenModeAtStart;
}

// The one screen mode the engine supports.
static const struct {
    uint16_t depth;
    int32_t width;
    int32_t maxHeight;
} kSupportedModes[] = {{16, 240, 268}};

enum : int16_t { QV_MODE_NONE = 99 };

bool QVScreenSupportsMode(uint16_t depth, int32_t width, int32_t height) {
    QVDebugLog(1, "QVScreenSupportsMode: depth %hd width %ld height %ld", depth, long(width),
               long(height));
    PlatWindow window = g_qvGraphics.window;
    PlatDC dc = g_qvGraphics.paintContext;
    bool fetched = false;
    if (!dc) {
        dc = PlatGetDC(window);
        fetched = true;
    }
    int bits = PlatGetDeviceCaps(dc, PLAT_CAP_BITS_PIXEL);
    int horizontal = PlatGetDeviceCaps(dc, PLAT_CAP_HORZ_RES);
    int vertical = PlatGetDeviceCaps(dc, PLAT_CAP_VERT_RES);
    // Only a context fetched here is released; g_qvGraphics.paintContext stays with its owner.
    if (fetched && dc) PlatReleaseDC(window, dc);
    // Spare rows are accepted, spare columns are not: a 16-bit 240 by 320 screen passes a request
    // for 240 by 268, a 480 wide one fails.
    return bits == depth && horizontal == width && vertical >= height;
}

bool QVApplicationSupportsMode(uint16_t depth, int32_t pitch, int32_t height) {
    QVDebugLog(1, "QVApplicationSupportsMode: checking for depth %hd, pitch %ld", depth,
               long(pitch));
    (void)height;
    return depth == 16;
}

int16_t QVSetScreenMode(uint16_t depth, int32_t width, int32_t height) {
    for (const auto& m : kSupportedModes)
        if (m.depth == depth && m.width == width && height <= m.maxHeight) return 0;
    return QV_GFX_NO_MODE;
}

int16_t QVSelectGraphicsMode(int16_t count, const QVGraphicsModeEntry* table, int16_t* chosen,
                             int16_t* firstScreen, int16_t* firstBoth) {
    *chosen = *firstScreen = *firstBoth = QV_MODE_NONE;
    // From the last entry down: the last usable one is preferred.
    for (int16_t i = int16_t(count - 1); i >= 0 && *chosen == QV_MODE_NONE; --i) {
        const QVGraphicsModeEntry& e = table[i];
        // Must come before the casts to uint16_t, which would turn a depth of -1 into 65535.
        if (e.depth <= 0) continue;
        if (!QVScreenSupportsMode(uint16_t(e.depth), e.width, e.height)) continue;
        // Counting down, this keeps the highest index the screen accepts, even if the engine then
        // refuses it: a 24-bit entry matching a 24-bit screen is recorded here while chosen stays
        // 99.
        if (*firstScreen == QV_MODE_NONE) *firstScreen = i;
        if (QVApplicationSupportsMode(uint16_t(e.depth), e.width, e.height)) {
            if (*firstBoth == QV_MODE_NONE) *firstBoth = i;
            *chosen = i;
        }
    }
    return *chosen != QV_MODE_NONE ? 0 : QV_GFX_NO_MODE;
}

int16_t QVGetDepth(void) {
    return g_qvScreenMode.depth;
}

const QVGraphicsMode* QVGetGraphicsMode(void) {
    return &g_qvScreenMode.mode;
}
