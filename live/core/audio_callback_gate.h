#pragma once

#include <atomic>
#include <chrono>

namespace tmn {

// Lets the stream callback reach the engine only while the GUI thread allows it, and counts the callbacks, so that
// the GUI thread can take the engine away from a stream before it stops it and can tell a stream whose host API has
// stopped calling it. The callback (audio thread) calls beat once per call and enter, then leave, around its use of
// the engine; open, close and beats run on the GUI thread. Atomics only: the audio side never waits.
class AudioCallbackGate {
public:
    // Later callbacks may use the engine.
    void open() noexcept { open_.store(true); }
    // Later callbacks leave the engine alone; waits (sleeping, at most the bound) until no callback uses it. True
    // when none does.
    bool close(std::chrono::milliseconds bound) noexcept;

    // Audio thread: true when the callback may use the engine; it then calls leave when done.
    bool enter() noexcept;
    void leave() noexcept { inside_.fetch_sub(1); }
    // Audio thread, once per callback.
    void beat() noexcept { beats_.fetch_add(1, std::memory_order_relaxed); }

    // Callbacks so far.
    unsigned beats() const noexcept { return beats_.load(std::memory_order_relaxed); }
    // Waits (sleeping, at most the bound) for one more callback; true when one came.
    bool waitForBeat(std::chrono::milliseconds bound) const noexcept;

private:
    std::atomic<bool> open_{true};    // the engine may be used
    std::atomic<int> inside_{0};      // callbacks between enter and leave
    std::atomic<unsigned> beats_{0};  // callbacks since construction
};

}  // namespace tmn
