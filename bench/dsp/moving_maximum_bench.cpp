#include "dsp/time_cores/moving_maximum.h"

#include "bench/dsp/time_core_bench_support.h"

namespace {

// A falling ramp: the maximum leaves the window on every sample, the worst case of a rescanning follower.
void BM_MovingMax_FallingRamp(benchmark::State& state) {
    tmn::bench::DenormalModesOff modes;
    qwxMovingMaximum maximum;
    maximum.resize(static_cast<int32_t>(state.range(0)));
    float x = 1.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(maximum.processSample(x));
        x -= 1e-7f;
        if (x < 0.0f) x = 1.0f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MovingMax_FallingRamp)->Arg(441)->Arg(4410);

}  // namespace
