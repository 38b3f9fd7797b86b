// The page's input in the handheld's terms: one pointer holds the stylus, the keys and typed
// text as the desktop has them, a gamepad's buttons as keys.
#include "platform/backends/web/web_input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

WebStylusInput Send(WebStylus* s, PlatStylusAction action, int source, int pointer, int x, int y,
                    bool* passed) {
    WebPointer p{action, source, pointer, x, y};
    WebStylusInput in{};
    *passed = WebStylusEvent(s, &p, &in);
    return in;
}

TEST(WebInput, OnePointerHoldsTheStylusAndIsClampedWhileItDoes) {
    WebStylus s{};
    bool passed;
    // Hovering: the mouse reports moves without the button; a finger cannot hover.
    WebStylusInput in = Send(&s, PLAT_STYLUS_MOVE, WEB_STYLUS_MOUSE, 1, 10, 20, &passed);
    EXPECT_TRUE(passed && in.action == PLAT_STYLUS_MOVE && !in.buttonDown);
    Send(&s, PLAT_STYLUS_MOVE, WEB_STYLUS_TOUCH, 5, 10, 20, &passed);
    EXPECT_FALSE(passed);
    // A press off the screen is nobody's.
    Send(&s, PLAT_STYLUS_DOWN, WEB_STYLUS_TOUCH, 5, -1, 20, &passed);
    EXPECT_FALSE(passed);
    in = Send(&s, PLAT_STYLUS_DOWN, WEB_STYLUS_TOUCH, 5, 100, 200, &passed);
    EXPECT_TRUE(passed && in.action == PLAT_STYLUS_DOWN && in.buttonDown);
    // A second finger and the mouse leave the press alone.
    Send(&s, PLAT_STYLUS_DOWN, WEB_STYLUS_TOUCH, 6, 50, 50, &passed);
    EXPECT_FALSE(passed);
    Send(&s, PLAT_STYLUS_MOVE, WEB_STYLUS_TOUCH, 6, 50, 50, &passed);
    EXPECT_FALSE(passed);
    Send(&s, PLAT_STYLUS_MOVE, WEB_STYLUS_MOUSE, 1, 50, 50, &passed);
    EXPECT_FALSE(passed);
    // Dragged off the screen, the press stays on its edge.
    in = Send(&s, PLAT_STYLUS_MOVE, WEB_STYLUS_TOUCH, 5, 400, -30, &passed);
    EXPECT_TRUE(passed && in.x == 239 && in.y == 0 && in.buttonDown);
    in = Send(&s, PLAT_STYLUS_UP, WEB_STYLUS_TOUCH, 5, 400, -30, &passed);
    EXPECT_TRUE(passed && in.action == PLAT_STYLUS_UP && in.x == 239 && !in.buttonDown);
    in = Send(&s, PLAT_STYLUS_DOWN, WEB_STYLUS_MOUSE, 1, 30, 40, &passed);
    EXPECT_TRUE(passed && in.action == PLAT_STYLUS_DOWN);
}

TEST(WebInput, APressTheFocusTookEndsWhereItLastWas) {
    WebStylus s{};
    bool passed;
    WebStylusInput in;
    EXPECT_FALSE(WebStylusRelease(&s, &in));
    Send(&s, PLAT_STYLUS_DOWN, WEB_STYLUS_MOUSE, 1, 30, 40, &passed);
    Send(&s, PLAT_STYLUS_MOVE, WEB_STYLUS_MOUSE, 1, 35, 45, &passed);
    ASSERT_TRUE(WebStylusRelease(&s, &in));
    EXPECT_TRUE(in.action == PLAT_STYLUS_UP && in.x == 35 && in.y == 45 && !in.buttonDown);
    EXPECT_EQ(s.source, WEB_STYLUS_NONE);
}

std::u16string Text(const WebKeyInput& k) {
    return std::u16string(k.text, size_t(k.textLength));
}

TEST(WebInput, KeysAndTextAreTheDesktops) {
    struct Case {
        const char* key;
        uint32_t mods;
        bool repeat;
        int action;
        uint32_t code;
        std::u16string text;
    };
    const Case cases[] = {
        {"Enter", 0, false, WEB_KEYACTION_KEY, PLAT_KEY_ENTER, u"\r"},
        {"Backspace", 0, false, WEB_KEYACTION_KEY, PLAT_KEY_BACK, u"\b"},
        {"Backspace", PLAT_MOD_CTRL, false, WEB_KEYACTION_KEY, PLAT_KEY_BACK, u""},
        {"Escape", 0, false, WEB_KEYACTION_KEY, PLAT_KEY_ESCAPE, u""},
        {"ArrowLeft", PLAT_MOD_SHIFT, true, WEB_KEYACTION_KEY, PLAT_KEY_LEFT, u""},
        {"F10", 0, false, WEB_KEYACTION_KEY, PLAT_KEY_F10, u""},
        {"F12", 0, false, WEB_KEYACTION_KEY, PLAT_KEY_F12, u""},
        // Full screen, once however long the key is held.
        {"F11", 0, false, WEB_KEYACTION_FULLSCREEN, 0, u""},
        {"Enter", PLAT_MOD_ALT, false, WEB_KEYACTION_FULLSCREEN, 0, u""},
        {"F11", 0, true, WEB_KEYACTION_NONE, 0, u""},
        // Characters type; under Ctrl a letter is a command and types nothing.
        {"p", 0, false, WEB_KEYACTION_KEY, 0, u"p"},
        {" ", 0, false, WEB_KEYACTION_KEY, 0, u" "},
        {"Q", PLAT_MOD_SHIFT, false, WEB_KEYACTION_KEY, 0, u"Q"},
        {"a", PLAT_MOD_CTRL, false, WEB_KEYACTION_KEY, 'A', u""},
        {"Q", PLAT_MOD_CTRL | PLAT_MOD_SHIFT, false, WEB_KEYACTION_KEY, 'Q', u""},
        {"1", PLAT_MOD_CTRL, false, WEB_KEYACTION_NONE, 0, u""},
        {"\xC3\xA9", 0, false, WEB_KEYACTION_KEY, 0, u"\u00E9"}, // é
        {"\xE2\x82\xAC", PLAT_MOD_CTRL | PLAT_MOD_ALT, false, WEB_KEYACTION_KEY, 0,
         u"\u20AC"},                                                         // € by AltGr
        {"\xF0\x9F\x98\x80", 0, false, WEB_KEYACTION_KEY, 0, u"\U0001F600"}, // past 16 bits
        // Keys of their own name the program does not hear.
        {"Shift", PLAT_MOD_SHIFT, false, WEB_KEYACTION_NONE, 0, u""},
        {"Dead", 0, false, WEB_KEYACTION_NONE, 0, u""},
        {"\xC3", 0, false, WEB_KEYACTION_NONE, 0, u""}, // a cut character
        {"", 0, false, WEB_KEYACTION_NONE, 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " mods " + std::to_string(c.mods));
        WebKeyInput k = WebTranslateKey(c.key, c.mods, c.repeat);
        EXPECT_EQ(k.action, c.action);
        if (c.action != WEB_KEYACTION_KEY) continue;
        EXPECT_EQ(k.key, c.code);
        EXPECT_EQ(Text(k), c.text);
        EXPECT_EQ(k.mods, c.mods);
    }
}

TEST(WebInput, AGamepadsButtonsAreKeys) {
    struct Case {
        int button;
        uint32_t key;
        std::u16string text;
    };
    const Case cases[] = {
        {0, PLAT_KEY_ENTER, u"\r"}, {1, PLAT_KEY_ESCAPE, u""}, {9, 'P', u"p"},
        {12, PLAT_KEY_UP, u""},     {13, PLAT_KEY_DOWN, u""},  {14, PLAT_KEY_LEFT, u""},
        {15, PLAT_KEY_RIGHT, u""}};
    for (const Case& c : cases) {
        WebKeyInput k = WebTranslatePadButton(c.button);
        EXPECT_EQ(k.action, WEB_KEYACTION_KEY) << c.button;
        EXPECT_EQ(k.key, c.key) << c.button;
        EXPECT_EQ(Text(k), c.text) << c.button;
    }
    for (int other : {2, 3, 4, 8, 16})
        EXPECT_EQ(WebTranslatePadButton(other).action, WEB_KEYACTION_NONE) << other;
}

} // namespace
