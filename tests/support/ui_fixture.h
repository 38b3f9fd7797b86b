// For tests of the user interface: resource tables made in the test (strings, dialog templates,
// menus, menu bars and images in the byte layouts of platform/resource_formats.h), a main
// window that records its messages, and running a headless script to its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat_resources.h"
#include "platform/plat_window.h"

struct TestControl {
    uint16_t kind;  // PLAT_CTL_*
    int id;         // -1: none
    int x, y, w, h; // dialog units
    uint32_t style;
    std::u16string text;
};

struct TestMenuItem {
    uint16_t command; // 0 with separator
    std::u16string label;
    bool separator;
};
struct TestPopup {
    std::u16string title;
    std::vector<TestMenuItem> items;
};

struct TestMenuBarButton {
    uint16_t command;
    uint16_t stringId;
    int popup; // -1: none
    uint16_t flags;
};

// Collects resources; Table() hands out a table that stays valid while the set lives.
struct TestResourceSet {
    std::vector<std::vector<uint8_t>> blobs;
    std::vector<PlatResource> table;
    std::vector<uint32_t> types;
    std::vector<int32_t> ids;

    void Add(uint32_t type, int32_t id, std::vector<uint8_t> bytes);
    void String(int32_t id, const std::u16string& text);
    void Dialog(int32_t id, uint32_t style, int x, int y, int w, int h, const std::u16string& title,
                const std::vector<TestControl>& controls);
    void Menu(int32_t id, const std::vector<TestPopup>& popups);
    void MenuBar(int32_t id, uint16_t menuId, const std::vector<TestMenuBarButton>& buttons);
    // A w x h image of one colour (alpha 255), or a strip of count images of different colours.
    void Image(uint32_t type, int32_t id, int w, int h, uint32_t rgb);
    void Strip(int32_t id, int count, int size);
    const PlatResource* Table();
    uint32_t Count() const { return uint32_t(blobs.size()); }
};

// A main window at the client area (0, 26, 240, 268), shown and active. It fills itself with
// a green, records every message, and takes the close request at a script's end without
// going away.
struct TestWindowMessage {
    PlatWindow window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
};
extern std::vector<TestWindowMessage> g_testMessages;
// Called with every message the main window receives, after it was recorded (null: none).
extern void (*g_testMessageHook)(uint32_t message);
PlatWindow TestCreateMainWindow(void);
// The messages of one kind the main window received, in order.
std::vector<TestWindowMessage> TestMessagesOf(uint32_t message);
// Dispatches what is waiting, then runs script (one command a line) until it has ended.
void TestRunScript(const std::string& script);
// Dispatches whatever is waiting now.
void TestDrain(void);
// The topmost window of a class (u"PlatDialog", u"PlatInputPanel" ...), 0 when there is none.
PlatWindow TestFindWindow(const char16_t* className);
// A pixel of the composed device screen as 0xRRGGBB (5-6-5 widened).
uint32_t TestScreenPixel(int x, int y);
