// The engine running each modulation effect alone through its block entry at 48 kHz in stereo, with the effect in
// its default mono channel mode and in stereo; amp_01 runs in the same binary as the yardstick. The counter
// rt_factor is processing time over audio time.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/modules/stereo_sine_blocks.h"
#include "engine/generic_native.h"
#include "modules/product/module_creators.h"
#include "tests/support/headless_engine.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr int kTubeModeId = 185;

class ModulationBenchEngine : public tmn::test::HeadlessEngine {
public:
    ModulationBenchEngine(const char* name, bool monoModule, bool tubeMode) {
        setChannels(2);
        setSampleRate(kRate);
        editableChain().push_back(tmn::moduleCreatorFor(name)(this));
        qwxModuleCore* module = editableChain().back();
        if (monoModule) {
            module->resetChannelMode();
        }
        bool on = false;
        if (module->getSwitchParameter(kTubeModeId, &on)) {
            module->setSwitchParameter(kTubeModeId, tubeMode);
        }
        module->prepare();
        prepareProcessing();
    }
};

// name: registry name; tube: the mode switch 185 where the module has one.
void engineWithModulation(benchmark::State& state, const char* name, bool tube) {
    const int frames = static_cast<int>(state.range(0));
    ModulationBenchEngine engine(name, state.range(1) == 1, tube);
    tmn::bench::runStereoSineBlocks(state, engine, frames, kRate);
    state.SetLabel(std::string(name) + (state.range(1) == 1 ? " mono" : " stereo"));
}

BENCHMARK_CAPTURE(engineWithModulation, amp_01, "amp_01", false)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithModulation, chorus, "chorus", false)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithModulation, flanger, "flanger", false)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithModulation, vibrato_plain, "vibrato", false)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithModulation, vibrato_tube, "vibrato", true)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithModulation, fx_tremolo_plain, "fx_tremolo", false)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithModulation, fx_tremolo_tube, "fx_tremolo", true)
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});

}  // namespace
