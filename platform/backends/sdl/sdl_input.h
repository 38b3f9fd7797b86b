// Host input turned into the handheld's: the pointer (mouse or one finger) as the stylus,
// keys and typed text. Pure decisions, so they can be checked without a display.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/plat_types.h"
#include "platform/plat_window.h"

// Who holds the stylus down.
enum SdlStylusSource { SDL_STYLUS_NONE, SDL_STYLUS_MOUSE, SDL_STYLUS_FINGER };

struct SdlStylus {
    int source;       // SdlStylusSource holding the press
    int64_t finger;   // the finger, for SDL_STYLUS_FINGER
    int lastX, lastY; // device pixels of the last point reported
};

// A pointer event at an output point.
struct SdlPointer {
    PlatStylusAction action;
    int source; // SDL_STYLUS_MOUSE or SDL_STYLUS_FINGER
    int64_t finger;
    int ox, oy;
};

// What the platform hears: PlatInputStylus(action, x, y, buttonDown).
struct SdlStylusInput {
    PlatStylusAction action;
    int x, y;
    bool buttonDown;
};

// Decides what a pointer event means for the stylus. Only one pointer holds the stylus at a
// time; a press must start on the device screen; while it is held, points are clamped to the
// screen. Returns false when the event is not passed on.
bool SdlStylusEvent(SdlStylus* stylus, const PlatRect* picture, const SdlPointer* p,
                    SdlStylusInput* out);
// Lets go of a press the host will not end itself (the window lost the focus).
bool SdlStylusRelease(SdlStylus* stylus, SdlStylusInput* out);

// What a host key press does.
enum SdlKeyAction {
    SDL_KEYACTION_NONE,       // nothing: a character key (its text comes separately) or other
    SDL_KEYACTION_KEY,        // PlatInputKey(key, mods), then PlatInputChar(ch) when ch != 0
    SDL_KEYACTION_FULLSCREEN, // F11 or Alt+Enter: toggle full screen
};
struct SdlKeyInput {
    int action;
    uint32_t key;
    uint32_t mods;
    char16_t ch;
};
// sdlKey: the SDL key code; sdlMods: SDL's modifier bits.
SdlKeyInput SdlTranslateKey(int32_t sdlKey, uint16_t sdlMods, bool repeat);
// A gamepad button (SDL_GameControllerButton) as the key it stands for: the d-pad the arrows,
// A Enter, B Escape, Start P (pause); the other buttons do nothing.
SdlKeyInput SdlTranslateControllerButton(int button);
// Typed text is dropped while Ctrl (without Alt) is held: those keys are commands.
bool SdlTextAllowed(uint16_t sdlMods);
