// Static text: left-aligned, centred or right-aligned by its kind or its style, broken at
// words.
#include "platform/shell/controls/controls_internal.h"

// The centred and right-aligned kinds are plain text of that style.
static void InitStatic(PlatControl* c) {
    if (c->kind == PLAT_CTL_CSTATIC) c->style |= PLAT_SS_CENTER;
    if (c->kind == PLAT_CTL_RSTATIC) c->style |= PLAT_SS_RIGHT;
}

static void PaintStatic(PlatSurface s, const PlatControl* c, bool, bool) {
    uint32_t align = (c->style & PLAT_SS_CENTER)  ? uint32_t(PLAT_DT_CENTER)
                     : (c->style & PLAT_SS_RIGHT) ? uint32_t(PLAT_DT_RIGHT)
                                                  : 0u;
    PlatUiText(s, c->rect, c->text, PlatControlInk(c),
               PLAT_DT_WORDBREAK | PLAT_DT_NOPREFIX | align);
}

extern const PlatControlKind g_platStaticControl = {
    false,   InitStatic, PaintStatic, nullptr, nullptr, nullptr,
    nullptr, nullptr,    nullptr,     nullptr, nullptr, nullptr,
};
