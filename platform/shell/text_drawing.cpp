// Text: fonts made by the build's glyph source (font_source.h), measured, broken into lines
// and drawn anti-aliased onto 16-bit and 32-bit surfaces.
#include <cstring>
#include <string>
#include <vector>

#include "platform/plat_text.h"
#include "platform/platform_internal.h"
#include "platform/shell/font_source.h"

// Makes fonts through a replaceable glyph source and uses them to measure, wrap and draw text.
// PlatDrawText handles the context's background and clip, then leaves the work to
// PlatDrawTextOnSurface, which removes the '&' prefixes, has SplitLines lay out the lines and
// either reports their size or draws them with DrawLine and BlendPixel. Measuring and drawing
// share that layout, so they agree on where lines break. Glyph lookup and deletion go through the
// font's own source, so choosing another source does not redirect fonts that already exist.
static const PlatFontSource* s_chosenSource; // null: the build's own
// Shared system fonts by bold and height, made on first request. Heights 1 to 63 are used; column
// 0 stays empty.
static PlatFont s_systemFonts[2][64];

void PlatChooseFontSource(const PlatFontSource* source) {
    s_chosenSource = source;
}

static const PlatFontSource* Source(void) {
    return s_chosenSource ? s_chosenSource : PlatDefaultFontSource();
}

PlatFont PlatCreateFont(const PlatFontDesc* desc) {
    if (!desc || desc->height <= 0 || desc->height > 512) return nullptr;
    return Source()->create(desc);
}

void PlatDeleteFont(PlatFont font) {
    if (!font) return;
    // Contexts and the system font table drop the font before it is destroyed. Otherwise
    // PlatSystemFont could hand out the dead pointer again.
    PlatForgetFont(font);
    for (PlatFont* row : s_systemFonts)
        for (int h = 0; h < 64; ++h)
            if (row[h] == font) row[h] = nullptr;
    font->source->destroy(font);
}

PlatFont PlatSystemFont(int height, bool bold) {
    if (height <= 0 || height >= 64) return nullptr;
    PlatFont& f = s_systemFonts[bold ? 1 : 0][height];
    // If creation fails the entry stays null, so the next request tries again.
    if (!f) {
        PlatFontDesc d{};
        d.height = height;
        d.weight = bold ? 700 : 0;
        PlatStrCopy16(d.face, 32, u"Tahoma");
        f = PlatCreateFont(&d);
    }
    return f;
}

void PlatResetFonts(void) {
    // The table is only emptied here, without destroying fonts one by one; the sources are reset
    // right after.
    std::memset(s_systemFonts, 0, sizeof s_systemFonts);
    const PlatFontSource* own = PlatDefaultFontSource();
    own->reset();
    // The comparison keeps the build's own source from being reset twice when it is also the
    // chosen one.
    if (s_chosenSource && s_chosenSource != own) s_chosenSource->reset();
}

static const PlatGlyph* Glyph(PlatFont font, char16_t c) {
    return font->source->glyph(font, c);
}

static int LineWidth(PlatFont font, const char16_t* text, int length) {
    int w = 0;
    // Widths are plain sums of advances, one glyph for each 16-bit unit, without kerning. DrawLine
    // steps by the same advances, so measured and drawn widths match.
    for (int i = 0; i < length; ++i)
        w += Glyph(font, text[i])->advance;
    return w;
}

bool PlatGetTextExtent(PlatDC dc, const char16_t* text, int length, int* cx, int* cy) {
    if (!dc || !dc->font) return false;
    // A negative length means the text ends at its zero. Line feeds are not treated as breaks
    // here: the height is always that of one line.
    if (length < 0) length = int(PlatStrLen16(text));
    *cx = LineWidth(dc->font, text, length);
    *cy = dc->font->height;
    return true;
}

static void BlendPixel(PlatSurface s, int x, int y, PlatColor c, unsigned a) {
    uint8_t* row = s->pixels + size_t(y) * size_t(s->strideBytes);
    PlatColor d = s->bitsPerPixel == 16 ? Plat565ToColor(reinterpret_cast<uint16_t*>(row)[x])
                                        : reinterpret_cast<uint32_t*>(row)[x];
    auto mix = [a](unsigned src, unsigned dst) {
        // Adding 127 rounds to the nearest value. At a = 255 the result is exactly src; with a
        // 128, src 255 and dst 0 it is 32767 / 255 = 128.
        return uint8_t((src * a + dst * (255 - a) + 127) / 255);
    };
    PlatColor out = PlatRGB(mix((c >> 16) & 0xFF, (d >> 16) & 0xFF),
                            mix((c >> 8) & 0xFF, (d >> 8) & 0xFF), mix(c & 0xFF, d & 0xFF));
    if (s->bitsPerPixel == 16)
        reinterpret_cast<uint16_t*>(row)[x] = PlatColorTo565(out);
    else
        reinterpret_cast<uint32_t*>(row)[x] = out;
}

static void DrawLine(PlatSurface s, PlatFont font, PlatColor color, const char16_t* text,
                     int length, int x, int y, int underline, const PlatRect& clip) {
    // y is the top of the line. Each glyph hangs from the baseline by its own top, so glyphs of
    // different heights line up.
    int baseline = y + font->ascent;
    for (int i = 0; i < length; ++i) {
        const PlatGlyph* g = Glyph(font, text[i]);
        for (int gy = 0; gy < g->height; ++gy) {
            int py = baseline - g->top + gy;
            if (py < clip.y || py >= clip.y + clip.h) continue;
            for (int gx = 0; gx < g->width; ++gx) {
                int px = x + g->left + gx;
                unsigned a = g->alpha[size_t(gy) * size_t(g->width) + size_t(gx)];
                // Only the clip is tested, not the surface, so the clip passed in must already lie
                // inside the surface.
                if (a && px >= clip.x && px < clip.x + clip.w) BlendPixel(s, px, py, color, a);
            }
        }
        if (i == underline) {
            // The underline is one solid row just below the baseline, as wide as the glyph's
            // advance.
            int py = baseline + 1;
            for (int px = x; px < x + g->advance; ++px)
                if (px >= clip.x && px < clip.x + clip.w && py >= clip.y && py < clip.y + clip.h)
                    BlendPixel(s, px, py, color, 255);
        }
        x += g->advance;
    }
}

namespace {
struct TextLine {
    int start;
    int length;
    int width;
};
} // namespace

// Splits text into lines: at line feeds unless single-line, and between words where a line
// would be wider than maxWidth when breaking words.
static std::vector<TextLine> SplitLines(PlatFont font, const char16_t* text, int length,
                                        uint32_t flags, int maxWidth) {
    std::vector<TextLine> lines;
    int i = 0;
    // The test is <= so that empty text still gives one empty line, and "a\n" gives two: "a" and
    // an empty one.
    while (i <= length) {
        int end = i;
        if (flags & PLAT_DT_SINGLELINE)
            end = length;
        else
            while (end < length && text[end] != u'\n')
                ++end;
        int lineEnd = end;
        if ((flags & PLAT_DT_WORDBREAK) && !(flags & PLAT_DT_SINGLELINE)) {
            int width = 0, lastSpace = -1;
            for (int k = i; k < end; ++k) {
                if (text[k] == u' ') lastSpace = k;
                width += Glyph(font, text[k])->advance;
                // Requiring k > i leaves at least one character on each line, so the split moves
                // forward even when maxWidth is 0.
                if (width > maxWidth && k > i) {
                    // Breaks at the last space, or inside the word if there is none. With glyphs
                    // 10 wide and a maxWidth of 35, "ab cd" overflows at 'c' and splits into "ab"
                    // and "cd".
                    lineEnd = lastSpace > i ? lastSpace : k;
                    break;
                }
            }
        }
        int visible = lineEnd;
        // Takes the carriage return of a CR LF pair off the line, so it is neither measured nor
        // drawn.
        while (visible > i && (text[visible - 1] == u'\r'))
            --visible;
        lines.push_back(TextLine{i, visible - i, LineWidth(font, text + i, visible - i)});
        if (lineEnd < end) {
            i = lineEnd;
            while (i < end && text[i] == u' ')
                ++i;
            continue;
        }
        if (end >= length) break;
        i = end + 1;
    }
    return lines;
}

int PlatDrawTextOnSurface(PlatSurface s, PlatFont font, PlatColor color, const char16_t* text,
                          int length, PlatRect* rect, uint32_t flags, const PlatRect* clip) {
    if (!font || !rect) return 0;
    if (length < 0) length = int(PlatStrLen16(text));
    // "&x" underlines x and "&&" is one ampersand, unless prefixes are off.
    std::u16string shown;
    int underline = -1;
    for (int i = 0; i < length; ++i) {
        // A '&' at the very end of the text has nothing to mark and is kept. The underline is an
        // index into shown, not into text: "A&&B &C" becomes "A&B C" with underline 4, and if
        // several letters are marked the last one wins.
        if (!(flags & PLAT_DT_NOPREFIX) && text[i] == u'&' && i + 1 < length) {
            ++i;
            if (text[i] != u'&') underline = int(shown.size());
        }
        shown.push_back(text[i]);
    }
    std::vector<TextLine> lines = SplitLines(font, shown.data(), int(shown.size()), flags, rect->w);
    int total = int(lines.size()) * font->height;
    if (flags & PLAT_DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& l : lines)
            widest = l.width > widest ? l.width : widest;
        // A single line sets the width to that of its text; several lines can only widen it. A
        // rectangle 100 wide with text 60 wide becomes 60 in the first case and stays 100 in the
        // second.
        if ((flags & PLAT_DT_SINGLELINE) || widest > rect->w) rect->w = widest;
        rect->h = total;
        return total;
    }
    if (!s) return total;
    PlatRect area{0, 0, s->width, s->height};
    if (clip) {
        int x0 = clip->x > 0 ? clip->x : 0, y0 = clip->y > 0 ? clip->y : 0;
        int x1 = clip->x + clip->w < s->width ? clip->x + clip->w : s->width;
        int y1 = clip->y + clip->h < s->height ? clip->y + clip->h : s->height;
        // A clip wholly outside the surface gives a width or height of zero or less, and the tests
        // in DrawLine then reject every pixel.
        area = PlatRect{x0, y0, x1 - x0, y1 - y0};
    }
    int y = rect->y;
    if ((flags & PLAT_DT_VCENTER) && (flags & PLAT_DT_SINGLELINE))
        y += (rect->h - font->height) / 2;
#if defined(PAVONIX_TEST_HOOKS)
    bool any = false; // a line with something in it
    int left = 0, right = 0, top = y;
#endif
    for (const TextLine& l : lines) {
        int x = rect->x;
        if (flags & PLAT_DT_CENTER)
            x += (rect->w - l.width) / 2;
        else if (flags & PLAT_DT_RIGHT)
            x += rect->w - l.width;
        // Turns the index into the whole text into one within this line, or -1 when the marked
        // letter is on another line.
        int u = underline >= l.start && underline < l.start + l.length ? underline - l.start : -1;
        DrawLine(s, font, color, shown.data() + l.start, l.length, x, y, u, area);
#if defined(PAVONIX_TEST_HOOKS)
        if (l.width > 0) {
            left = any && left < x ? left : x;
            right = any && right > x + l.width ? right : x + l.width;
            any = true;
        }
#endif
        y += font->height;
    }
#if defined(PAVONIX_TEST_HOOKS)
    // The test sees where the lines lie, as laid out, and the clip they were drawn in.
    if (PlatTextProbe probe = PlatTestTextProbe(); probe && any) {
        // y has moved on past the last line by now, so y - top is the height of all the lines.
        PlatRect box{left, top, right - left, y - top};
        probe(s, shown.data(), int(shown.size()), &box, clip ? &area : nullptr);
    }
#endif
    return total;
}

int PlatDrawText(PlatDC dc, const char16_t* text, int length, PlatRect* rect, uint32_t flags) {
    if (!dc || !dc->font || !rect) return 0;
    // Measuring needs only a font, so it comes before the check for a surface.
    if (flags & PLAT_DT_CALCRECT)
        return PlatDrawTextOnSurface(nullptr, dc->font, 0, text, length, rect, flags, nullptr);
    if (!dc->surface) return 0;
    if (!dc->transparent) {
        // An opaque background covers the text's own extent.
        PlatRect box = *rect;
        // Measured on a copy, as PLAT_DT_CALCRECT writes its result into the rectangle and the
        // caller's must keep its size for the drawing below.
        PlatDrawTextOnSurface(nullptr, dc->font, 0, text, length, &box, flags | PLAT_DT_CALCRECT,
                              nullptr);
        PlatRect fill{rect->x, rect->y, rect->w, box.h};
        if (flags & PLAT_DT_SINGLELINE) {
            // A single line gets a background only as wide as its text, moved in the same way as
            // the text is aligned; otherwise it spans the rectangle's width.
            fill.w = box.w;
            if (flags & PLAT_DT_CENTER)
                fill.x = rect->x + (rect->w - box.w) / 2;
            else if (flags & PLAT_DT_RIGHT)
                fill.x = rect->x + rect->w - box.w;
        }
        PlatSurfaceFill(dc->surface, &fill, dc->backgroundColor);
    }
    const PlatRect* clip = (flags & PLAT_DT_NOCLIP) ? nullptr : rect;
    int h = PlatDrawTextOnSurface(dc->surface, dc->font, dc->textColor, text, length, rect, flags,
                                  clip);
    // Text may reach beyond its rectangle (unclipped, or an opaque background's full height).
    if (dc->window) PlatMarkWindowChanged(dc->window, nullptr);
    return h;
}
