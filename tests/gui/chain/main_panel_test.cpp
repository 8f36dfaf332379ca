/*
 * Checks the editor's main panel (TMNGUI) as a column: the chain header, one panel per chain
 * module and trailing empty panels, with a scroll bar beside them. The fixture serves a product
 * engine through its wx bridge, puts three "test_gain" modules in the chain, keeps a stereo audio
 * thread running and shows the editor frame. Tests drive the column through engine edits, queued
 * chain-edit events, simulated mouse input and direct timer ticks. They read the result back from
 * panel geometry, the column's freeze/rebuild counters, captured log lines and a picture composed
 * from the panels' buffers.
 */
#include "gui/chain/main_panel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/scrolbar.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>
#include <wx/xrc/xmlres.h>

#include "engine/module/module_core.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/chain_edit_event.h"
#include "gui/chain/chain_header_panel.h"
#include "gui/chain/module_panel.h"
#include "gui/controls/compose.h"
#include "gui/controls/knob.h"
#include "gui/controls/simple_progress.h"
#include "tests/gui/harness/editor_frame.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/test_panels.h"
#include "tests/support/log_capture.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/stereo_audio_thread.h"

namespace tmn::test {
namespace {

// Pixel heights of the header, a test_gain panel and an empty panel. With three modules, the
// column down to and including the first empty panel is 96 + 3·100 + 64 = 460.
constexpr int kMainPanelHeaderHeight = 96;
constexpr int kMainPanelGainHeight = 100;
constexpr int kMainPanelEmptyHeight = 64;

// Three "test_gain" modules in a product engine whose audio runs throughout, shown in a frame of the editor size.
class MainPanelTest : public ::testing::Test {
protected:
    // The three modules are in the chain before the audio thread starts and before the editor
    // frame is shown.
    void SetUp() override {
        bridge().serveEngine(engine.get());
        for (int k = 0; k < 3; ++k) engine->insertModuleLast(TestProductEngine::kGainRow);
        audio = std::make_unique<StereoAudioThread>(*engine);
        frame = showEditorFrame(*engine);
        column = bridge().mainPanel();
    }
    // The audio stops before the GUI is torn down. The pump lets wx delete the destroyed frame
    // before the bridge stops serving the engine.
    void TearDown() override {
        audio->stopAfter(1);
        engine->OnDestroyGUI();
        frame->Destroy();
        pumpUntilIdle();
        bridge().serveEngine(nullptr);
    }

    WxGuiBridge& bridge() { return dynamic_cast<WxGuiBridge&>(engine->getGuiBridge()); }
    std::vector<qwxModuleCore*> modules() const { return engine->chainModules(); }
    TestGainPanel* panelOf(qwxModuleCore* module) { return dynamic_cast<TestGainPanel*>(module->getPanel()); }
    // Stays -1 when getParameter leaves the value unwritten.
    float factorOf(qwxModuleCore* module) {
        float factor = -1.0f;
        module->getParameter(TestGainPanel::kFactorId, &factor);
        return factor;
    }

    // The column's panels composed from their buffers at their places in the view.
    qwxBitmap columnPicture() const {
        // The picture is sized like the 750×512 view. Rows of a panel that fall outside it are
        // skipped, so panels below the view are cut off, and columns are checked only against the
        // right edge.
        qwxBitmap picture(750, 512);
        for (wxWindow* panel : column->columnPanels()) {
            const qwxBitmap part = composeFromBuffers(*panel);
            const wxPoint at = panel->GetPosition();
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x)
                    if (at.y + y >= 0 && at.y + y < picture.height() && x < picture.width())
                        picture.at(x, at.y + y) = part.at(x, y);
        }
        return picture;
    }

    // Declared before the engine, so the creator is installed before the engine is made, and the
    // engine is destroyed before the creator goes.
    ScopedPanelCreator gainCreator = installTestPanel<TestGainPanel>("test_gain");
    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    std::unique_ptr<StereoAudioThread> audio;
    wxFrame* frame = nullptr;
    TMNGUI* column = nullptr;
};

// The header at the top, the three panels below it, then the empty panels; the scroll bar covers the column.
TEST_F(MainPanelTest, ColumnStacksHeaderModulesAndEmptyPanels) {
    ASSERT_NE(column, nullptr);
    const std::vector<wxWindow*> panels = column->columnPanels();
    ASSERT_EQ(panels.size(), 6u);
    writeScreenshot("main_panel_three_gains", columnPicture());
    // Running top edge, traced 0, 96, 196, 296, 396, 460 for the six panels.
    int y = 0;
    const int heights[] = {kMainPanelHeaderHeight, kMainPanelGainHeight,  kMainPanelGainHeight,
                           kMainPanelGainHeight,   kMainPanelEmptyHeight, kMainPanelEmptyHeight};
    for (std::size_t k = 0; k < panels.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(panels[k]->GetPosition(), wxPoint(0, y));
        EXPECT_EQ(panels[k]->GetSize(), wxSize(750, heights[k]));
        y += heights[k];
    }
    const std::vector<qwxModuleCore*> chain = modules();
    ASSERT_EQ(chain.size(), 3u);
    for (std::size_t k = 0; k < chain.size(); ++k) EXPECT_EQ(panels[1 + k], panelOf(chain[k])) << k;
    EXPECT_FALSE(column->scrollBar()->IsEnabled()) << "460 pixels up to the insert panel fit the view";
    EXPECT_EQ(column->scrollBar()->GetPosition().x, 750);
    // The counter is read before the insert, so the pump below waits for exactly one more rebuild.
    const int rebuilds = column->rebuildCount();
    engine->insertModuleLast(TestProductEngine::kGainRow);
    ASSERT_TRUE(pumpUntil([&] { return column->rebuildCount() == rebuilds + 1; }));
    EXPECT_EQ(column->columnPanels().size(), 1u + 4u + 1u);
    EXPECT_TRUE(column->scrollBar()->IsEnabled());
    // The scroll range runs to the end of the first empty panel: 96 + 4·100 + 64 = 560. The thumb
    // is the 512-pixel view, leaving 48 pixels to scroll.
    EXPECT_EQ(column->scrollBar()->GetRange(), 560);
    EXPECT_EQ(column->scrollBar()->GetThumbSize(), 512);
    EXPECT_LE(column->scrollBar()->GetRect().GetRight(), frame->GetClientSize().x - 1);
}

// A drag on module 2's knob changes exactly its factor, and only the knob's pixels besides the live meters; deleting
// module 1 moves the panels below it up.
TEST_F(MainPanelTest, KnobDragChangesOneModuleAndDeleteMovesPanelsUp) {
    ASSERT_NE(column, nullptr);
    const std::vector<qwxModuleCore*> chain = modules();
    ASSERT_EQ(chain.size(), 3u);
    TestGainPanel* second = panelOf(chain[1]);
    ASSERT_NE(second, nullptr);
    qwxKnob* knob = second->knob();
    // Every module's factor and the engine's parameter 202 are recorded, so the checks can show
    // that only module 2 changed.
    const float before[] = {factorOf(chain[0]), factorOf(chain[1]), factorOf(chain[2])};
    float levelBefore = 0.0f;
    engine->getParameter(202, &levelBefore);
    // The reference picture is taken only after the knob has painted, so the comparison sees only
    // what the drag changed.
    pumpUntilIdle();
    waitForPaint(*knob);
    const qwxBitmap picture = columnPicture();

    const wxPoint centre = knob->GetScreenPosition() + wxPoint(knob->GetSize().x / 2, knob->GetSize().y / 2);
    mouseMoveTo(centre);
    mouseDown();
    // Five upward steps of 10 pixels each, 50 pixels in all. The checks below expect the factor to
    // rise by about 5.
    for (int step = 1; step <= 5; ++step) mouseMoveTo(centre + wxPoint(0, -10 * step));
    mouseUp();
    pumpUntilIdle();
    EXPECT_NEAR(factorOf(chain[1]) - before[1], 5.0f, 1.0f);
    EXPECT_EQ(factorOf(chain[0]), before[0]);
    EXPECT_EQ(factorOf(chain[2]), before[2]);
    float levelAfter = 0.0f;
    engine->getParameter(202, &levelAfter);
    EXPECT_EQ(levelAfter, levelBefore);
    EXPECT_EQ(second->lastParameterId(), TestGainPanel::kFactorId);

    const qwxBitmap after = columnPicture();
    const float dragged = factorOf(chain[1]);
    ASSERT_EQ(after.width(), picture.width());
    ASSERT_EQ(after.height(), picture.height());
    // Converted to column coordinates, because the picture places each panel at its position in
    // the column.
    const wxRect knobRect(knob->GetScreenPosition() - column->GetScreenPosition(), knob->GetSize());
    // The meters keep repainting while audio runs, so their changed pixels are not counted. Their
    // header-relative rectangles can be compared directly because the header sits at (0, 0).
    const auto onMeter = [this](int x, int y) {
        wxWindow* header = column->columnPanels().front();
        for (const char* id : {"IDS_PROGRESS_INPUT", "IDS_PROGRESS_DAC", "IDS_PROGRESS_OUTPUT", "IDS_LIMIT_LAMP"})
            if (wxWindow* meter = header->FindWindow(wxXmlResource::GetXRCID(id));
                meter && meter->GetRect().Contains(x, y))
                return true;
        return false;
    };
    int outside = 0;
    int inside = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (!(after.at(x, y) == picture.at(x, y)) && !onMeter(x, y)) ++(knobRect.Contains(x, y) ? inside : outside);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 0);
    writeScreenshot("main_panel_after_drag", after);

    // A double click at the same knob centre.
    mouseMoveTo(centre);
    wxUIActionSimulator().MouseDblClick();
    pumpUntilIdle();
    EXPECT_NE(factorOf(chain[1]), dragged);
    ASSERT_TRUE(knob->valueModel().hasDefault());
    EXPECT_FLOAT_EQ(factorOf(chain[1]), knob->valueModel().defaultValue()) << "a double click restores the default";
    EXPECT_EQ(factorOf(chain[0]), before[0]);

    // The raw pointer is kept for comparing addresses. The weak reference tells whether the window
    // was actually destroyed.
    const wxWindow* firstPanel = panelOf(chain[0]);
    const wxWeakRef<wxWindow> firstPanelAlive(panelOf(chain[0]));
    const int freezes = column->freezeCount();
    const int rebuilds = column->rebuildCount();
    wxCommandEvent deletion = chainEditEvent("IDS_DELETE_MODULE_BY_MODULECORE", chain[0], 0);
    // The deletion is queued, so it runs only when the pump below drives the event loop.
    column->GetEventHandler()->AddPendingEvent(deletion);
    // Done once module 2's panel has moved up to sit directly under the header at y 96.
    ASSERT_TRUE(pumpUntil([&] { return second->GetPosition().y == kMainPanelHeaderHeight; }));
    EXPECT_EQ(modules().size(), 2u);
    EXPECT_EQ(column->columnPanels().size(), 1u + 2u + 4u) << "the shorter column keeps four empty panels";
    // A new panel may take the freed panel's address: the old one must be gone, and no panel may be it.
    EXPECT_FALSE(firstPanelAlive) << "the deleted module's panel died";
    if (firstPanelAlive) {
        for (const wxWindow* panel : column->columnPanels()) EXPECT_NE(panel, firstPanel);
    }
    pumpUntilIdle();
    // The one deletion caused exactly one freeze, and the thaw came after the rebuild it
    // triggered.
    EXPECT_EQ(column->freezeCount(), freezes + 1);
    EXPECT_EQ(column->thawedAfterRebuild(), rebuilds + 1);
    EXPECT_FALSE(column->IsFrozen());

    LogCapture log;
    // The same event again: its module has already left the chain, so only a log line results.
    column->GetEventHandler()->AddPendingEvent(deletion);
    pumpUntilIdle();
    EXPECT_TRUE(log.containsText("Delete: the module is no longer in the chain; ignored"));
    EXPECT_EQ(modules().size(), 2u);
}

// Three chain edits before the event loop runs: one freeze, three rebuilds, thawed after the first of them.
TEST_F(MainPanelTest, EditsBeforeTheLoopFreezeOnceAndRebuildEach) {
    ASSERT_NE(column, nullptr);
    const int rebuildsBefore = column->rebuildCount();
    const int freezesBefore = column->freezeCount();
    for (int k = 0; k < 3; ++k) engine->insertModuleLast(TestProductEngine::kGainRow);
    // The first insert freezes the column at once, and the two later inserts do not freeze it
    // again.
    EXPECT_TRUE(column->IsFrozen());
    EXPECT_EQ(column->freezeCount(), freezesBefore + 1);
    ASSERT_TRUE(pumpUntil([&] { return column->rebuildCount() == rebuildsBefore + 3; }));
    pumpUntilIdle();
    EXPECT_EQ(column->rebuildCount(), rebuildsBefore + 3);
    EXPECT_FALSE(column->IsFrozen());
    // The thaw follows the first of the three rebuilds, not the last.
    EXPECT_EQ(column->thawedAfterRebuild(), rebuildsBefore + 1);
    EXPECT_EQ(column->freezeCount(), freezesBefore + 1);
}

// However often the column is rebuilt, the first empty panel carries exactly one insert button; an emptied chain
// shows the header and the seven empty panels without a scroll bar.
TEST_F(MainPanelTest, RebuildsKeepOneInsertButtonAndAnEmptyChainFillsTheView) {
    ASSERT_NE(column, nullptr);
    // Counts children carrying the insert-last id across every panel in the column.
    const auto insertButtons = [this] {
        int count = 0;
        for (wxWindow* panel : column->columnPanels())
            for (wxWindow* child : panel->GetChildren())
                count += child->GetId() == wxXmlResource::GetXRCID("IDS_INSERT_MODULE_LAST");
        return count;
    };
    for (int k = 0; k < 3; ++k) bridge().refreshMainPanel();
    EXPECT_EQ(insertButtons(), 1);
    // modules() returns a copy, so deleting inside the loop does not disturb the iteration.
    for (qwxModuleCore* module : modules()) engine->deleteModule(module);
    // An empty chain gives 1 + 7 panels. The scroll range ends after the first empty panel (96 +
    // 64 = 160), well inside 512, so the bar stays disabled.
    ASSERT_TRUE(pumpUntil([&] { return column->columnPanels().size() == 1u + 7u; }));
    pumpUntilIdle();
    EXPECT_EQ(insertButtons(), 1);
    EXPECT_FALSE(column->scrollBar()->IsEnabled());
    EXPECT_EQ(column->scrollOffset(), 0);
    writeScreenshot("main_panel_empty_chain", columnPicture());
}

// A chain edit naming a module the chain no longer has with that serial, or no module, changes nothing.
TEST_F(MainPanelTest, ChainEditsForUnknownModulesAreIgnored) {
    ASSERT_NE(column, nullptr);
    qwxModuleCore* first = modules().front();
    struct StaleEditCase {
        const char* name;
        const char* edit;
        qwxModuleCore* module;
        long serialOffset;  // added to the module's serial
    };
    const StaleEditCase cases[] = {
        {"delete with another serial", "IDS_DELETE_MODULE_BY_MODULECORE", first, 1000},
        {"replace with another serial", "IDS_REPLACE_MODULE_BY_MODULECORE_WITH_ID", first, 1},
        {"insert before without module", "IDS_INSERT_MODULE_BEFORE_BY_MODULECORE_WITH_ID", nullptr, 0},
        {"insert after a module not in the chain", "IDS_INSERT_MODULE_AFTER_BY_MODULECORE_WITH_ID",
         reinterpret_cast<qwxModuleCore*>(&column), 0},
    };
    for (const StaleEditCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Built for the first module and the gain row, then given the case's module pointer and a
        // shifted serial.
        wxCommandEvent edit = chainEditEvent(test.edit, first, TestProductEngine::kGainRow);
        edit.SetClientData(test.module);
        edit.SetExtraLong(edit.GetExtraLong() + test.serialOffset);
        // Handled synchronously; the pump only flushes any follow-up work before the chain is
        // checked.
        column->GetEventHandler()->ProcessEvent(edit);
        pumpUntilIdle();
        EXPECT_EQ(modules().size(), 3u);
        EXPECT_EQ(modules().front(), first);
    }
}

// Files dropped on a module panel reach the main panel, one log line each.
TEST_F(MainPanelTest, FilesDroppedOnAPanelReachTheMainPanel) {
    ASSERT_NE(column, nullptr);
    wxDropTarget* target = panelOf(modules().front())->GetDropTarget();
    ASSERT_NE(target, nullptr);
    // The module panel and the column share a single drop target object.
    EXPECT_EQ(target, column->GetDropTarget());
    LogCapture log;
    wxArrayString files;
    files.Add("first.wav");
    files.Add("second.wav");
    EXPECT_TRUE(static_cast<wxFileDropTarget*>(target)->OnDropFiles(0, 0, files));
    EXPECT_TRUE(log.containsText("File is being droped into us: first.wav"));
    EXPECT_TRUE(log.containsText("File is being droped into us: second.wav"));
}

// A main panel that its frame destroys leaves the engine without one, so the next editor gets a new panel; the
// application's top window is the editor's frame, not the panel, and is cleared with it.
TEST_F(MainPanelTest, FrameClosingClearsTheEnginesMainPanel) {
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(wxTheApp->GetTopWindow(), frame);
    frame->Destroy();
    frame = nullptr;
    pumpUntilIdle();
    EXPECT_EQ(bridge().mainPanel(), nullptr);
    frame = new wxFrame(nullptr, wxID_ANY, "second editor", wxPoint(0, 0), wxSize(800, 512), wxBORDER_NONE);
    frame->Show();
    engine->createGUI(frame);
    pumpUntilIdle();
    column = bridge().mainPanel();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetParent(), frame);
    EXPECT_EQ(wxTheApp->GetTopWindow(), frame);
}

// A tick of the header's meter timer shows the engine's smoothed levels in dB on the -60..+6 meters.
TEST_F(MainPanelTest, MeterTimerShowsTheEngineLevels) {
    ASSERT_NE(column, nullptr);
    // The audio stops so the levels cannot move between the timer tick and the engine getters read
    // below.
    audio->stopAfter(1);
    auto* header = dynamic_cast<chainHeaderPanel*>(column->columnPanels().front());
    ASSERT_NE(header, nullptr);
    header->OnMeterTimer();
    struct MeterCase {
        const char* id;
        float level;
    };
    const MeterCase meters[] = {{"IDS_PROGRESS_INPUT", engine->getInputMeterAfterGain()},
                                {"IDS_PROGRESS_DAC", engine->getInputMeter()},
                                {"IDS_PROGRESS_OUTPUT", engine->getOutputFollower()}};
    for (const MeterCase& test : meters) {
        SCOPED_TRACE(test.id);
        auto* meter = dynamic_cast<qwxSimpleProgress*>(header->FindWindow(wxXmlResource::GetXRCID(test.id)));
        ASSERT_NE(meter, nullptr);
        // A level of 0 or below maps to -60 dB. A result of -27 dB gives (−27 + 60) / 66 = 0.5,
        // and anything above +6 clamps to 1.
        const double db = test.level > 0.0f ? 8.656 * std::log(test.level) : -60.0;
        EXPECT_NEAR(meter->normalisedValue(), std::clamp((db + 60.0) / 66.0, 0.0, 1.0), 1e-3);
    }
    // A fresh audio thread, so TearDown has a running thread to stop.
    audio = std::make_unique<StereoAudioThread>(*engine);
}

}  // namespace
}  // namespace tmn::test
