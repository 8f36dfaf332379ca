// Engine overhead per block: the chain walk, levels, meters, fades and locking around modules that do nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/generic_native.h"
#include "engine/module/module_core.h"
#include "tests/support/headless_engine.h"

namespace {

// A stereo module that leaves the block as it is.
class NullModule : public qwxModuleCore {
public:
    explicit NullModule(tmn::ModuleHost* engine) : qwxModuleCore(engine) {}
    ModulePanel* OnCreateGUI(MainPanel*, PanelPosition) override { return nullptr; }
    void OnProcess(float**, int, int) noexcept override {}
    void OnSetPreset(const void*, int) override {}
    int OnGetPresetSize() override { return 0; }
    std::vector<std::uint8_t> OnGetPreset() override { return {}; }
    std::string OnGetName() override { return "bench_null"; }
};

// An engine holding a chain of null modules at 48 kHz, stereo.
class BenchEngine : public tmn::test::HeadlessEngine {
public:
    explicit BenchEngine(int modules) {
        setChannels(2);
        setSampleRate(48000.0f);
        for (int i = 0; i < modules; ++i) {
            editableChain().push_back(new NullModule(this));
            editableChain().back()->resetChannelMode();
        }
        prepareProcessing();
    }
};

// Reports nanoseconds per frame: the inverted rate of frames scaled by 1e-9.
void reportNanosecondsPerFrame(benchmark::State& state, int frames) {
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ProcessInterleaved(benchmark::State& state) {
    const int modules = static_cast<int>(state.range(0));
    const int frames = static_cast<int>(state.range(1));
    BenchEngine engine(modules);
    std::vector<float> samples(2 * frames, 0.25f);
    for (auto _ : state) {
        engine.processInterleaved(samples.data(), frames, 2);
        benchmark::DoNotOptimize(samples.data());
    }
    reportNanosecondsPerFrame(state, frames);
}

void BM_OnProcessBlock(benchmark::State& state) {
    const int modules = static_cast<int>(state.range(0));
    const int frames = static_cast<int>(state.range(1));
    BenchEngine engine(modules);
    std::vector<float> left(frames, 0.25f), right(frames, -0.25f);
    float* channels[2] = {left.data(), right.data()};
    for (auto _ : state) {
        engine.OnProcessBlock(channels, frames, 2);
        benchmark::DoNotOptimize(left.data());
    }
    reportNanosecondsPerFrame(state, frames);
}

// Arguments: modules in the chain (0 or 10), frames per block (64 or 256).
BENCHMARK(BM_ProcessInterleaved)->ArgsProduct({{0, 10}, {64, 256}})->ArgNames({"modules", "frames"});
BENCHMARK(BM_OnProcessBlock)->ArgsProduct({{0, 10}, {64, 256}})->ArgNames({"modules", "frames"});

}  // namespace
