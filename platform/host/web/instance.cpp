// One copy of the program per user folder, in the browser: every tab of the site shares the
// same saves, and the page itself decides which tab keeps them (the first to hold the
// site's lock; the others say they are read-only). The program in each tab therefore never
// meets another copy of itself: it always runs, and nothing asks it to come to the front.
#include "platform/plat_program.h"
#include "platform/plat_text.h"
#include "platform/plat_window.h"
#include "platform/platform_internal.h"

PlatWindow PlatFindWindow(const char16_t* className, const char16_t* title) {
    PlatWindow z[PLAT_MAX_WINDOWS];
    int n = PlatWindowZOrder(z, PLAT_MAX_WINDOWS);
    for (int i = 0; i < n; ++i) {
        PlatWindowRec* w = PlatWindowRecord(z[i]);
        bool sameClass = !className || !PlatStrCmp16(PlatWindowClassName(w->handle), className);
        bool sameTitle = !title || !PlatStrCmp16(w->title, title);
        if (w->parent == 0 && sameClass && sameTitle) return w->handle;
    }
    return PlatWindow(0);
}

bool PlatSetForegroundWindow(PlatWindow window) {
    if (!PlatIsWindow(window)) return false;
    PlatSetActiveWindow(window);
    return true;
}

void PlatPollInstance(void) {}

void PlatResetInstance(void) {}
