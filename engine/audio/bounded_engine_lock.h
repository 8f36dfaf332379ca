#pragma once

#include <chrono>
#include <mutex>

namespace tmn {

// An engine's lock taken by that engine's audio entry with a bounded wait: try_lock, spinning until it succeeds or the
// bound has passed. Without the lock the entry takes the skip path for the block. Audio thread; real-time safe (no
// allocation, no system call but the clock).
class BoundedEngineLock {
public:
    // The longest an audio entry waits. Ordinary parameter sets hold the lock for microseconds, so they never reach
    // it; a preparation that holds the lock longer (a module prepared in place in the chain) is waited out no longer
    // than this, which leaves most of a 64-frame period at 48 kHz (1.33 ms) for the chain itself.
    static constexpr std::chrono::microseconds kBound{500};

    explicit BoundedEngineLock(std::recursive_mutex& engineLock, std::chrono::nanoseconds bound = kBound) noexcept;
    ~BoundedEngineLock();
    BoundedEngineLock(const BoundedEngineLock&) = delete;
    BoundedEngineLock& operator=(const BoundedEngineLock&) = delete;

    // The lock is held (and released by the destructor).
    bool owns() const noexcept { return owned; }
    // How long taking it (or giving up) took.
    std::chrono::nanoseconds waited() const noexcept { return wait; }

private:
    std::recursive_mutex& lock;        // the engine's lock
    bool owned = false;                // try_lock succeeded
    std::chrono::nanoseconds wait{0};  // time spent before success or giving up
};

}  // namespace tmn
