/*
 * Builds resource tables in memory and drives a platform window for tests. The resource methods
 * serialise their arguments into little-endian byte vectors and pass them to Add, and Table then
 * wraps those vectors in entries that point into them. The window procedure records each message
 * in g_testMessages and sets s_closed on a close message, which ends the loop in TestRunScript.
 * TestCreateMainWindow clears the recorded messages and the hook, so a hook has to be set after
 * it.
 */
#include "tests/support/ui_fixture.h"

#include "platform/backend.h"
#include "platform/backends/headless/headless.h"
#include "platform/plat_gfx.h"
#include "platform/platform_internal.h"
#include "platform/resource_formats.h"

namespace {

// Bits above 15 are dropped: 0x12345 is written as 45 23.
void U16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}
void U32(std::vector<uint8_t>* out, uint32_t v) {
    U16(out, v & 0xFFFF);
    U16(out, v >> 16);
}
// The prefix counts UTF-16 units, not bytes, and no terminator follows: "OK" gives 02 00 4F 00 4B
// 00.
void Text(std::vector<uint8_t>* out, const std::u16string& s) {
    U16(out, uint32_t(s.size()));
    for (char16_t c : s)
        U16(out, c);
}

} // namespace

// Index i in the three vectors describes one resource, so they must grow together. A repeated type
// and id is kept as a second entry.
void TestResourceSet::Add(uint32_t type, int32_t id, std::vector<uint8_t> bytes) {
    blobs.push_back(std::move(bytes));
    types.push_back(type);
    ids.push_back(id);
}

// Unlike Text, this writes no length; a reader has only the blob's size, two bytes a unit.
void TestResourceSet::String(int32_t id, const std::u16string& text) {
    std::vector<uint8_t> b;
    for (char16_t c : text)
        U16(&b, c);
    Add(PLAT_RT_STRING, id, b);
}

void TestResourceSet::Dialog(int32_t id, uint32_t style, int x, int y, int w, int h,
                             const std::u16string& title,
                             const std::vector<TestControl>& controls) {
    std::vector<uint8_t> b;
    U32(&b, style);
    for (int v : {x, y, w, h})
        U16(&b, uint32_t(v) & 0xFFFF);
    Text(&b, title);
    U16(&b, uint32_t(controls.size()));
    for (const TestControl& c : controls) {
        U16(&b, c.kind);
        // The mask keeps the low half of a negative number, so an id of -1 is stored as 0xFFFF.
        U16(&b, uint32_t(c.id) & 0xFFFF);
        for (int v : {c.x, c.y, c.w, c.h})
            U16(&b, uint32_t(v) & 0xFFFF);
        U32(&b, c.style);
        Text(&b, c.text);
    }
    Add(PLAT_RT_DIALOG, id, b);
}

void TestResourceSet::Menu(int32_t id, const std::vector<TestPopup>& popups) {
    std::vector<uint8_t> b;
    U16(&b, uint32_t(popups.size()));
    for (const TestPopup& p : popups) {
        Text(&b, p.title);
        U16(&b, uint32_t(p.items.size()));
        for (const TestMenuItem& it : p.items) {
            U16(&b, it.separator ? PLAT_MENU_SEPARATOR : 0);
            U16(&b, it.command);
            // Separators get a label too, so that items share one layout.
            Text(&b, it.label);
        }
    }
    Add(PLAT_RT_MENU, id, b);
}

void TestResourceSet::MenuBar(int32_t id, uint16_t menuId,
                              const std::vector<TestMenuBarButton>& buttons) {
    std::vector<uint8_t> b;
    U16(&b, menuId);
    U16(&b, uint32_t(buttons.size()));
    for (const TestMenuBarButton& k : buttons) {
        U16(&b, k.command);
        U16(&b, k.stringId);
        U16(&b, k.popup < 0 ? 0xFFFF : uint32_t(k.popup));
        U16(&b, k.flags);
    }
    Add(PLAT_RT_MENUBAR, id, b);
}

void TestResourceSet::Image(uint32_t type, int32_t id, int w, int h, uint32_t rgb) {
    std::vector<uint8_t> b;
    U16(&b, uint32_t(w));
    U16(&b, uint32_t(h));
    for (int i = 0; i < w * h; ++i) {
        b.push_back(uint8_t(rgb >> 16));
        b.push_back(uint8_t(rgb >> 8));
        b.push_back(uint8_t(rgb));
        b.push_back(255);
    }
    Add(type, id, b);
}

void TestResourceSet::Strip(int32_t id, int count, int size) {
    std::vector<uint8_t> b;
    U16(&b, uint32_t(count * size));
    U16(&b, uint32_t(size));
    // Rows run across the whole strip, so the images lie side by side: 3 of size 16 make a 48 x 16
    // bitmap.
    for (int y = 0; y < size; ++y) {
        for (int i = 0; i < count; ++i) {
            for (int x = 0; x < size; ++x) {
                // Image i is a square of its own grey level in a transparent margin.
                bool inside = x >= 2 && x < size - 2 && y >= 2 && y < size - 2;
                // Greys go 40, 65, 90 and so on up to 240 for i = 8; the next, 265, wraps to 9.
                uint8_t v = uint8_t(40 + 25 * i);
                b.insert(b.end(), {v, v, v, uint8_t(inside ? 255 : 0)});
            }
        }
    }
    Add(PLAT_RT_BITMAP, id, b);
}

// Rebuilt on each call, so call it after the last Add. There is no end marker; Count() gives the
// length.
const PlatResource* TestResourceSet::Table() {
    table.clear();
    for (size_t i = 0; i < blobs.size(); ++i)
        table.push_back(PlatResource{types[i], ids[i], blobs[i].data(), uint32_t(blobs[i].size())});
    return table.data();
}

std::vector<TestWindowMessage> g_testMessages;
void (*g_testMessageHook)(uint32_t message);
static bool s_closed;

static intptr_t TestMainProc(PlatWindow w, uint32_t m, uintptr_t wp, intptr_t lp) {
    g_testMessages.push_back(TestWindowMessage{w, m, wp, lp});
    // The hook runs after recording but before handling, so it can already find the message in
    // g_testMessages.
    if (g_testMessageHook) g_testMessageHook(m);
    if (m == PLAT_MSG_CLOSE) {
        s_closed = true;
        return 0;
    }
    if (m == PLAT_MSG_PAINT) {
        PlatDC dc = PlatBeginPaint(w);
        PlatRect r{0, 0, 240, 268};
        PlatFillRect(dc, &r, 0x88AA66);
        PlatEndPaint(w, dc);
        return 0;
    }
    return PlatDefWindowProc(w, m, wp, lp);
}

PlatWindow TestCreateMainWindow(void) {
    // Cleared before the window exists, so messages sent while it is created and first updated
    // stay on record.
    g_testMessages.clear();
    g_testMessageHook = nullptr;
    PlatRegisterClass(u"TestMain", TestMainProc, 0, 0xFFFFFF);
    PlatWindow w = PlatCreateWindow(u"TestMain", u"Pavonix", PLAT_WS_VISIBLE, 0, 26, 240, 268, 0);
    PlatSetActiveWindow(w);
    PlatUpdateWindow(w);
    return w;
}

std::vector<TestWindowMessage> TestMessagesOf(uint32_t message) {
    std::vector<TestWindowMessage> out;
    for (const TestWindowMessage& m : g_testMessages)
        if (m.message == message) out.push_back(m);
    return out;
}

void TestDrain(void) {
    PlatMsg m;
    while (PlatPeekMessage(&m))
        PlatDispatchMessage(&m);
}

void TestRunScript(const std::string& script) {
    // Draining comes before the reset: a close left from earlier would otherwise end this script
    // at once.
    TestDrain();
    s_closed = false;
    HeadlessLoadScript(script.c_str());
    PlatMsg m;
    while (!s_closed && PlatGetMessage(&m))
        PlatDispatchMessage(&m);
    s_closed = false;
}

uint32_t TestScreenPixel(int x, int y) {
    // Row by row without a range check, so x and y must lie on the screen.
    return Plat565ToColor(PlatComposeScreen()[y * PLAT_SCREEN_WIDTH + x]);
}

PlatWindow TestFindWindow(const char16_t* className) {
    PlatWindow z[PLAT_MAX_WINDOWS];
    int n = PlatWindowZOrder(z, PLAT_MAX_WINDOWS);
    // Walks from the end of the list, where the topmost window is. Names are compared by content,
    // not by pointer.
    for (int i = n - 1; i >= 0; --i)
        if (std::u16string(PlatWindowClassName(z[i])) == className) return z[i];
    return 0;
}
