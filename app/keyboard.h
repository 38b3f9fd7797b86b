// Playing from the keyboard: a cursor on the board that the arrows move, Enter or Space to
// lift the piece under it and set it down, Escape to put it back, P to pause and resume, and
// the arrows with Enter on the title and pause screens' buttons. Every action is made with
// stylus events posted to the main window, so it takes the stylus's own path: the same rules,
// points and sounds.
#pragma once

#include <cstdint>

// Marks the keyboard's own stylus events (in the message's flags), so that they do not hide
// the cursor.
enum : uintptr_t { APP_KEYBOARD_STYLUS = 0x8000 };

struct AppKeyboard {
    uint8_t cursorShown;    // from the first key until the player's next stylus event
    int8_t row, column;     // the cursor's cell: where a lifted piece's top-left goes
    uint8_t releasePending; // tap-and-drag: the release waits for a frame to snap the piece
    int8_t releaseRow, releaseColumn;
    int16_t cursorBlob; // 0 until the cursor is first shown
    int8_t titleFocus;  // 1 + the button armed from the keyboard; 0 none
    int8_t pauseFocus;
};
extern AppKeyboard g_appKeyboard;

// A key pressed (PLAT_KEY_*, with PLAT_MOD_* modifiers) and a character typed.
void AppKeyboardKey(uint32_t key, uint32_t modifiers);
void AppKeyboardChar(uint16_t c);
// A stylus message of the main window with its flags: one that is not the keyboard's own
// hides the cursor.
void AppKeyboardSawStylus(uintptr_t flags);
// Makes the cursor's blob when it is not made yet; false when it cannot be.
bool AppKeyboardMakeCursor(void);
// At the end of every frame: the release of a set-down in tap-and-drag mode.
void AppKeyboardFrame(void);
// After the frame step has snapped a dragged piece: while the keyboard's cursor holds it, it is
// shown in the slot Enter would set it down in, or at home when Enter would put it back.
void AppKeyboardPlaceHeldPiece(void);
// Draws the cursor where the frame redraws the board, over what the frame has drawn (the
// caller flushes its own sprites first).
void AppDrawCursor(void);
