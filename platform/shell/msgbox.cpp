// The platform message box: a modal box with a title strip, an icon, the text and one or two
// buttons, answered by the stylus, Enter or Escape.
#include <cstring>

#include "platform/plat_debug.h"
#include "platform/plat_gfx.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_program.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "platform/plat_window.h"
#include "platform/shell/ui_internal.h"

namespace {

// Shows a modal box and returns the id of the button that answered it. PlatMessageBox lays the box
// out, disables the owner, creates the window and runs a nested message loop until Finish sets the
// done flag. The Box lives on that function's stack and reaches BoxProc through the window data,
// so it must be detached before the function returns. Each answered box is also copied into a
// short history that PlatMessageBoxAt reads.
enum { TITLE_H = 22, MARGIN = 9, ICON = 30, BUTTON_W = 62, BUTTON_H = 21, BOX_W = 226 };

struct Button {
    int id;
    const char16_t* label;
    PlatRect rect;
};

// The text and caption are borrowed from the caller and must outlive the loop. The first button is
// the one Enter chooses.
struct Box {
    const char16_t* text;
    const char16_t* caption;
    uint32_t flags;
    Button buttons[2];
    int buttonCount;
    int pressed; // index of the button held down, -1 none
    PlatRect textRect;
    bool done;
    int result;
};

enum { MAX_RECORDS = 64 };

} // namespace

static PlatMessageBoxRecord s_records[MAX_RECORDS];
static int s_recordCount;

void PlatResetMessageBoxes(void) {
    s_recordCount = 0;
}

int PlatMessageBoxCount(void) {
    return s_recordCount;
}
// The pointer is to a slot in the history, whose contents move down when a box is recorded after
// the history has filled.
const PlatMessageBoxRecord* PlatMessageBoxAt(int index) {
    return index >= 0 && index < s_recordCount ? &s_records[index] : nullptr;
}

// Draws straight into the window's backing surface, so the stylus handlers can call it to show a
// button going down or up without waiting for a paint message.
static void PaintBox(PlatWindow window, Box* box) {
    PlatWindowRec* w = PlatWindowRecord(window);
    PlatSurface s = w->backing;
    PlatUiFill(s, 0, 0, w->rect.w, w->rect.h, PLAT_UI_PANEL);
    PlatRect title{0, 0, w->rect.w, TITLE_H};
    PlatUiGradient(s, title, PLAT_UI_TITLE_TOP, PLAT_UI_TITLE_BOTTOM);
    PlatUiFill(s, 0, TITLE_H - 1, w->rect.w, 1, PLAT_UI_GOLD_DEEP);
    PlatUiFrame(s, PlatRect{0, 0, w->rect.w, w->rect.h}, PLAT_UI_GOLD);
    PlatUiText(s, PlatRect{MARGIN, 0, w->rect.w - 2 * MARGIN, TITLE_H}, box->caption, PLAT_UI_GOLD,
               PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX, true);
    if (uint32_t icon = box->flags & PLAT_MB_ICONS)
        PlatUiBoxIcon(s, icon, MARGIN, TITLE_H + MARGIN, ICON);
    PlatUiText(s, box->textRect, box->text, PLAT_UI_TEXT, PLAT_DT_WORDBREAK | PLAT_DT_NOPREFIX);
    for (int i = 0; i < box->buttonCount; ++i) {
        const Button& b = box->buttons[i];
        PlatUiPushButton(s, b.rect, b.label, box->pressed == i, false, true);
    }
    PlatMarkWindowChanged(window, nullptr);
}

static int HitButton(const Box* box, int x, int y) {
    for (int i = 0; i < box->buttonCount; ++i)
        if (PlatRectContains(box->buttons[i].rect, x, y)) return i;
    return -1;
}

static void Finish(Box* box, int result) {
    box->result = result;
    box->done = true;
    // Wakes the box's loop even when nothing else is waiting.
    PlatPostMessage(0, PLAT_MSG_NULL, 0, 0);
}

// Escape, closing and cancelling mean Cancel or No where the box has one; a box with only OK
// answers OK.
static int EscapeResult(const Box* box) {
    for (int i = 0; i < box->buttonCount; ++i)
        if (box->buttons[i].id == PLAT_ID_CANCEL || box->buttons[i].id == PLAT_ID_NO)
            return box->buttons[i].id;
    return box->buttons[0].id;
}

static intptr_t BoxProc(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    Box* box = static_cast<Box*>(PlatGetWindowData(window));
    // There is no Box before PlatMessageBox attaches it or after it is detached, so messages sent
    // while the window is created or destroyed take the default path.
    if (!box) return PlatDefWindowProc(window, message, wparam, lparam);
    int x = PLAT_POINT_X(lparam), y = PLAT_POINT_Y(lparam);
    switch (message) {
    case PLAT_MSG_PAINT:
        PaintBox(window, box);
        return 0;
    case PLAT_MSG_STYLUS_DOWN:
        box->pressed = HitButton(box, x, y);
        PaintBox(window, box);
        return 0;
    case PLAT_MSG_STYLUS_UP: {
        int hit = HitButton(box, x, y);
        // The press and the release must be on the same button. The test for hit >= 0 matters
        // because a press and a release both outside the buttons give -1 twice, which would
        // otherwise match.
        if (hit >= 0 && hit == box->pressed) Finish(box, box->buttons[hit].id);
        box->pressed = -1;
        PaintBox(window, box);
        return 0;
    }
    case PLAT_MSG_KEYDOWN:
        if (wparam == PLAT_KEY_ENTER)
            Finish(box, box->buttons[0].id);
        else if (wparam == PLAT_KEY_ESCAPE)
            Finish(box, EscapeResult(box));
        return 0;
    case PLAT_MSG_CLOSE:
        // Only ends the loop; the window is not destroyed here because PlatMessageBox still uses
        // it and destroys it itself.
        Finish(box, EscapeResult(box));
        return 0;
    default:
        return PlatDefWindowProc(window, message, wparam, lparam);
    }
}

static void CancelBox(void* data) {
    Box* box = static_cast<Box*>(data);
    Finish(box, EscapeResult(box));
}

static void Layout(Box* box, PlatRect* windowRect) {
    switch (box->flags & PLAT_MB_BUTTONS) {
    case PLAT_MB_OKCANCEL:
        box->buttons[0] = Button{PLAT_ID_OK, PlatTranslate16(u"OK"), {}};
        box->buttons[1] = Button{PLAT_ID_CANCEL, PlatTranslate16(u"Cancel"), {}};
        box->buttonCount = 2;
        break;
    case PLAT_MB_YESNO:
        box->buttons[0] = Button{PLAT_ID_YES, PlatTranslate16(u"Yes"), {}};
        box->buttons[1] = Button{PLAT_ID_NO, PlatTranslate16(u"No"), {}};
        box->buttonCount = 2;
        break;
    default:
        box->buttons[0] = Button{PLAT_ID_OK, PlatTranslate16(u"OK"), {}};
        box->buttonCount = 1;
        break;
    }
    // With an icon the text starts at 9 + 30 + 9 = 48 and is 169 wide; without one it starts at 9
    // and is 208 wide.
    int textX = MARGIN + ((box->flags & PLAT_MB_ICONS) ? ICON + MARGIN : 0);
    PlatRect text{textX, TITLE_H + MARGIN, BOX_W - textX - MARGIN, 0};
    // Measures only: there is no surface, and the wrapped height comes back in text.h.
    PlatDrawTextOnSurface(nullptr, PlatUiFont(false), 0, box->text, -1, &text,
                          PLAT_DT_WORDBREAK | PLAT_DT_NOPREFIX | PLAT_DT_CALCRECT, nullptr);
    int body = text.h;
    if ((box->flags & PLAT_MB_ICONS) && body < ICON + 4) body = ICON + 4;
    // The bracket is all of the box's height except the body, 70 in total, so the tallest box
    // leaves 20 pixels free between the two bars.
    int maxBody = PLAT_SCREEN_HEIGHT - PLAT_NAV_BAR_HEIGHT - PLAT_MENU_BAR_HEIGHT - 20 -
                  (TITLE_H + 3 * MARGIN + BUTTON_H);
    if (body > maxBody) body = maxBody;
    text.w = BOX_W - textX - MARGIN;
    text.h = body;
    box->textRect = text;
    int height = TITLE_H + MARGIN + body + MARGIN + BUTTON_H + MARGIN;
    // Two buttons take 62 + 12 + 62 = 136 and start at 45 and 119; a single one starts at 82.
    int total = box->buttonCount * BUTTON_W + (box->buttonCount - 1) * 12;
    for (int i = 0; i < box->buttonCount; ++i)
        box->buttons[i].rect = PlatRect{(BOX_W - total) / 2 + i * (BUTTON_W + 12),
                                        height - MARGIN - BUTTON_H, BUTTON_W, BUTTON_H};
    int top = PLAT_NAV_BAR_HEIGHT +
              (PLAT_SCREEN_HEIGHT - PLAT_NAV_BAR_HEIGHT - PLAT_MENU_BAR_HEIGHT - height) / 2;
    *windowRect = PlatRect{(PLAT_SCREEN_WIDTH - BOX_W) / 2, top, BOX_W, height};
}

static void Record(const Box* box) {
    // When the history is full the oldest record is dropped, so the newest 64 are kept in order.
    if (s_recordCount == MAX_RECORDS) {
        std::memmove(s_records, s_records + 1, sizeof(s_records[0]) * (MAX_RECORDS - 1));
        --s_recordCount;
    }
    PlatMessageBoxRecord& r = s_records[s_recordCount++];
    PlatStrCopy16(r.caption, 128, box->caption);
    PlatStrCopy16(r.text, 512, box->text);
    r.flags = box->flags;
    r.result = box->result;
}

int PlatMessageBox(PlatWindow owner, const char16_t* text, const char16_t* caption,
                   uint32_t flags) {
    PlatRegisterClass(u"PlatMessageBox", BoxProc, 0, PLAT_UI_PANEL);
    Box box{};
    box.text = text ? text : u"";
    box.caption = caption ? caption : u"";
    box.flags = flags;
    box.pressed = -1;
    PlatRect r;
    // The layout comes first because the window is created at the size it works out.
    Layout(&box, &r);
    const PlatOptions* options = PlatGetOptions();
    if (options && options->headless) {
        char c[256], t[1024];
        PlatUtf16To8(c, sizeof c, box.caption);
        PlatUtf16To8(t, sizeof t, box.text);
        PlatReportProblem("message box \"%s\": %s", c, t);
    }
    if (!PlatIsWindow(owner)) owner = 0;
    // Remembers the owner's state, so that an owner already disabled before this box stays
    // disabled after it.
    bool ownerWasEnabled = owner && PlatIsWindowEnabled(owner);
    if (ownerWasEnabled) PlatEnableWindow(owner, false);
    // The box draws its caption itself; the navigation bar keeps its owner's title.
    PlatWindow window = PlatCreateWindow(
        u"PlatMessageBox", u"", PLAT_WS_MODAL_FRAME | PLAT_WS_TOPMOST, r.x, r.y, r.w, r.h, owner);
    if (!window) {
        if (ownerWasEnabled) PlatEnableWindow(owner, true);
        return 0;
    }
    PlatSetWindowData(window, &box);
    PlatShowWindow(window, true);
    PlatSetActiveWindow(window);
    PaintBox(window, &box);
    PlatRegisterModal(CancelBox, &box);
    PlatRunModalLoop(&box.done);
    PlatUnregisterModal(&box);
    // The loop can also end because the program is quitting, with no answer given; that counts as
    // Escape.
    if (!box.done) box.result = EscapeResult(&box);
    Record(&box);
    // The owner is enabled again before the box goes, so that it takes the activation back.
    if (ownerWasEnabled) PlatEnableWindow(owner, true);
    PlatSetWindowData(window, nullptr);
    if (owner && PlatGetActiveWindow() == window) PlatSetActiveWindow(owner);
    PlatDestroyWindow(window);
    return box.result;
}
