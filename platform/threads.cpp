// The re-entrant lock.
#include "platform/plat_thread.h"

#include <mutex>
#include <new>

// Wraps a heap-allocated recursive mutex behind a handle; a failed allocation yields null, which
// entering, leaving and deleting all accept.
struct PlatLockRec {
    std::recursive_mutex mutex;
};

PlatLock PlatCreateLock(void) {
    return new (std::nothrow) PlatLockRec;
}

void PlatEnterLock(PlatLock lock) {
    if (lock) lock->mutex.lock();
}

void PlatLeaveLock(PlatLock lock) {
    if (lock) lock->mutex.unlock();
}

void PlatDeleteLock(PlatLock lock) {
    delete lock;
}
