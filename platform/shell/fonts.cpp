// Fonts and text: TrueType faces rasterised by FreeType, anti-aliased onto 16-bit and 32-bit
// surfaces. The face "Tahoma" maps to the Tahoma-compatible faces shipped with the program;
// DejaVu Sans stands in when they are missing.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host/host.h"
#include "platform/plat_debug.h"
#include "platform/plat_program.h"
#include "platform/plat_text.h"
#include "platform/platform_internal.h"

namespace {

struct Glyph {
    int advance;
    int left; // bitmap offset from the pen position
    int top;  // bitmap top above the baseline
    int width;
    int height;
    std::vector<uint8_t> alpha;
};

struct FaceFile {
    std::string path;
    FT_Face face;
    bool bold;     // the file itself is a bold face
    uint8_t* data; // the file's bytes, which the face reads as long as it lives
};

} // namespace

struct PlatFontRec {
    FT_Face face;
    bool embolden; // bold asked for, but the face is a regular one
    bool italic;
    bool crisp; // drawn in whole pixels, without smoothing
    int height; // cell height in pixels
    int ascent;
    FT_F26Dot6 emSize; // the face is shared, so its size is set before each use
    std::unordered_map<char16_t, Glyph>* glyphs;
};

static FT_Library s_library;
static std::vector<FaceFile> s_faces;
static std::vector<PlatFont> s_fonts;
static PlatFont s_systemFonts[2][64];
static bool s_warned;

static FT_Face OpenFace(const std::string& path) {
    for (const FaceFile& f : s_faces)
        if (f.path == path) return f.face;
    size_t size = 0;
    uint8_t* data = PlatHostReadFile(path.c_str(), &size);
    if (!data) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(s_library, data, FT_Long(size), 0, &face) != 0) {
        PlatHostFreeFile(data);
        return nullptr;
    }
    s_faces.push_back(FaceFile{path, face, false, data});
    return face;
}

// The face file for a request: the shipped Tahoma-compatible face first, then DejaVu Sans.
// The Tahoma-compatible bold file carries regular outlines (its weight lives in its bitmap
// strikes), so bold Tahoma is the regular outline made bolder.
static FT_Face FindFace(bool bold, bool* isBoldFace) {
    const char* share = PlatShareFolder();
    std::string dirs[] = {std::string(share ? share : ".") + "/fonts", "/usr/share/wine/fonts",
                          "/usr/share/fonts/truetype/dejavu"};
    for (const std::string& dir : dirs) {
        if (FT_Face f = OpenFace(dir + "/tahoma.ttf")) {
            *isBoldFace = false;
            return f;
        }
    }
    for (const std::string& dir : dirs) {
        std::string name = dir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
        if (FT_Face f = OpenFace(name)) {
            *isBoldFace = bold;
            return f;
        }
    }
    // Neither the shipped copy nor Debian's folders: whatever sans face the desktop's font
    // configuration offers for the same names.
    for (const char* family : {"Tahoma", "DejaVu Sans"}) {
        char path[1024];
        std::string pattern = std::string(family) + (bold ? ":bold" : "");
        if (!PlatHostFindFontFile(pattern.c_str(), path, sizeof path)) continue;
        if (FT_Face f = OpenFace(path)) {
            *isBoldFace = bold && (f->style_flags & FT_STYLE_FLAG_BOLD);
            return f;
        }
    }
    return nullptr;
}

PlatFont PlatCreateFont(const PlatFontDesc* desc) {
    if (!desc || desc->height <= 0 || desc->height > 512) return nullptr;
    if (!s_library && FT_Init_FreeType(&s_library) != 0) return nullptr;
    bool bold = desc->weight >= 600;
    bool boldFace = false;
    FT_Face face = FindFace(bold, &boldFace);
    if (!face) {
        if (!s_warned) PlatReportProblem("no font found (install fonts-wine or fonts-dejavu-core)");
        s_warned = true;
        return nullptr;
    }
    PlatFontRec* font = static_cast<PlatFontRec*>(std::calloc(1, sizeof(PlatFontRec)));
    if (!font) return nullptr;
    font->face = face;
    font->embolden = bold && !boldFace;
    font->italic = desc->italic != 0;
    font->crisp = desc->crisp != 0;
    font->height = desc->height;
    // The height is the character cell (ascent + descent), as the handheld measured it.
    double upem = face->units_per_EM;
    double ascent = face->ascender, descent = -face->descender;
    if (TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        }
    }
    double em = desc->height * upem / (ascent + descent);
    font->ascent = int(std::lround(ascent * em / upem));
    font->emSize = FT_F26Dot6(std::lround(em * 64));
    font->glyphs = new std::unordered_map<char16_t, Glyph>();
    s_fonts.push_back(font);
    return font;
}

void PlatDeleteFont(PlatFont font) {
    if (!font) return;
    for (size_t i = 0; i < s_fonts.size(); ++i) {
        if (s_fonts[i] == font) {
            s_fonts.erase(s_fonts.begin() + long(i));
            break;
        }
    }
    PlatForgetFont(font);
    delete font->glyphs;
    std::free(font);
}

PlatFont PlatSystemFont(int height, bool bold) {
    if (height <= 0 || height >= 64) return nullptr;
    PlatFont& f = s_systemFonts[bold ? 1 : 0][height];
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
    for (PlatFont f : s_fonts) {
        delete f->glyphs;
        std::free(f);
    }
    s_fonts.clear();
    std::memset(s_systemFonts, 0, sizeof s_systemFonts);
}

static const Glyph* GetGlyph(PlatFont font, char16_t c) {
    auto it = font->glyphs->find(c);
    if (it != font->glyphs->end()) return &it->second;
    FT_Face face = font->face;
    FT_Set_Char_Size(face, 0, font->emSize, 72, 72);
    if (font->italic) {
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    } else {
        FT_Set_Transform(face, nullptr, nullptr);
    }
    Glyph g{};
    // Outlines, not the faces' embedded bitmap strikes: text is drawn anti-aliased, or hinted
    // for pixels that are on or off.
    FT_Int32 target = font->crisp ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
    if (FT_Load_Char(face, c, FT_LOAD_NO_BITMAP | target) == 0) {
        FT_GlyphSlot slot = face->glyph;
        // Bolder by widening the strokes only, so the cell height stays what was asked.
        FT_Pos widen = 0;
        if (font->embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            widen = font->emSize / 14 < 48 ? 48 : font->emSize / 14;
            FT_Outline_EmboldenXY(&slot->outline, widen, 0);
        }
        if (FT_Render_Glyph(slot, font->crisp ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            g.advance = int((slot->advance.x + widen + 32) >> 6);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = int(bm.width);
            g.height = int(bm.rows);
            g.alpha.resize(size_t(g.width) * size_t(g.height));
            for (int y = 0; y < g.height; ++y) {
                const uint8_t* src = bm.buffer + y * bm.pitch;
                uint8_t* dst = &g.alpha[size_t(y) * size_t(g.width)];
                for (int x = 0; x < g.width; ++x)
                    dst[x] = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? ((src[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                 : src[x];
            }
        }
    }
    Glyph& stored = (*font->glyphs)[c];
    stored = std::move(g);
    return &stored;
}

static int LineWidth(PlatFont font, const char16_t* text, int length) {
    int w = 0;
    for (int i = 0; i < length; ++i)
        w += GetGlyph(font, text[i])->advance;
    return w;
}

bool PlatGetTextExtent(PlatDC dc, const char16_t* text, int length, int* cx, int* cy) {
    if (!dc || !dc->font) return false;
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
    int baseline = y + font->ascent;
    for (int i = 0; i < length; ++i) {
        const Glyph* g = GetGlyph(font, text[i]);
        for (int gy = 0; gy < g->height; ++gy) {
            int py = baseline - g->top + gy;
            if (py < clip.y || py >= clip.y + clip.h) continue;
            for (int gx = 0; gx < g->width; ++gx) {
                int px = x + g->left + gx;
                unsigned a = g->alpha[size_t(gy) * size_t(g->width) + size_t(gx)];
                if (a && px >= clip.x && px < clip.x + clip.w) BlendPixel(s, px, py, color, a);
            }
        }
        if (i == underline) {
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
                width += GetGlyph(font, text[k])->advance;
                if (width > maxWidth && k > i) {
                    lineEnd = lastSpace > i ? lastSpace : k;
                    break;
                }
            }
        }
        int visible = lineEnd;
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
        area = PlatRect{x0, y0, x1 - x0, y1 - y0};
    }
    int y = rect->y;
    if ((flags & PLAT_DT_VCENTER) && (flags & PLAT_DT_SINGLELINE))
        y += (rect->h - font->height) / 2;
    for (const TextLine& l : lines) {
        int x = rect->x;
        if (flags & PLAT_DT_CENTER)
            x += (rect->w - l.width) / 2;
        else if (flags & PLAT_DT_RIGHT)
            x += rect->w - l.width;
        int u = underline >= l.start && underline < l.start + l.length ? underline - l.start : -1;
        DrawLine(s, font, color, shown.data() + l.start, l.length, x, y, u, area);
        y += font->height;
    }
    return total;
}

int PlatDrawText(PlatDC dc, const char16_t* text, int length, PlatRect* rect, uint32_t flags) {
    if (!dc || !dc->font || !rect) return 0;
    if (flags & PLAT_DT_CALCRECT)
        return PlatDrawTextOnSurface(nullptr, dc->font, 0, text, length, rect, flags, nullptr);
    if (!dc->surface) return 0;
    if (!dc->transparent) {
        // An opaque background covers the text's own extent.
        PlatRect box = *rect;
        PlatDrawTextOnSurface(nullptr, dc->font, 0, text, length, &box, flags | PLAT_DT_CALCRECT,
                              nullptr);
        PlatRect fill{rect->x, rect->y, rect->w, box.h};
        if (flags & PLAT_DT_SINGLELINE) {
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
