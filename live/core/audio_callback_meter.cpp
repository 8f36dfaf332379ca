/*
 * Records the processor time each stream callback spends in the engine. note keeps a running
 * maximum and adds one to a power-of-two bucket, callbacksFrom sums the buckets whose lower bound
 * reaches a time, and reset zeroes both. Every access is a relaxed atomic, so the audio thread
 * never blocks, and a GUI read may lag a callback.
 */
#include "live/core/audio_callback_meter.h"

#include <algorithm>
#include <bit>
#include <ctime>

namespace tmn {

namespace {

// The bucket of a time: the bit width of its count of first-bucket spans, at most the last.
int bucketOf(std::chrono::nanoseconds spent) noexcept {
    // Negative times clamp to zero spans. Example: 100 us is 3 spans of 31.25 us, bit width 2, so
    // bucket 2 (62.5 to 125 us); 20 us is 0 spans, so bucket 0.
    const auto units =
        static_cast<unsigned long long>(std::max<long long>(spent / AudioCallbackMeter::kFirstBucket, 0));
    // From 1024 spans (32 ms) on, the bit width reaches 11, so every longer time lands in the open
    // last bucket.
    return std::min(static_cast<int>(std::bit_width(units)), AudioCallbackMeter::kBuckets - 1);
}

}  // namespace

std::chrono::nanoseconds AudioCallbackMeter::threadTime() noexcept {
    timespec now{};
    // This clock counts only the calling thread's processor time, so time the audio thread spends
    // descheduled does not count.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void AudioCallbackMeter::note(std::chrono::nanoseconds spent) noexcept {
    long long longest = longestNs_.load(std::memory_order_relaxed);
    // A failed exchange reloads longest, and the loop ends once spent no longer exceeds it, so
    // only a larger value is ever stored.
    while (spent.count() > longest &&
           !longestNs_.compare_exchange_weak(longest, spent.count(), std::memory_order_relaxed)) {}
    counts_[static_cast<std::size_t>(bucketOf(spent))].fetch_add(1, std::memory_order_relaxed);
}

unsigned AudioCallbackMeter::callbacksFrom(std::chrono::nanoseconds time) const noexcept {
    unsigned total = 0;
    for (int i = 0; i < kBuckets; ++i) {
        // Example: with time 50 us, bucket 1 (start 31.25 us) is skipped and buckets from 2 (start
        // 62.5 us) on count.
        const std::chrono::nanoseconds start = i == 0 ? std::chrono::nanoseconds(0) : kFirstBucket * (1 << (i - 1));
        if (start >= time) total += counts_[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
    }
    return total;
}

void AudioCallbackMeter::reset() noexcept {
    longestNs_.store(0, std::memory_order_relaxed);
    for (std::atomic<unsigned>& count : counts_) count.store(0, std::memory_order_relaxed);
}

}  // namespace tmn
