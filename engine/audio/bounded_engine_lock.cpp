#include "engine/audio/bounded_engine_lock.h"

namespace tmn {

namespace {

using Clock = std::chrono::steady_clock;

// One pause between two attempts: lets the core's other thread run and keeps the spin off the memory bus.
void relax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

BoundedEngineLock::BoundedEngineLock(std::recursive_mutex& engineLock, std::chrono::nanoseconds bound) noexcept
    : lock(engineLock) {
    if (lock.try_lock()) {
        owned = true;
        return;
    }
    const Clock::time_point start = Clock::now();
    for (;;) {
        for (int spin = 0; spin < 64; ++spin) relax();
        owned = lock.try_lock();
        wait = Clock::now() - start;
        if (owned || wait >= bound) return;
    }
}

BoundedEngineLock::~BoundedEngineLock() {
    if (owned) lock.unlock();
}

}  // namespace tmn
