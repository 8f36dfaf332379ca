// The main panel's column on a real X server: a synchronous rebuild of ten "test_gain" panels (the first, which
// creates the panels and reads their skin files, and a later one over the same panels), one scroll step of the column,
// one tick of the chain header's meters and one motion step of a module drag.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/init.h>
#include <wx/scrolbar.h>

#include "engine/bridge/scoped_panel_creator.h"
#include "engine/setup/process_folders.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/chain_header_panel.h"
#include "gui/chain/main_panel.h"
#include "gui/chain/module_panel.h"
#include "gui/chain/panel_commands.h"
#include "tests/gui/harness/test_panels.h"
#include "tests/support/product/test_product_engine.h"

namespace {

constexpr int kColumnBenchModules = 10;

class ColumnBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void pumpColumnEvents() {
    for (int turn = 0; turn < 4; ++turn) {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

// An engine with ten "test_gain" modules, its column in a frame of the editor size.
class BenchColumn {
public:
    BenchColumn() {
        bridge().serveEngine(engine.get());
        for (int k = 0; k < kColumnBenchModules; ++k) engine->insertModuleLast(tmn::test::TestProductEngine::kGainRow);
        int width = 0;
        int height = 0;
        engine->OnGetEditorSize(width, height);
        frame = new wxFrame(nullptr, wxID_ANY, "editor", wxPoint(0, 0), wxDefaultSize, wxBORDER_NONE);
        frame->SetClientSize(width, height);
        frame->Show();
        pumpColumnEvents();
    }
    ~BenchColumn() {
        engine->OnDestroyGUI();
        frame->Destroy();
        pumpColumnEvents();
        bridge().serveEngine(nullptr);
    }
    BenchColumn(const BenchColumn&) = delete;
    BenchColumn& operator=(const BenchColumn&) = delete;

    tmn::WxGuiBridge& bridge() { return dynamic_cast<tmn::WxGuiBridge&>(engine->getGuiBridge()); }
    void build() { engine->createGUI(frame); }
    void destroy() {
        engine->OnDestroyGUI();
        pumpColumnEvents();
    }
    TMNGUI* column() { return bridge().mainPanel(); }
    void process(std::vector<float>& stereoBlock) {
        engine->processInterleaved(stereoBlock.data(), static_cast<int>(stereoBlock.size() / 2), 2);
    }

private:
    ScopedPanelCreator gainPanels = tmn::test::installTestPanel<tmn::test::TestGainPanel>("test_gain");
    std::unique_ptr<tmn::test::TestProductEngine> engine = tmn::test::TestProductEngine::make();
    wxFrame* frame = nullptr;
};

void BM_ColumnFirstRebuild(benchmark::State& state) {
    BenchColumn bench;
    for (auto _ : state) {
        bench.build();
        state.PauseTiming();
        bench.destroy();
        state.ResumeTiming();
    }
    state.SetLabel("10 test_gain panels created, skin files read");
}
BENCHMARK(BM_ColumnFirstRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColumnLaterRebuild(benchmark::State& state) {
    BenchColumn bench;
    bench.build();
    for (auto _ : state) bench.bridge().refreshMainPanel();
    state.SetLabel("10 test_gain panels kept");
}
BENCHMARK(BM_ColumnLaterRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// One scroll step: the bar's own event, moving every panel of the column inside one freeze.
void BM_ColumnLayoutOneScrollStep(benchmark::State& state) {
    BenchColumn bench;
    bench.build();
    wxScrollBar* bar = bench.column()->scrollBar();
    int position = 0;
    for (auto _ : state) {
        position = position == 0 ? 20 : 0;
        wxScrollEvent step(wxEVT_SCROLL_THUMBTRACK, bar->GetId(), position, wxVERTICAL);
        step.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(step);
    }
}
BENCHMARK(BM_ColumnLayoutOneScrollStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One meter tick with new levels each time: a block of another loudness runs first, outside the timed part.
void BM_ChainHeaderMeterTick(benchmark::State& state) {
    BenchColumn bench;
    bench.build();
    chainHeaderPanel* header = bench.column()->chainHeader();
    std::vector<float> block(2 * 256);
    float level = 0.5f;
    for (auto _ : state) {
        level = level == 0.5f ? 0.05f : 0.5f;
        std::fill(block.begin(), block.end(), level);
        bench.process(block);
        const auto start = std::chrono::steady_clock::now();
        header->OnMeterTimer();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_ChainHeaderMeterTick)->Unit(benchmark::kMicrosecond)->UseManualTime();

// A mouse event of a panel at x, y of its client area, as the toolkit delivers it.
wxMouseEvent columnPanelMouse(wxEventType type, wxWindow& panel, int x, int y) {
    wxMouseEvent mouse(type);
    mouse.SetPosition(wxPoint(x, y));
    mouse.SetEventObject(&panel);
    return mouse;
}

// One motion step of a drag started on the third module's panel, through the panel's own motion handler: the last
// band restored from the snapshot, the dragged panel blended at its new place, the overlay's band refreshed and
// painted at once. The pointer sweeps 3 pixels a step over the panels above and below.
void BM_ColumnDragMotionStep(benchmark::State& state) {
    BenchColumn bench;
    bench.build();
    pumpColumnEvents();
    auto* dragged = dynamic_cast<qwxModulePanel*>(bench.column()->columnPanels().at(3));
    if (!dragged) {
        state.SkipWithError("no module panel at the column's fourth place");
        return;
    }
    constexpr int kDragX = 10;
    constexpr int kDragPressY = 40;
    wxMouseEvent press = columnPanelMouse(wxEVT_LEFT_DOWN, *dragged, kDragX, kDragPressY);
    dragged->ProcessWindowEvent(press);
    if (!dragged->panelCommands().isDragging()) {
        state.SkipWithError("the press started no drag");
        return;
    }
    pumpColumnEvents();
    int offset = 0;
    for (auto _ : state) {
        offset = (offset + 3) % 240;
        wxMouseEvent motion = columnPanelMouse(wxEVT_MOTION, *dragged, kDragX, kDragPressY + offset - 120);
        dragged->ProcessWindowEvent(motion);
    }
    if (dragged->HasCapture()) dragged->ReleaseMouse();
    wxMouseCaptureLostEvent lost(dragged->GetId());
    lost.SetEventObject(dragged);
    dragged->ProcessWindowEvent(lost);
    pumpColumnEvents();
    state.SetLabel("10 test_gain panels, overlay painted");
}
BENCHMARK(BM_ColumnDragMotionStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Without a display the bench runs itself again on a private X server.
void rerunOnPrivateServer(char** argv) {
    const char* source = std::getenv("TMN_SOURCE_DIR");
    const std::string script = std::string(source ? source : TMN_DEFAULT_SOURCE_DIR) + "/tools/xvfb-test.sh";
    std::vector<char*> arguments{const_cast<char*>(script.c_str())};
    for (char** argument = argv; *argument; ++argument) arguments.push_back(*argument);
    arguments.push_back(nullptr);
    execv(script.c_str(), arguments.data());
    std::perror("column bench: xvfb-test.sh");
}

// A temporary installation whose "skins" is the generated skin; removed at the end.
class BenchInstallation {
public:
    BenchInstallation() {
        char pattern[] = "/tmp/tmn-column-bench.XXXXXX";
        if (!mkdtemp(pattern)) return;
        folder = pattern;
        std::error_code ignored;
        std::filesystem::create_directory(folder + "/banks", ignored);
        const char* build = std::getenv("TMN_BUILD_DIR");
        std::filesystem::create_directory_symlink(std::string(build ? build : TMN_DEFAULT_BUILD_DIR) + "/data/skins",
                                                  folder + "/skins", ignored);
        setenv("TORMALINII_INSTALLATION_DIR", folder.c_str(), 1);
        tmn::storeInstallationFolder(folder);
        tmn::storeDataFolder(folder);
    }
    ~BenchInstallation() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    BenchInstallation(const BenchInstallation&) = delete;
    BenchInstallation& operator=(const BenchInstallation&) = delete;

private:
    std::string folder;  // the installation folder; empty when it could not be made
};

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        rerunOnPrivateServer(argv);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new ColumnBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "column bench: the GUI toolkit did not start\n");
        return 1;
    }
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    {
        wxGUIEventLoop loop;
        wxEventLoopBase::SetActive(&loop);
        BenchInstallation installation;
        tmn::installWxGuiBridgeFactory();
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        wxEventLoopBase::SetActive(nullptr);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
