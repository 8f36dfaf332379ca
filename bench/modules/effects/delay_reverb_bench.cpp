// The engine running each delay, reverb and enhancer module alone through its block entry at 48 kHz in stereo, in
// the module's default channel mode and in stereo (delay and delay2 switch with their stereo switch). The counter
// rt_factor is processing time over audio time.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/modules/stereo_sine_blocks.h"
#include "engine/generic_native.h"
#include "modules/product/module_catalogue.h"
#include "tests/support/headless_engine.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int kStereoSwitchId = 196;

class BenchEngine : public tmn::test::HeadlessEngine {
public:
    BenchEngine(const char* name, int channelMode) {
        setChannels(2);
        setSampleRate(kRate);
        qwxModuleCore* module = tmn::moduleCreatorFor(name)(this);
        editableChain().push_back(module);
        module->resetChannelMode();
        if (module->getChannelMode() != channelMode) {
            module->setSwitchParameter(kStereoSwitchId, channelMode == 2);
        }
        module->prepare();
        prepareProcessing();
    }
};

void engineWithTimeEffect(benchmark::State& state, const char* name) {
    const int frames = static_cast<int>(state.range(0));
    const int channelMode = static_cast<int>(state.range(1));
    BenchEngine engine(name, channelMode);
    tmn::bench::runStereoSineBlocks(state, engine, frames, kRate);
    state.SetLabel(std::string(name) + (channelMode == 1 ? " mono" : " stereo"));
}

// Mono by default: the default mode and stereo.
BENCHMARK_CAPTURE(engineWithTimeEffect, delay, "delay")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithTimeEffect, delay2, "delay2")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
// Stereo by default: the default mode is stereo.
BENCHMARK_CAPTURE(engineWithTimeEffect, stereo_delay, "stereo_delay")
    ->ArgsProduct({{64, 256}, {2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithTimeEffect, reverb_2, "reverb_2")
    ->ArgsProduct({{64, 256}, {2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithTimeEffect, fx_02, "fx_02")
    ->ArgsProduct({{64, 256}, {2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithTimeEffect, fx_volume, "fx_volume")
    ->ArgsProduct({{64, 256}, {2}})
    ->ArgNames({"frames", "channels"});

}  // namespace
