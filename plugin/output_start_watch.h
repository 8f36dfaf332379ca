#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace tmn {

// Tells the plug-in's audio entry which block starts the effect's output afresh. Such a block plays at full level:
// there is no earlier output to fade from, and a chain made or loaded since starts at rest. It is the first block
//   - after the effect was made, or switched on (effMainsChanged 1);
//   - after a pause in the host's blocks (for hosts that process without any mains call);
//   - after a chunk or program load made on the thread that processed the last block (it was not processing then).
// A load on another thread while the blocks keep coming fades as ever.
class OutputStartWatch {
public:
    // The shortest gap between two blocks that counts as a pause; a gap of four block lengths counts as one too.
    static constexpr std::chrono::milliseconds kPause{250};
    // A block counts as this long at the most (a host's rate near 0 Hz), so that four lengths stay countable.
    static constexpr std::chrono::hours kLongestBlock{1};

    // The next block starts afresh. Any thread (the host's main thread at effMainsChanged 1).
    void arm() noexcept { armed.store(true, std::memory_order_relaxed); }
    // After a chunk or program load: arms when the caller is the thread that processed the last block. Any thread.
    void noteStateLoaded() noexcept;
    // At the start of a block that lasts the given time: whether it starts the output afresh. Audio thread.
    bool blockStarts(std::chrono::nanoseconds length) noexcept;
    // At the end of each block. Audio thread.
    void blockEnded() noexcept;

private:
    using Clock = std::chrono::steady_clock;

    std::atomic<bool> armed{true};                    // the next block starts afresh; true for a new effect
    std::atomic<Clock::rep> lastBlockEnd{0};          // when the last block ended; 0 before the first
    std::atomic<Clock::rep> lastBlockLength{0};       // how long the last block's audio lasts
    std::atomic<std::thread::id> processingThread{};  // the thread of the last block; no thread before the first
};

}  // namespace tmn
