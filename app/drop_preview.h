// Tap-and-drop mode: while a piece is in hand, a ghost of it shows where the next tap would set
// it down, following the mouse as it hovers over the board or the keyboard's board cursor. It
// is shown only where that tap would put the piece in a slot; a touch screen, which has no
// hover, never sees it.
#pragma once

#include <cstdint>

struct AppDropPreview {
    uint8_t hovering;         // the latest pointer news is a hover (a mouse with its button up)
    int32_t hoverX, hoverY;   // where, in client pixels
    uint8_t cursorShown;      // the keyboard's board cursor shows
    int32_t cursorX, cursorY; // and Enter would tap there
    uint8_t shown;            // a ghost is on the screen, its box's top-left on (row, column)
    int8_t row, column;
    uint16_t mask;    // the ghost's cells
    uint16_t ghostOf; // the piece blob the ghost blob was made from; 0 none
};
extern AppDropPreview g_appDropPreview;

// The pointer hovers at (x, y), client pixels.
void AppDropPreviewHover(int32_t x, int32_t y);
// The keyboard's board cursor shown or hidden, and the point of its Enter's tap: shown, the
// ghost follows it until the next hover.
void AppDropPreviewCursor(bool shown, int32_t x, int32_t y);
// Where the ghost goes this frame: marks the cells it leaves and those it comes to. Called
// before the frame's dirty rectangles are built.
void AppUpdateDropPreview(void);
// Draws the ghost, made from the piece's blob, over the blank cells where the frame redraws
// them; the caller's sprites are drawn before.
void AppDrawDropPreview(uint16_t pieceBlob);
