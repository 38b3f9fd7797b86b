// Dialogs from the templates in the resource table: the dialog window with its controls, the
// modal loop, the keyboard, the shell's full-screen set-up, and the requests by control id.
#include <cstring>

#include "platform/plat_msgbox.h"
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "platform/shell/ui_internal.h"

// Builds a dialog from its template, runs it until it is ended, and returns its result.
// PlatDialogBox takes a record from this fixed pool, reads the controls into it, creates the
// window and runs the modal loop. DialogWndProc offers messages other than painting to the
// program's procedure first, then to the focused or captured control and the dialog's own keys.
// Ending a dialog only marks its record; PlatDialogBox does the teardown once the loop returns.
// The requests by id find the record through the window, so they stop finding controls when the
// record is cleared.
static PlatDialogRec s_dialogs[PLAT_MAX_DIALOGS];

// Frees the records by zeroing them; it neither releases controls nor destroys windows.
void PlatResetDialogs(void) {
    std::memset(s_dialogs, 0, sizeof s_dialogs);
}

// The pointer is to a pool slot that is cleared and reused after the dialog, so it must not be
// kept beyond the dialog's life.
PlatDialogRec* PlatDialogRecord(PlatWindow dialog) {
    if (!dialog) return nullptr;
    for (PlatDialogRec& d : s_dialogs)
        if (d.used && d.window == dialog) return &d;
    return nullptr;
}

// Negative ids are refused because -1 marks controls without an id, and several may have it. With
// duplicate ids the first in template order is found.
static PlatControl* Control(PlatDialogRec* d, int id) {
    if (!d || id < 0) return nullptr;
    for (int i = 0; i < d->controlCount; ++i)
        if (d->controls[i].id == id) return &d->controls[i];
    return nullptr;
}

PlatControl* PlatDialogControl(PlatWindow dialog, int id) {
    return Control(PlatDialogRecord(dialog), id);
}

// The kind check matters because each kind views the control's state as its own type; a slider
// request on a tab strip gets null.
PlatControl* PlatDialogControlOfKind(PlatWindow dialog, int id, uint16_t kind) {
    PlatControl* c = PlatDialogControl(dialog, id);
    return c && c->kind == kind ? c : nullptr;
}

// The focused control lets go of what it opened (a dropped list) before it goes.
static void ReleaseFocus(PlatDialogRec* d) {
    // A focus of -1 means that no control has it.
    if (d->focus >= 0 && d->focus < d->controlCount) PlatControlRelease(d, &d->controls[d->focus]);
}

// The screen between the navigation bar and the menu bar.
static PlatRect ScreenArea(void) {
    return PlatRect{0, PLAT_NAV_BAR_HEIGHT, PLAT_SCREEN_WIDTH,
                    PLAT_SCREEN_HEIGHT - PLAT_NAV_BAR_HEIGHT - PLAT_MENU_BAR_HEIGHT};
}

// Dialog units to pixels: base units 7 x 14.
static int DluX(int v) {
    return v * 7 / 4;
}
static int DluY(int v) {
    return v * 14 / 8;
}

// Repaints the whole dialog into the window's backing surface, so a control that has just been
// hidden disappears under the panel fill. Controls are painted in template order, the later ones
// on top.
void PlatDialogRedraw(PlatDialogRec* d) {
    PlatWindowRec* w = PlatWindowRecord(d->window);
    if (!w) return;
    PlatSurface s = w->backing;
    PlatUiFill(s, 0, 0, w->rect.w, w->rect.h, PLAT_UI_PANEL);
    // A dialog that does not fill the screen is set off from the game by a gold frame.
    if (!(PlatGetWindowStyle(d->window) & PLAT_WS_DONE_BUTTON))
        PlatUiFrame(s, PlatRect{0, 0, w->rect.w, w->rect.h}, PLAT_UI_GOLD);
    for (int i = 0; i < d->controlCount; ++i) {
        const PlatControl& c = d->controls[i];
        if (c.style & PLAT_CTS_HIDDEN) continue;
        // The focus shows only while the window itself has the focus, which is why gaining or
        // losing it causes a redraw.
        PlatControlPaint(s, &c, i == d->focus && PlatGetFocus() == d->window, d->keyboardCues);
    }
    PlatMarkWindowChanged(d->window, nullptr);
}

void PlatDialogCommand(PlatDialogRec* d, const PlatControl* c, uint32_t code) {
    PlatWindow window = d->window;
    // The id goes in the low 16 bits and the code above them: id 5 with code 2 gives 0x20005.
    // Controls without an id send no command.
    if (d->proc && c->id >= 0)
        d->proc(window, PLAT_MSG_COMMAND, uintptr_t(uint16_t(c->id)) | (uintptr_t(code) << 16), 0);
}

void PlatDialogScroll(PlatDialogRec* d, const PlatControl* c, uint32_t code, int pos) {
    // Only the low 16 bits of the position fit, so -2 travels as 0xFFFE and must be read back as
    // signed. PlatSliderGetPos gives the full value.
    uintptr_t w = (code & 0xFFFF) | (uintptr_t(uint16_t(int16_t(pos))) << 16);
    if (d->proc) d->proc(d->window, PLAT_MSG_VSCROLL, w, c->id);
}

void PlatDialogNotify(PlatDialogRec* d, const PlatControl* c, uint32_t code) {
    // The record lives on the stack, so the procedure may use the pointer only during the call.
    PlatNotify n{d->window, c->id, code};
    if (d->proc)
        d->proc(d->window, PLAT_MSG_NOTIFY, uintptr_t(c->id), reinterpret_cast<intptr_t>(&n));
}

void PlatEndDialog(PlatWindow dialog, int result) {
    PlatDialogRec* d = PlatDialogRecord(dialog);
    // The first call decides the result; later ones are ignored.
    if (!d || d->done) return;
    // The window and record stay until PlatDialogBox sees this flag and leaves its loop, so a
    // procedure can still use the dialog after ending it.
    d->done = true;
    d->result = result;
    ReleaseFocus(d);
    // Wakes the dialog's loop even when nothing else is waiting.
    PlatPostMessage(0, PLAT_MSG_NULL, 0, 0);
}

// --- focus and the keyboard ----------------------------------------------------------------

static bool Focusable(const PlatControl& c) {
    return PlatControlTakesFocus(&c) && !(c.style & (PLAT_CTS_DISABLED | PLAT_CTS_HIDDEN));
}

static void SetFocusIndex(PlatDialogRec* d, int index) {
    // Returning early keeps a control from being released when it is touched again while focused.
    if (d->focus == index) return;
    // Must come before the index changes, because it releases whichever control the index names.
    ReleaseFocus(d);
    d->focus = index;
    PlatDialogRedraw(d);
}

static void MoveFocus(PlatDialogRec* d, int step) {
    int n = d->controlCount;
    for (int k = 1; k <= n; ++k) {
        // Steps round the controls in either direction. The extra + n keeps the remainder from
        // being negative: of 5 controls, one step back from 0 gives (-1 + 5) % 5 = 4. Without a
        // focus the search starts at the first or the last control. The last try is the current
        // control itself, so a lone tab stop keeps the focus.
        int i = d->focus < 0 ? (step > 0 ? k - 1 : n - k) : ((d->focus + step * k) % n + n) % n;
        if (Focusable(d->controls[i]) && (d->controls[i].style & PLAT_CTS_TABSTOP)) {
            SetFocusIndex(d, i);
            return;
        }
    }
}

// Leaves the focus at -1 when no control qualifies.
static void FocusFirst(PlatDialogRec* d) {
    for (int i = 0; i < d->controlCount; ++i) {
        if (Focusable(d->controls[i]) && (d->controls[i].style & PLAT_CTS_TABSTOP)) {
            SetFocusIndex(d, i);
            return;
        }
    }
}

// The command the dialog's own keys give: Enter the default button (or the Done button),
// Escape the Cancel button, or Done when there is no Cancel.
static void PressById(PlatDialogRec* d, int id) {
    // Sent whether or not a control with this id exists, so the procedure may get OK or Cancel
    // without having such a button.
    if (d->proc) d->proc(d->window, PLAT_MSG_COMMAND, uintptr_t(uint16_t(id)), 0);
}

static void OnEnter(PlatDialogRec* d) {
    for (int i = 0; i < d->controlCount; ++i) {
        const PlatControl& c = d->controls[i];
        if (c.kind == PLAT_CTL_DEFBUTTON && !(c.style & (PLAT_CTS_DISABLED | PLAT_CTS_HIDDEN))) {
            PressById(d, c.id);
            return;
        }
    }
    PressById(d, PLAT_ID_OK);
}

static void OnEscape(PlatDialogRec* d) {
    const PlatControl* cancel = Control(d, PLAT_ID_CANCEL);
    // A disabled Cancel button counts as absent, yet a dialog without a Done button still gets the
    // Cancel command.
    if (cancel && !(cancel->style & PLAT_CTS_DISABLED))
        PressById(d, PLAT_ID_CANCEL);
    else if (PlatGetWindowStyle(d->window) & PLAT_WS_DONE_BUTTON)
        PressById(d, PLAT_ID_OK);
    else
        PressById(d, PLAT_ID_CANCEL);
}

static void OnKey(PlatDialogRec* d, uint32_t key, uint32_t mods) {
    if (key == PLAT_KEY_TAB || key == PLAT_KEY_ENTER || key == PLAT_KEY_ESCAPE ||
        key == PLAT_KEY_UP || key == PLAT_KEY_DOWN || key == PLAT_KEY_LEFT ||
        key == PLAT_KEY_RIGHT || key == PLAT_KEY_SPACE) {
        // Focus marks stay hidden until the first navigation key; later keys need no extra redraw
        // for this.
        if (!d->keyboardCues) {
            d->keyboardCues = true;
            PlatDialogRedraw(d);
        }
    }
    // The focused control has the first say, and a key it uses goes no further: a slider keeps the
    // arrows, while Tab falls through to move the focus.
    if (d->focus >= 0 && PlatControlKey(d, &d->controls[d->focus], key, mods)) return;
    switch (key) {
    case PLAT_KEY_TAB:
        MoveFocus(d, (mods & PLAT_MOD_SHIFT) ? -1 : 1);
        break;
    case PLAT_KEY_ENTER:
        OnEnter(d);
        break;
    case PLAT_KEY_ESCAPE:
        OnEscape(d);
        break;
    default:
        break;
    }
}

// --- the stylus ----------------------------------------------------------------------------

static int HitControl(PlatDialogRec* d, int x, int y) {
    // Later controls lie over earlier ones.
    for (int i = d->controlCount - 1; i >= 0; --i) {
        const PlatControl& c = d->controls[i];
        // Hidden, disabled and purely passive controls are passed over, so a touch reaches a
        // usable control beneath them.
        if ((c.style & (PLAT_CTS_HIDDEN | PLAT_CTS_DISABLED)) || !PlatRectContains(c.rect, x, y) ||
            !PlatControlTakesStylus(&c))
            continue;
        return i;
    }
    return -1;
}

static void OnStylusDown(PlatDialogRec* d, int x, int y) {
    int i = HitControl(d, x, y);
    if (i < 0) return;
    PlatControl* c = &d->controls[i];
    // The focus moves first, so the control that had it is released before the touched one acts.
    if (Focusable(*c)) SetFocusIndex(d, i);
    // Only a handler that returns true gets the later moves and the release, as a slider does and
    // a tab strip does not.
    if (PlatControlStylusDown(d, c, x, y)) d->captured = i;
    PlatDialogRedraw(d);
}

static intptr_t DialogWndProc(PlatWindow window, uint32_t message, uintptr_t wparam,
                              intptr_t lparam) {
    PlatDialogRec* d = PlatDialogRecord(window);
    // This happens while the window is being created, before the record holds its handle, and
    // while it is destroyed, after the record is cleared.
    if (!d) return PlatDefWindowProc(window, message, wparam, lparam);
    int x = PLAT_POINT_X(lparam), y = PLAT_POINT_Y(lparam);
    // Painting is handled before the procedure is asked, so the program does not see this message.
    if (message == PLAT_MSG_PAINT) {
        PlatDialogRedraw(d);
        return 0;
    }
    // A nonzero answer means the procedure dealt with the message, and the standard handling is
    // skipped.
    if (d->proc && d->proc(window, message, wparam, lparam)) return 0;
    // Looked up again because the record may have been released while the procedure ran.
    d = PlatDialogRecord(window);
    if (!d) return 0;
    switch (message) {
    case PLAT_MSG_STYLUS_DOWN:
        OnStylusDown(d, x, y);
        return 0;
    case PLAT_MSG_STYLUS_MOVE:
        if (d->captured >= 0) PlatControlStylusMove(d, &d->controls[d->captured], x, y);
        return 0;
    case PLAT_MSG_STYLUS_UP:
        if (d->captured >= 0) {
            int i = d->captured;
            // The capture ends before the handler runs, so messages handled inside it do not find
            // the stylus still held.
            d->captured = -1;
            PlatControlStylusUp(d, &d->controls[i], x, y);
        }
        return 0;
    case PLAT_MSG_KEYDOWN:
        OnKey(d, uint32_t(wparam), uint32_t(lparam));
        return 0;
    case PLAT_MSG_CHAR:
        if (d->focus >= 0) PlatControlChar(d, &d->controls[d->focus], char16_t(wparam));
        return 0;
    case PLAT_MSG_SETFOCUS:
    case PLAT_MSG_KILLFOCUS:
        PlatDialogRedraw(d);
        return 0;
    case PLAT_MSG_CLOSE:
        // Reached only if the procedure did not handle the close itself.
        PlatEndDialog(window, PLAT_ID_CANCEL);
        return 0;
    case PLAT_MSG_TIMER:
        if (!PlatControlsTimer(d, wparam))
            return PlatDefWindowProc(window, message, wparam, lparam);
        PlatDialogRedraw(d);
        return 0;
    default:
        return PlatDefWindowProc(window, message, wparam, lparam);
    }
}

// --- making and running a dialog -----------------------------------------------------------

static bool ReadTemplate(const PlatResource* r, PlatDialogRec* d, uint32_t* style, PlatRect* dlu,
                         char16_t* title) {
    PlatResReader rd = PlatResReaderOf(r->data, r->size);
    *style = PlatResU32(&rd);
    dlu->x = PlatResI16(&rd);
    dlu->y = PlatResI16(&rd);
    dlu->w = PlatResI16(&rd);
    dlu->h = PlatResI16(&rd);
    PlatResText(&rd, title, 128);
    int count = PlatResU16(&rd);
    // The controls lie in a fixed array, so a larger count is refused before anything is written.
    if (count > PLAT_MAX_CONTROLS) return false;
    for (int i = 0; i < count && rd.ok; ++i) {
        PlatControl& c = d->controls[i];
        // Clears what an earlier dialog left in the slot; the init functions set only some fields.
        std::memset(&c, 0, sizeof c);
        c.kind = PlatResU16(&rd);
        uint16_t id = PlatResU16(&rd);
        c.id = id == 0xFFFF ? -1 : id;
        int x = PlatResI16(&rd), y = PlatResI16(&rd), w = PlatResI16(&rd), h = PlatResI16(&rd);
        // Converts the edges and not the size, so rounding leaves no gaps: x 1 and width 1 cover
        // pixels 1 to 3, and a neighbour at x 2 starts exactly at 3.
        c.rect = PlatRect{DluX(x), DluY(y), DluX(x + w) - DluX(x), DluY(y + h) - DluY(y)};
        // Only the low eight bits are taken from the template. The control's init runs afterwards
        // and may add its own.
        c.style = PlatResU32(&rd) & 0xFF;
        PlatResText(&rd, c.text, PLAT_CONTROL_TEXT);
        if (!PlatControlInit(&c)) rd.ok = false;
    }
    d->controlCount = count;
    return rd.ok;
}

// The program is ending: the dialog is closed as its close button would close it, so that its
// procedure decides what that means (most end as Cancel).
static void CancelDialog(void* data) {
    PlatDialogRec* d = static_cast<PlatDialogRec*>(data);
    if (d->used && !d->done) PlatSendMessage(d->window, PLAT_MSG_CLOSE, 0, 0);
    // If the procedure handled the close without ending the dialog, it is ended here, so that the
    // loop can stop.
    if (d->used && !d->done) PlatEndDialog(d->window, PLAT_ID_CANCEL);
}

static PlatDialogRec* NewRecord(void) {
    for (PlatDialogRec& d : s_dialogs)
        if (!d.used) return &d;
    return nullptr;
}

// A full-screen dialog ignores the template's position and size. Others are placed relative to the
// owner, or to the screen area when there is none. Returns 0 for an empty rectangle.
static PlatWindow CreateDialogWindow(uint32_t style, const PlatRect& dlu, const char16_t* title,
                                     PlatWindow owner) {
    PlatRect area = ScreenArea();
    if (owner && !(style & PLAT_DLG_FULLSCREEN)) PlatGetWindowRect(owner, &area);
    PlatRect r;
    if (style & PLAT_DLG_FULLSCREEN) {
        r = ScreenArea();
    } else {
        r.w = DluX(dlu.w);
        r.h = DluY(dlu.h);
        if (style & PLAT_DLG_CENTER) {
            // In an area 240 wide, a dialog of 200 starts 20 in; one wider than the area starts at
            // its left edge.
            r.x = area.x + (area.w - r.w > 0 ? (area.w - r.w) / 2 : 0);
            r.y = area.y + (area.h - r.h > 0 ? (area.h - r.h) / 2 : 0);
        } else {
            r.x = area.x + DluX(dlu.x);
            r.y = area.y + DluY(dlu.y);
        }
    }
    if (r.w <= 0 || r.h <= 0) return 0;
    uint32_t ws = 0;
    if (style & PLAT_DLG_MODALFRAME) ws |= PLAT_WS_MODAL_FRAME;
    if (style & PLAT_DLG_FULLSCREEN) ws |= PLAT_WS_DONE_BUTTON;
    PlatRegisterClass(u"PlatDialog", DialogWndProc, 0, PLAT_UI_PANEL);
    return PlatCreateWindow(u"PlatDialog", title, ws, r.x, r.y, r.w, r.h, owner);
}

// Blocks until the dialog ends and returns its result. It returns -1 without running it when the
// template is missing or unreadable, the pool is full or no window can be made.
int PlatDialogBox(int templateId, PlatWindow owner, PlatDialogProc proc, intptr_t param) {
    const PlatResource* r = PlatFindResource(PLAT_RT_DIALOG, templateId);
    PlatDialogRec* d = NewRecord();
    if (!r || !d) return -1;
    *d = PlatDialogRec{};
    uint32_t style;
    PlatRect dlu;
    char16_t title[128];
    if (!ReadTemplate(r, d, &style, &dlu, title)) {
        *d = PlatDialogRec{};
        return -1;
    }
    // An owner that no longer exists is treated as none.
    if (!PlatIsWindow(owner)) owner = 0;
    // Claims the slot before the window is created, so NewRecord cannot hand it out again.
    d->used = true;
    d->owner = owner;
    d->proc = proc;
    // Zero would name the first control, so both indexes must start at -1.
    d->focus = -1;
    d->captured = -1;
    PlatWindow window = CreateDialogWindow(style, dlu, title, owner);
    if (!window) {
        *d = PlatDialogRec{};
        return -1;
    }
    // From here the requests by id work, so this must come before the procedure gets its init
    // message.
    d->window = window;
    // Returning true asks for the first tab stop to get the focus, unless a control already has
    // it.
    if (proc && proc(window, PLAT_MSG_INITDIALOG, 0, param) && d->focus < 0) FocusFirst(d);
    // An owner that was already disabled, perhaps by another dialog, must not be enabled at the
    // end.
    d->ownerWasEnabled = owner && PlatIsWindowEnabled(owner);
    // The procedure may end the dialog during its init; then it is never shown and the owner is
    // left alone.
    if (!d->done) {
        if (d->ownerWasEnabled) PlatEnableWindow(owner, false);
        PlatShowWindow(window, true);
        PlatSetActiveWindow(window);
        PlatDialogRedraw(d);
        PlatRegisterModal(CancelDialog, d);
        PlatRunModalLoop(&d->done);
        // Must happen before the record is cleared, since the registration holds a pointer to it.
        PlatUnregisterModal(d);
        if (!d->done) {
            // The program is ending: the quit message arrived first.
            d->done = true;
            d->result = PLAT_ID_CANCEL;
        }
    }
    // Copied out because the record is cleared before the function returns.
    int result = d->result;
    ReleaseFocus(d);
    // The owner is enabled again before the dialog goes, so that it takes the activation back.
    if (d->ownerWasEnabled && PlatIsWindow(owner)) PlatEnableWindow(owner, true);
    if (owner && PlatGetActiveWindow() == window) PlatSetActiveWindow(owner);
    *d = PlatDialogRec{};
    // The record is already cleared, so messages sent during destruction no longer reach the
    // program's procedure.
    PlatDestroyWindow(window);
    return result;
}

// Adapts an open dialog to the screen, usually from its init message. The controls keep their
// places; only the window changes.
bool PlatShellInitDialog(PlatWindow dialog, uint32_t flags) {
    PlatDialogRec* d = PlatDialogRecord(dialog);
    PlatWindowRec* w = PlatWindowRecord(dialog);
    if (!d || !w) return false;
    if (flags & (PLAT_SHIDI_FULLSCREEN | PLAT_SHIDI_SIZEDLG)) {
        PlatRect area = ScreenArea();
        w->style &= ~PLAT_WS_MODAL_FRAME;
        PlatMoveWindow(dialog, &area);
    }
    // This style also stops PlatDialogRedraw from drawing the gold frame.
    if (flags & PLAT_SHIDI_DONEBUTTON) w->style |= PLAT_WS_DONE_BUTTON;
    PlatDialogRedraw(d);
    return true;
}

// --- requests by control id (each kind's own are in its file under controls/) ----------------

bool PlatDialogChanged(PlatWindow dialog) {
    // Returns true even without a record, so callers must check their control first and can then
    // return this directly.
    if (PlatDialogRec* d = PlatDialogRecord(dialog)) PlatDialogRedraw(d);
    return true;
}

bool PlatHasDlgItem(PlatWindow dialog, int id) {
    return PlatDialogControl(dialog, id) != nullptr;
}

bool PlatSetDlgItemText(PlatWindow dialog, int id, const char16_t* text) {
    PlatControl* c = PlatDialogControl(dialog, id);
    if (!c) return false;
    PlatControlSetText(c, text);
    return PlatDialogChanged(dialog);
}

size_t PlatGetDlgItemText(PlatWindow dialog, int id, char16_t* buf, size_t cap) {
    PlatControl* c = PlatDialogControl(dialog, id);
    if (!c) {
        // A missing control gives an empty string, provided the buffer has room for its
        // terminator.
        if (cap) buf[0] = 0;
        return 0;
    }
    return PlatStrCopy16(buf, cap, c->text);
}

bool PlatEnableDlgItem(PlatWindow dialog, int id, bool enable) {
    PlatControl* c = PlatDialogControl(dialog, id);
    if (!c) return false;
    if (enable)
        c->style &= ~PLAT_CTS_DISABLED;
    else
        c->style |= PLAT_CTS_DISABLED;
    return PlatDialogChanged(dialog);
}

// The rectangle is in the dialog's own pixels and is left untouched on failure.
bool PlatGetDlgItemRect(PlatWindow dialog, int id, PlatRect* rect) {
    PlatControl* c = PlatDialogControl(dialog, id);
    if (!c) return false;
    *rect = c->rect;
    return true;
}

// Returns 0 for a missing control as well as for one with no style bits.
uint32_t PlatGetDlgItemStyle(PlatWindow dialog, int id) {
    PlatControl* c = PlatDialogControl(dialog, id);
    return c ? c->style : 0;
}

bool PlatSetDlgItemStyle(PlatWindow dialog, int id, uint32_t style) {
    PlatControl* c = PlatDialogControl(dialog, id);
    if (!c) return false;
    // Replaces all the bits, so to change one, read the style first and pass it back altered.
    c->style = style;
    return PlatDialogChanged(dialog);
}
