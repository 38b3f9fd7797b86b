// pavonix-test: threads
// The re-entrant lock and the main-thread test.
#include <gtest/gtest.h>

#include <thread>

#include "platform/plat_thread.h"

namespace {

TEST(Threads, LockIsReentrantAndExcludesOtherThreads) {
    PlatLock lock = PlatCreateLock();
    ASSERT_NE(lock, nullptr);
    int counter = 0;
    PlatEnterLock(lock);
    PlatEnterLock(lock); // the holder may enter again
    std::thread other([&] {
        for (int i = 0; i < 100000; ++i) {
            PlatEnterLock(lock);
            counter += 1;
            PlatLeaveLock(lock);
        }
    });
    for (int i = 0; i < 1000; ++i)
        counter += 1;
    EXPECT_EQ(counter, 1000) << "the other thread waits while the lock is held";
    PlatLeaveLock(lock);
    PlatLeaveLock(lock);
    for (int i = 0; i < 100000; ++i) {
        PlatEnterLock(lock);
        counter += 1;
        PlatLeaveLock(lock);
    }
    other.join();
    EXPECT_EQ(counter, 201000);
    PlatDeleteLock(lock);
    // Without a lock there is nothing to take.
    PlatEnterLock(nullptr);
    PlatLeaveLock(nullptr);
}

TEST(Threads, OnlyTheStartingThreadIsTheMainOne) {
    EXPECT_TRUE(PlatIsMainThread());
    bool other = true;
    std::thread([&] { other = PlatIsMainThread(); }).join();
    EXPECT_FALSE(other);
}

} // namespace
