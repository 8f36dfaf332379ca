// The engine running amp_01 through its block entry at 48 kHz in stereo, with amp_01 in its default mono channel
// mode and in stereo. The counter rt_factor is processing time over audio time.
#include <benchmark/benchmark.h>

#include "bench/modules/stereo_sine_blocks.h"
#include "engine/generic_native.h"
#include "modules/amps/amp_01.h"
#include "tests/support/headless_engine.h"

namespace {

constexpr float kRate = 48000.0f;

class BenchEngine : public tmn::test::HeadlessEngine {
public:
    explicit BenchEngine(bool monoModule) {
        setChannels(2);
        setSampleRate(kRate);
        editableChain().push_back(new amp_01(this));
        if (monoModule) {
            editableChain().back()->resetChannelMode();
        }
        editableChain().back()->prepare();
        prepareProcessing();
    }
};

void engineWithAmp01(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    BenchEngine engine(state.range(1) == 1);
    tmn::bench::runStereoSineBlocks(state, engine, frames, kRate);
    state.SetLabel(state.range(1) == 1 ? "amp_01 mono" : "amp_01 stereo");
}

BENCHMARK(engineWithAmp01)->ArgsProduct({{64, 256}, {1, 2}})->ArgNames({"frames", "channels"});

}  // namespace
