// Push buttons and the default button, and the pressing that radio buttons share with them:
// held down while the stylus is over them, clicked when it is lifted there or on the space bar.
#include "platform/shell/controls/controls_internal.h"

static void PaintButton(PlatSurface s, const PlatControl* c, bool focused, bool cues) {
    PlatUiPushButton(s, c->rect, c->text, c->pressed, c->kind == PLAT_CTL_DEFBUTTON,
                     PlatControlEnabled(c));
    if (focused && cues && !c->pressed)
        PlatUiFocusFrame(s, PlatRect{c->rect.x + 3, c->rect.y + 3, c->rect.w - 6, c->rect.h - 6});
}

static void Click(PlatDialogRec* d, PlatControl* c) {
    const PlatControlKind* kind = PlatControlKindOf(c);
    if (kind && kind->clicked) kind->clicked(d, c);
    PlatDialogRedraw(d);
    PlatDialogCommand(d, c, PLAT_NC_CLICKED);
}

bool PlatPressStylusDown(PlatDialogRec*, PlatControl* c, int, int) {
    c->pressed = true;
    return true;
}

void PlatPressStylusMove(PlatDialogRec* d, PlatControl* c, int x, int y) {
    bool inside = PlatRectContains(c->rect, x, y);
    if (inside != c->pressed) {
        c->pressed = inside;
        PlatDialogRedraw(d);
    }
}

void PlatPressStylusUp(PlatDialogRec* d, PlatControl* c, int x, int y) {
    bool inside = PlatRectContains(c->rect, x, y);
    c->pressed = false;
    if (inside)
        Click(d, c);
    else
        PlatDialogRedraw(d);
}

bool PlatPressKey(PlatDialogRec* d, PlatControl* c, uint32_t key) {
    if (key != PLAT_KEY_SPACE) return false;
    Click(d, c);
    return true;
}

extern const PlatControlKind g_platButtonControl = {
    true,
    nullptr,
    PaintButton,
    PlatPressStylusDown,
    PlatPressStylusMove,
    PlatPressStylusUp,
    PlatPressKey,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
