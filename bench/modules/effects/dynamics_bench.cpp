// The engine running each compressor alone through its block entry at 48 kHz in stereo, with the module in its
// default mono channel mode and in stereo; amp_01 in the same run as the yardstick. The counter rt_factor is
// processing time over audio time.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/modules/stereo_sine_blocks.h"
#include "engine/generic_native.h"
#include "modules/product/module_creators.h"
#include "tests/support/headless_engine.h"

namespace {

constexpr float kDynamicsRate = 48000.0f;

class DynamicsBenchEngine : public tmn::test::HeadlessEngine {
public:
    DynamicsBenchEngine(const char* name, bool monoModule) {
        setChannels(2);
        setSampleRate(kDynamicsRate);
        editableChain().push_back(tmn::moduleCreatorFor(name)(this));
        if (monoModule) {
            editableChain().back()->resetChannelMode();
        }
        editableChain().back()->prepare();
        prepareProcessing();
    }
};

void engineWithDynamics(benchmark::State& state, const char* name) {
    const int frames = static_cast<int>(state.range(0));
    DynamicsBenchEngine engine(name, state.range(1) == 1);
    tmn::bench::runStereoSineBlocks(state, engine, frames, kDynamicsRate);
    state.SetLabel(std::string(name) + (state.range(1) == 1 ? " mono" : " stereo"));
}

BENCHMARK_CAPTURE(engineWithDynamics, amp_01, "amp_01")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithDynamics, compressor_simple, "compressor_simple")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithDynamics, limiter, "limiter")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithDynamics, compressor2, "compressor2")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithDynamics, compressor_tube, "compressor_tube")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});

}  // namespace
