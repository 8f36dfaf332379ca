/*
 * Checks that logLock and messageBoxLock each return one recursive mutex for the whole process,
 * even when many threads reach one first at once, and that holding one keeps other threads out.
 */
#include "platform/locks.h"

#include <gtest/gtest.h>

#include <thread>

namespace tmn::test {
namespace {

TEST(ProcessLocks, AreDistinctProcessWideAndReentrant) {
    EXPECT_EQ(&logLock(), &logLock());
    EXPECT_NE(&logLock(), &messageBoxLock());
    for (std::recursive_mutex* lock : {&logLock(), &messageBoxLock()}) {
        LockGuard outer(*lock);
        LockGuard inner(*lock);
        bool otherThreadGotIt = true;
        // Another thread's try_lock must fail while this thread holds the lock twice, showing the
        // lock is shared across threads yet reentrant for its owner.
        std::thread([&] {
            otherThreadGotIt = lock->try_lock();
            if (otherThreadGotIt) lock->unlock();
        }).join();
        EXPECT_FALSE(otherThreadGotIt);
    }
}

TEST(ProcessLocks, FirstUseFromManyThreadsYieldsOneLock) {
    std::recursive_mutex* seen[8] = {};
    std::thread threads[8];
    for (int i = 0; i < 8; ++i) threads[i] = std::thread([&seen, i] { seen[i] = &messageBoxLock(); });
    for (std::thread& t : threads) t.join();
    for (std::recursive_mutex* lock : seen) EXPECT_EQ(lock, &messageBoxLock());
}

}  // namespace
}  // namespace tmn::test
