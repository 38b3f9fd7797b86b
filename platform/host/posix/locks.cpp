// The re-entrant lock. The browser's runtime has the same one, so its host uses this file too.
#include <mutex>
#include <new>

#include "platform/host/host.h"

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
