#pragma once

#include <atomic>
#include <chrono>

namespace tmn {

// The processor time the stream callback spends in the engine, the longest of one callback kept: the share of a
// period the host takes itself, whatever a loaded machine adds to the callback's wall time. The callback (audio
// thread) notes each call; the GUI thread resets and reads. Atomics only.
class AudioCallbackMeter {
public:
    // The calling thread's processor time so far (a clock read, no wait).
    static std::chrono::nanoseconds threadTime() noexcept;

    // Audio thread: one callback spent this much.
    void note(std::chrono::nanoseconds spent) noexcept;
    std::chrono::nanoseconds longest() const noexcept {
        return std::chrono::nanoseconds(longestNs_.load(std::memory_order_relaxed));
    }
    void reset() noexcept { longestNs_.store(0, std::memory_order_relaxed); }

private:
    std::atomic<long long> longestNs_{0};  // the longest processor time of one callback, ns
};

}  // namespace tmn
