#include <string>

#include <benchmark/benchmark.h>

#include "bench/gui/pattern_bitmap.h"
#include "gui/models/drop_down_drawing.h"
#include "gui/models/drop_down_model.h"
#include "gui/pixels/bitmap.h"
#include "gui/pixels/copy_region.h"

namespace {

// The pixel and layout work of one render of a 200 x 22 drop-down showing a 60-character item: background, field,
// the item's text elided to the text area (measured at 7 pixels a character), buttons, overlay and bevels, as
// qwxDropDown::render does them; the toolkit's drawing of the text is not measured here. Then the same for an
// editable 240 x 22 one with 4 characters selected and the caret shown.
void dropDownRender(benchmark::State& state) {
    const bool editable = state.range(0) != 0;
    const int width = editable ? 240 : 200;
    const qwxBitmap background = tmn::bench::patternBitmap(750, 260, 255);
    tmn::DropDownImages images;
    images.overlay = tmn::bench::patternBitmap(width, 22, 40);
    images.icon = tmn::bench::patternBitmap(16, 16, 200);
    images.iconB = tmn::bench::patternBitmap(16, 8, 200);
    images.iconC = tmn::bench::patternBitmap(16, 8, 200);
    tmn::DropDownModel model;
    model.setEditable(editable);
    model.addItem(U"Clean", 1);
    model.addItem(std::u32string(U"Bank 2 Solo with the mid boost and the long delay tail 0123"), 2);
    model.addItem(U"Solo", 3);
    model.measure(width, 22, 7, 13);
    model.select(1);
    model.pressText(model.cellX(3));
    model.dragText(model.cellX(7));
    const auto measure = [](const std::u32string& text) { return 7 * static_cast<int>(text.size()); };
    qwxBitmap buffer(width, 22);
    for (auto _ : state) {
        tmn::copyRegion(buffer, background, 30, 184);
        tmn::drawDropDownField(buffer, {30, 27, 25});
        if (!editable)
            benchmark::DoNotOptimize(tmn::DropDownModel::elide(model.selectedText(), model.textWidth(), measure));
        tmn::invertSelectedCells(buffer, model);
        tmn::drawDropDownButtons(buffer, model, images, {});
        tmn::drawCaret(buffer, model);
        benchmark::DoNotOptimize(buffer.row(0));
    }
}
BENCHMARK(dropDownRender)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
