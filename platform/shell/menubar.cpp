// The menu bar: text buttons opening the popups of a menu upward, image buttons from bitmap
// strips, and the popup menus themselves. While a popup is open it follows the stylus
// everywhere on the screen: a tap outside it closes it and goes no further.
#include <cstring>

#include "platform/plat_menubar.h"
#include "platform/plat_resources.h"
#include "platform/plat_system.h"
#include "platform/plat_text.h"
#include "platform/resource_formats.h"
#include "platform/shell/ui_internal.h"

namespace {

// Going over a limit differs by kind: popups and items past theirs are read and dropped, buttons
// past theirs are not loaded, and a bitmap whose images would not all fit is refused whole.
enum { MAX_BARS = 2, MAX_BUTTONS = 16, MAX_IMAGES = 32, MAX_POPUPS = 4, MAX_ITEMS = 16 };
enum { TEXT_PAD = 8, IMAGE_PAD = 5, SEPARATOR_W = 8, ITEM_H = 20, SEPARATOR_H = 7 };
enum { POPUP_MIN_W = 96, POPUP_PAD = 10, SIP_BUTTON_W = 30 };

// The bar asks itself to run a chosen item (a script's "menu Game \"New Game\"").
enum : uint32_t { MSG_CHOOSE = 0x7F01 };

// One cell of a bitmap strip. It starts at column srcX and row 0, and h may be less than the
// strip's height because PlatMenuBarAddBitmap caps it at 22.
struct Image {
    int bitmapId;
    int srcX;
    int w, h;
};

struct Item {
    uint16_t flags; // PLAT_MENU_*
    uint16_t command;
    char16_t label[64];
};

struct Popup {
    char16_t title[32];
    int itemCount;
    Item items[MAX_ITEMS];
};

// A text button has image -1 and an image button has popup -1. The popup number comes unchecked
// from the resource, so it may lie past popupCount until OpenPopup has tested it.
struct Button {
    bool isText;
    uint16_t command;
    uint16_t flags; // PLAT_MBB_*
    int popup;      // text buttons: the popup they open, -1 none
    int image;      // image buttons
    char16_t text[32];
    int x, w; // laid out along the bar
};

// A slot of s_bars. Zero is a real index for pressed, openButton and hot, so a cleared Bar is not
// yet a closed one: PlatCreateMenuBar must set these three to -1 before use.
struct Bar {
    bool used;
    int menuBarId;
    PlatWindow window;
    PlatWindow owner;
    Button buttons[MAX_BUTTONS];
    int buttonCount;
    Image images[MAX_IMAGES];
    int imageCount;
    Popup popups[MAX_POPUPS];
    int popupCount;
    int pressed;     // button index held down, -1 none
    bool pressedLit; // ... and the stylus is still on it
    bool sipPressed; // the input panel's button is held down
    // The open popup.
    PlatWindow popupWindow;
    // Set by OpenPopup after it has checked the button's popup number, so code that finds this >=
    // 0 may index popups through it without another test.
    int openButton; // -1: none open
    int hot;        // item under the stylus, -1 none
    // Separates a press that can choose an item from a popup merely left open. OpenPopup clears
    // it, so callers that open during a press set it afterwards.
    bool tracking;  // the stylus is down while the popup is open
};

} // namespace

static Bar s_bars[MAX_BARS];

// Forgets the bars without destroying windows or removing the stylus filter. If PopupFilter is
// still installed, it finds no open bar at its next call and removes itself.
void PlatResetMenuBars(void) {
    std::memset(s_bars, 0, sizeof s_bars);
    g_platMenuChooser = nullptr;
}

// Finds the bar by its own window or by its open popup's. The test for a nonzero popupWindow
// matters: without it, a lookup of window 0 would match a bar that has no popup open.
static Bar* BarOf(PlatWindow window) {
    for (Bar& b : s_bars)
        if (b.used && (b.window == window || (b.popupWindow && b.popupWindow == window))) return &b;
    return nullptr;
}

// False while something modal has disabled the owner. The bar then shows and answers just the
// input panel's button, so painting, presses, releases and script choices ask this first.
static bool OwnerEnabled(const Bar* b) {
    return PlatIsWindowEnabled(b->owner);
}

// --- layout and drawing --------------------------------------------------------------------

static void Layout(Bar* b) {
    // Places the buttons edge to edge from the left. Painting and hit testing both read x and w,
    // so this must run after a change of text, image or button order and before PaintBar. A text
    // 30 wide gives 30 + 2 * 8 = 46, and the next button starts at 46. An image number out of
    // range still takes 16 + 2 * 5 = 26.
    int x = 0;
    for (int i = 0; i < b->buttonCount; ++i) {
        Button& k = b->buttons[i];
        k.x = x;
        if (k.flags & PLAT_MBB_SEPARATOR)
            k.w = SEPARATOR_W;
        else if (k.isText)
            k.w = PlatUiTextWidth(k.text) + 2 * TEXT_PAD;
        else if (k.image >= 0 && k.image < b->imageCount)
            k.w = b->images[k.image].w + 2 * IMAGE_PAD;
        else
            k.w = 16 + 2 * IMAGE_PAD;
        x += k.w;
    }
}

// In the bar's own coordinates, like the points BarProc receives, so the same rectangle serves
// drawing and hit testing.
static PlatRect SipButtonRect(void) {
    return PlatRect{PLAT_SCREEN_WIDTH - SIP_BUTTON_W, 0, SIP_BUTTON_W, PLAT_MENU_BAR_HEIGHT};
}

// The input panel's button: a small keyboard.
static void DrawSipButton(PlatSurface s, bool pressed) {
    PlatRect r = SipButtonRect();
    if (pressed) PlatUiFill(s, r.x, 1, r.w, r.h - 1, PLAT_UI_BAR_PRESSED);
    // Centres the 20 wide keyboard in the 30 wide button, 5 in from its left edge. Two rows of
    // five keys follow, 3 apart, and then the space bar.
    int x = r.x + (r.w - 20) / 2, y = 7;
    PlatUiFrame(s, PlatRect{x, y, 20, 12}, PLAT_UI_TEXT);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 5; ++k)
            PlatUiFill(s, x + 3 + 3 * k, y + 3 + 3 * row, 2, 2, PLAT_UI_TEXT);
    PlatUiFill(s, x + 5, y + 9, 10, 1, PLAT_UI_TEXT);
}

// Draws the whole bar from its state straight into the window's backing, so code that changes the
// state calls this itself instead of waiting for a paint message.
static void PaintBar(Bar* b) {
    PlatWindowRec* w = PlatWindowRecord(b->window);
    if (!w) return;
    PlatSurface s = w->backing;
    PlatRect all{0, 0, w->rect.w, w->rect.h};
    PlatUiGradient(s, all, PLAT_UI_BAR_TOP, PLAT_UI_BAR_BOTTOM);
    PlatUiFill(s, 0, 0, all.w, 1, PLAT_UI_BAR_RULE);
    if (!OwnerEnabled(b)) {
        // A dialog or box is in front: its bar has nothing but the input panel's button.
        DrawSipButton(s, b->sipPressed);
        PlatMarkWindowChanged(b->window, nullptr);
        return;
    }
    for (int i = 0; i < b->buttonCount; ++i) {
        const Button& k = b->buttons[i];
        // A held button is lit while the stylus is on it, but the button of an open popup stays
        // lit until ClosePopup.
        bool lit = (i == b->pressed && b->pressedLit) || i == b->openButton;
        if (k.flags & PLAT_MBB_SEPARATOR) {
            PlatUiFill(s, k.x + k.w / 2, 5, 1, all.h - 10, PLAT_UI_BAR_RULE);
            continue;
        }
        if (lit) PlatUiFill(s, k.x, 1, k.w, all.h - 1, PLAT_UI_BAR_PRESSED);
        if (k.isText) {
            PlatUiText(s, PlatRect{k.x, 0, k.w, all.h}, k.text,
                       (k.flags & PLAT_MBB_ENABLED) ? PLAT_UI_TEXT : PLAT_UI_BAR_DIM,
                       PLAT_DT_SINGLELINE | PLAT_DT_CENTER | PLAT_DT_VCENTER);
        } else if (k.image >= 0 && k.image < b->imageCount) {
            const Image& im = b->images[k.image];
            PlatUiDrawImage(s, PLAT_RT_BITMAP, im.bitmapId, im.srcX, 0, im.w, im.h,
                            k.x + (k.w - im.w) / 2, (all.h - im.h) / 2);
        }
    }
    PlatMarkWindowChanged(b->window, nullptr);
}

// Takes x in bar coordinates and ignores y, so callers check the height themselves. Right edges
// are exclusive: with buttons at 0..45 and 46..71, x = 46 hits the second. Disabled buttons are
// returned too, and callers test the flag.
static int HitButton(const Bar* b, int x) {
    for (int i = 0; i < b->buttonCount; ++i) {
        const Button& k = b->buttons[i];
        if (x >= k.x && x < k.x + k.w && !(k.flags & PLAT_MBB_SEPARATOR)) return i;
    }
    return -1;
}

// --- popups --------------------------------------------------------------------------------

static int ItemHeight(const Item& it) {
    // PaintPopup, HitItem and OpenPopup all add up rows with this. A row height decided anywhere
    // else would put the highlight and the hit area out of step.
    return (it.flags & PLAT_MENU_SEPARATOR) ? SEPARATOR_H : ITEM_H;
}

static bool ItemChoosable(const Item& it) {
    return !(it.flags & (PLAT_MENU_SEPARATOR | PLAT_MENU_GRAYED));
}

static void PaintPopup(Bar* b) {
    PlatWindowRec* w = PlatWindowRecord(b->popupWindow);
    if (!w || b->openButton < 0) return;
    const Popup& p = b->popups[b->buttons[b->openButton].popup];
    PlatSurface s = w->backing;
    PlatUiFill(s, 0, 0, w->rect.w, w->rect.h, PLAT_UI_PANEL);
    PlatUiFrame(s, PlatRect{0, 0, w->rect.w, w->rect.h}, PLAT_UI_GOLD);
    // Rows start below the one pixel frame. HitItem starts at the same offset, and OpenPopup adds
    // 2 to the height for the top and bottom lines.
    int y = 1;
    for (int i = 0; i < p.itemCount; ++i) {
        const Item& it = p.items[i];
        int h = ItemHeight(it);
        if (it.flags & PLAT_MENU_SEPARATOR) {
            PlatUiFill(s, 3, y + h / 2, w->rect.w - 6, 1, PLAT_UI_GOLD_DEEP);
        } else {
            // The hot index may rest on a grayed item or a separator, because HitItem returns
            // those as well. It is highlighted only if it can be chosen.
            bool hot = i == b->hot && ItemChoosable(it);
            if (hot) PlatUiFill(s, 2, y, w->rect.w - 4, h, PLAT_UI_HIGHLIGHT);
            PlatColor ink = (it.flags & PLAT_MENU_GRAYED) ? PLAT_UI_DIM_TEXT
                            : hot                         ? PLAT_UI_GOLD_LIGHT
                                                          : PLAT_UI_TEXT;
            PlatUiText(s, PlatRect{POPUP_PAD, y, w->rect.w - 2 * POPUP_PAD, h}, it.label, ink,
                       PLAT_DT_SINGLELINE | PLAT_DT_VCENTER);
        }
        y += h;
    }
    PlatMarkWindowChanged(b->popupWindow, nullptr);
}

// The item at a device point, -1 when it is outside the popup's items.
static int HitItem(const Bar* b, int x, int y) {
    PlatRect r;
    if (b->openButton < 0 || !PlatGetWindowRect(b->popupWindow, &r) || !PlatRectContains(r, x, y))
        return -1;
    const Popup& p = b->popups[b->buttons[b->openButton].popup];
    // Rows are half-open ranges. For a popup at y = 100 with an item, a separator and an item,
    // they cover 101..120, 121..127 and 128..147. Points on the frame lines give -1.
    int top = r.y + 1;
    for (int i = 0; i < p.itemCount; ++i) {
        int h = ItemHeight(p.items[i]);
        if (y >= top && y < top + h) return i;
        top += h;
    }
    return -1;
}

// Does nothing when no popup is open, so callers need not ask first. The final repaint takes the
// light off the button that had opened it.
static void ClosePopup(Bar* b) {
    if (b->openButton < 0) return;
    b->openButton = -1;
    b->hot = -1;
    b->tracking = false;
    PlatSetStylusFilter(nullptr);
    PlatWindow w = b->popupWindow;
    // Forgotten before the window is destroyed, so that PopupProc no longer finds the bar through
    // BarOf and its destroy branch stays for popups that go some other way.
    b->popupWindow = 0;
    if (PlatIsWindow(w)) PlatDestroyWindow(w);
    PaintBar(b);
}

// Declared early because the two need each other: OpenPopup installs this filter, and the filter
// calls OpenPopup when another button is tapped.
static bool PopupFilter(PlatStylusAction action, int x, int y);

static intptr_t PopupProc(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    Bar* b = BarOf(window);
    if (b && message == PLAT_MSG_PAINT) {
        PaintPopup(b);
        return 0;
    }
    if (b && message == PLAT_MSG_DESTROY && b->popupWindow == window) {
        // Gone with its owner: the bar forgets it.
        b->popupWindow = 0;
        b->openButton = -1;
        b->tracking = false;
        PlatSetStylusFilter(nullptr);
        return 0;
    }
    return PlatDefWindowProc(window, message, wparam, lparam);
}

// Opens the popup of one button, closing the current one first. It can return with nothing open,
// for a bad popup number, an owner that became disabled or a failed window, so callers that go on
// to use the popup check openButton.
static void OpenPopup(Bar* b, int buttonIndex) {
    ClosePopup(b);
    const Button& k = b->buttons[buttonIndex];
    if (k.popup < 0 || k.popup >= b->popupCount) return;
    // The owner hears first: the game pauses before anything covers the board.
    PlatSendMessage(b->owner, PLAT_MSG_MENU_OPENING, uintptr_t(k.popup), 0);
    // The message was sent, not posted, so the owner's handler has already run and may have
    // destroyed the bar or disabled itself. A destroyed bar has a cleared slot, whose window is 0,
    // and BarOf finds nothing.
    if (!BarOf(b->window) || !OwnerEnabled(b)) return;
    const Popup& p = b->popups[k.popup];
    // Width is the widest label plus padding, but at least 96: a label 120 wide gives 140, and one
    // of 50 gives 70 and so stays at 96. Height starts at 2 for the frame lines.
    int w = POPUP_MIN_W, h = 2;
    for (int i = 0; i < p.itemCount; ++i) {
        int tw = PlatUiTextWidth(p.items[i].label) + 2 * POPUP_PAD;
        if (tw > w) w = tw;
        h += ItemHeight(p.items[i]);
    }
    PlatRect bar;
    PlatGetWindowRect(b->window, &bar);
    int x = bar.x + k.x;
    // Pushed left to keep the right edge on the screen: if that is 240 wide, a popup 140 wide at
    // 150 moves to 100. The next test comes second so that one wider than the screen keeps its
    // left edge visible.
    if (x + w > PLAT_SCREEN_WIDTH) x = PLAT_SCREEN_WIDTH - w;
    if (x < 0) x = 0;
    PlatRegisterClass(u"PlatPopupMenu", PopupProc, 0, PLAT_UI_PANEL);
    // Placed so that its bottom edge meets the bar's top. The window belongs to the bar's owner,
    // not to the bar, which is why PopupProc has to handle its going away.
    PlatWindow popup = PlatCreateWindow(u"PlatPopupMenu", u"", PLAT_WS_TOPMOST | PLAT_WS_NOACTIVATE,
                                        x, bar.y - h, w, h, b->owner);
    if (!popup) return;
    b->popupWindow = popup;
    b->openButton = buttonIndex;
    b->hot = -1;
    b->tracking = false;
    PlatShowWindow(popup, true);
    PaintPopup(b);
    PaintBar(b);
    // Installed only once the popup exists and the bar's state is complete, since the filter works
    // from openButton and popupWindow.
    PlatSetStylusFilter(PopupFilter);
}

// Needs an open popup and a valid item, which the callers check. The item must be looked up before
// ClosePopup, which resets openButton. The command is posted, so the owner handles it after the
// filter or key handler has returned.
static void Choose(Bar* b, int item) {
    const Popup& p = b->popups[b->buttons[b->openButton].popup];
    uint16_t command = p.items[item].command;
    ClosePopup(b);
    PlatPostMessage(b->owner, PLAT_MSG_COMMAND, command, 0);
}

// Follows the stylus anywhere while a popup is open.
static bool PopupFilter(PlatStylusAction action, int x, int y) {
    // Points are in screen coordinates, and returning true ends the event here. With a popup open
    // each path returns true, so nothing under the popup sees the stylus.
    Bar* b = nullptr;
    for (Bar& bar : s_bars)
        if (bar.used && bar.openButton >= 0) b = &bar;
    if (!b) {
        PlatSetStylusFilter(nullptr);
        return false;
    }
    PlatRect barRect;
    PlatGetWindowRect(b->window, &barRect);
    int item = HitItem(b, x, y);
    PlatRect popupRect{};
    PlatGetWindowRect(b->popupWindow, &popupRect);
    if (action == PLAT_STYLUS_DOWN) {
        // The frame counts as inside: a press there starts tracking with no item hot, and the
        // stylus can slide on to one.
        if (PlatRectContains(popupRect, x, y)) {
            b->tracking = true;
            b->hot = item;
            PaintPopup(b);
            return true;
        }
        int button = PlatRectContains(barRect, x, y) ? HitButton(b, x - barRect.x) : -1;
        if (button >= 0 && button != b->openButton && b->buttons[button].isText &&
            (b->buttons[button].flags & PLAT_MBB_ENABLED)) {
            // OpenPopup closes the old popup and clears tracking, so tracking is set after it. The
            // same press can then slide from the button up to an item.
            OpenPopup(b, button);
            b->tracking = true;
            return true;
        }
        // Anywhere else, the open button included: the popup closes and the tap ends here.
        ClosePopup(b);
        return true;
    }
    if (action == PLAT_STYLUS_MOVE) {
        // Repaints only when the stylus reaches another row. Moving off the items makes hot -1 and
        // clears the highlight.
        if (b->tracking && item != b->hot) {
            b->hot = item;
            PaintPopup(b);
        }
        return true;
    }
    // The stylus was lifted. Releasing on a choosable item runs it; releasing elsewhere leaves the
    // popup open, which is how a plain tap on a menu button opens a popup that stays.
    if (b->tracking && item >= 0 &&
        ItemChoosable(b->popups[b->buttons[b->openButton].popup].items[item])) {
        Choose(b, item);
        return true;
    }
    b->tracking = false;
    return true;
}

// --- the keyboard --------------------------------------------------------------------------

// The next text button from index in the direction step (+1 or -1) that opens a popup and is
// enabled, going round; -1 when there is none.
static int NextMenuButton(const Bar* b, int index, int step) {
    for (int n = 0; n < b->buttonCount; ++n) {
        // Adding buttonCount keeps the sum from going negative: with five buttons, index 0 and
        // step -1 give 4. Starting from -1 with step 1 gives 0, the first button. The last round
        // returns to the starting button, so a lone menu finds itself again.
        index = (index + step + b->buttonCount) % b->buttonCount;
        const Button& k = b->buttons[index];
        if (k.isText && k.popup >= 0 && (k.flags & PLAT_MBB_ENABLED)) return index;
    }
    return -1;
}

static void OpenFromKeyboard(Bar* b, int button) {
    if (button < 0) return;
    OpenPopup(b, button);
    // OpenPopup may have refused, and then there is no popup to highlight in.
    if (b->openButton < 0) return;
    const Popup& p = b->popups[b->buttons[button].popup];
    for (int i = 0; i < p.itemCount; ++i)
        if (ItemChoosable(p.items[i])) {
            // The keyboard starts on the first choosable item, whereas a popup opened by stylus
            // starts with none hot.
            b->hot = i;
            break;
        }
    PaintPopup(b);
}

// Moves the highlight past separators and grayed items, going round: from the first of four, up
// goes to the fourth. If nothing can be chosen it may stop on such an item, so PaintPopup and the
// Enter key test ItemChoosable again.
static void MoveHot(Bar* b, int step) {
    const Popup& p = b->popups[b->buttons[b->openButton].popup];
    int at = b->hot;
    for (int n = 0; n < p.itemCount; ++n) {
        at = (at + step + p.itemCount) % p.itemCount;
        if (ItemChoosable(p.items[at])) break;
    }
    b->hot = at;
    PaintPopup(b);
}

// Returns true when the key is used up. An open popup takes every key, even those it has no use
// for, so that typing does not reach what lies behind it.
bool PlatMenuBarKey(uint32_t key, uint32_t modifiers) {
    bool opener = key == PLAT_KEY_F10 || key == PLAT_KEY_MENU;
    for (Bar& bar : s_bars) {
        Bar* b = &bar;
        if (!b->used) continue;
        if (b->openButton >= 0) {
            if (key == PLAT_KEY_LEFT || key == PLAT_KEY_RIGHT) {
                OpenFromKeyboard(b,
                                 NextMenuButton(b, b->openButton, key == PLAT_KEY_LEFT ? -1 : 1));
            } else if (key == PLAT_KEY_UP || key == PLAT_KEY_DOWN) {
                MoveHot(b, key == PLAT_KEY_UP ? -1 : 1);
            } else if (key == PLAT_KEY_ENTER) {
                const Popup& p = b->popups[b->buttons[b->openButton].popup];
                // After opening by stylus hot may be -1, and it may also lie on an item that
                // cannot be chosen. Enter then does nothing and the popup stays.
                if (b->hot >= 0 && b->hot < p.itemCount && ItemChoosable(p.items[b->hot]))
                    Choose(b, b->hot);
            } else if (key == PLAT_KEY_ESCAPE || opener) {
                ClosePopup(b);
            }
            return true;
        }
        // Opens only for the active window's own visible bar, so a bar behind another window does
        // not react. With Ctrl held the key is left to others.
        if (opener && !(modifiers & PLAT_MOD_CTRL) && b->owner == PlatGetActiveWindow() &&
            OwnerEnabled(b) && PlatIsWindowVisible(b->window)) {
            OpenFromKeyboard(b, NextMenuButton(b, -1, 1));
            return true;
        }
    }
    return false;
}

// --- the bar's window ----------------------------------------------------------------------

static void OnBarDown(Bar* b, int x, int y) {
    // This comes before the button test because the buttons are not drawn while the owner is
    // disabled, though their places are still in the layout.
    if (!OwnerEnabled(b)) {
        b->sipPressed = PlatRectContains(SipButtonRect(), x, y);
        PaintBar(b);
        return;
    }
    int i = HitButton(b, x);
    if (i < 0 || !(b->buttons[i].flags & PLAT_MBB_ENABLED)) return;
    if (b->buttons[i].isText) {
        if (b->buttons[i].popup >= 0) {
            OpenPopup(b, i);
            // Set after OpenPopup, which clears it, so this press can go on into the popup and
            // choose an item on release.
            b->tracking = true;
        }
        return;
    }
    // An image button is only armed here. Its command goes out in OnBarUp, so sliding off before
    // lifting the stylus cancels it.
    b->pressed = i;
    b->pressedLit = true;
    PaintBar(b);
}

static void OnBarUp(Bar* b, int x, int y) {
    // The release belongs to the press that set sipPressed, and it counts only if it is still on
    // the button.
    if (b->sipPressed) {
        b->sipPressed = false;
        if (PlatRectContains(SipButtonRect(), x, y)) PlatToggleInputPanel(PlatGetActiveWindow());
        PaintBar(b);
        return;
    }
    if (b->pressed < 0) return;
    int i = b->pressed;
    // The index is copied and the press cleared before painting, so the button shows as released
    // whether or not its command follows.
    b->pressed = -1;
    PaintBar(b);
    // The release must be on the button that was pressed. HitButton looks at x alone, hence the
    // height test, and the owner may have been disabled since the press.
    if (HitButton(b, x) == i && y >= 0 && y < PLAT_MENU_BAR_HEIGHT && OwnerEnabled(b))
        PlatPostMessage(b->owner, PLAT_MSG_COMMAND, b->buttons[i].command, 0);
}

// Carries out a script's choice when its message arrives. The bar may have changed since
// ChooseMenuItem posted it, so the owner and both indexes are checked again.
static void OnChoose(Bar* b, int popup, int item) {
    if (!OwnerEnabled(b) || popup < 0 || popup >= b->popupCount) return;
    if (item < 0 || item >= b->popups[popup].itemCount) return;
    ClosePopup(b);
    // The owner gets the same sequence as from a choice by hand, opening first and then the
    // command, though no popup is shown. Its handler may remove the bar, so the bar is looked up
    // again before the command is posted.
    PlatSendMessage(b->owner, PLAT_MSG_MENU_OPENING, uintptr_t(popup), 0);
    if (BarOf(b->window) && OwnerEnabled(b))
        PlatPostMessage(b->owner, PLAT_MSG_COMMAND, b->popups[popup].items[item].command, 0);
}

static bool ChooseMenuItem(const char* menu, const char16_t* item);

static intptr_t BarProc(PlatWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    Bar* b = BarOf(window);
    // A bar under creation has no window recorded yet, so messages arriving that early go to the
    // default handler.
    if (!b || b->window != window) return PlatDefWindowProc(window, message, wparam, lparam);
    // Decoded for every message but meaningful only for the stylus ones, whose point is relative
    // to the bar.
    int x = PLAT_POINT_X(lparam), y = PLAT_POINT_Y(lparam);
    switch (message) {
    case PLAT_MSG_PAINT:
        PaintBar(b);
        return 0;
    case PLAT_MSG_STYLUS_DOWN:
        OnBarDown(b, x, y);
        return 0;
    case PLAT_MSG_STYLUS_MOVE:
        if (b->pressed >= 0) {
            // The held button looks pressed only while the stylus is on it.
            bool on = HitButton(b, x) == b->pressed && y >= 0 && y < PLAT_MENU_BAR_HEIGHT;
            if (on != b->pressedLit) {
                b->pressedLit = on;
                PaintBar(b);
            }
        }
        return 0;
    case PLAT_MSG_STYLUS_UP:
        OnBarUp(b, x, y);
        return 0;
    case MSG_CHOOSE:
        OnChoose(b, int(wparam), int(lparam));
        return 0;
    case PLAT_MSG_DESTROY:
        // Must come before the slot is cleared, since it needs the popup's handle to destroy it
        // and also removes the stylus filter.
        ClosePopup(b);
        *b = Bar{};
        // The script's chooser stays set only if another bar is still in use.
        g_platMenuChooser = nullptr;
        for (const Bar& other : s_bars)
            if (other.used) g_platMenuChooser = ChooseMenuItem;
        return 0;
    default:
        return PlatDefWindowProc(window, message, wparam, lparam);
    }
}

// Brings the owner's bars in line with whether it is enabled. Disabling closes the popup and drops
// a held button, so no command goes out from under a dialog. A press on the input panel's button
// is dropped either way, as that button comes and goes with the change.
void PlatMenuBarOwnerChanged(PlatWindow owner) {
    for (Bar& b : s_bars) {
        if (!b.used || b.owner != owner) continue;
        if (!OwnerEnabled(&b)) {
            ClosePopup(&b);
            b.pressed = -1;
        }
        b.sipPressed = false;
        PaintBar(&b);
    }
}

// --- the script's menu command -------------------------------------------------------------

static char16_t Fold(char16_t c) {
    // Folds the letters A to Z only; accented and other letters must match exactly.
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Labels match regardless of case, of '&' marks and of a trailing "...".
static bool SameLabel(const char16_t* label, const char16_t* wanted) {
    // Both texts are reduced the same way and then compared, so "&New Game..." equals "new game".
    // At most 63 characters are kept, and '&' marks do not count towards them.
    char16_t a[64], b[64];
    const char16_t* in[2] = {label, wanted};
    char16_t* out[2] = {a, b};
    for (int k = 0; k < 2; ++k) {
        int n = 0;
        for (const char16_t* p = in[k]; *p && n < 63; ++p)
            if (*p != u'&') out[k][n++] = Fold(*p);
        // Removes dots three at a time, so "Open...." keeps one dot and does not match "Open".
        while (n >= 3 && out[k][n - 1] == u'.' && out[k][n - 2] == u'.' && out[k][n - 3] == u'.')
            n -= 3;
        out[k][n] = 0;
    }
    return PlatStrCmp16(a, b) == 0;
}

// The English text of string resource id, as the program has it whatever the language shown.
static void OwnString(int id, char16_t* out, int cap) {
    const PlatResource* r = PlatFindOwnResource(PLAT_RT_STRING, id);
    int n = 0;
    // The data is 16-bit units, low byte first, with its length taken from the resource's size. A
    // missing resource gives an empty string.
    for (; r && n < cap - 1 && n < int(r->size / 2); ++n)
        out[n] = char16_t(r->data[2 * n] | (r->data[2 * n + 1] << 8));
    out[n] = 0;
}

// Where an item lies by the program's own (English) labels, so that a script reads the same
// in every language the game is shown in: false when there is no such item.
static bool FindOwnItem(const Bar& b, const char16_t* menu, const char16_t* item, int* popup,
                        int* index) {
    // Walks the resources in the order LoadButtons and LoadMenu read them. Values not needed are
    // still read, because the reader has to step over them. The position found is used on the
    // shown language's menu, so translated menus must keep popups and items in the same order.
    const PlatResource* bar = PlatFindOwnResource(PLAT_RT_MENUBAR, b.menuBarId);
    if (!bar) return false;
    PlatResReader rd = PlatResReaderOf(bar->data, bar->size);
    const PlatResource* m = PlatFindOwnResource(PLAT_RT_MENU, PlatResU16(&rd));
    int count = PlatResU16(&rd);
    for (int i = 0; i < count && rd.ok && m; ++i) {
        PlatResU16(&rd); // command
        int stringId = PlatResU16(&rd), which = PlatResU16(&rd);
        PlatResU16(&rd); // flags
        char16_t label[64];
        OwnString(stringId, label, 64);
        // The menu is read again from its start for each button, as the reader only moves forward.
        PlatResReader mr = PlatResReaderOf(m->data, m->size);
        int popups = PlatResU16(&mr);
        for (int p = 0; p < popups && mr.ok; ++p) {
            char16_t title[64];
            PlatResText(&mr, title, 64);
            int items = PlatResU16(&mr);
            // Counts only the popup this button opens, named by the button's text or the popup's
            // title. A button without a popup holds 0xFFFF, which p cannot reach because the count
            // is itself 16 bits.
            bool here = p == which && (SameLabel(label, menu) || SameLabel(title, menu));
            for (int j = 0; j < items && mr.ok; ++j) {
                PlatResU16(&mr);
                PlatResU16(&mr);
                char16_t text[64];
                PlatResText(&mr, text, 64);
                if (here && SameLabel(text, item)) {
                    *popup = p;
                    *index = j;
                    return true;
                }
            }
        }
    }
    return false;
}

// Tries the program's own labels in each bar first, then the labels on show. True means that a
// choice was posted, not that the command has run.
static bool ChooseMenuItem(const char* menu, const char16_t* item) {
    char16_t wanted[64];
    PlatUtf8To16(wanted, 64, menu);
    for (Bar& b : s_bars) {
        int popup, index;
        // The limits are tested because the position comes from the full resource, while the
        // loaded menu may have been cut to MAX_POPUPS and MAX_ITEMS. The item must also be
        // choosable in the menu as loaded.
        if (b.used && FindOwnItem(b, wanted, item, &popup, &index) && popup < b.popupCount &&
            index < b.popups[popup].itemCount && ItemChoosable(b.popups[popup].items[index])) {
            PlatPostMessage(b.window, MSG_CHOOSE, uintptr_t(popup), index);
            return true;
        }
    }
    for (Bar& b : s_bars) {
        if (!b.used) continue;
        for (int i = 0; i < b.buttonCount; ++i) {
            const Button& k = b.buttons[i];
            if (!k.isText || k.popup < 0 || k.popup >= b.popupCount) continue;
            const Popup& p = b.popups[k.popup];
            // The second pass accepts what the user sees, either the button's text or the popup's
            // title.
            if (!SameLabel(k.text, wanted) && !SameLabel(p.title, wanted)) continue;
            for (int j = 0; j < p.itemCount; ++j) {
                if (ItemChoosable(p.items[j]) && SameLabel(p.items[j].label, item)) {
                    PlatPostMessage(b.window, MSG_CHOOSE, uintptr_t(k.popup), j);
                    return true;
                }
            }
        }
    }
    return false;
}

// --- creation and the buttons' requests ----------------------------------------------------

static bool LoadMenu(Bar* b, int menuId) {
    const PlatResource* r = PlatFindResource(PLAT_RT_MENU, menuId);
    if (!r) return false;
    PlatResReader rd = PlatResReaderOf(r->data, r->size);
    int popups = PlatResU16(&rd);
    for (int i = 0; i < popups && rd.ok; ++i) {
        Popup scratch{};
        // Surplus entries are read into a scratch object so that the reader stays in step with the
        // data. Of 20 items the first 16 are kept and the other 4 are read and dropped, and the
        // next popup still starts at the right place.
        Popup& p = i < MAX_POPUPS ? b->popups[i] : scratch;
        PlatResText(&rd, p.title, 32);
        int items = PlatResU16(&rd);
        for (int j = 0; j < items && rd.ok; ++j) {
            Item spare{};
            Item& it = j < MAX_ITEMS ? p.items[j] : spare;
            it.flags = PlatResU16(&rd);
            it.command = PlatResU16(&rd);
            PlatResText(&rd, it.label, 64);
        }
        p.itemCount = items < MAX_ITEMS ? items : MAX_ITEMS;
    }
    b->popupCount = popups < MAX_POPUPS ? popups : MAX_POPUPS;
    // False if the data ended early. Popups already overwritten are not restored.
    return rd.ok;
}

// Appends the resource's text buttons and then loads the menu they open. The layout is the menu's
// id, a count, then command, string, popup and flags for each button.
static bool LoadButtons(Bar* b, int menuBarId) {
    const PlatResource* r = PlatFindResource(PLAT_RT_MENUBAR, menuBarId);
    if (!r) return false;
    PlatResReader rd = PlatResReaderOf(r->data, r->size);
    int menuId = PlatResU16(&rd);
    int count = PlatResU16(&rd);
    for (int i = 0; i < count && rd.ok; ++i) {
        uint16_t command = PlatResU16(&rd), stringId = PlatResU16(&rd);
        uint16_t popup = PlatResU16(&rd), flags = PlatResU16(&rd);
        // A record cut short adds no button and fails the load below. A full bar just ends the
        // loop, and the load still succeeds.
        if (!rd.ok || b->buttonCount == MAX_BUTTONS) break;
        Button& k = b->buttons[b->buttonCount++];
        k = Button{};
        k.isText = true;
        k.command = command;
        k.flags = (flags & PLAT_MENUBAR_ENABLED) ? PLAT_MBB_ENABLED : 0;
        k.popup = popup == 0xFFFF ? -1 : popup;
        k.image = -1;
        PlatLoadString(stringId, k.text, 32);
    }
    if (!rd.ok) return false;
    return LoadMenu(b, menuId);
}

// Loads the contents before making the window, so a bad resource leaves no window behind. Each
// failure after the slot is taken clears it again, sets an error code and returns 0.
PlatWindow PlatCreateMenuBar(PlatWindow window, int menuBarId) {
    Bar* b = nullptr;
    for (Bar& bar : s_bars)
        if (!bar.used) {
            b = &bar;
            break;
        }
    if (!b || !PlatIsWindow(window)) {
        PlatSetLastError(87); // bad argument
        return 0;
    }
    *b = Bar{};
    b->openButton = -1;
    b->pressed = -1;
    b->hot = -1;
    if (!LoadButtons(b, menuBarId)) {
        *b = Bar{};
        PlatSetLastError(1813); // the resource is missing or damaged
        return 0;
    }
    PlatRegisterClass(u"PlatMenuBar", BarProc, 0, PLAT_UI_BAR_BOTTOM);
    // Set before the window is made but after loading, so a failed load does not leave a slot that
    // looks taken.
    b->used = true;
    b->menuBarId = menuBarId;
    b->owner = window;
    b->window = PlatCreateWindow(u"PlatMenuBar", u"", PLAT_WS_TOPMOST | PLAT_WS_NOACTIVATE, 0,
                                 PLAT_SCREEN_HEIGHT - PLAT_MENU_BAR_HEIGHT, PLAT_SCREEN_WIDTH,
                                 PLAT_MENU_BAR_HEIGHT, window);
    if (!b->window) {
        *b = Bar{};
        PlatSetLastError(8); // not enough memory
        return 0;
    }
    // Layout must precede painting, and painting needs the window's record, so both wait until the
    // window exists.
    Layout(b);
    PaintBar(b);
    g_platMenuChooser = ChooseMenuItem;
    return b->window;
}

// BarOf also accepts a popup's handle; the public calls must not, so they come through here.
static Bar* TheBar(PlatWindow bar) {
    Bar* b = BarOf(bar);
    return b && b->window == bar ? b : nullptr;
}

// Replaces the texts, for example after a change of language, and keeps the buttons, their flags
// and the images. False can also mean that the texts were replaced only in part.
bool PlatMenuBarReloadTexts(PlatWindow bar) {
    Bar* b = TheBar(bar);
    if (!b) return false;
    const PlatResource* r = PlatFindResource(PLAT_RT_MENUBAR, b->menuBarId);
    if (!r) return false;
    // An open popup was sized for the old labels, so it closes before they change.
    ClosePopup(b);
    PlatResReader rd = PlatResReaderOf(r->data, r->size);
    int menuId = PlatResU16(&rd);
    int count = PlatResU16(&rd);
    for (int i = 0; i < count && rd.ok; ++i) {
        uint16_t command = PlatResU16(&rd), stringId = PlatResU16(&rd);
        PlatResU16(&rd); // the popup and the flags stay as they are
        PlatResU16(&rd);
        // Matched by command, not by position, because PlatMenuBarInsertButton may have moved the
        // text buttons along.
        for (int k = 0; rd.ok && k < b->buttonCount; ++k)
            if (b->buttons[k].isText && b->buttons[k].command == command)
                PlatLoadString(stringId, b->buttons[k].text, 32);
    }
    bool ok = rd.ok && LoadMenu(b, menuId);
    Layout(b);
    PaintBar(b);
    return ok;
}

// Cuts a strip into equal cells and returns the number of the first, which buttons use as their
// image. It adds all the cells or none and returns -1 on failure. No layout is done here, so add a
// bitmap before the buttons that show it.
int PlatMenuBarAddBitmap(PlatWindow bar, int bitmapId, int imageCount) {
    Bar* b = TheBar(bar);
    int w, h;
    if (!b || imageCount <= 0 || !PlatUiImageSize(PLAT_RT_BITMAP, bitmapId, &w, &h)) return -1;
    if (b->imageCount + imageCount > MAX_IMAGES || w < imageCount) return -1;
    int first = b->imageCount;
    // A strip 64 wide with 4 images gives cells 16 wide at 0, 16, 32 and 48. Columns left over by
    // the division are not used. The width test above keeps a cell from being 0 wide.
    int each = w / imageCount;
    for (int i = 0; i < imageCount; ++i)
        b->images[b->imageCount++] = Image{bitmapId, i * each, each, h < 22 ? h : 22};
    return first;
}

bool PlatMenuBarInsertButton(PlatWindow bar, int position, const PlatMenuBarButton* button) {
    Bar* b = TheBar(bar);
    if (!b || !button || b->buttonCount == MAX_BUTTONS) return false;
    // A position out of range, such as -1, means the end of the bar.
    if (position < 0 || position > b->buttonCount) position = b->buttonCount;
    // Copies from the end downwards, so that no button is overwritten before it has moved.
    for (int i = b->buttonCount; i > position; --i)
        b->buttons[i] = b->buttons[i - 1];
    Button& k = b->buttons[position];
    k = Button{};
    k.isText = false;
    k.command = button->command;
    k.flags = button->flags;
    k.popup = -1;
    k.image = button->image;
    ++b->buttonCount;
    // The open popup's button has moved along with the rest. When nothing is open the value is -1,
    // below any position, and stays as it is.
    if (b->openButton >= position) ++b->openButton;
    Layout(b);
    PaintBar(b);
    return true;
}

// Returns the first match. Separators are skipped, so one that carries the same command number
// cannot hide a real button.
static Button* ButtonOf(Bar* b, uint16_t command) {
    for (int i = 0; i < b->buttonCount; ++i)
        if (!(b->buttons[i].flags & PLAT_MBB_SEPARATOR) && b->buttons[i].command == command)
            return &b->buttons[i];
    return nullptr;
}

// True means the button exists and now has this image, even if it had it before. The number is not
// checked against the loaded images; one out of range leaves the button blank.
bool PlatMenuBarSetButtonImage(PlatWindow bar, uint16_t command, int image) {
    Bar* b = TheBar(bar);
    Button* k = b ? ButtonOf(b, command) : nullptr;
    if (!k || k->isText) return false;
    if (k->image != image) {
        k->image = image;
        // Images may differ in width, so a new one can shift the buttons to its right.
        Layout(b);
        PaintBar(b);
    }
    return true;
}

int PlatMenuBarGetButtonImage(PlatWindow bar, uint16_t command) {
    Bar* b = TheBar(bar);
    Button* k = b ? ButtonOf(b, command) : nullptr;
    return k && !k->isText ? k->image : -1;
}

// Gives the button's place on the screen, at the full height of the bar. On failure rect is left
// untouched.
bool PlatMenuBarGetButtonRect(PlatWindow bar, uint16_t command, PlatRect* rect) {
    Bar* b = TheBar(bar);
    Button* k = b ? ButtonOf(b, command) : nullptr;
    PlatRect r;
    if (!k || !PlatGetWindowRect(bar, &r)) return false;
    *rect = PlatRect{r.x + k->x, r.y, k->w, r.h};
    return true;
}

// Separators and image buttons count too. A handle that is not a bar gives 0.
int PlatMenuBarButtonCount(PlatWindow bar) {
    Bar* b = TheBar(bar);
    return b ? b->buttonCount : 0;
}

// Returns the popup's number in the menu, the same one PLAT_MSG_MENU_OPENING carries, and not the
// button's index.
int PlatMenuBarOpenPopup(PlatWindow bar) {
    Bar* b = TheBar(bar);
    return b && b->openButton >= 0 ? b->buttons[b->openButton].popup : -1;
}
