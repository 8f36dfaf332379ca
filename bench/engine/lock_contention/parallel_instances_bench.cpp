// N engines in one process (1, 2 or 4), each with the nine-amp chain and played by its own thread through the plug-in
// entry, 256-frame stereo blocks back to back (as a host's parallel export does) for one second. Each engine has its
// own lock, so on N free cores each instance plays as fast as one alone. Counters: blocks_per_s, the mean over the
// instances of each one's blocks per second of wall time; slowest_blocks_per_s, the slowest instance's; skipped, the
// blocks any instance put out as silence (for the lock or the skip counter); lock_skips, those skipped for the lock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "tests/support/nine_amp_engine.h"

namespace {

using InstanceClock = std::chrono::steady_clock;

constexpr float kInstanceRate = 48000.0f;
constexpr int kInstanceFrames = 256;
constexpr int kInstanceWarmUpBlocks = 50;
constexpr auto kInstancePlayTime = std::chrono::seconds(1);

// Plays 256-frame blocks of a sine through the engine's plug-in entry until the end; answers the blocks played.
long playInstanceUntil(qwxGenericNative& engine, InstanceClock::time_point end) {
    std::vector<float> inL(kInstanceFrames), inR(kInstanceFrames), outL(kInstanceFrames), outR(kInstanceFrames);
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    long blocks = 0;
    for (; InstanceClock::now() < end; ++blocks) {
        for (int i = 0; i < kInstanceFrames; ++i)
            inL[i] = inR[i] = 0.3f * std::sin(0.0144f * static_cast<float>(blocks * kInstanceFrames + i));
        engine.processPlugin(inputs, outputs, kInstanceFrames);
    }
    return blocks;
}

void warmUpInstance(qwxGenericNative& engine) {
    std::vector<float> left(kInstanceFrames, 0.1f), right(kInstanceFrames, 0.1f);
    float* channels[2] = {left.data(), right.data()};
    for (int block = 0; block < kInstanceWarmUpBlocks; ++block)
        engine.processPlugin(channels, channels, kInstanceFrames);
}

void instancesSideBySide(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<std::unique_ptr<tmn::test::NineAmpEngine>> engines;
    for (std::size_t k = 0; k < count; ++k) {
        engines.push_back(std::make_unique<tmn::test::NineAmpEngine>(kInstanceRate));
        warmUpInstance(*engines.back());
    }
    std::vector<long> blocks(count, 0);
    for (auto _ : state) {
        // A common start, late enough for every thread to be waiting for it.
        const InstanceClock::time_point start = InstanceClock::now() + std::chrono::milliseconds(50);
        std::vector<std::thread> threads;
        for (std::size_t k = 0; k < count; ++k)
            threads.emplace_back([&, k] {
                std::this_thread::sleep_until(start);
                blocks[k] = playInstanceUntil(*engines[k], start + kInstancePlayTime);
            });
        for (std::thread& thread : threads) thread.join();
    }
    const double seconds = std::chrono::duration<double>(kInstancePlayTime).count();
    long skipped = 0;
    long lockSkips = 0;
    for (const auto& engine : engines) {
        skipped += engine->getSkippedBlockCount();
        lockSkips += engine->getLockSkipCount();
    }
    state.counters["blocks_per_s"] =
        static_cast<double>(std::accumulate(blocks.begin(), blocks.end(), 0L)) / static_cast<double>(count) / seconds;
    state.counters["slowest_blocks_per_s"] =
        static_cast<double>(*std::min_element(blocks.begin(), blocks.end())) / seconds;
    state.counters["skipped"] = static_cast<double>(skipped);
    state.counters["lock_skips"] = static_cast<double>(lockSkips);
}

BENCHMARK(instancesSideBySide)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->ArgName("instances")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
