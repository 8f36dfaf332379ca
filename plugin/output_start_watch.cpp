/*
 * Records block timing and the processing thread in relaxed atomics: blockStarts judges a pause
 * from the last block's end and length and consumes the armed flag; blockEnded stamps each end.
 */
#include "plugin/output_start_watch.h"

#include <algorithm>

namespace tmn {

void OutputStartWatch::noteStateLoaded() noexcept {
    if (processingThread.load(std::memory_order_relaxed) == std::this_thread::get_id())
        armed.store(true, std::memory_order_relaxed);
}

bool OutputStartWatch::blockStarts(std::chrono::nanoseconds length) noexcept {
    const Clock::rep now = Clock::now().time_since_epoch().count();
    const Clock::rep ended = lastBlockEnd.load(std::memory_order_relaxed);
    // Example: after 100 ms blocks the pause is max(250 ms, 400 ms) = 400 ms.
    const Clock::rep pause =
        std::max<Clock::rep>(Clock::duration(kPause).count(), 4 * lastBlockLength.load(std::memory_order_relaxed));
    // With no end stamped yet there is no pause; the first block relies on armed instead.
    const bool paused = ended != 0 && now - ended >= pause;
    const auto counted = std::min<std::chrono::nanoseconds>(length, kLongestBlock);
    lastBlockLength.store(std::chrono::duration_cast<Clock::duration>(counted).count(), std::memory_order_relaxed);
    processingThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return armed.exchange(false, std::memory_order_relaxed) || paused;
}

void OutputStartWatch::blockEnded() noexcept {
    lastBlockEnd.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

}  // namespace tmn
