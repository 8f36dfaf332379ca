#pragma once

#include <chrono>

#include <time.h>

namespace tmn::test {

// The calling thread's processor time: what it spent running, not waiting or preempted. A call whose wall time
// exceeds its processor time by more than the engine lock's bound may have been preempted while it held the lock.
inline std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace tmn::test
