#include <benchmark/benchmark.h>

#include "gui/models/drag_feedback.h"

namespace {

// One drag-motion step over a column view of 750 x 512 pixels (a ten-module column scrolled to its top): restore the
// last band from the snapshot, blend the dragged panel (750 x 100) over another panel with marker and frame. The
// overlay's repaint of the band is the toolkit's and is not part of this figure.
void BM_DragFeedbackStep(benchmark::State& state) {
    qwxBitmap snapshot(750, 512);
    qwxBitmap::fill(snapshot, {40, 40, 40}, true);
    qwxBitmap dragged(750, 100);
    qwxBitmap::fill(dragged, {200, 180, 120}, true);
    qwxBitmap marker(160, 24);
    qwxBitmap::fill(marker, {230, 140, 40}, true);
    tmn::DragFeedback feedback;
    feedback.start(snapshot, marker);
    int top = 0;
    for (auto _ : state) {
        const tmn::DragFeedback::Band band = feedback.step(dragged, 0, top, true);
        benchmark::DoNotOptimize(band);
        top = (top + 3) % 400;
    }
}
BENCHMARK(BM_DragFeedbackStep)->Unit(benchmark::kMicrosecond);

}  // namespace
