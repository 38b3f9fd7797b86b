// One copy of the program per settings folder, in the browser: every tab of the site shares
// the same saves, and the page decides which tab keeps them (the first to take the site's
// lock; the others say they are read-only, web_host.js). The program in each tab therefore
// never meets another copy of itself: it always runs, and nothing asks it to the front.
#include <emscripten.h>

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

bool PlatHostAskOtherCopyToOpen(const char*, const char*) {
    return false;
}

// The page puts a replay it was given (dropped on it, or carried by the link) into the file
// system and its path in Module.pavonixOpenQueue (web_host.js).
bool PlatHostTakeOpenRequest(char* path, size_t cap) {
    int n = EM_ASM_INT(
        {
            var queue = Module.pavonixOpenQueue;
            if (!queue || !queue.length) return 0;
            var path = queue.shift();
            if (lengthBytesUTF8(path) + 1 > $1) return 0;
            stringToUTF8(path, $0, $1);
            return 1;
        },
        path, int(cap));
    return n != 0;
}

void PlatHostReleaseInstance(void) {}
