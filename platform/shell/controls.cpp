// The dialogs' controls: one table gives each kind its drawing and its answers to the stylus
// and the keys; each kind lives in a file of its own under controls/. Notifications go through
// the dialog.
#include <cstring>

#include "platform/shell/controls/controls_internal.h"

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
static_assert(sizeof kControlKinds / sizeof *kControlKinds == PLAT_CTL_RSTATIC + 1,
              "every control kind has an entry");

const PlatControlKind* PlatControlKindOf(const PlatControl* c) {
    return c->kind < sizeof kControlKinds / sizeof *kControlKinds ? kControlKinds[c->kind]
                                                                  : nullptr;
}

void PlatControlInit(PlatControl* c) {
    std::memset(c, 0, sizeof *c);
    c->id = -1;
    c->selection = -1;
    c->dragOffset = -1;
    c->rangeMax = 100;
}

bool PlatControlTakesFocus(const PlatControl* c) {
    const PlatControlKind* k = PlatControlKindOf(c);
    return k && k->takesFocus;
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
