// The re-entrant lock and the main-thread test: the host's own.
#include "platform/plat_thread.h"

#include "platform/host/host.h"

// The platform's lock is the host's lock under the platform's name.
PlatLock PlatCreateLock(void) {
    return reinterpret_cast<PlatLock>(PlatHostCreateLock());
}

void PlatEnterLock(PlatLock lock) {
    PlatHostEnterLock(reinterpret_cast<PlatHostLock>(lock));
}

void PlatLeaveLock(PlatLock lock) {
    PlatHostLeaveLock(reinterpret_cast<PlatHostLock>(lock));
}

void PlatDeleteLock(PlatLock lock) {
    PlatHostDeleteLock(reinterpret_cast<PlatHostLock>(lock));
}

bool PlatIsMainThread(void) {
    return PlatHostIsMainThread();
}
