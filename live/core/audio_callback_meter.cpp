#include "live/core/audio_callback_meter.h"

#include <ctime>

namespace tmn {

std::chrono::nanoseconds AudioCallbackMeter::threadTime() noexcept {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void AudioCallbackMeter::note(std::chrono::nanoseconds spent) noexcept {
    long long longest = longestNs_.load(std::memory_order_relaxed);
    while (spent.count() > longest &&
           !longestNs_.compare_exchange_weak(longest, spent.count(), std::memory_order_relaxed)) {}
}

}  // namespace tmn
