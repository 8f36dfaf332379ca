// The engine running one tool module alone through its block entry at 48 kHz in stereo, with the module in its
// default channel mode (utl_tube and utl_tonestack mono, utl_levels and utl_fanalyzer stereo) and in stereo. The
// counter rt_factor is processing time over audio time.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/modules/stereo_sine_blocks.h"
#include "engine/generic_native.h"
#include "modules/product/module_catalogue.h"
#include "tests/support/headless_engine.h"

namespace {

constexpr float kRate = 48000.0f;

class BenchEngine : public tmn::test::HeadlessEngine {
public:
    // channels: the module's channel mode, its default or 2.
    BenchEngine(const char* moduleName, int channels) {
        setChannels(2);
        setSampleRate(kRate);
        editableChain().push_back(tmn::moduleCreatorFor(moduleName)(this));
        if (channels == editableChain().back()->OnGetDefaultChannels()) {
            editableChain().back()->resetChannelMode();
        }
        editableChain().back()->prepare();
        prepareProcessing();
    }
};

void engineWithTool(benchmark::State& state, const char* moduleName) {
    const int frames = static_cast<int>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    BenchEngine engine(moduleName, channels);
    tmn::bench::runStereoSineBlocks(state, engine, frames, kRate);
    state.SetLabel(std::string(moduleName) + (channels == 1 ? " mono" : " stereo"));
}

BENCHMARK_CAPTURE(engineWithTool, utl_tube, "utl_tube")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithTool, utl_tonestack, "utl_tonestack")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithTool, utl_levels, "utl_levels")
    ->ArgsProduct({{64, 256}, {2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithTool, utl_fanalyzer, "utl_fanalyzer")
    ->ArgsProduct({{64, 256}, {2}})
    ->ArgNames({"frames", "channels"});

}  // namespace
