#include <benchmark/benchmark.h>

#include "bench/gui/pattern_bitmap.h"
#include "gui/pixels/bitmap.h"
#include "gui/pixels/luminance_grey.h"

namespace {

// One knob render: a 48 x 48 cap turned with its shadow under it and its overlay over it.
void rotateKnob48(benchmark::State& state) {
    qwxBitmap dest = tmn::bench::patternBitmap(48, 48, 255);
    const qwxBitmap cap = tmn::bench::patternBitmap(96, 96, 200);
    const qwxBitmap overlay = tmn::bench::patternBitmap(48, 48, 60);
    const qwxBitmap shadow = tmn::bench::patternBitmap(48, 48, 120);
    float angle = 0.0f;
    for (auto _ : state) {
        qwxBitmap::rotateInto(dest, cap, &overlay, &shadow, angle, 1.0f);
        angle += 0.01f;
        benchmark::DoNotOptimize(dest.at(24, 24));
    }
}
BENCHMARK(rotateKnob48);

// A panel background: 750 x 260 blended over a buffer of the same size.
void blendBackground750x260(benchmark::State& state) {
    qwxBitmap dest = tmn::bench::patternBitmap(750, 260, 255);
    const qwxBitmap src = tmn::bench::patternBitmap(750, 260, 180);
    for (auto _ : state) {
        qwxBitmap::blend(dest, src, 0, 0, 750, 260, 0, 0, 0.8f);
        benchmark::DoNotOptimize(dest.at(10, 10));
    }
    state.SetItemsProcessed(state.iterations() * 750 * 260);
}
BENCHMARK(blendBackground750x260);

// A disabled knob's first render greys its cap once: a 96 x 96 cap of a 48-pixel knob.
void greyKnobCap48(benchmark::State& state) {
    const qwxBitmap cap = tmn::bench::patternBitmap(96, 96, 200);
    for (auto _ : state) {
        qwxBitmap greyed = cap;
        tmn::greyKeepingLuminance(greyed);
        benchmark::DoNotOptimize(greyed.at(48, 48));
    }
}
BENCHMARK(greyKnobCap48);

}  // namespace
