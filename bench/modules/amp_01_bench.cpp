// The engine running amp_01 through its block entry at 48 kHz in stereo, with amp_01 in its default mono channel
// mode and in stereo. The counter rt_factor is processing time over audio time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/generic_native.h"
#include "tests/support/headless_engine.h"
#include "modules/amp_01.h"

namespace {

// Used both as the engine's sample rate and to step the test sine.
constexpr float kRate = 48000.0f;

// A stereo headless engine holding one amp_01, built and prepared in its constructor; monoModule
// resets the module to its default channel mode before the module is prepared.
class BenchEngine : public tmn::test::HeadlessEngine {
public:
    explicit BenchEngine(bool monoModule)
    {
        setChannels(2);
        setSampleRate(kRate);
        chain.push_back(new amp_01(this));
        if (monoModule) {
            chain.back()->resetChannelMode();
        }
        // The module is prepared only once its channel mode is settled, and before the engine's
        // own prepareProcessing.
        chain.back()->prepare();
        prepareProcessing();
    }
};

void engineWithAmp01(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    // range(1) of 1 selects amp_01's default mode, 2 keeps it in stereo.
    BenchEngine engine(state.range(1) == 1);
    std::vector<float> left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames));
    std::vector<float> source(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // A 220 Hz sine at amplitude 0.3; 6.2831853 is 2π, so sample i sits at phase
        // 2π·220·i/48000.
        source[static_cast<std::size_t>(i)] = 0.3f * std::sin(6.2831853f * 220.0f * static_cast<float>(i) / kRate);
    }
    float* channels[2] = {left.data(), right.data()};
    for (auto _ : state) {
        // Both channels are refilled from the source every iteration because the block is
        // processed in these buffers; assigning a vector of the same size keeps its storage, so
        // the pointers in channels stay valid.
        left = source;
        right = source;
        engine.OnProcessBlock(channels, frames, 2);
        benchmark::DoNotOptimize(left.data());
    }
    state.SetLabel(state.range(1) == 1 ? "amp_01 mono" : "amp_01 stereo");
    // Audio seconds per run made a rate and inverted read as processing time over audio time; 256
    // frames are 5.33 ms of audio, so 0.5 ms per block gives about 0.094.
    state.counters["rt_factor"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames / kRate,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Four cases: 64 or 256 frames, each with range(1) of 1 or 2.
BENCHMARK(engineWithAmp01)->ArgsProduct({{64, 256}, {1, 2}})->ArgNames({"frames", "channels"});

}  // namespace
