// The page's input in the handheld's terms: the pointer (the mouse or one finger) as the
// stylus, the keys, typed text and a gamepad's buttons. Pure decisions, so they can be checked
// without a browser.
#pragma once

#include <cstdint>

#include "platform/plat_window.h"

// Who holds the stylus down.
enum WebStylusSource { WEB_STYLUS_NONE, WEB_STYLUS_MOUSE, WEB_STYLUS_TOUCH };

struct WebStylus {
    int source;       // WebStylusSource holding the press
    int pointer;      // the page's pointer id, for a touch
    int lastX, lastY; // device pixels of the last point reported
};

// A pointer event, at a point already in device-screen pixels (outside the screen when the
// pointer is off it).
struct WebPointer {
    PlatStylusAction action;
    int source; // WEB_STYLUS_MOUSE or WEB_STYLUS_TOUCH (a pen counts as a touch)
    int pointer;
    int x, y;
};

// What the platform hears: PlatInputStylus(action, x, y, buttonDown).
struct WebStylusInput {
    PlatStylusAction action;
    int x, y;
    bool buttonDown;
};

// Decides what a pointer event means for the stylus, as the desktop does: one pointer holds the
// stylus at a time; a press must start on the device screen; while it is held, points are
// clamped to the screen; the mouse alone hovers. False when the event is not passed on.
bool WebStylusEvent(WebStylus* stylus, const WebPointer* p, WebStylusInput* out);
// Lets go of a press the page will not end itself (the page lost the focus).
bool WebStylusRelease(WebStylus* stylus, WebStylusInput* out);

// What a key press does.
enum WebKeyAction {
    WEB_KEYACTION_NONE,       // nothing the program hears
    WEB_KEYACTION_KEY,        // PlatInputKey(key, mods) when key != 0, then PlatInputChar for text
    WEB_KEYACTION_FULLSCREEN, // F11 or Alt+Enter: the page goes full screen or back
};
struct WebKeyInput {
    int action;
    uint32_t key;
    uint32_t mods;
    char16_t text[2]; // the character typed (a pair for a character beyond 16 bits)
    int textLength;
};
// key: the page's name of the key (KeyboardEvent.key, UTF-8): "Enter", "ArrowLeft", "a", "é";
// mods: PLAT_MOD_* held.
WebKeyInput WebTranslateKey(const char* key, uint32_t mods, bool repeat);
// A gamepad's button in the standard layout as the key it stands for: the d-pad the arrows,
// A Enter, B Escape, Start P (pause); the other buttons do nothing.
WebKeyInput WebTranslatePadButton(int button);
