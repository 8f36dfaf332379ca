#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <wx/timer.h>

#include "bench/gui/panels/bench_wx_session.h"

namespace {

using tmn::bench::BenchAmpFace;
using tmn::bench::session;

// The factory impulses folder of the bench's installation: the default impulse the module loads, and the number of
// further (empty) impulse files asked for, ten to a folder two levels down ("Cab 3/Mic 1/Take 7.ewav").
void makeImpulseTree(int files) {
    const std::filesystem::path root = std::filesystem::path(session().installation.path()) / "impulses";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::copy_file(std::filesystem::path(TMN_SKIN_FOLDER).parent_path() / "impulses/Default 4x12.ewav",
                               root / "Default 4x12.ewav");
    for (int k = 0; k < files; ++k) {
        const std::filesystem::path folder =
            root / ("Cab " + std::to_string(k / 50)) / ("Mic " + std::to_string(k / 10 % 5));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / ("Take " + std::to_string(k % 10) + ".ewav"));
    }
}

// Creating the impulse panel and setting it up, which walks the impulses tree and fills the drop-down with one row
// per file; the run without further files gives the set-up alone.
void createAndSetUpImpulsePanel(benchmark::State& state) {
    if (!session().started) {
        state.SkipWithError("no display");
        return;
    }
    makeImpulseTree(static_cast<int>(state.range(0)));
    BenchAmpFace face("convolver");
    face.panel();
    face.amp->destroyGUI();
    for (auto _ : state) {
        benchmark::DoNotOptimize(face.panel());
        face.amp->destroyGUI();
    }
}
BENCHMARK(createAndSetUpImpulsePanel)->Arg(0)->Arg(500)->ArgName("files")->Unit(benchmark::kMillisecond);

// One tick of the noise gate's meter timer: the tried lock, the band levels and hold counter read, the four meters
// set and repainted, the greying decided and the timer re-armed. The gate plays a loud and a quiet block in turn
// (outside the timing), so that every tick draws new values.
void noiseGateTick(benchmark::State& state) {
    if (!session().started) {
        state.SkipWithError("no display");
        return;
    }
    BenchAmpFace face("fx_noisegate");
    qwxModulePanel* panel = face.panel();
    face.frame->Show();
    // The panel's meter timer is bound by id; a timer of the same id that never runs makes its event.
    wxTimer sameId(panel, 100);
    std::vector<float> tone(4800);
    float* channels[] = {tone.data()};
    bool loud = false;
    for (auto _ : state) {
        state.PauseTiming();
        loud = !loud;
        for (std::size_t n = 0; n < tone.size(); ++n)
            tone[n] = (loud ? 0.5f : 0.01f) * std::sin(0.0628f * static_cast<float>(n));
        face.amp->OnProcess(channels, static_cast<int>(tone.size()), 1);
        state.ResumeTiming();
        wxTimerEvent tick(sameId);
        panel->ProcessWindowEvent(tick);
    }
}
BENCHMARK(noiseGateTick)->Unit(benchmark::kMicrosecond);

}  // namespace
