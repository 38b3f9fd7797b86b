// The re-entrant lock, and which thread is the main one.
#include "platform/plat_thread.h"

#include <mutex>
#include <new>
#include <thread>

// Static initialisers run on the thread that starts the program.
static const std::thread::id s_mainThread = std::this_thread::get_id();

bool PlatIsMainThread(void) {
    return std::this_thread::get_id() == s_mainThread;
}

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
