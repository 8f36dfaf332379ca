// Opening the editor on a playing chain: ten product modules play on an audio thread, 64-frame stereo blocks of a
// sine paced at 48 kHz through the plug-in entry, while the GUI thread builds the main panel for the first time
// (createGUI in a frame of the editor size: header, ten module panels, their skin files). Counters:
// - skipped: blocks the entries put out silent instead of processing them (skip counter raised or lock busy);
// - skip_ms: from the start of the first skipped block to the end of the last, as the audio thread saw them;
// - silent: blocks that came out all zero although the sine went in (a raised skip counter restarts the output fade,
//   whose silent half follows the skip);
// - longest_wait_us: the audio thread's longest wait for the engine lock;
// - locked_walk_us: the column's longest single hold of the engine lock during the build (walks, panel objects);
// - open_ms: the whole createGUI on the GUI thread.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/frame.h>

#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/main_panel.h"
#include "gui/controls/message_box.h"
#include "gui/start_gui_layer.h"
#include "tests/support/product/test_product_engine.h"

namespace {

using OpenBenchClock = std::chrono::steady_clock;

constexpr float kOpenBenchRate = 48000.0f;
constexpr int kOpenBenchFrames = 64;
constexpr int kOpenBenchWarmUpBlocks = 400;  // past the start-up fade of 20,000 frames
constexpr auto kOpenBenchTail = std::chrono::milliseconds(400);
const char* const kOpenBenchChain[] = {"fx_noisegate", "ped_screamer", "compressor_simple", "amp_01", "eq8", "chorus",
                                       "flanger",      "delay",        "reverb_2",          "limiter"};

void pumpOpenBenchEvents() {
    for (int turn = 0; turn < 4; ++turn) {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

// What the audio thread saw while the editor opened.
struct OpenBenchAudio {
    long skippedBefore = 0;                // the engine's skipped blocks when the measured part began
    int silent = 0;                        // blocks that came out all zero
    OpenBenchClock::time_point firstSkip;  // start of the first skipped block
    OpenBenchClock::time_point lastSkip;   // end of the last skipped block
    bool skipped = false;                  // any block was skipped
};

// Ten product modules in a product engine, prepared at 48 kHz, played on a paced audio thread.
class PlayingChain {
public:
    PlayingChain() {
        tmn::startGuiLayer();
        const std::vector<moduleCoreEntry> registry = engine->copyModuleRegistry();
        for (const char* name : kOpenBenchChain) {
            const auto row = std::find_if(registry.begin(), registry.end(),
                                          [name](const moduleCoreEntry& entry) { return entry.name == name; });
            if (row != registry.end()) engine->insertModuleLast(static_cast<int>(row - registry.begin()));
        }
        engine->setChannels(2);
        engine->setSampleRate(kOpenBenchRate);
        engine->prepareProcessing();
        bridge().serveEngine(engine.get());
    }
    ~PlayingChain() { bridge().serveEngine(nullptr); }
    PlayingChain(const PlayingChain&) = delete;
    PlayingChain& operator=(const PlayingChain&) = delete;

    tmn::WxGuiBridge& bridge() { return dynamic_cast<tmn::WxGuiBridge&>(engine->getGuiBridge()); }

    qwxGenericNative& native() { return *engine; }
    int moduleCount() const { return engine->getModuleCount(); }

    // Plays blocks until stop is set; the blocks after measuring is set are counted.
    void play(const std::atomic<bool>& measuring, const std::atomic<bool>& stop, OpenBenchAudio& seen) {
        std::vector<float> left(kOpenBenchFrames), right(kOpenBenchFrames), outL(kOpenBenchFrames),
            outR(kOpenBenchFrames);
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        const auto period = std::chrono::nanoseconds(static_cast<long>(1e9 * kOpenBenchFrames / kOpenBenchRate));
        auto due = OpenBenchClock::now();
        for (long block = 0; !stop.load(); ++block) {
            for (int i = 0; i < kOpenBenchFrames; ++i) {
                const auto t = static_cast<float>(block * kOpenBenchFrames + i) / kOpenBenchRate;
                left[i] = right[i] = 0.3f * std::sin(6.2831853f * 220.0f * t);
            }
            std::this_thread::sleep_until(due);
            due += period;
            const bool counted = measuring.load();
            const long skippedBefore = engine->getSkippedBlockCount();
            const auto start = OpenBenchClock::now();
            engine->processPlugin(inputs, outputs, kOpenBenchFrames);
            if (!counted) {
                seen.skippedBefore = engine->getSkippedBlockCount();
                continue;
            }
            if (engine->getSkippedBlockCount() != skippedBefore) {
                if (!seen.skipped) seen.firstSkip = start;
                seen.lastSkip = OpenBenchClock::now();
                seen.skipped = true;
            }
            if (std::all_of(outL.begin(), outL.end(), [](float v) { return v == 0.0f; })) ++seen.silent;
        }
    }

private:
    std::unique_ptr<tmn::test::TestProductEngine> engine = tmn::test::TestProductEngine::make();
};

void BM_EditorOpenWhilePlaying(benchmark::State& state) {
    const tmn::MessageAnswerHook previousHook =
        tmn::setMessageAnswerHook([](int, const auto&, const auto&) { return static_cast<int>(wxID_OK); });
    PlayingChain chain;
    if (chain.moduleCount() != static_cast<int>(std::size(kOpenBenchChain))) {
        state.SkipWithError("the chain lacks modules");
        tmn::setMessageAnswerHook(previousHook);
        return;
    }
    int width = 0;
    int height = 0;
    chain.native().OnGetEditorSize(width, height);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(0, 0), wxDefaultSize, wxBORDER_NONE);
    frame->SetClientSize(width, height);
    frame->Show();
    pumpOpenBenchEvents();

    std::atomic<bool> measuring{false};
    std::atomic<bool> stop{false};
    OpenBenchAudio seen;
    std::thread audio([&] { chain.play(measuring, stop, seen); });
    std::this_thread::sleep_for(
        std::chrono::nanoseconds(static_cast<long>(1e9 * kOpenBenchWarmUpBlocks * kOpenBenchFrames / kOpenBenchRate)));
    measuring = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double openMs = 0.0;
    for (auto _ : state) {
        const auto start = OpenBenchClock::now();
        chain.native().createGUI(frame);
        openMs = std::chrono::duration<double, std::milli>(OpenBenchClock::now() - start).count();
    }
    std::this_thread::sleep_for(kOpenBenchTail);
    stop = true;
    audio.join();

    state.counters["skipped"] = static_cast<double>(chain.native().getSkippedBlockCount() - seen.skippedBefore);
    state.counters["skip_ms"] =
        seen.skipped ? std::chrono::duration<double, std::milli>(seen.lastSkip - seen.firstSkip).count() : 0.0;
    state.counters["silent"] = seen.silent;
    state.counters["longest_wait_us"] = static_cast<double>(chain.native().getLongestLockWait()) / 1000.0;
    state.counters["open_ms"] = openMs;
    if (TMNGUI* column = chain.bridge().mainPanel()) {
        state.counters["panels"] = static_cast<double>(column->columnPanels().size());
        state.counters["locked_walk_us"] = std::chrono::duration<double, std::micro>(column->longestLockHold()).count();
    }
    state.SetLabel("10 product modules, first build of the column");
    chain.native().OnDestroyGUI();
    frame->Destroy();
    pumpOpenBenchEvents();
    tmn::setMessageAnswerHook(previousHook);
}
BENCHMARK(BM_EditorOpenWhilePlaying)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
