// Which "thread" runs: the browser has one thread, on which the audio callback stands for the
// desktop's audio thread. The callback only runs while the program waits, never in the middle
// of its work, so the re-entrant lock (host/posix/locks.cpp) only counts its entries here.
#include "platform/host/host.h"
#include "platform/host/web/web_host.h"

static int s_audioCallbackDepth;

void PlatWebAudioCallbackBegin(void) {
    ++s_audioCallbackDepth;
}

void PlatWebAudioCallbackEnd(void) {
    if (s_audioCallbackDepth > 0) --s_audioCallbackDepth;
}

bool PlatHostIsMainThread(void) {
    return s_audioCallbackDepth == 0;
}
