/*
 * A worker thread sleeps on an atomic wake counter; after each wake it pauses kGrace, then calls
 * the serve function every kRetry until it answers true. stop ends any pause through the condition
 * variable, wakes the counter and joins.
 */
#include "plugin/service_thread.h"

#include <utility>

namespace tmn {

void ServiceThread::start(Serve serve) {
    if (worker.joinable() || stopping.load(std::memory_order_acquire)) return;
    serveRequests = std::move(serve);
    // Taken here, so that a wake between this call and the thread's first look is not lost.
    const unsigned seen = wakeups.load(std::memory_order_acquire);
    worker = std::thread([this, seen] { run(seen); });
}

void ServiceThread::stop() {
    {
        // Setting stopping under the lock keeps a pause from checking the predicate and then
        // sleeping through the notice.
        const std::lock_guard guard(pauseLock);
        stopping.store(true, std::memory_order_release);
    }
    stopped.notify_all();
    wake();
    if (worker.joinable()) worker.join();
}

void ServiceThread::run(unsigned seen) {
    while (!stopping.load(std::memory_order_acquire)) {
        // Returns once the count differs from seen; several wakes during one serve fold into a
        // single round.
        wakeups.wait(seen, std::memory_order_acquire);
        seen = wakeups.load(std::memory_order_acquire);
        if (!pause(kGrace)) return;
        while (!serveRequests())
            if (!pause(kRetry)) return;
    }
}

bool ServiceThread::pause(std::chrono::milliseconds time) {
    std::unique_lock guard(pauseLock);
    return !stopped.wait_for(guard, time, [this] { return stopping.load(std::memory_order_acquire); });
}

}  // namespace tmn
