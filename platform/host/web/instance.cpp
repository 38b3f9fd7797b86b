// One copy of the program per settings folder, in the browser: every tab of the site shares
// the same saves, and the page decides which tab keeps them (the first to take the site's
// lock; the others say they are read-only, web_host.js). The program in each tab therefore
// never meets another copy of itself: it always runs, and nothing asks it to the front.
#include "platform/host/host.h"

bool PlatHostOtherCopyRunning(const char*) {
    return false;
}

bool PlatHostAskOtherCopyToRaise(const char*) {
    return false;
}

int PlatHostPollRaiseRequests(void) {
    return 0;
}

void PlatHostReleaseInstance(void) {}
