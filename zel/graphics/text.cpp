// Fonts and text through the platform's fonts, into the drawing context.
#include "zel/graphics/text.h"

#include <cstring>

#include "platform/plat_heap.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "zel/core/services.h"
#include "zel/graphics/colours.h"
#include "zel/graphics/graphics.h"

// Keeps a table of platform fonts addressed by slot number and draws single lines of text with
// whichever font is selected in the drawing context. QVStartFonts must succeed before a font can
// be created or selected, since those calls fail while the table is null. QVSetFont pushes the
// replaced font and QVRestoreFont pops it, so the two are called in pairs; QVSwitchFont leaves the
// stack alone. Measuring and drawing use the current font, so it has to be selected first.
QVFonts g_qvFonts;

enum { QV_TEXT_RESOURCE_CHARS = 256 };

void QVResetFonts(void) {
    PlatFree(g_qvFonts.table);
    std::memset(&g_qvFonts, 0, sizeof g_qvFonts);
}

static bool ValidFontId(int16_t id) {
    return id >= 0 && id < QV_FONT_SLOTS;
}

int16_t QVStartFonts(void) {
    g_qvFonts.table = static_cast<PlatFont*>(PlatAlloc(sizeof(PlatFont) * QV_FONT_SLOTS));
    if (!g_qvFonts.table) return QV_GFX_NO_MEMORY;
    g_qvFonts.depth = 0;
    QVCreateFont(QV_FONT_14, u"Tahoma", 14, 0, 0);
    QVCreateFont(QV_FONT_14_BOLD, u"Tahoma", 14, 1, 0);
    QVCreateFont(QV_FONT_18, u"Tahoma", 18, 0, 0);
    QVCreateFont(QV_FONT_18_BOLD, u"Tahoma", 18, 1, 0);
    return 0;
}

int16_t QVStopFonts(void) {
    if (!g_qvFonts.table) return 0;
    // The fonts go before the table, because QVDeleteFont finds them through it; empty slots are
    // passed over there.
    for (int16_t id = 0; id < QV_FONT_SLOTS; ++id)
        QVDeleteFont(id);
    PlatFree(g_qvFonts.table);
    g_qvFonts.table = nullptr;
    g_qvFonts.depth = 0;
    return 0;
}

int16_t QVCreateFont(int16_t id, const char16_t* face, int16_t height, uint8_t bold,
                     uint8_t italic) {
    // Every other field 0: the platform's defaults, and its default weight for normal.
    PlatFontDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.height = height;
    desc.weight = bold ? 700 : 0;
    desc.italic = italic;
    PlatStrCopy16(desc.face, sizeof desc.face / sizeof desc.face[0], face ? face : u"");
    return QVCreateFontIndirect(id, &desc);
}

int16_t QVCreateFontIndirect(int16_t id, const PlatFontDesc* desc) {
    if (!g_qvFonts.table || !ValidFontId(id)) return QV_GFX_FAILED;
    // Frees the slot's earlier font, whose handle would be lost when the slot is overwritten.
    QVDeleteFont(id);
    g_qvFonts.table[id] = PlatCreateFont(desc);
    return 0;
}

int16_t QVDeleteFont(int16_t id) {
    if (!g_qvFonts.table || !ValidFontId(id) || !g_qvFonts.table[id]) return 0;
    PlatFont font = g_qvFonts.table[id];
    // The stack must not bring a deleted font back.
    for (PlatFont& remembered : g_qvFonts.stack)
        if (remembered == font) remembered = nullptr;
    PlatDeleteFont(font);
    g_qvFonts.table[id] = nullptr;
    return 0;
}

int16_t QVSetFont(int16_t id) {
    if (!g_qvFonts.table || !ValidFontId(id)) return QV_GFX_FAILED;
    PlatFont font = g_qvFonts.table[id];
    PlatFont old = PlatSelectFont(QVGetDrawingContext(), font);
    // Checked after the selection, so the font changes even when the stack is full. Sixteen nested
    // calls are remembered; a seventeenth returns -1 and must not be matched by a QVRestoreFont,
    // which would undo the sixteenth instead.
    if (g_qvFonts.depth >= QV_FONT_STACK_DEPTH) return QV_GFX_FAILED;
    g_qvFonts.stack[g_qvFonts.depth++] = old;
    QVDebugLog(1, "Set font to : Font ID %hd = Font %p", id, static_cast<void*>(font));
    return 0;
}

int16_t QVSwitchFont(int16_t id) {
    if (!g_qvFonts.table || !ValidFontId(id)) return QV_GFX_FAILED;
    PlatFont font = g_qvFonts.table[id];
    PlatSelectFont(QVGetDrawingContext(), font);
    QVDebugLog(1, "Switch font to : Font ID %hd = Font %hd", id, int16_t(uintptr_t(font) & 0xFFFF));
    return 0;
}

int16_t QVRestoreFont(void) {
    if (g_qvFonts.depth <= 0) return 0;
    // depth is the next free entry, so it is lowered first to reach the last font pushed.
    --g_qvFonts.depth;
    PlatFont font = g_qvFonts.stack[g_qvFonts.depth];
    QVDebugLog(1, "Restore font to : Font ID %p = Font %hd", static_cast<void*>(font),
               g_qvFonts.depth);
    PlatSelectFont(QVGetDrawingContext(), font);
    return 0;
}

int16_t QVGetFontHeight(void) {
    int cx = 0, cy = 0;
    PlatGetTextExtent(QVGetDrawingContext(), u"*", 1, &cx, &cy);
    return int16_t(cy);
}

PlatRect QVTextRectangle(int16_t x, int16_t y, uint8_t alignment, int cx, int cy) {
    int left, right;
    // Halving drops the odd pixel: cx 51 at x 120 gives left 95 and right 145, a width of 50.
    // QVDrawText draws with PLAT_DT_NOCLIP, so the line is not cut to that width.
    if (alignment == QV_ALIGN_CENTRE) {
        left = x - cx / 2;
        right = x + cx / 2;
    } else if (alignment == QV_ALIGN_RIGHT) {
        left = x - cx;
        right = x;
    } else {
        left = x;
        right = x + cx;
    }
    return PlatRect{left, y, right - left, cy};
}

int16_t QVDrawText(const char16_t* text, int16_t x, int16_t y, uint8_t alignment, uint8_t colour) {
    if (!text) return 0;
    PlatDC dc = QVGetDrawingContext();
    int length = int(PlatStrLen16(text));
    int cx = 0, cy = 0;
    PlatGetTextExtent(dc, text, length, &cx, &cy);
    PlatRect rect = QVTextRectangle(x, y, alignment, cx, cy);
    PlatSetTextColor(dc, QVGetSystemColour(colour));
    // Leaves the plane's pixels visible between the strokes instead of filling a background box.
    PlatSetTextTransparent(dc, true);
    // Has to agree with the alignment given to QVTextRectangle; any other value means left in both
    // places.
    uint32_t align = alignment == QV_ALIGN_CENTRE  ? PLAT_DT_CENTER
                     : alignment == QV_ALIGN_RIGHT ? PLAT_DT_RIGHT
                                                   : PLAT_DT_LEFT;
    PlatDrawText(dc, text, length, &rect,
                 align | PLAT_DT_SINGLELINE | PLAT_DT_NOCLIP | PLAT_DT_NOPREFIX);
    return 0;
}

int16_t QVDrawTextResource(int16_t id, int16_t x, int16_t y, uint8_t alignment, uint8_t colour) {
    char16_t text[QV_TEXT_RESOURCE_CHARS];
    // Keeps the buffer a valid empty string if the load writes nothing.
    text[0] = 0;
    PlatLoadString(id, text, QV_TEXT_RESOURCE_CHARS);
    return QVDrawText(text, x, y, alignment, colour);
}
