/*
 * Times ModulatedDelayStage's vibrato step on both channels, with tape mode off and on. The stage
 * is prepared once. Each timed block then resets it, runs 256 frames of the looping burst and
 * flushes it.
 */
#include "dsp/time_cores/modulated_delay_stage.h"

#include "bench/dsp/time_core_bench_support.h"
#include "platform/stored_switch.h"

#include <memory>

namespace {

// Stereo frames of the vibrato variant in 256-frame blocks; range(0) = 1 turns tape mode on.
void BM_ModDelayVibrato(benchmark::State& state) {
    tmn::bench::DenormalModesOff modes;
    ModulationSettings s{};
    s.rate = 5.0f;
    s.depth = 5.0f;
    s.wear = 4.0f;
    s.tapeMode = state.range(0) != 0 ? tmn::kSwitchOn : 0;
    auto stage = std::make_unique<ModulatedDelayStage>();
    stage->prepare(tmn::bench::kRate, &s);
    const std::vector<float> input = tmn::bench::decayingBurst();
    size_t at = 0;
    for (auto _ : state) {
        // The reset runs at the start of every timed block, so its cost counts toward the block.
        stage->reset(2, 0.5f);
        for (int i = 0; i < tmn::bench::kBlock; ++i, at = at + 1 == input.size() ? 0 : at + 1) {
            // Each frame feeds the same sample to channel 0 and channel 1, so every block makes
            // two calls per frame.
            benchmark::DoNotOptimize(stage->processSampleVibrato(input[at], 0));
            benchmark::DoNotOptimize(stage->processSampleVibrato(input[at], 1));
        }
        stage->flushState();
    }
    // One item is a stereo frame, so each item covers two vibrato calls.
    state.SetItemsProcessed(state.iterations() * tmn::bench::kBlock);
}
BENCHMARK(BM_ModDelayVibrato)->Arg(0)->Arg(1);

}  // namespace
