// The dialogs' controls: one table gives each kind its drawing, its state and its answers to
// the stylus and the keys; each kind lives in a file of its own under controls/, with the
// requests a program makes of it. Notifications go through the dialog.
#include <cstring>

#include "platform/plat_text.h"
#include "platform/shell/controls/controls_internal.h"

extern const PlatControlKind g_platStaticControl;   // static.cpp: left, centred or right text
extern const PlatControlKind g_platIconControl;     // icon.cpp
extern const PlatControlKind g_platButtonControl;   // button.cpp: push and default buttons
extern const PlatControlKind g_platRadioControl;    // radio.cpp
extern const PlatControlKind g_platDropListControl; // droplist.cpp: box and dropped list
extern const PlatControlKind g_platSliderControl;   // slider.cpp
extern const PlatControlKind g_platTabControl;      // tabs.cpp
extern const PlatControlKind g_platEditControl;     // edit.cpp

// Indexed by PLAT_CTL_*: the kinds that share a behaviour share an entry.
static const PlatControlKind* const kControlKinds[] = {
    nullptr,                // 0: no kind
    &g_platStaticControl,   // PLAT_CTL_STATIC
    &g_platStaticControl,   // PLAT_CTL_CSTATIC
    &g_platIconControl,     // PLAT_CTL_ICON
    &g_platButtonControl,   // PLAT_CTL_BUTTON
    &g_platButtonControl,   // PLAT_CTL_DEFBUTTON
    &g_platRadioControl,    // PLAT_CTL_RADIO
    &g_platDropListControl, // PLAT_CTL_COMBOLIST
    &g_platSliderControl,   // PLAT_CTL_SLIDER
    &g_platTabControl,      // PLAT_CTL_TAB
    &g_platEditControl,     // PLAT_CTL_EDIT
    &g_platStaticControl,   // PLAT_CTL_RSTATIC
};
static_assert(sizeof kControlKinds / sizeof *kControlKinds == PLAT_CTL_KINDS,
              "every control kind has an entry");

const PlatControlKind* PlatControlKindOf(const PlatControl* c) {
    return c->kind < PLAT_CTL_KINDS ? kControlKinds[c->kind] : nullptr;
}

bool PlatControlInit(PlatControl* c) {
    const PlatControlKind* k = PlatControlKindOf(c);
    if (k && k->init) k->init(c);
    return k != nullptr;
}

bool PlatControlTakesFocus(const PlatControl* c) {
    const PlatControlKind* k = PlatControlKindOf(c);
    return k && k->takesFocus;
}

bool PlatControlTakesStylus(const PlatControl* c) {
    const PlatControlKind* k = PlatControlKindOf(c);
    return k && k->stylusDown;
}

void PlatControlPaint(PlatSurface s, const PlatControl* c, bool focused, bool cues) {
    const PlatControlKind* k = PlatControlKindOf(c);
    if (k && k->paint) k->paint(s, c, focused, cues);
}

bool PlatControlStylusDown(PlatDialogRec* d, PlatControl* c, int x, int y) {
    const PlatControlKind* k = PlatControlKindOf(c);
    return k && k->stylusDown && k->stylusDown(d, c, x, y);
}

void PlatControlStylusMove(PlatDialogRec* d, PlatControl* c, int x, int y) {
    const PlatControlKind* k = PlatControlKindOf(c);
    if (k && k->stylusMove) k->stylusMove(d, c, x, y);
}

void PlatControlStylusUp(PlatDialogRec* d, PlatControl* c, int x, int y) {
    const PlatControlKind* k = PlatControlKindOf(c);
    if (k && k->stylusUp) k->stylusUp(d, c, x, y);
}

bool PlatControlKey(PlatDialogRec* d, PlatControl* c, uint32_t key, uint32_t mods) {
    (void)mods;
    const PlatControlKind* k = PlatControlKindOf(c);
    return k && k->key && k->key(d, c, key);
}

// A disabled control types nothing.
bool PlatControlChar(PlatDialogRec* d, PlatControl* c, char16_t ch) {
    const PlatControlKind* k = PlatControlKindOf(c);
    if (!k || !k->character || !PlatControlEnabled(c)) return false;
    return k->character(d, c, ch);
}

void PlatControlSetText(PlatControl* c, const char16_t* text) {
    const PlatControlKind* k = PlatControlKindOf(c);
    if (k && k->setText)
        k->setText(c, text ? text : u"");
    else
        PlatStrCopy16(c->text, PLAT_CONTROL_TEXT, text ? text : u"");
}

bool PlatControlsTimer(PlatDialogRec* d, uintptr_t id) {
    bool taken = false;
    for (int i = 0; i < d->controlCount; ++i) {
        const PlatControlKind* k = PlatControlKindOf(&d->controls[i]);
        if (k && k->timer && k->timer(d, &d->controls[i], id)) taken = true;
    }
    return taken;
}

void PlatControlRelease(PlatDialogRec* d, PlatControl* c) {
    const PlatControlKind* k = PlatControlKindOf(c);
    if (k && k->release) k->release(d, c);
}

int PlatInsertItem(PlatControlItems* list, int position, const char16_t* text) {
    if (list->count == PLAT_MAX_ITEMS) return -1;
    if (position < 0 || position > list->count) position = list->count;
    for (int i = list->count; i > position; --i)
        std::memcpy(list->items[i], list->items[i - 1], sizeof list->items[i]);
    PlatStrCopy16(list->items[position], PLAT_ITEM_TEXT, text ? text : u"");
    ++list->count;
    if (list->selection >= position) ++list->selection;
    return position;
}
