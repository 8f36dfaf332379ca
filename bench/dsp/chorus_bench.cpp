#include "dsp/time_cores/chorus.h"

#include "bench/dsp/time_core_bench_support.h"

#include <memory>
#include <string_view>

namespace {

std::unique_ptr<qwxChorus> preparedChorus() {
    ChorusSettings s;
    qwxChorus::initSettings(&s);
    s.rate = 1.0f;
    s.depth = 0.2f;
    s.feedback = 9.0f;
    s.delay = 0.1f;
    s.maximumDelay = 20.0f;
    s.mix = 100.0f;
    s.colour = 5.0f;
    s.colourFilters[0] = GenfilterSettings{800.0f, 4.0f, 1.0f, 0.0f, 1, {}};
    s.colourFilters[1] = GenfilterSettings{5000.0f, 0.0f, 0.7f, 0.0f, 4, {}};
    s.colourFilters[2] = GenfilterSettings{100.0f, 0.0f, 0.7f, 0.0f, 5, {}};
    int32_t id = 0;
    std::string_view name;
    qwxTonestack::getModel(0, id, name);
    s.toneStack = TonestackSettings{5.0f, 5.0f, 5.0f, 0.0f, id, {}};
    auto chorus = std::make_unique<qwxChorus>();
    chorus->prepare(&s, tmn::bench::kRate, false);
    return chorus;
}

// Mono samples in 256-frame blocks; range(0) = 0 is the chorus step, 1 the flanger step.
void BM_Chorus(benchmark::State& state) {
    tmn::bench::DenormalModesOff modes;
    const bool flanger = state.range(0) != 0;
    auto chorus = preparedChorus();
    const std::vector<float> input = tmn::bench::decayingBurst();
    size_t at = 0;
    for (auto _ : state) {
        for (int i = 0; i < tmn::bench::kBlock; ++i, at = at + 1 == input.size() ? 0 : at + 1)
            benchmark::DoNotOptimize(flanger ? chorus->processFlanger(input[at]) : chorus->processSample(input[at]));
        chorus->flushState();
    }
    state.SetItemsProcessed(state.iterations() * tmn::bench::kBlock);
}
BENCHMARK(BM_Chorus)->Arg(0)->Arg(1);

void BM_ChorusSilenceTail(benchmark::State& state) {
    const bool flanger = state.range(0) != 0;
    tmn::bench::silenceTail(
        state, preparedChorus,
        [flanger](qwxChorus& c, float x) { return flanger ? c.processFlanger(x) : c.processSample(x); },
        [](qwxChorus& c) { c.flushState(); });
}
BENCHMARK(BM_ChorusSilenceTail)->Arg(0)->Arg(1)->Iterations(5);

}  // namespace
