// The engine running each stomp box alone through its block entry at 48 kHz in stereo, with the pedal in its
// default mono channel mode and in stereo. The counter rt_factor is processing time over audio time.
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
    BenchEngine(const char* name, bool monoModule) {
        setChannels(2);
        setSampleRate(kRate);
        editableChain().push_back(tmn::moduleCreatorFor(name)(this));
        if (monoModule) {
            editableChain().back()->resetChannelMode();
        }
        editableChain().back()->prepare();
        prepareProcessing();
    }
};

void engineWithPedal(benchmark::State& state, const char* name) {
    const int frames = static_cast<int>(state.range(0));
    BenchEngine engine(name, state.range(1) == 1);
    tmn::bench::runStereoSineBlocks(state, engine, frames, kRate);
    state.SetLabel(std::string(name) + (state.range(1) == 1 ? " mono" : " stereo"));
}

BENCHMARK_CAPTURE(engineWithPedal, ped_screamer, "ped_screamer")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPedal, ped_guvnor, "ped_guvnor")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPedal, ped_bwt01, "ped_bwt01")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPedal, ped_bwt03, "ped_bwt03")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});
BENCHMARK_CAPTURE(engineWithPedal, treblebooster, "treblebooster")
    ->ArgsProduct({{64, 256}, {1, 2}})
    ->ArgNames({"frames", "channels"});

}  // namespace
