// What the kinds of control share: the entry each kind fills in for the table of controls.cpp,
// and the small helpers of their drawing. Only for controls.cpp and the kinds' own files.
#pragma once

#include "platform/shell/ui_internal.h"

// One kind of control: how it draws itself and how it answers the stylus and the keys. A null
// routine means the kind leaves that input alone. Stylus points are dialog pixels.
struct PlatControlKind {
    bool takesFocus;
    // Draws the control on the dialog's surface; with focused and cues it shows the focus.
    void (*paint)(PlatSurface s, const PlatControl* c, bool focused, bool cues);
    // True when the control follows the stylus until it is lifted.
    bool (*stylusDown)(PlatDialogRec* d, PlatControl* c, int x, int y);
    void (*stylusMove)(PlatDialogRec* d, PlatControl* c, int x, int y);
    void (*stylusUp)(PlatDialogRec* d, PlatControl* c, int x, int y);
    // Keys and characters for the focused control: true when it used them.
    bool (*key)(PlatDialogRec* d, PlatControl* c, uint32_t key);
    bool (*character)(PlatDialogRec* d, PlatControl* c, char16_t ch);
    // A click (the stylus lifted on it, or the space bar) before the dialog hears of it.
    void (*clicked)(PlatDialogRec* d, PlatControl* c);
};

extern const PlatControlKind g_platStaticControl;   // static.cpp: left, centred or right text
extern const PlatControlKind g_platIconControl;     // icon.cpp
extern const PlatControlKind g_platButtonControl;   // button.cpp: push and default buttons
extern const PlatControlKind g_platRadioControl;    // radio.cpp
extern const PlatControlKind g_platDropListControl; // droplist.cpp: box and dropped list
extern const PlatControlKind g_platSliderControl;   // slider.cpp
extern const PlatControlKind g_platTabControl;      // tabs.cpp
extern const PlatControlKind g_platEditControl;     // edit.cpp

// The entry of c's kind; null for a kind the table does not know.
const PlatControlKind* PlatControlKindOf(const PlatControl* c);

// Push and radio buttons follow the stylus alike (button.cpp): held while the stylus is over
// them, clicked when it is lifted there or on the space bar.
bool PlatPressStylusDown(PlatDialogRec* d, PlatControl* c, int x, int y);
void PlatPressStylusMove(PlatDialogRec* d, PlatControl* c, int x, int y);
void PlatPressStylusUp(PlatDialogRec* d, PlatControl* c, int x, int y);
bool PlatPressKey(PlatDialogRec* d, PlatControl* c, uint32_t key);

inline bool PlatControlEnabled(const PlatControl* c) {
    return !(c->style & PLAT_CTS_DISABLED);
}

// The colour of a control's text and lines: grey when it is disabled.
inline PlatColor PlatControlInk(const PlatControl* c) {
    return PlatControlEnabled(c) ? PLAT_UI_TEXT : PLAT_UI_DIM_TEXT;
}
