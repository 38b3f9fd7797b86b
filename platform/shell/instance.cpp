// One copy of the program per settings folder: a second copy finds the first one's window as
// "another process's window", asks it to come to the front, and ends.
#include "platform/backend.h"
#include "platform/host/host.h"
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
    return PlatHostOtherCopyRunning(PlatConfigFolder()) ? PlatWindow(PLAT_OTHER_PROCESS_WINDOW)
                                                        : PlatWindow(0);
}

bool PlatSetForegroundWindow(PlatWindow window) {
    if (window != PLAT_OTHER_PROCESS_WINDOW) {
        if (!PlatIsWindow(window)) return false;
        PlatSetActiveWindow(window);
        return true;
    }
    // A second copy started on a replay hands it to the first one.
    const PlatOptions* options = PlatGetOptions();
    char path[4096];
    if (options && options->openFile[0] &&
        PlatHostAbsolutePath(options->openFile, path, sizeof path))
        return PlatHostAskOtherCopyToOpen(PlatConfigFolder(), path);
    return PlatHostAskOtherCopyToRaise(PlatConfigFolder());
}

void PlatPollInstance(void) {
    for (int n = PlatHostPollRaiseRequests(); n > 0; --n)
        PlatInputRaiseRequest();
}

void PlatResetInstance(void) {
    PlatHostReleaseInstance();
}
