/*
 * Times three qwxPhaser variants, chosen through a member-function-pointer table. Each variant
 * runs both in a steady 256-frame loop over the burst and in the silence-tail run. preparedPhaser
 * fixes one settings set, so all variants and both benchmarks share the same sweep range, delay
 * and mix.
 */
#include "dsp/time_cores/phaser.h"

#include "bench/dsp/time_core_bench_support.h"

#include <memory>

namespace {

using Variant = float (qwxPhaser::*)(float, int) noexcept;
// The order here fixes what range(0) means: 0, 1 and 2 pick these entries in turn, matching
// DenseRange(0, 2) below.
constexpr Variant kVariants[] = {&qwxPhaser::processSample, &qwxPhaser::processSampleStereo,
                                 &qwxPhaser::processSampleSimple};

std::unique_ptr<qwxPhaser> preparedPhaser() {
    PhaserSettings s{};
    // Defaults are loaded before the fields below are overwritten, so the remaining fields keep
    // their default values.
    qwxPhaser::setDefaults(&s, 0);
    s.minimumFrequency = 200.0f;
    s.maximumFrequency = 2000.0f;
    s.delay = 5.0f;
    s.mix = 5.0f;
    auto phaser = std::make_unique<qwxPhaser>();
    phaser->prepare(&s, tmn::bench::kRate);
    return phaser;
}

// Stereo frames per iteration in 256-frame blocks; range(0) picks the variant (two half-cascades, plain, fixed).
void BM_Phaser(benchmark::State& state) {
    tmn::bench::DenormalModesOff modes;
    // No bounds check is made here: range(0) must be 0 to 2, which both registrations below keep
    // to.
    const Variant variant = kVariants[state.range(0)];
    auto phaser = preparedPhaser();
    const std::vector<float> input = tmn::bench::decayingBurst();
    size_t at = 0;
    for (auto _ : state) {
        for (int i = 0; i < tmn::bench::kBlock; ++i, at = at + 1 == input.size() ? 0 : at + 1) {
            // Calls the chosen member through the pointer, once for channel 0 and once for channel
            // 1, on the same input sample.
            benchmark::DoNotOptimize(((*phaser).*variant)(input[at], 0));
            benchmark::DoNotOptimize(((*phaser).*variant)(input[at], 1));
        }
        phaser->flushState();
    }
    state.SetItemsProcessed(state.iterations() * tmn::bench::kBlock);
}
BENCHMARK(BM_Phaser)->DenseRange(0, 2);

void BM_PhaserSilenceTail(benchmark::State& state) {
    const Variant variant = kVariants[state.range(0)];
    tmn::bench::silenceTail(
        state, preparedPhaser, [variant](qwxPhaser& p, float x) { return (p.*variant)(x, 0) + (p.*variant)(x, 1); },
        [](qwxPhaser& p) { p.flushState(); });
}
BENCHMARK(BM_PhaserSilenceTail)->DenseRange(0, 2)->Iterations(5);

}  // namespace
