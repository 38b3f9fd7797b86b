// What the kinds of control share: the entry each kind fills in for the table of controls.cpp,
// the place of each kind's own state in the control record, and the small helpers of their
// drawing. Only for controls.cpp and the kinds' own files.
#pragma once

#include "platform/shell/ui_internal.h"

// One kind of control: how it draws itself and how it answers the stylus and the keys. A null
// routine means the kind leaves that alone. Stylus points are dialog pixels. Each kind's file
// defines its entry as "extern const PlatControlKind g_plat...Control", the name its row of
// the table in controls.cpp gives.
struct PlatControlKind {
    bool takesFocus;
    // Gives a control just read from its template (its state zero) the kind's defaults.
    void (*init)(PlatControl* c);
    // Draws the control on the dialog's surface; with focused and cues it shows the focus.
    void (*paint)(PlatSurface s, const PlatControl* c, bool focused, bool cues);
    // True when the control follows the stylus until it is lifted. Null: the stylus passes
    // through the control to what lies under it.
    bool (*stylusDown)(PlatDialogRec* d, PlatControl* c, int x, int y);
    void (*stylusMove)(PlatDialogRec* d, PlatControl* c, int x, int y);
    void (*stylusUp)(PlatDialogRec* d, PlatControl* c, int x, int y);
    // Keys and characters for the focused control: true when it used them.
    bool (*key)(PlatDialogRec* d, PlatControl* c, uint32_t key);
    bool (*character)(PlatDialogRec* d, PlatControl* c, char16_t ch);
    // A click (the stylus lifted on it, or the space bar) before the dialog hears of it.
    void (*clicked)(PlatDialogRec* d, PlatControl* c);
    // The program sets the control's text. Null: the text is copied, cut to fit.
    void (*setText)(PlatControl* c, const char16_t* text);
    // A timer of the dialog window: true when it was the control's own.
    bool (*timer)(PlatDialogRec* d, PlatControl* c, uintptr_t id);
    // The control loses the focus, or its dialog ends: it closes what it opened (a list).
    void (*release)(PlatDialogRec* d, PlatControl* c);
};

// The entry of c's kind; null for a kind the table does not know.
const PlatControlKind* PlatControlKindOf(const PlatControl* c);

// The state of c as its kind's record T (each kind's file defines its own): the control
// record keeps room for the largest.
template <typename T> inline T* PlatControlState(PlatControl* c) {
    static_assert(sizeof(T) <= sizeof c->state && alignof(T) <= alignof(PlatControl),
                  "a kind's state fits the control record's room for it");
    return reinterpret_cast<T*>(c->state);
}
template <typename T> inline const T* PlatControlState(const PlatControl* c) {
    return PlatControlState<T>(const_cast<PlatControl*>(c));
}

// Push and radio buttons follow the stylus alike (button.cpp): held while the stylus is over
// them, clicked when it is lifted there or on the space bar.
bool PlatPressStylusDown(PlatDialogRec* d, PlatControl* c, int x, int y);
void PlatPressStylusMove(PlatDialogRec* d, PlatControl* c, int x, int y);
void PlatPressStylusUp(PlatDialogRec* d, PlatControl* c, int x, int y);
bool PlatPressKey(PlatDialogRec* d, PlatControl* c, uint32_t key);

// The items of the kinds that keep a list of texts (drop-down lists and tab strips), and the
// selected one (-1: none), with the one insertion both use (controls.cpp): the new item's
// index, or -1 when the list is full.
struct PlatControlItems {
    char16_t items[PLAT_MAX_ITEMS][PLAT_ITEM_TEXT];
    int count;
    int selection;
};
int PlatInsertItem(PlatControlItems* list, int position, const char16_t* text);

inline bool PlatControlEnabled(const PlatControl* c) {
    return !(c->style & PLAT_CTS_DISABLED);
}

// The colour of a control's text and lines: grey when it is disabled.
inline PlatColor PlatControlInk(const PlatControl* c) {
    return PlatControlEnabled(c) ? PLAT_UI_TEXT : PLAT_UI_DIM_TEXT;
}
