// Threads: the re-entrant lock and the few values the audio thread and the main thread share
// without it.
//
// Only the wave output's buffer-done notification runs off the main thread. What it shares
// with the main thread is guarded by a PlatLock, except a handful of single values (a flag,
// a channel volume, a header's flags) that one side stores and the other reads as they are;
// those go through PlatAtomicLoad/PlatAtomicStore so that each access is whole and the two
// threads agree on the order of what they see.
#pragma once

#include <cstdint>

typedef struct PlatLockRec* PlatLock;

// A re-entrant lock: the thread that holds it may enter it again and must leave it as often.
// Null when there is no memory for it.
PlatLock PlatCreateLock(void);
void PlatEnterLock(PlatLock lock);
void PlatLeaveLock(PlatLock lock);
void PlatDeleteLock(PlatLock lock);

// True on the thread that started the program, which owns every window and box.
bool PlatIsMainThread(void);

// Whole loads and stores of a value shared between the threads. A store releases what the
// storing thread wrote before it; a load acquires what was released with the value it sees.
template <typename T> inline T PlatAtomicLoad(const T* p) {
    return __atomic_load_n(p, __ATOMIC_ACQUIRE);
}
template <typename T> inline void PlatAtomicStore(T* p, T value) {
    __atomic_store_n(p, value, __ATOMIC_RELEASE);
}
