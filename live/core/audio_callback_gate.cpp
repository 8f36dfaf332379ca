#include "live/core/audio_callback_gate.h"

#include <thread>

namespace tmn {

namespace {

constexpr std::chrono::microseconds kGatePollStep{500};

// Polls the condition, sleeping between polls, until it holds or the bound has passed.
template <typename Condition>
bool pollUntil(Condition holds, std::chrono::milliseconds bound) noexcept {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kGatePollStep);
    }
    return true;
}

}  // namespace

// Sequentially consistent on both sides: a callback that entered before the store is seen inside, one after it sees
// the gate shut.
bool AudioCallbackGate::enter() noexcept {
    inside_.fetch_add(1);
    if (open_.load()) return true;
    inside_.fetch_sub(1);
    return false;
}

bool AudioCallbackGate::close(std::chrono::milliseconds bound) noexcept {
    open_.store(false);
    return pollUntil([this] { return inside_.load() == 0; }, bound);
}

bool AudioCallbackGate::waitForBeat(std::chrono::milliseconds bound) const noexcept {
    const unsigned before = beats();
    return pollUntil([this, before] { return beats() != before; }, bound);
}

}  // namespace tmn
