// Pointer, keys and text from the host, in the handheld's terms.
#include "platform/backends/sdl/sdl_input.h"

#include <SDL.h>

#include "platform/backends/sdl/sdl_layout.h"
#include "platform/plat_window.h"

// Turns host pointer, key, gamepad and text events into stylus and key inputs. SdlStylusEvent and
// SdlStylusRelease share the caller's SdlStylus, whose source says who holds the press, and both
// answer through Report, which fills the output and remembers the point. That remembered point is
// what lets a press be ended when no event supplies a position. The key and text functions keep no
// state and depend on their arguments alone.
static bool Report(SdlStylus* s, PlatStylusAction action, int x, int y, bool down,
                   SdlStylusInput* out) {
    *out = SdlStylusInput{action, x, y, down};
    s->lastX = x;
    s->lastY = y;
    return true;
}

bool SdlStylusEvent(SdlStylus* s, const PlatRect* picture, const SdlPointer* p,
                    SdlStylusInput* out) {
    // The finger id matters for fingers only; a mouse is identified by its source.
    bool holder =
        s->source == p->source && (p->source != SDL_STYLUS_FINGER || s->finger == p->finger);
    int x, y;
    if (s->source != SDL_STYLUS_NONE) {
        // Another pointer may not interfere with the press.
        if (!holder) return false;
        // A repeated DOWN from the holder is swallowed, so one press yields one DOWN before its
        // UP.
        if (p->action == PLAT_STYLUS_DOWN) return false;
        // Clamped, so a drag that leaves the picture goes on along its edge and its UP still gets
        // through.
        SdlOutputToDevice(picture, p->ox, p->oy, true, &x, &y);
        if (p->action == PLAT_STYLUS_UP) {
            s->source = SDL_STYLUS_NONE;
            return Report(s, PLAT_STYLUS_UP, x, y, false, out);
        }
        return Report(s, PLAT_STYLUS_MOVE, x, y, true, out);
    }
    // With no press held, a point in the bars around the picture is refused, so a press begun
    // there never takes the stylus.
    if (!SdlOutputToDevice(picture, p->ox, p->oy, false, &x, &y)) return false;
    if (p->action == PLAT_STYLUS_DOWN) {
        s->source = p->source;
        s->finger = p->finger;
        return Report(s, PLAT_STYLUS_DOWN, x, y, true, out);
    }
    // Hovering: only the mouse can, and it reports moves without the button.
    if (p->action == PLAT_STYLUS_MOVE && p->source == SDL_STYLUS_MOUSE)
        return Report(s, PLAT_STYLUS_MOVE, x, y, false, out);
    // Moves of a finger whose press was refused end here, as does an UP with no press to end.
    return false;
}

bool SdlStylusRelease(SdlStylus* s, SdlStylusInput* out) {
    // With nothing held there is no UP to report, and out is left untouched.
    if (s->source == SDL_STYLUS_NONE) return false;
    s->source = SDL_STYLUS_NONE;
    return Report(s, PLAT_STYLUS_UP, s->lastX, s->lastY, false, out);
}

static uint32_t Modifiers(uint16_t m) {
    uint32_t mods = 0;
    // Each KMOD mask covers the left and the right key, so either one sets the bit.
    if (m & KMOD_SHIFT) mods |= PLAT_MOD_SHIFT;
    if (m & KMOD_CTRL) mods |= PLAT_MOD_CTRL;
    if (m & KMOD_ALT) mods |= PLAT_MOD_ALT;
    return mods;
}

SdlKeyInput SdlTranslateKey(int32_t sdlKey, uint16_t sdlMods, bool repeat) {
    SdlKeyInput k{SDL_KEYACTION_NONE, 0, Modifiers(sdlMods), 0};
    bool enter = sdlKey == SDLK_RETURN || sdlKey == SDLK_KP_ENTER;
    // Tested before the switch, which would otherwise report Alt+Enter as a plain Enter. Repeats
    // give no action, so holding the keys down does not flip the window back and forth.
    if (sdlKey == SDLK_F11 || (enter && (k.mods & PLAT_MOD_ALT))) {
        if (!repeat) k.action = SDL_KEYACTION_FULLSCREEN;
        return k;
    }
    switch (sdlKey) {
    // Enter and Backspace also type their control character, as on the handheld.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        k.key = PLAT_KEY_ENTER, k.ch = u'\r';
        break;
    case SDLK_BACKSPACE:
        k.key = PLAT_KEY_BACK, k.ch = u'\b';
        break;
    case SDLK_ESCAPE:
        k.key = PLAT_KEY_ESCAPE;
        break;
    case SDLK_TAB:
        k.key = PLAT_KEY_TAB;
        break;
    case SDLK_DELETE:
        k.key = PLAT_KEY_DELETE;
        break;
    case SDLK_LEFT:
        k.key = PLAT_KEY_LEFT;
        break;
    case SDLK_RIGHT:
        k.key = PLAT_KEY_RIGHT;
        break;
    case SDLK_UP:
        k.key = PLAT_KEY_UP;
        break;
    case SDLK_DOWN:
        k.key = PLAT_KEY_DOWN;
        break;
    case SDLK_F10:
        k.key = PLAT_KEY_F10;
        break;
    case SDLK_F12:
        k.key = PLAT_KEY_F12;
        break;
    // SDL's letter codes are lower-case ASCII, the platform's upper-case: Ctrl+S gives 'A' + 18,
    // which is 'S'.
    default:
        // Ctrl+letter is a command key (the accelerators); its text is dropped.
        if (sdlKey >= SDLK_a && sdlKey <= SDLK_z && (k.mods & PLAT_MOD_CTRL) &&
            !(k.mods & PLAT_MOD_ALT))
            k.key = uint32_t('A' + (sdlKey - SDLK_a));
        break;
    }
    // A key that matched nothing is still 0 here and keeps SDL_KEYACTION_NONE.
    if (k.key) {
        k.action = SDL_KEYACTION_KEY;
        // Ctrl with a control key types nothing.
        if (k.mods & PLAT_MOD_CTRL) k.ch = 0;
    }
    return k;
}

SdlKeyInput SdlTranslateControllerButton(int button) {
    // Assumed to be a key press; the default case takes that back for buttons without a meaning.
    SdlKeyInput k{SDL_KEYACTION_KEY, 0, 0, 0};
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        k.key = PLAT_KEY_UP;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        k.key = PLAT_KEY_DOWN;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        k.key = PLAT_KEY_LEFT;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        k.key = PLAT_KEY_RIGHT;
        break;
    case SDL_CONTROLLER_BUTTON_A:
        k.key = PLAT_KEY_ENTER, k.ch = u'\r';
        break;
    case SDL_CONTROLLER_BUTTON_B:
        k.key = PLAT_KEY_ESCAPE;
        break;
    case SDL_CONTROLLER_BUTTON_START:
        k.key = 'P', k.ch = u'p';
        break;
    default:
        k.action = SDL_KEYACTION_NONE;
        break;
    }
    return k;
}

// Ctrl together with Alt still types, because some systems report AltGr that way. SdlTranslateKey
// makes the same exception for letters, so such a press is not also a command.
bool SdlTextAllowed(uint16_t sdlMods) {
    return !((sdlMods & KMOD_CTRL) && !(sdlMods & KMOD_ALT));
}
