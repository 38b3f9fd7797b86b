// Fonts and text: the font table with its four standard fonts, the font stack, and one line
// of text drawn into the drawing plane in a system colour.
#pragma once

#include <cstdint>

#include "platform/plat_gfx.h"

enum { QV_FONT_SLOTS = 16, QV_FONT_STACK_DEPTH = 16 };

// The standard fonts: Tahoma 14 and 18 pixels, normal and bold.
enum : int16_t { QV_FONT_14 = 0, QV_FONT_14_BOLD = 1, QV_FONT_18 = 2, QV_FONT_18_BOLD = 3 };

enum : uint8_t { QV_ALIGN_LEFT = 0, QV_ALIGN_CENTRE = 1, QV_ALIGN_RIGHT = 2 };

struct QVFonts {
    PlatFont* table; // QV_FONT_SLOTS fonts or null
    PlatFont stack[QV_FONT_STACK_DEPTH];
    int16_t depth;
};
extern QVFonts g_qvFonts;
// Forgets the fonts (releasing the table's heap block, but making no other platform call).
void QVResetFonts(void);

int16_t QVStartFonts(void);
int16_t QVStopFonts(void);
int16_t QVCreateFont(int16_t id, const char16_t* face, int16_t height, uint8_t bold,
                     uint8_t italic);
int16_t QVCreateFontIndirect(int16_t id, const PlatFontDesc* desc);
int16_t QVDeleteFont(int16_t id);
// Selects font id into the drawing context and remembers the previous one: 0, or -1 when
// the stack is full (the font is selected all the same) or there is no such font slot.
int16_t QVSetFont(int16_t id);
// Selects font id without touching the stack.
int16_t QVSwitchFont(int16_t id);
// Selects the font the matching QVSetFont replaced.
int16_t QVRestoreFont(void);
// The height of "*" in the current font.
int16_t QVGetFontHeight(void);

// The rectangle a line cx x cy pixels is drawn into at (x, y) with the given alignment.
PlatRect QVTextRectangle(int16_t x, int16_t y, uint8_t alignment, int cx, int cy);
int16_t QVDrawText(const char16_t* text, int16_t x, int16_t y, uint8_t alignment, uint8_t colour);
// Draws string resource id (cut to 255 characters); a missing string draws nothing.
int16_t QVDrawTextResource(int16_t id, int16_t x, int16_t y, uint8_t alignment, uint8_t colour);
