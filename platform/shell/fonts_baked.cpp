// Glyphs drawn when the program was built (tools/fontbake): FreeType's own bitmaps of the
// shipped face at every height the program draws, read from a table in memory. The browser's
// build draws its text from them, so it carries neither a face nor FreeType.
#include <cstdlib>
#include <cstring>

#include "platform/plat_debug.h"
#include "platform/shell/font_source.h"

const PlatBakedFontKind g_platBakedFontKinds[] = {
    {11, 0, nullptr}, // the input panel's keys
    {13, 0, nullptr}, // controls, message boxes
    {13, PLAT_BAKED_BOLD, nullptr},
    {14, 0, nullptr}, // the framework's four
    {14, PLAT_BAKED_BOLD, nullptr},
    {18, 0, nullptr},
    {18, PLAT_BAKED_BOLD, nullptr},  // also the warning icon's mark
    {14, PLAT_BAKED_CRISP, nullptr}, // the tutorial's panel
    {14, PLAT_BAKED_BOLD | PLAT_BAKED_CRISP, nullptr},
    {15, PLAT_BAKED_BOLD, nullptr},     // the title bar
    {22, PLAT_BAKED_BOLD, u"i?\u00D7"}, // the other message box icons' marks
};
const int g_platBakedFontKindCount =
    int(sizeof g_platBakedFontKinds / sizeof g_platBakedFontKinds[0]);

// German, French, Spanish, Italian, Portuguese, Polish and Dutch need Latin-1 and Latin
// Extended-A (ą ć ę ł ń ś ź ż, œ); the quotation marks, dashes, ellipsis and euro sign of
// their typography are added one by one.
const PlatCodeRange g_platBakedCodes[] = {
    {0x0000, 0x0000}, {0x0020, 0x007E}, {0x00A0, 0x017F}, {0x2013, 0x2014},
    {0x2018, 0x201A}, {0x201C, 0x201E}, {0x2022, 0x2022}, {0x2026, 0x2026},
    {0x2039, 0x203A}, {0x20AC, 0x20AC}, {0x2122, 0x2122},
};
const int g_platBakedCodeCount = int(sizeof g_platBakedCodes / sizeof g_platBakedCodes[0]);

bool PlatIsBakedCode(char16_t c) {
    for (const PlatCodeRange& r : g_platBakedCodes)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

namespace {

struct BakedFont {
    PlatFontRec base;
    int glyphCount;
    PlatGlyph* glyphs; // in code order, code 0 first
    char16_t* codes;
    BakedFont* next; // the fonts made, for the reset
};

} // namespace

static const uint8_t* s_table;
static BakedFont* s_fonts;

static unsigned U16(const uint8_t* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

static int S8(uint8_t v) {
    return int(int8_t(v));
}

static uint32_t U32(const uint8_t* p) {
    return uint32_t(U16(p)) | uint32_t(U16(p + 2)) << 16;
}

// A font's columns: where each begins.
struct Columns {
    const uint8_t* code;
    const uint8_t* advance;
    const uint8_t* left;
    const uint8_t* top;
    const uint8_t* width;
    const uint8_t* height;
    const uint8_t* alpha; // the first bitmap
};

static Columns ColumnsAt(const uint8_t* table, const uint8_t* f) {
    size_t count = U16(f + 4);
    const uint8_t* at = table + U32(f + 8);
    return Columns{at,
                   at + 2 * count,
                   at + 3 * count,
                   at + 4 * count,
                   at + 5 * count,
                   at + 6 * count,
                   at + PLAT_BAKED_GLYPH_SIZE * count};
}

// Every font's columns and every bitmap lie inside the table, the codes rise from 0.
static bool FontValid(const uint8_t* table, size_t size, const uint8_t* f) {
    uint32_t count = U16(f + 4), at = U32(f + 8);
    if (count == 0 || at > size || (size - at) / PLAT_BAKED_GLYPH_SIZE < count) return false;
    Columns c = ColumnsAt(table, f);
    size_t left = size - (size_t(c.alpha - table));
    long last = -1;
    for (uint32_t i = 0; i < count; ++i) {
        long code = long(U16(c.code + 2 * i));
        if (code <= last || (i == 0 && code != 0)) return false;
        last = code;
        size_t bytes = size_t(c.width[i]) * c.height[i];
        if (bytes > left) return false;
        left -= bytes;
    }
    return true;
}

static bool TableValid(const uint8_t* table, size_t size) {
    if (!table || size < PLAT_BAKED_HEADER_SIZE || std::memcmp(table, "PVXG", 4) != 0 ||
        U16(table + 4) != PLAT_BAKED_VERSION)
        return false;
    size_t fonts = U16(table + 6);
    if ((size - PLAT_BAKED_HEADER_SIZE) / PLAT_BAKED_FONT_SIZE < fonts) return false;
    for (size_t i = 0; i < fonts; ++i)
        if (!FontValid(table, size, table + PLAT_BAKED_HEADER_SIZE + i * PLAT_BAKED_FONT_SIZE))
            return false;
    return true;
}

bool PlatUseBakedFonts(const uint8_t* table, size_t size) {
    if (!TableValid(table, size)) return false;
    s_table = table;
    return true;
}

static uint8_t Flags(const PlatFontDesc* desc) {
    return uint8_t((desc->weight >= 600 ? PLAT_BAKED_BOLD : 0) |
                   (desc->italic ? PLAT_BAKED_ITALIC : 0) | (desc->crisp ? PLAT_BAKED_CRISP : 0));
}

static const uint8_t* FindFont(int height, uint8_t flags) {
    if (!s_table) return nullptr;
    for (unsigned i = 0; i < U16(s_table + 6); ++i) {
        const uint8_t* f = s_table + PLAT_BAKED_HEADER_SIZE + i * PLAT_BAKED_FONT_SIZE;
        if (f[0] == height && f[1] == flags) return f;
    }
    return nullptr;
}

static PlatFont Create(const PlatFontDesc* desc) {
    uint8_t flags = Flags(desc);
    const uint8_t* f = FindFont(desc->height, flags);
    if (!f) {
        PlatReportProblem("no font of height %d%s%s%s among the program's glyphs", desc->height,
                          flags & PLAT_BAKED_BOLD ? ", bold" : "",
                          flags & PLAT_BAKED_ITALIC ? ", italic" : "",
                          flags & PLAT_BAKED_CRISP ? ", crisp" : "");
        return nullptr;
    }
    int count = int(U16(f + 4));
    BakedFont* font = static_cast<BakedFont*>(std::calloc(1, sizeof(BakedFont)));
    PlatGlyph* glyphs = static_cast<PlatGlyph*>(std::calloc(size_t(count), sizeof(PlatGlyph)));
    char16_t* codes = static_cast<char16_t*>(std::calloc(size_t(count), sizeof(char16_t)));
    if (!font || !glyphs || !codes) {
        std::free(font);
        std::free(glyphs);
        std::free(codes);
        return nullptr;
    }
    Columns c = ColumnsAt(s_table, f);
    const uint8_t* alpha = c.alpha;
    for (int i = 0; i < count; ++i) {
        codes[i] = char16_t(U16(c.code + 2 * i));
        glyphs[i] = PlatGlyph{S8(c.advance[i]), S8(c.left[i]), S8(c.top[i]),
                              c.width[i],       c.height[i],   alpha};
        alpha += size_t(c.width[i]) * c.height[i];
    }
    font->base = PlatFontRec{&g_platBakedFontSource, desc->height, f[2]};
    font->glyphCount = count;
    font->glyphs = glyphs;
    font->codes = codes;
    font->next = s_fonts;
    s_fonts = font;
    return &font->base;
}

static void Free(BakedFont* font) {
    std::free(font->glyphs);
    std::free(font->codes);
    std::free(font);
}

static void Destroy(PlatFont f) {
    BakedFont* font = reinterpret_cast<BakedFont*>(f);
    for (BakedFont** at = &s_fonts; *at; at = &(*at)->next) {
        if (*at == font) {
            *at = font->next;
            break;
        }
    }
    Free(font);
}

// Code 0 is the face's missing glyph, which stands for every character not in the table.
static const PlatGlyph* Glyph(PlatFont f, char16_t c) {
    const BakedFont* font = reinterpret_cast<const BakedFont*>(f);
    int lo = 0, hi = font->glyphCount - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (font->codes[mid] == c) return &font->glyphs[mid];
        if (font->codes[mid] < c)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return &font->glyphs[0];
}

// The table stays in use.
static void Reset(void) {
    while (BakedFont* font = s_fonts) {
        s_fonts = font->next;
        Free(font);
    }
}

const PlatFontSource g_platBakedFontSource = {"built-in glyphs", Create, Destroy, Glyph, Reset};
