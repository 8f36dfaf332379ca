/*
 * Times the pixel work of a 40 x 40 knob render, alone and after a one-pixel drag. RackKnob holds
 * fixed pattern bitmaps and one value; render copies the background, blends the back plate,
 * rotates the cap with its overlay and shadow by the drawing angle, then blends the pointer pair.
 */
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench/gui/pattern_bitmap.h"
#include "gui/models/knob_drag.h"
#include "gui/pixels/bitmap.h"
#include "gui/pixels/copy_region.h"

namespace {

// The pixel work of one render of a 40 x 40 rack knob: background, back plate, cap with shadow and overlay, pointer
// pair; what qwxKnob::render does without the window.
struct RackKnob {
    qwxBitmap background = tmn::bench::patternBitmap(750, 200, 255);
    qwxBitmap buffer = qwxBitmap(40, 40);
    qwxBitmap back = tmn::bench::patternBitmap(40, 40, 200);
    qwxBitmap cap = tmn::bench::patternBitmap(80, 80, 200);
    qwxBitmap overlay = tmn::bench::patternBitmap(40, 40, 60);
    qwxBitmap shadow = tmn::bench::patternBitmap(40, 40, 120);
    qwxBitmap pointerMin = tmn::bench::patternBitmap(8, 8, 255);
    qwxBitmap pointerMax = tmn::bench::patternBitmap(8, 8, 255);
    tmn::ControlValue value;

    RackKnob() {
        // The value runs from 0 to 10 and starts at 5, halfway along that range.
        value.setCurve(3);
        value.setMin(0);
        value.setMax(10);
        value.setValue(5);
    }

    void render() {
        tmn::copyRegion(buffer, background, 100, 120);
        qwxBitmap::blendAll(buffer, back, 0, 0, 1.0f);
        const double angle = tmn::knobDrawingAngle(value);
        qwxBitmap::rotateInto(buffer, cap, &overlay, &shadow, static_cast<float>(3.926875 - angle), 1.0f);
        // The pointer orbits at 13 pixels from the centre (20, 20); the y term is subtracted
        // because screen y grows downward. At angle 0 the 8 x 8 pointer's corner lands at (29,
        // 16), its centre 4 pixels further in each direction.
        const double r = 0.325 * 40;
        qwxBitmap::blendHandle(buffer, pointerMax, pointerMin, static_cast<int>(20 + r * std::cos(angle) - 4),
                               static_cast<int>(20 - r * std::sin(angle) - 4),
                               static_cast<float>(value.taperedPosition(value.drawingPosition())), 1.0f);
    }
};

void knobRender(benchmark::State& state) {
    RackKnob knob;
    for (auto _ : state) {
        knob.render();
        benchmark::DoNotOptimize(knob.buffer.at(20, 20));
    }
}
BENCHMARK(knobRender);

// One drag step: the new value from a 1-pixel move, set, rendered.
void knobDragStep(benchmark::State& state) {
    RackKnob knob;
    int y = 0;
    for (auto _ : state) {
        // The drag direction flips every 200 steps: y from 0 to 199 gives -1, y from 200 to 399
        // gives +1.
        const int direction = (y / 200) % 2 == 0 ? -1 : 1;
        knob.value.setValue(tmn::knobDragValue(knob.value, y, y + direction, false));
        ++y;
        knob.render();
        benchmark::DoNotOptimize(knob.buffer.at(20, 20));
    }
}
BENCHMARK(knobDragStep);

}  // namespace
