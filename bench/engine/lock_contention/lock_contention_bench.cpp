// Two engines in one process, each with its own engine lock. The second runs amp_01 in 64-frame stereo blocks through
// the plug-in entry, paced at 48 kHz, while the first either stays idle, re-prepares amp_01 and a convolver holding a
// 50,000-frame impulse again and again (by switching its rate between 44.1 and 48 kHz), or restores a chunk holding
// those two modules again and again. Counters of the second engine: worst_ms and p99_ms, the longest and the
// 99th-percentile block time, and skipped, the blocks that came out silent although a sine went in (a skipped block
// restarts the output fade, so the silence lasts beyond it). The second engine first runs kWarmUpBlocks unmeasured
// blocks, past its start-up fade. lock_skips counts the blocks it skipped because the lock stayed busy beyond the
// audio entries' bound; preparations counts the first engine's re-preparations or restores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/audio_files/mm_file_handling.h"
#include "modules/amps/amp_01.h"
#include "modules/cabinets/convolver.h"
#include "tests/support/headless_engine.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kRate = 48000.0f;
constexpr int kFrames = 64;
constexpr int kBlocks = 1500;
constexpr int kWarmUpBlocks = 400;
constexpr int kImpulseFrames = 50000;
constexpr int kImpulseRate = 44100;

// A 50,000-frame decaying noise impulse in a folder of this process, removed at exit.
class LongImpulse {
public:
    LongImpulse()
        : folder(std::filesystem::temp_directory_path() /
                 ("tormalinii-lock-bench-" + std::to_string(static_cast<long>(getpid())))) {
        std::filesystem::create_directories(folder);
        std::vector<float> samples(kImpulseFrames);
        std::srand(7);
        for (int i = 0; i < kImpulseFrames; ++i) {
            const float noise = static_cast<float>(std::rand() % 2001 - 1000) / 1000.0f;
            samples[i] = noise * std::exp(-6.0f * static_cast<float>(i) / kImpulseFrames);
        }
        qwxmmFileHandling file(path(), true);
        if (!file.isOk() || !file.writeFloatWave(1, kImpulseRate, samples.data(), kImpulseFrames)) std::abort();
    }
    ~LongImpulse() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string path() const { return (folder / "long.wav").string(); }

private:
    std::filesystem::path folder;  // the private folder holding the file
};

const LongImpulse& longImpulse() {
    static const LongImpulse impulse;
    return impulse;
}

class AmpEngine : public tmn::test::HeadlessEngine {
public:
    explicit AmpEngine(bool withConvolver) {
        addModuleRow({"amp_01", 0, [](tmn::ModuleHost* engine) -> qwxModuleCore* { return new amp_01(engine); }});
        addModuleRow({"convolver", 0, [](tmn::ModuleHost* engine) -> qwxModuleCore* { return new convolver(engine); }});
        setChannels(2);
        setSampleRate(kRate);
        editableChain().push_back(new amp_01(this));
        if (withConvolver) {
            auto* cabinet = new convolver(this);
            editableChain().push_back(cabinet);
            cabinet->setSwitchParameter(convolver::kFactoryId, false);
            cabinet->setSwitchParameter(convolver::kHalfRateId, false);
            cabinet->setStringParameter(longImpulse().path());
        }
        prepareProcessing();
    }
};

struct BlockTimes {
    std::vector<double> milliseconds;  // one per block
    int silent = 0;                    // blocks that came out all zero
};

// Runs kBlocks blocks of a sine through the plug-in entry, one every 64 frames at 48 kHz.
BlockTimes runPacedBlocks(AmpEngine& engine) {
    std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames), outR(kFrames);
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    BlockTimes times;
    times.milliseconds.reserve(kBlocks);
    const auto period = std::chrono::nanoseconds(static_cast<long>(1e9 * kFrames / kRate));
    auto due = Clock::now();
    for (int block = 0; block < kBlocks; ++block) {
        for (int i = 0; i < kFrames; ++i)
            inL[i] = inR[i] = 0.3f * std::sin(6.2831853f * 220.0f * static_cast<float>(block * kFrames + i) / kRate);
        std::this_thread::sleep_until(due);
        const auto start = Clock::now();
        engine.processPlugin(inputs, outputs, kFrames);
        times.milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (std::all_of(outL.begin(), outL.end(), [](float v) { return v == 0.0f; }) &&
            std::all_of(outR.begin(), outR.end(), [](float v) { return v == 0.0f; }))
            ++times.silent;
        due += period;
    }
    return times;
}

void warmUp(AmpEngine& engine) {
    std::vector<float> left(kFrames, 0.1f), right(kFrames, 0.1f);
    float* channels[2] = {left.data(), right.data()};
    for (int block = 0; block < kWarmUpBlocks; ++block) engine.processPlugin(channels, channels, kFrames);
}

// What the first engine does while the second one's blocks are timed.
enum class FirstEngineWork { idle, rePreparing, restoringChunk };

const char* describe(FirstEngineWork work) {
    switch (work) {
    case FirstEngineWork::rePreparing:
        return "first engine re-preparing";
    case FirstEngineWork::restoringChunk:
        return "first engine restoring a chunk";
    default:
        return "first engine idle";
    }
}

void secondEngineBlocks(benchmark::State& state) {
    const auto work = static_cast<FirstEngineWork>(state.range(0));
    AmpEngine first(true);
    AmpEngine second(false);
    std::vector<std::uint8_t> chunk;
    first.getChunk(chunk);
    warmUp(second);
    std::atomic<bool> stop{false};
    std::atomic<long> preparations{0};
    std::thread preparer([&] {
        bool high = false;
        while (work != FirstEngineWork::idle && !stop.load()) {
            if (work == FirstEngineWork::rePreparing) {
                first.setSampleRate(high ? 48000.0f : 44100.0f);
                high = !high;
            } else {
                first.setChunk(chunk.data(), static_cast<int>(chunk.size()), false);
            }
            preparations.fetch_add(1);
        }
    });
    BlockTimes times;
    for (auto _ : state) times = runPacedBlocks(second);
    stop.store(true);
    preparer.join();

    std::vector<double>& ms = times.milliseconds;
    std::sort(ms.begin(), ms.end());
    state.counters["worst_ms"] = ms.back();
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["skipped"] = times.silent;
    state.counters["lock_skips"] = static_cast<double>(second.getLockSkipCount());
    state.counters["preparations"] = static_cast<double>(preparations.load());
    state.SetLabel(describe(work));
}

BENCHMARK(secondEngineBlocks)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("first_engine_work")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
