#pragma once

#include <array>
#include <atomic>
#include <chrono>

namespace tmn {

// The processor time the stream callback spends in the engine: the longest of one callback, and how many callbacks
// took how long (bucket 0 below 31.25 us, bucket i from 2^(i-1) x 31.25 us to twice that, the last one open): the
// share of a period the host takes itself, whatever a loaded machine's scheduling adds to the callback's wall time. The
// callback (audio thread) notes each call; the GUI thread resets and reads. Atomics only.
class AudioCallbackMeter {
public:
    static constexpr int kBuckets = 12;
    static constexpr std::chrono::nanoseconds kFirstBucket{31'250};

    // The calling thread's processor time so far (a clock read, no wait).
    static std::chrono::nanoseconds threadTime() noexcept;

    // Audio thread: one callback spent this much.
    void note(std::chrono::nanoseconds spent) noexcept;
    std::chrono::nanoseconds longest() const noexcept {
        return std::chrono::nanoseconds(longestNs_.load(std::memory_order_relaxed));
    }
    // The callbacks whose bucket starts at or above the time (a time between bounds counts from the next bucket).
    unsigned callbacksFrom(std::chrono::nanoseconds time) const noexcept;
    void reset() noexcept;

private:
    std::atomic<long long> longestNs_{0};                   // the longest processor time of one callback, ns
    std::array<std::atomic<unsigned>, kBuckets> counts_{};  // callbacks per bucket
};

}  // namespace tmn
