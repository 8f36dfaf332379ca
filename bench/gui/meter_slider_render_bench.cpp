#include <benchmark/benchmark.h>

#include "bench/gui/pattern_bitmap.h"
#include "gui/models/meter_fill.h"
#include "gui/models/slider_drawing.h"
#include "gui/pixels/bitmap.h"
#include "gui/pixels/copy_region.h"

namespace {

// The pixel work of one render of a 120 x 8 level meter: background, then the lit and unlit images split at the
// level; what qwxSimpleProgress::render does without the window.
void meterRender(benchmark::State& state) {
    const qwxBitmap background = tmn::bench::patternBitmap(750, 200, 255);
    const qwxBitmap lit = tmn::bench::patternBitmap(120, 8, 255);
    const qwxBitmap unlit = tmn::bench::patternBitmap(120, 8, 255);
    qwxBitmap buffer(120, 8);
    double d = 0.0;
    for (auto _ : state) {
        tmn::copyRegion(buffer, background, 30, 120);
        tmn::drawMeter(buffer, lit, unlit, d);
        d = d > 0.99 ? 0.0 : d + 0.013;
        benchmark::DoNotOptimize(buffer.row(0));
    }
}
BENCHMARK(meterRender)->Unit(benchmark::kNanosecond);

// The pixel work of one render of a labelled 200 x 30 slider: background, groove, frame and thumb (the texts are
// drawn by the toolkit and not measured here).
void sliderRender(benchmark::State& state) {
    const qwxBitmap background = tmn::bench::patternBitmap(750, 200, 255);
    const qwxBitmap top = tmn::bench::patternBitmap(10, 14, 255);
    const qwxBitmap bottom = tmn::bench::patternBitmap(10, 14, 255);
    const tmn::SliderGeometry geometry = tmn::SliderGeometry::of(200, 30, 10, 14, false, true);
    qwxBitmap buffer(200, 30);
    double p = 0.0;
    for (auto _ : state) {
        tmn::copyRegion(buffer, background, 30, 40);
        tmn::drawSliderTrack(buffer, geometry, {40, 40, 44}, 1.0f);
        tmn::drawSliderThumb(buffer, geometry, top, bottom, p, 1.0f);
        p = p > 0.99 ? 0.0 : p + 0.013;
        benchmark::DoNotOptimize(buffer.row(0));
    }
}
BENCHMARK(sliderRender)->Unit(benchmark::kNanosecond);

}  // namespace
