// The re-entrant lock, and which thread is the main one.
#include <mutex>
#include <new>
#include <thread>

#include "platform/host/host.h"

// Static initialisers run on the thread that starts the program.
static const std::thread::id s_mainThread = std::this_thread::get_id();

bool PlatHostIsMainThread(void) {
    return std::this_thread::get_id() == s_mainThread;
}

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
