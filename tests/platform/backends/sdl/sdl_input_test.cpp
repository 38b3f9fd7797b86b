// Host pointer, keys and text in the handheld's terms.
#include "platform/backends/sdl/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/plat_window.h"

namespace {

// The picture at scale 2 with a 100-pixel bar on the left.
const PlatRect kPicture{100, 0, 480, 640};

const PlatStylusAction UP = PLAT_STYLUS_UP, DOWN = PLAT_STYLUS_DOWN, MOVE = PLAT_STYLUS_MOVE;

// One host event and what SdlStylusEvent must make of it. ox and oy are host output pixels while
// out.x and out.y are device pixels: at scale 2 the point 120, 40 gives (120 - 100) / 2 = 10 and
// 40 / 2 = 20. out is compared only when passed is true, so refused steps leave it empty.
struct Step {
    PlatStylusAction action;
    int source;
    int64_t finger;
    int ox, oy;
    bool passed;
    SdlStylusInput out;
};

// Plays the steps in order on one SdlStylus, so an expected result can depend on the presses and
// releases before it. A wrong passed value ends this helper through ASSERT_EQ, but only the
// helper: the calling test still goes on to its own checks.
void RunSteps(SdlStylus* s, const Step* steps, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Step& st = steps[i];
        SdlPointer p{st.action, st.source, st.finger, st.ox, st.oy};
        // No step expects a coordinate of -1, so an accepted event whose point was left unfilled
        // fails the comparison.
        SdlStylusInput out{UP, -1, -1, false};
        bool passed = SdlStylusEvent(s, &kPicture, &p, &out);
        ASSERT_EQ(passed, st.passed) << "step " << i;
        if (!passed) continue;
        EXPECT_EQ(out.action, st.out.action) << "step " << i;
        EXPECT_EQ(out.x, st.out.x) << "step " << i;
        EXPECT_EQ(out.y, st.out.y) << "step " << i;
        EXPECT_EQ(out.buttonDown, st.out.buttonDown) << "step " << i;
    }
}

// Where the press lands decides the rest: after one on the bar, even a release at 120, 40 inside
// the picture is refused. Once a press is held, outside points are clamped instead: 700, -30 works
// out as 300, -15 and becomes 239, 0, and the release at 20, 900 works out as -40, 450 and becomes
// 0, 319.
TEST(SdlInput, MouseDragIsClampedWhileHeld) {
    const int M = SDL_STYLUS_MOUSE, F = SDL_STYLUS_FINGER;
    const Step steps[] = {
        {MOVE, M, 0, 120, 40, true, {MOVE, 10, 20, false}}, // hovering: a move without the button
        {MOVE, M, 0, 50, 40, false, {}},                    // hovering over the bar: nothing
        {DOWN, M, 0, 50, 40, false, {}},                    // a press on the bar is no tap
        {UP, M, 0, 120, 40, false, {}},                     // nor is its release
        {DOWN, M, 0, 300, 300, true, {DOWN, 100, 150, true}},
        {DOWN, F, 5, 200, 200, false, {}}, // a finger cannot take over
        {MOVE, F, 5, 210, 200, false, {}},
        {MOVE, M, 0, 700, -30, true, {MOVE, 239, 0, true}}, // dragged off the picture: clamped
        {UP, M, 0, 20, 900, true, {UP, 0, 319, false}},
        {MOVE, M, 0, 20, 900, false, {}}, // outside again, nothing held
    };
    SdlStylus s{};
    RunSteps(&s, steps, sizeof steps / sizeof steps[0]);
    // A release outside the picture must still free the stylus, or a finger would go on being
    // refused as it was during the drag.
    EXPECT_EQ(s.source, SDL_STYLUS_NONE);
}

// The finger number tells the holder from the others. Finger 8 going up must not end the press of
// finger 7, whose next move still has to pass; once 7 is up, the same finger 8 is accepted.
TEST(SdlInput, OneFingerIsTheStylus) {
    const int M = SDL_STYLUS_MOUSE, F = SDL_STYLUS_FINGER;
    const Step steps[] = {
        {MOVE, F, 7, 120, 40, false, {}}, // fingers do not hover
        {DOWN, F, 7, 120, 40, true, {DOWN, 10, 20, true}},
        {DOWN, F, 8, 300, 300, false, {}}, // a second finger is ignored
        {MOVE, F, 8, 310, 300, false, {}},
        {UP, F, 8, 310, 300, false, {}},
        {DOWN, M, 0, 300, 300, false, {}}, // and so is the mouse
        {MOVE, F, 7, 130, 60, true, {MOVE, 15, 30, true}},
        {UP, F, 7, 130, 60, true, {UP, 15, 30, false}},
        {DOWN, F, 8, 300, 300, true, {DOWN, 100, 150, true}}, // now free for another finger
    };
    SdlStylus s{};
    RunSteps(&s, steps, sizeof steps / sizeof steps[0]);
}

// SdlStylusRelease is given neither an event nor the picture, so it has to build the UP from the
// point kept in SdlStylus. The last move at 302, 310 makes that (302 - 100) / 2 = 101 and 310 / 2
// = 155.
TEST(SdlInput, ReleaseEndsAPressAtItsLastPoint) {
    SdlStylus s{};
    SdlStylusInput out;
    EXPECT_FALSE(SdlStylusRelease(&s, &out));
    SdlPointer down{DOWN, SDL_STYLUS_MOUSE, 0, 300, 300};
    SdlPointer move{MOVE, SDL_STYLUS_MOUSE, 0, 302, 310};
    ASSERT_TRUE(SdlStylusEvent(&s, &kPicture, &down, &out));
    ASSERT_TRUE(SdlStylusEvent(&s, &kPicture, &move, &out));
    ASSERT_TRUE(SdlStylusRelease(&s, &out));
    EXPECT_EQ(out.action, UP);
    EXPECT_EQ(out.x, 101);
    EXPECT_EQ(out.y, 155);
    EXPECT_FALSE(out.buttonDown);
    EXPECT_FALSE(SdlStylusRelease(&s, &out));
    // The host's own release comes later and is not passed on again.
    SdlPointer up{UP, SDL_STYLUS_MOUSE, 0, 302, 310};
    // This point lies inside the picture, so it is refused only because the press has already
    // ended.
    EXPECT_FALSE(SdlStylusEvent(&s, &kPicture, &up, &out));
}

TEST(SdlInput, KeysTranslate) {
    // Left and right modifier masks both come out as the one PLAT_MOD flag. ch is the character
    // that goes with the key: Enter carries a carriage return, but with Ctrl held it carries none.
    struct Case {
        int32_t sdlKey;
        uint16_t sdlMods;
        bool repeat;
        int action;
        uint32_t key, mods;
        char16_t ch;
    } cases[] = {
        {SDLK_RETURN, 0, false, SDL_KEYACTION_KEY, PLAT_KEY_ENTER, 0, u'\r'},
        {SDLK_KP_ENTER, 0, false, SDL_KEYACTION_KEY, PLAT_KEY_ENTER, 0, u'\r'},
        {SDLK_BACKSPACE, 0, true, SDL_KEYACTION_KEY, PLAT_KEY_BACK, 0, u'\b'},
        {SDLK_ESCAPE, 0, false, SDL_KEYACTION_KEY, PLAT_KEY_ESCAPE, 0, 0},
        {SDLK_TAB, KMOD_LSHIFT, false, SDL_KEYACTION_KEY, PLAT_KEY_TAB, PLAT_MOD_SHIFT, 0},
        {SDLK_DELETE, 0, false, SDL_KEYACTION_KEY, PLAT_KEY_DELETE, 0, 0},
        {SDLK_LEFT, 0, true, SDL_KEYACTION_KEY, PLAT_KEY_LEFT, 0, 0},
        {SDLK_RIGHT, 0, false, SDL_KEYACTION_KEY, PLAT_KEY_RIGHT, 0, 0},
        {SDLK_UP, KMOD_RALT, false, SDL_KEYACTION_KEY, PLAT_KEY_UP, PLAT_MOD_ALT, 0},
        {SDLK_DOWN, 0, false, SDL_KEYACTION_KEY, PLAT_KEY_DOWN, 0, 0},
        {SDLK_q, KMOD_LCTRL, false, SDL_KEYACTION_KEY, 'Q', PLAT_MOD_CTRL, 0},
        {SDLK_a, KMOD_RCTRL, false, SDL_KEYACTION_KEY, 'A', PLAT_MOD_CTRL, 0},
        {SDLK_b, KMOD_LCTRL | KMOD_LSHIFT, false, SDL_KEYACTION_KEY, 'B',
         PLAT_MOD_CTRL | PLAT_MOD_SHIFT, 0},
        {SDLK_RETURN, KMOD_LCTRL, false, SDL_KEYACTION_KEY, PLAT_KEY_ENTER, PLAT_MOD_CTRL, 0},
        // Letters, digits and Ctrl+Alt (AltGr on some layouts) come as text instead.
        {SDLK_q, 0, false, SDL_KEYACTION_NONE, 0, 0, 0},
        {SDLK_q, KMOD_LCTRL | KMOD_LALT, false, SDL_KEYACTION_NONE, 0, 0, 0},
        {SDLK_1, KMOD_LCTRL, false, SDL_KEYACTION_NONE, 0, 0, 0},
        {SDLK_SPACE, 0, false, SDL_KEYACTION_NONE, 0, 0, 0},
        {SDLK_F1, 0, false, SDL_KEYACTION_NONE, 0, 0, 0},
        // Full screen, once per press.
        {SDLK_F11, 0, false, SDL_KEYACTION_FULLSCREEN, 0, 0, 0},
        {SDLK_F11, 0, true, SDL_KEYACTION_NONE, 0, 0, 0},
        {SDLK_RETURN, KMOD_LALT, false, SDL_KEYACTION_FULLSCREEN, 0, 0, 0},
        {SDLK_KP_ENTER, KMOD_RALT, true, SDL_KEYACTION_NONE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SdlKeyInput k = SdlTranslateKey(c.sdlKey, c.sdlMods, c.repeat);
        EXPECT_EQ(k.action, c.action) << SDL_GetKeyName(c.sdlKey) << " mods " << c.sdlMods;
        // Key, modifiers and character are compared only for real keys; the zeros in the other
        // rows are fillers that nothing checks.
        if (k.action != SDL_KEYACTION_KEY || c.action != SDL_KEYACTION_KEY) continue;
        EXPECT_EQ(k.key, c.key) << SDL_GetKeyName(c.sdlKey);
        EXPECT_EQ(k.mods, c.mods) << SDL_GetKeyName(c.sdlKey);
        EXPECT_EQ(k.ch, c.ch) << SDL_GetKeyName(c.sdlKey);
    }
}

// This is the other half of the key table. Ctrl+Q is delivered as a key there, so its text must be
// dropped or the press would count twice; Ctrl+Alt+Q gives no key there, so its text must pass.
TEST(SdlInput, TextIsDroppedUnderCtrlAlone) {
    EXPECT_TRUE(SdlTextAllowed(0));
    EXPECT_TRUE(SdlTextAllowed(KMOD_LSHIFT));
    EXPECT_TRUE(SdlTextAllowed(KMOD_RALT));
    EXPECT_TRUE(SdlTextAllowed(KMOD_LCTRL | KMOD_LALT));
    EXPECT_FALSE(SdlTextAllowed(KMOD_LCTRL));
    EXPECT_FALSE(SdlTextAllowed(KMOD_RCTRL | KMOD_LSHIFT));
}

} // namespace
