// Icons: the icon resource whose id the control's text holds, drawn at its top left.
#include "platform/plat_resources.h"
#include "platform/plat_text.h"
#include "platform/shell/controls/controls_internal.h"

static void PaintIcon(PlatSurface s, const PlatControl* c, bool, bool) {
    int id = int(PlatParseLong16(c->text, nullptr));
    int w, h;
    if (PlatUiImageSize(PLAT_RT_ICON, id, &w, &h))
        PlatUiDrawImage(s, PLAT_RT_ICON, id, 0, 0, w, h, c->rect.x, c->rect.y);
}

extern const PlatControlKind g_platIconControl = {
    false,   nullptr, PaintIcon, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr,   nullptr, nullptr, nullptr,
};
