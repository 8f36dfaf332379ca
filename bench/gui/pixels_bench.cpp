#include <benchmark/benchmark.h>

#include "gui/pixels/bitmap.h"

namespace {

qwxBitmap pattern(int width, int height, uint8_t alpha) {
    qwxBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.at(x, y) = {static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 3), 90, alpha};
    return bitmap;
}

// One knob render: a 48 x 48 cap turned with its shadow under it and its overlay over it.
void rotateKnob48(benchmark::State& state) {
    qwxBitmap dest = pattern(48, 48, 255);
    const qwxBitmap cap = pattern(96, 96, 200);
    const qwxBitmap overlay = pattern(48, 48, 60);
    const qwxBitmap shadow = pattern(48, 48, 120);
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
    qwxBitmap dest = pattern(750, 260, 255);
    const qwxBitmap src = pattern(750, 260, 180);
    for (auto _ : state) {
        qwxBitmap::blend(dest, src, 0, 0, 750, 260, 0, 0, 0.8f);
        benchmark::DoNotOptimize(dest.at(10, 10));
    }
    state.SetItemsProcessed(state.iterations() * 750 * 260);
}
BENCHMARK(blendBackground750x260);

}  // namespace
