// Radio buttons: a ring, a dot when checked, the label beside. An automatic one checks itself
// and clears the others of its group when clicked; pressing works as for push buttons. The
// program checks one of a run of ids and asks whether one is checked.
#include "platform/plat_dialog.h"
#include "platform/shell/controls/controls_internal.h"

enum { RADIO_D = 12, RADIO_GAP = 5 };

struct RadioState {
    bool checked;
};

static bool Checked(const PlatControl* c) {
    return PlatControlState<RadioState>(c)->checked;
}

static void PaintRadio(PlatSurface s, const PlatControl* c, bool focused, bool cues) {
    PlatColor ink = PlatControlInk(c);
    double cy = c->rect.y + c->rect.h / 2.0, cx = c->rect.x + 1 + RADIO_D / 2.0;
    PlatUiDisc(s, cx, cy, RADIO_D / 2.0, c->pressed ? PLAT_UI_FACE : PLAT_UI_FIELD);
    PlatUiDisc(s, cx, cy, RADIO_D / 2.0, ink, 1.0);
    if (Checked(c)) PlatUiDisc(s, cx, cy, 2.6, ink);
    PlatRect text{c->rect.x + RADIO_D + RADIO_GAP, c->rect.y, c->rect.w - RADIO_D - RADIO_GAP,
                  c->rect.h};
    PlatUiText(s, PlatRect{text.x, text.y - 2, text.w + 20, text.h + 4}, c->text, ink,
               PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | PLAT_DT_NOPREFIX);
    if (focused && cues) {
        int w = PlatUiTextWidth(c->text) + 4;
        PlatUiFocusFrame(s, PlatRect{text.x - 2, c->rect.y - 1, w, c->rect.h + 2});
    }
}

// The group runs from the nearest radio button marked as its start (or the first of a run of
// radio buttons) to the next start.
static void AutoCheck(PlatDialogRec* d, PlatControl* c) {
    if (!(c->style & PLAT_CTS_AUTORADIO)) return;
    int i = int(c - d->controls);
    int first = i;
    while (first > 0 && !(d->controls[first].style & PLAT_CTS_GROUP) &&
           d->controls[first - 1].kind == PLAT_CTL_RADIO)
        --first;
    for (int k = first; k < d->controlCount && d->controls[k].kind == PLAT_CTL_RADIO; ++k) {
        if (k > first && (d->controls[k].style & PLAT_CTS_GROUP)) break;
        PlatControlState<RadioState>(&d->controls[k])->checked = k == i;
    }
}

extern const PlatControlKind g_platRadioControl = {
    true,
    nullptr,
    PaintRadio,
    PlatPressStylusDown,
    PlatPressStylusMove,
    PlatPressStylusUp,
    PlatPressKey,
    nullptr,
    AutoCheck,
    nullptr,
    nullptr,
    nullptr,
};

bool PlatCheckRadioButton(PlatWindow dialog, int firstId, int lastId, int checkId) {
    PlatDialogRec* d = PlatDialogRecord(dialog);
    if (!d) return false;
    for (int i = 0; i < d->controlCount; ++i) {
        PlatControl& c = d->controls[i];
        if (c.kind == PLAT_CTL_RADIO && c.id >= firstId && c.id <= lastId)
            PlatControlState<RadioState>(&c)->checked = c.id == checkId;
    }
    return PlatDialogChanged(dialog);
}

bool PlatIsDlgItemChecked(PlatWindow dialog, int id) {
    const PlatControl* c = PlatDialogControlOfKind(dialog, id, PLAT_CTL_RADIO);
    return c && Checked(c);
}
