// The look shared by the menu bar, popup menus, dialogs, controls, message boxes and the input
// panel, in the game's own colours: indigo faces, gold frames and rules, light Tahoma text.
#include <cmath>

#include "platform/plat_msgbox.h"
#include "platform/plat_resources.h"
#include "platform/shell/ui_internal.h"

// Paints the shared interface pieces into a surface, mostly by way of PlatUiFill, whose test for a
// null surface or an empty size covers the shapes built on it. Soft edges and images go pixel by
// pixel through PlatUiBlend, which reads the surface back, mixes and writes with a one-pixel fill.
// Text goes to PlatDrawTextOnSurface. No state is kept between calls, so within a function the
// order of painting decides what ends up on top.
PlatFont PlatUiFont(bool bold) {
    return PlatSystemFont(PLAT_UI_FONT_HEIGHT, bold);
}

void PlatUiFill(PlatSurface s, int x, int y, int w, int h, PlatColor c) {
    if (!s || w <= 0 || h <= 0) return;
    PlatRect r{x, y, w, h};
    PlatSurfaceFill(s, &r, c);
}

void PlatUiFrame(PlatSurface s, const PlatRect& r, PlatColor c) {
    PlatUiFill(s, r.x, r.y, r.w, 1, c);
    PlatUiFill(s, r.x, r.y + r.h - 1, r.w, 1, c);
    PlatUiFill(s, r.x, r.y, 1, r.h, c);
    PlatUiFill(s, r.x + r.w - 1, r.y, 1, r.h, c);
}

void PlatUiFocusFrame(PlatSurface s, const PlatRect& r) {
    // Both passes start at offset 0, so the corners stay lit whatever the size. With r.w = 6 the
    // rows light offsets 0, 2 and 4, and the right column lights the corner at 5.
    for (int x = r.x; x < r.x + r.w; x += 2) {
        PlatUiFill(s, x, r.y, 1, 1, PLAT_UI_GOLD);
        PlatUiFill(s, x, r.y + r.h - 1, 1, 1, PLAT_UI_GOLD);
    }
    for (int y = r.y; y < r.y + r.h; y += 2) {
        PlatUiFill(s, r.x, y, 1, 1, PLAT_UI_GOLD);
        PlatUiFill(s, r.x + r.w - 1, y, 1, 1, PLAT_UI_GOLD);
    }
}

// Weighted mean of a and b, rounded to nearest by the scale / 2 term: a = 10, b = 20, t = 2, scale
// = 3 gives (10 + 40 + 1) / 3 = 17. t must not exceed scale, or the unsigned scale - t wraps.
static uint8_t Mix(unsigned a, unsigned b, unsigned t, unsigned scale) {
    return uint8_t((a * (scale - t) + b * t + scale / 2) / scale);
}

void PlatUiGradient(PlatSurface s, const PlatRect& r, PlatColor top, PlatColor bottom) {
    for (int y = 0; y < r.h; ++y) {
        // Dividing by r.h - 1 makes the last row exactly the bottom colour. A single row uses 1
        // instead, which avoids a division by zero and gives the top colour.
        unsigned t = unsigned(y), scale = unsigned(r.h > 1 ? r.h - 1 : 1);
        PlatColor c = PlatRGB(Mix((top >> 16) & 255, (bottom >> 16) & 255, t, scale),
                              Mix((top >> 8) & 255, (bottom >> 8) & 255, t, scale),
                              Mix(top & 255, bottom & 255, t, scale));
        PlatUiFill(s, r.x, r.y + y, r.w, 1, c);
    }
}

void PlatUiBlend(PlatSurface s, int x, int y, PlatColor c, unsigned a) {
    // The bounds are tested here because the pixel is read directly from memory below, before any
    // fill call could clip it.
    if (!s || a == 0 || x < 0 || y < 0 || x >= s->width || y >= s->height) return;
    if (a >= 255) {
        PlatUiFill(s, x, y, 1, 1, c);
        return;
    }
    // Rows are strideBytes apart, which need not equal width times pixel size. Depths other than
    // 16 are read as 32-bit pixels.
    uint8_t* row = s->pixels + size_t(y) * size_t(s->strideBytes);
    PlatColor d = s->bitsPerPixel == 16 ? Plat565ToColor(reinterpret_cast<uint16_t*>(row)[x])
                                        : reinterpret_cast<uint32_t*>(row)[x];
    PlatColor out =
        PlatRGB(Mix((d >> 16) & 255, (c >> 16) & 255, a, 255),
                Mix((d >> 8) & 255, (c >> 8) & 255, a, 255), Mix(d & 255, c & 255, a, 255));
    PlatUiFill(s, x, y, 1, 1, out);
}

void PlatUiDisc(PlatSurface s, double cx, double cy, double r, PlatColor c, double ring) {
    // The box reaches a pixel beyond the radius on each side so that partly covered edge pixels
    // are visited.
    int x0 = int(std::floor(cx - r - 1)), x1 = int(std::ceil(cx + r + 1));
    int y0 = int(std::floor(cy - r - 1)), y1 = int(std::ceil(cy + r + 1));
    // Four by four samples a pixel give the edge its coverage.
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    double px = x + (sx + 0.5) / 4 - cx, py = y + (sy + 0.5) / 4 - cy;
                    double d = std::sqrt(px * px + py * py);
                    // A ring counts only samples between r - ring and r. A ring as wide as the
                    // radius therefore becomes a full disc.
                    if (d <= r && (ring <= 0 || d >= r - ring)) ++inside;
                }
            }
            // Scales 0..16 hits to 0..255: 8 hits give 127, and 16 give 255, which PlatUiBlend
            // writes without mixing.
            PlatUiBlend(s, x, y, c, unsigned(inside * 255 / 16));
        }
    }
}

void PlatUiText(PlatSurface s, const PlatRect& r, const char16_t* text, PlatColor c, uint32_t flags,
                bool bold) {
    if (!s || !text) return;
    // The draw call takes a writable rectangle, so it gets a copy while r stays unchanged as the
    // clip.
    PlatRect box = r;
    PlatDrawTextOnSurface(s, PlatUiFont(bold), c, text, -1, &box, flags, &r);
}

int PlatUiTextWidth(const char16_t* text, bool bold) {
    // PLAT_DT_CALCRECT measures without drawing, hence the null surface, and the width is read
    // back from r. The wide starting box leaves room for a long single line.
    PlatRect r{0, 0, 10000, 0};
    PlatDrawTextOnSurface(nullptr, PlatUiFont(bold), 0, text, -1, &r,
                          PLAT_DT_SINGLELINE | PLAT_DT_NOPREFIX | PLAT_DT_CALCRECT, nullptr);
    return r.w;
}

// A rectangle outline with its four corner pixels left out.
static void RoundedFrame(PlatSurface s, const PlatRect& r, PlatColor c) {
    PlatUiFill(s, r.x + 1, r.y, r.w - 2, 1, c);
    PlatUiFill(s, r.x + 1, r.y + r.h - 1, r.w - 2, 1, c);
    PlatUiFill(s, r.x, r.y + 1, 1, r.h - 2, c);
    PlatUiFill(s, r.x + r.w - 1, r.y + 1, 1, r.h - 2, c);
}

void PlatUiPushButton(PlatSurface s, const PlatRect& r, const char16_t* label, bool pressed,
                      bool isDefault, bool enabled) {
    PlatColor edge = enabled ? PLAT_UI_GOLD : PLAT_UI_DIM_TEXT;
    // The face is inset by one pixel, so neither it nor RoundedFrame touches the corners of r.
    // Whatever was there before shows through and makes the outline look rounded.
    PlatRect face{r.x + 1, r.y + 1, r.w - 2, r.h - 2};
    if (pressed)
        PlatUiGradient(s, face, PLAT_UI_GOLD_LIGHT, PLAT_UI_GOLD);
    else
        PlatUiGradient(s, face, PLAT_UI_BUTTON_TOP, PLAT_UI_BUTTON_BOTTOM);
    RoundedFrame(s, r, edge);
    // The second outline is painted over the gradient. Pressed, it turns deep gold, because plain
    // gold would fade into the gold face.
    if (isDefault && r.w > 4 && r.h > 4) PlatUiFrame(s, face, pressed ? PLAT_UI_GOLD_DEEP : edge);
    // Disabled is tested first, so it decides the lettering even when pressed is also set.
    PlatColor ink = !enabled ? PLAT_UI_DIM_TEXT : pressed ? PLAT_UI_PANEL : PLAT_UI_TEXT;
    PlatUiText(s, PlatRect{r.x + 2, r.y, r.w - 4, r.h}, label, ink,
               PLAT_DT_SINGLELINE | PLAT_DT_CENTER | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX);
}

void PlatUiDownArrow(PlatSurface s, const PlatRect& r, PlatColor c) {
    // In a 16 x 12 rectangle half is 12 / 4 = 3, giving rows 5, 3 and 1 pixels wide. The minimum
    // of 2 keeps a tiny arrow at rows of 3 and 1.
    int half = (r.w < r.h ? r.w : r.h) / 4;
    if (half < 2) half = 2;
    int cx = r.x + r.w / 2, top = r.y + (r.h - half) / 2;
    for (int row = 0; row < half; ++row) {
        int w = half - row;
        PlatUiFill(s, cx - w + 1, top + row, 2 * w - 1, 1, c);
    }
}

void PlatUiBoxIcon(PlatSurface s, uint32_t icon, int x, int y, int size) {
    // The radius stops half a pixel short of the square's edge: size 32 gives centre 16 and radius
    // 15.5.
    double c = size / 2.0, r = size / 2.0 - 0.5;
    PlatFont font = PlatSystemFont(size * 3 / 4, true);
    PlatRect glyph{x, y + size / 8, size, size - size / 8};
    const char16_t* mark = u"i";
    PlatColor ink = PLAT_UI_TEXT;
    switch (icon) {
    case PLAT_MB_ICONEXCLAMATION: {
        // A yellow warning triangle with a dark rim.
        for (int row = 0; row < size; ++row) {
            // Each row widens the triangle by 0.58 pixel per side. At size 32 the last row's half
            // width is 18.56, more than the 16 available, so the square cuts the base corners.
            double half = (row + 1) * 0.58;
            for (int px = 0; px < size; ++px) {
                double d = std::fabs(px + 0.5 - c);
                double cover = half - d;
                if (cover <= 0) continue;
                // The rim is the outer 1.2 pixels of the slanted sides plus the bottom two rows.
                // Below a cover of 1 the pixel is only partly blended, which smooths the slope.
                bool rim = cover < 1.2 || row >= size - 2;
                unsigned a = cover >= 1 ? 255u : unsigned(cover * 255);
                PlatUiBlend(s, x + px, y + row, rim ? 0x7A5A00 : 0xF5C518, a);
            }
        }
        mark = u"!";
        ink = PLAT_UI_FIELD;
        // The mark moves down to where the triangle is wide enough to hold it, in a smaller font.
        glyph.y = y + size / 4;
        glyph.h = size - size / 4;
        font = PlatSystemFont(size * 5 / 8, true);
        break;
    }
    case PLAT_MB_ICONSTOP:
        PlatUiDisc(s, x + c, y + c, r, 0xC8201A);
        PlatUiDisc(s, x + c, y + c, r, 0x7A0E0A, 1.2);
        mark = u"\u00D7";
        glyph.y = y;
        glyph.h = size;
        break;
    case PLAT_MB_ICONQUESTION:
        PlatUiDisc(s, x + c, y + c, r, PLAT_UI_HIGHLIGHT);
        PlatUiDisc(s, x + c, y + c, r, PLAT_UI_GOLD, 1.2);
        mark = u"?";
        break;
    default:
        PlatUiDisc(s, x + c, y + c, r, PLAT_UI_HIGHLIGHT);
        PlatUiDisc(s, x + c, y + c, r, PLAT_UI_GOLD, 1.2);
        break;
    }
    // Without a font the shape drawn so far stays, just without its mark.
    if (!font) return;
    PlatRect box = glyph;
    PlatDrawTextOnSurface(s, font, ink, mark, -1, &box,
                          PLAT_DT_CENTER | PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX,
                          &glyph);
}

bool PlatUiImageSize(uint32_t type, int id, int* w, int* h) {
    const PlatResource* r = PlatFindResource(type, id);
    // The first four bytes hold width and height, low byte first, so they must exist before being
    // read.
    if (!r || r->size < 4) return false;
    *w = r->data[0] | (r->data[1] << 8);
    *h = r->data[2] | (r->data[3] << 8);
    // The sum is done in 64 bits because two 16-bit sides times 4 can exceed 32 bits. A 2 x 2
    // image needs 4 + 16 = 20 bytes. On a short resource w and h are already set although the
    // result is false.
    return uint64_t(r->size) >= 4 + uint64_t(*w) * uint64_t(*h) * 4;
}

bool PlatUiDrawImage(PlatSurface s, uint32_t type, int id, int srcX, int srcY, int w, int h, int dx,
                     int dy) {
    int iw, ih;
    if (!s || !PlatUiImageSize(type, id, &iw, &ih)) return false;
    // The source part must lie wholly inside the image. The destination may hang over the surface,
    // since PlatUiBlend drops outside pixels.
    if (srcX < 0 || srcY < 0 || w < 0 || h < 0 || srcX + w > iw || srcY + h > ih) return false;
    const uint8_t* pixels = PlatFindResource(type, id)->data + 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // With iw = 10, srcX = 2 and srcY = 1, the first pixel is (10 + 2) * 4 = 48 bytes into
            // the pixel data.
            const uint8_t* p = pixels + (size_t(srcY + y) * size_t(iw) + size_t(srcX + x)) * 4;
            // The fourth byte serves as coverage, so the colour bytes are taken as not yet
            // multiplied by it.
            PlatUiBlend(s, dx + x, dy + y, PlatRGB(p[0], p[1], p[2]), p[3]);
        }
    }
    return true;
}
