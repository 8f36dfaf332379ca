#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/plugin/shell/plugin_host.h"

namespace tmn::test {

// Plays an effect on a thread of its own as a host's audio thread does: blocks of a 220 Hz sine paced at the rate,
// counting them and those whose output came out all zero. A warm-up of unpaced blocks comes first, on the caller's
// thread.
class PacedPlayer {
public:
    PacedPlayer(HostedEffect& played, int blockFrames, float rate, int warmUpBlocks = 100)
        : effect(played), frames(blockFrames), rate(rate) {
        for (int block = 0; block < warmUpBlocks; ++block) playBlock();
        player = std::thread([this] { play(); });
    }
    ~PacedPlayer() {
        stop = true;
        player.join();
    }
    PacedPlayer(const PacedPlayer&) = delete;
    PacedPlayer& operator=(const PacedPlayer&) = delete;

    long blocks() const { return played.load(); }
    long silentBlocks() const { return silent.load(); }
    // Waits until the thread has played count more blocks.
    void waitForBlocks(long count) const {
        const long target = blocks() + count;
        while (blocks() < target) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    bool playBlock() {
        std::vector<float> input(static_cast<std::size_t>(frames));
        for (float& value : input)
            value = 0.3f * std::sin(6.2831853f * 220.0f * static_cast<float>(frame++ % 48000) / rate);
        const auto output = effect.process(input, frames);
        return std::all_of(output[0].begin(), output[0].end(), [](float v) { return v == 0.0f; });
    }
    void play() {
        const auto period = std::chrono::nanoseconds(static_cast<long>(1e9 * frames / rate));
        auto due = std::chrono::steady_clock::now();
        while (!stop) {
            std::this_thread::sleep_until(due);
            due += period;
            if (playBlock()) ++silent;
            ++played;
        }
    }

    HostedEffect& effect;           // the played instance
    const int frames;               // frames per block
    const float rate;               // the pace, frames per second
    long frame = 0;                 // frames of the sine so far; the player's
    std::atomic<long> played{0};    // blocks played on the thread
    std::atomic<long> silent{0};    // of them, all zero
    std::atomic<bool> stop{false};  // ends the thread
    std::thread player;             // the host's audio thread
};

}  // namespace tmn::test
