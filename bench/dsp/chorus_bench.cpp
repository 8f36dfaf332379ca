/*
 * Times the qwxChorus reference setup on a looping decaying burst in its chorus and flanger steps.
 * A second benchmark measures the cost after the sound has died away, using the shared silenceTail
 * helper with a fresh chorus from benchChorus each time.
 */
#include "dsp/time_cores/chorus.h"

#include "bench/dsp/time_core_bench_support.h"
#include "tests/support/chorus_fixture.h"

#include <memory>

namespace {

std::unique_ptr<qwxChorus> benchChorus() {
    return tmn::test::preparedChorus(tmn::test::referenceChorusSettings(), tmn::bench::kRate, false);
}

// Mono samples in 256-frame blocks; range(0) = 0 is the chorus step, 1 the flanger step.
void BM_Chorus(benchmark::State& state) {
    tmn::bench::DenormalModesOff modes;
    const bool flanger = state.range(0) != 0;
    auto chorus = benchChorus();
    const std::vector<float> input = tmn::bench::decayingBurst();
    size_t at = 0;
    for (auto _ : state) {
        // The read position wraps to 0 at the end of the one-second burst, so successive blocks go
        // on through the burst and then start it again.
        for (int i = 0; i < tmn::bench::kBlock; ++i, at = at + 1 == input.size() ? 0 : at + 1)
            benchmark::DoNotOptimize(flanger ? chorus->processFlanger(input[at]) : chorus->processSample(input[at]));
        // The flush runs once per 256-frame block inside the timed region, so its cost is spread
        // over that block's samples.
        chorus->flushState();
    }
    state.SetItemsProcessed(state.iterations() * tmn::bench::kBlock);
}
BENCHMARK(BM_Chorus)->Arg(0)->Arg(1);

void BM_ChorusSilenceTail(benchmark::State& state) {
    const bool flanger = state.range(0) != 0;
    tmn::bench::silenceTail(
        state, benchChorus,
        [flanger](qwxChorus& c, float x) { return flanger ? c.processFlanger(x) : c.processSample(x); },
        [](qwxChorus& c) { c.flushState(); });
}
// Five fixed iterations, since each one builds a chorus and plays a full burst plus two seconds of
// silence.
BENCHMARK(BM_ChorusSilenceTail)->Arg(0)->Arg(1)->Iterations(5);

}  // namespace
