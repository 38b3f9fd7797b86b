// The desktop's glyphs: TrueType faces rasterised by FreeType. The face "Tahoma" maps to the
// Tahoma-compatible faces shipped with the program; DejaVu Sans stands in when they are missing.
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
#include "platform/plat_test.h"
#include "platform/plat_text.h"
#include "platform/platform_internal.h"
#include "platform/shell/font_source.h"

namespace {

// A glyph drawn once and kept: its bitmap lives beside it.
struct Glyph {
    PlatGlyph shown;
    std::vector<uint8_t> alpha;
};

struct FaceFile {
    std::string path;
    FT_Face face;
    bool bold;     // the file itself is a bold face
    uint8_t* data; // the file's bytes, which the face reads as long as it lives
};

} // namespace

struct FreeTypeFont {
    PlatFontRec base;
    FT_Face face;
    bool embolden; // bold asked for, but the face is a regular one
    bool italic;
    bool crisp;        // drawn in whole pixels, without smoothing
    FT_F26Dot6 emSize; // the face is shared, so its size is set before each use
    // A pointer because the record comes from calloc, which runs no constructors; the map is made
    // with new and must be deleted before the record is freed.
    std::unordered_map<char16_t, Glyph>* glyphs;
};

static FreeTypeFont* Own(PlatFont font) {
    return reinterpret_cast<FreeTypeFont*>(font);
}

static FT_Library s_library;
static std::vector<FaceFile> s_faces;
static std::vector<FreeTypeFont*> s_fonts;
static bool s_warned;

// Loads a font file once and returns the same face for the same path later. A failed load is not
// remembered, so the next request tries the file again.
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
        // The regular file is looked for in all three folders before a DejaVu file is tried. The
        // false result tells PlatCreateFont to thicken it when bold was asked for.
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
        // The file found may lack a bold style even for a ":bold" pattern, so the face's own flag
        // decides whether PlatCreateFont must thicken it.
        if (FT_Face f = OpenFace(path)) {
            *isBoldFace = bold && (f->style_flags & FT_STYLE_FLAG_BOLD);
            return f;
        }
    }
    return nullptr;
}

static PlatFont Create(const PlatFontDesc* desc) {
    if (!s_library && FT_Init_FreeType(&s_library) != 0) return nullptr;
    bool bold = desc->weight >= 600;
    bool boldFace = false;
    FT_Face face = FindFace(bold, &boldFace);
    if (!face) {
        if (!s_warned) PlatReportProblem("no font found (install fonts-wine or fonts-dejavu-core)");
        s_warned = true;
        return nullptr;
    }
    FreeTypeFont* font = static_cast<FreeTypeFont*>(std::calloc(1, sizeof(FreeTypeFont)));
    if (!font) return nullptr;
    font->base.source = &g_platFreeTypeFontSource;
    font->face = face;
    font->embolden = bold && !boldFace;
    font->italic = desc->italic != 0;
    font->crisp = desc->crisp != 0;
    font->base.height = desc->height;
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
    font->base.ascent = int(std::lround(ascent * em / upem));
    font->emSize = FT_F26Dot6(std::lround(em * 64));
    font->glyphs = new std::unordered_map<char16_t, Glyph>();
    s_fonts.push_back(font);
    return &font->base;
}

static void Destroy(PlatFont f) {
    FreeTypeFont* font = Own(f);
    for (size_t i = 0; i < s_fonts.size(); ++i) {
        if (s_fonts[i] == font) {
            s_fonts.erase(s_fonts.begin() + long(i));
            break;
        }
    }
    delete font->glyphs;
    std::free(font);
}

static void Reset(void) {
    for (FreeTypeFont* f : s_fonts) {
        delete f->glyphs;
        std::free(f);
    }
    s_fonts.clear();
}

static const PlatGlyph* GetGlyph(PlatFont f, char16_t c) {
    FreeTypeFont* font = Own(f);
    auto it = font->glyphs->find(c);
    if (it != font->glyphs->end()) return &it->second.shown;
    FT_Face face = font->face;
    FT_Set_Char_Size(face, 0, font->emSize, 72, 72);
    if (font->italic) {
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    } else {
        FT_Set_Transform(face, nullptr, nullptr);
    }
    Glyph& g = (*font->glyphs)[c];
    PlatGlyph& shown = g.shown;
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
            shown.advance = int((slot->advance.x + widen + 32) >> 6);
            shown.left = slot->bitmap_left;
            shown.top = slot->bitmap_top;
            shown.width = int(bm.width);
            shown.height = int(bm.rows);
            g.alpha.resize(size_t(shown.width) * size_t(shown.height));
            for (int y = 0; y < shown.height; ++y) {
                const uint8_t* src = bm.buffer + y * bm.pitch;
                uint8_t* dst = &g.alpha[size_t(y) * size_t(shown.width)];
                for (int x = 0; x < shown.width; ++x)
                    dst[x] = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? ((src[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                 : src[x];
            }
        }
    }
    shown.alpha = g.alpha.data();
    return &shown;
}

const PlatFontSource g_platFreeTypeFontSource = {"FreeType", Create, Destroy, GetGlyph, Reset};

#if defined(PAVONIX_TEST_HOOKS)
bool PlatTestFontHasGlyph(int height, bool bold, char16_t c) {
    // The desktop's face draws it, and the browser's table of glyphs drawn from that face holds
    // it (the browser draws the missing glyph for any other).
    PlatFont font = PlatSystemFont(height, bold);
    return font && font->source == &g_platFreeTypeFontSource &&
           FT_Get_Char_Index(Own(font)->face, c) != 0 && PlatIsBakedCode(c);
}
#endif

const PlatFontSource* PlatDefaultFontSource(void) {
    return &g_platFreeTypeFontSource;
}
