/*
 * Times two qwxReverbchannel instances, with spread 0 and 1 and modulation at 5, through
 * processFull. Both are fed the same looping burst and flushed after each 256-frame block.
 */
#include "dsp/time_cores/reverbchannel.h"

#include "bench/dsp/time_core_bench_support.h"

namespace {

// Two channels (spread 0 and 1) through the full variant with the modulated pre-stage, in 256-frame blocks.
void BM_ReverbFull(benchmark::State& state) {
    tmn::bench::DenormalModesOff modes;
    qwxReverbchannel channels[2];
    for (int k = 0; k < 2; ++k) {
        // The 2.5 argument is the same for both channels; only the third argument, k, differs.
        channels[k].prepare(tmn::bench::kRate, 2.5f, static_cast<float>(k));
        channels[k].setModulation(5.0f);
    }
    const std::vector<float> input = tmn::bench::decayingBurst();
    size_t at = 0;
    for (auto _ : state) {
        for (int i = 0; i < tmn::bench::kBlock; ++i, at = at + 1 == input.size() ? 0 : at + 1) {
            // Both channels receive the identical input sample in the same frame.
            benchmark::DoNotOptimize(channels[0].processFull(input[at]));
            benchmark::DoNotOptimize(channels[1].processFull(input[at]));
        }
        channels[0].flushState();
        channels[1].flushState();
    }
    // Items count frames, so each item covers one call on each of the two channels.
    state.SetItemsProcessed(state.iterations() * tmn::bench::kBlock);
}
BENCHMARK(BM_ReverbFull);

}  // namespace
