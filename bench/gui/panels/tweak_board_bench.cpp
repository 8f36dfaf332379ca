#include <benchmark/benchmark.h>

#include <string>

#include "bench/gui/panels/bench_wx_session.h"
#include "engine/setup/process_folders.h"
#include "gui/controls/wx_bitmap.h"
#include "gui/models/tweak_board.h"

namespace {

// Composing amp_01's tweak board as the dialog does at its first paint and after an icon change: the board picture
// copied, its 20 icons (the dialog's six, the panel's fourteen) blended on at their places, the shown copy and the one
// wx bitmap the paint draws, into buffers the board area keeps.
void composeAmp01TweakBoard(benchmark::State& state) {
    if (!tmn::bench::session().started) {
        state.SkipWithError("no display");
        return;
    }
    tmn::bench::BenchAmpFace face("amp_01");
    qwxModulePanel* panel = face.panel();
    const auto skinFile = [](const std::string& name) { return tmn::loadBitmap(dataFolder() + "/skins/" + name); };
    tmn::TweakBoard board("amp_01", skinFile);
    board.build(
        [panel](tmn::TweakRegistrar& registrar, int* column) { panel->registerTweakComponents(registrar, column); });
    const qwxBitmap picture = skinFile("circuitboard.jpg");
    board.layout(picture.width(), picture.height());
    if (board.count() != 20 || !picture.hasPixelData()) {
        state.SkipWithError("amp_01's board is not complete");
        return;
    }
    qwxBitmap composed;
    qwxBitmap shown;
    wxBitmap drawable;
    for (auto _ : state) {
        composed = board.compose(picture);
        shown = composed;
        drawable = tmn::toWxBitmap(shown);
        benchmark::DoNotOptimize(drawable);
    }
}
BENCHMARK(composeAmp01TweakBoard)->Unit(benchmark::kMillisecond);

}  // namespace
