// Resource tables made in a test: strings, dialog templates, menus, menu bars and images in
// the byte layouts of platform/resource_formats.h, for tests that need resources of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat_resources.h"

struct TestControl {
    uint16_t kind; // PLAT_CTL_*
    int id;        // -1: none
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
