// The re-entrant lock, and which "thread" runs: the browser has one thread, on which the
// audio callback stands for the desktop's audio thread.
#include <mutex>
#include <new>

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

// The callback only runs while the program waits, never in the middle of its work; the lock
// still counts its entries, as the program expects of a re-entrant one.
struct PlatHostLockRec {
    std::recursive_mutex mutex;
};

PlatHostLock PlatHostCreateLock(void) {
    return new (std::nothrow) PlatHostLockRec;
}

void PlatHostEnterLock(PlatHostLock lock) {
    if (lock) lock->mutex.lock();
}

void PlatHostLeaveLock(PlatHostLock lock) {
    if (lock) lock->mutex.unlock();
}

void PlatHostDeleteLock(PlatHostLock lock) {
    delete lock;
}
