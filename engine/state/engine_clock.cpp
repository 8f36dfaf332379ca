/*
 * Gives the engine a millisecond clock. It reads steady_clock unless a source function has been
 * installed in an atomic pointer, which any thread may swap.
 */
#include "engine/state/engine_clock.h"

#include <atomic>
#include <chrono>

namespace tmn {

namespace {

int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<EngineClock::Source> installedSource{nullptr};

}  // namespace

int64_t EngineClock::nowMs() {
    const Source source = installedSource.load(std::memory_order_acquire);
    // A null source means the steady clock.
    return source ? source() : steadyMilliseconds();
}

EngineClock::Source EngineClock::setSource(Source source) {
    return installedSource.exchange(source, std::memory_order_acq_rel);
}

}  // namespace tmn
