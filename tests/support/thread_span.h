#pragma once

#include <chrono>
#include <utility>

#include "tests/support/thread_cpu_time.h"

namespace tmn::test {

// The time the scheduler has kept the calling thread runnable but off the processor (preempted by other work, or
// not yet run after a wake-up), from the kernel's scheduler statistics of the thread. Time the thread slept or
// blocked is not in it. Made and read on the measured thread; reads 0 where the kernel keeps no such statistics.
class ThreadRunDelay {
public:
    ThreadRunDelay();
    ~ThreadRunDelay();
    ThreadRunDelay(const ThreadRunDelay&) = delete;
    ThreadRunDelay& operator=(const ThreadRunDelay&) = delete;

    // No allocation: one read of the open statistics file.
    std::chrono::nanoseconds now() const;

private:
    int file = -1;  // /proc/thread-self/schedstat of the thread that made the object, -1 when it cannot be read
};

// One stretch of a thread's time, the part of it the scheduler kept the thread waiting for a processor and the part
// it ran. A wait for a lock, or a hold of one, that outlasts a bound only by time kept from the processor was
// stretched by the machine's load, not by the code that waited or held. Off the processor also counts time asleep
// and time a virtual machine's processor was taken away, which the run-queue delay does not show.
struct ThreadSpan {
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point end;
    std::chrono::nanoseconds runDelay{0};
    std::chrono::nanoseconds processorTime{0};

    std::chrono::nanoseconds length() const { return end - start; }
    std::chrono::nanoseconds offProcessor() const { return length() - processorTime; }
    bool overlaps(const ThreadSpan& other) const { return start < other.end && other.start < end; }
};

// Times calls on the thread that made it.
class ThreadSpanTimer {
public:
    template <typename Call>
    ThreadSpan time(Call&& call) {
        ThreadSpan span;
        const std::chrono::nanoseconds delayBefore = runDelay.now();
        const std::chrono::nanoseconds processorBefore = threadCpuTime();
        span.start = std::chrono::steady_clock::now();
        std::forward<Call>(call)();
        span.end = std::chrono::steady_clock::now();
        span.processorTime = threadCpuTime() - processorBefore;
        span.runDelay = runDelay.now() - delayBefore;
        return span;
    }

private:
    ThreadRunDelay runDelay;  // of the thread that made the timer
};

}  // namespace tmn::test
