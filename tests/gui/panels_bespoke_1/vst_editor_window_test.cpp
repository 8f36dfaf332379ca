// The hosted plug-in's editor window with the test plug-in: its own editor embedded and idled, the generic editor's
// sliders, one window per host, and every way it closes.

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "gui/controls/slider.h"
#include "gui/start_gui_layer.h"
#include "modules/hosting/vst_host.h"
#include "modules/hosting/vst_host_ui.h"
#include "modules/hosting/vsthost.h"
#include "tests/gui/harness/shown_module.h"
#include "tests/gui/panels_bespoke_1/hosting_windows.h"
#include "tests/support/hosted_fixture_access.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

// A window the seam takes as a module panel's: a panel of a frame.
struct EditorParentPanel : wxPanel, ModulePanel {
    // Deriving from both lets the test hand openGUI the ModulePanel* base while wx sees an
    // ordinary child panel of the frame, so GetParent can be compared with it.
    explicit EditorParentPanel(wxWindow* parent) : wxPanel(parent) {}
};

// TearDown drops the host before pumping, so that windows closed along with it get their pending
// deletions run before the next test starts.
class VstEditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override { startGuiLayer(); }
    void TearDown() override {
        host.reset();
        pumpUntilIdle();
    }

    // Loads the test plug-in as the settings shape it and opens its editor without a parent.
    qwxVSTEditorProxy* openFixtureEditor(GuiParent parent = nullptr) {
        host = std::make_unique<qwxVSThost>();
        EXPECT_TRUE(host->loadPlugin(kHostedFixturePath));
        // Cleared after loading, so the lines the tests compare start with what openGUI made the
        // plug-in do.
        log.clear();
        host->openGUI(parent);
        // Null when openGUI made no editor window for this host's effect.
        return openEditorOf(host->effectRecord());
    }
    // Moves the generic slider to the value as a drag step does.
    static void moveSlider(qwxSlider& slider, float value) {
        // Sets the value first, then sends the event a drag step sends, with the slider as its
        // object, through the slider's own handler chain.
        slider.setValue(value);
        wxScrollEvent moved(wxEVT_SCROLL_THUMBTRACK, slider.GetId());
        moved.SetEventObject(&slider);
        slider.GetEventHandler()->ProcessEvent(moved);
    }

    // Records what the test plug-in was asked to do, as text lines plus an idle count and the
    // native window it got.
    HostedFixtureLog log;
    std::unique_ptr<qwxVSThost> host;
};

TEST_F(VstEditorWindowTest, AnOwnEditorTakesThePlugInsSizeAndIdlesOnEveryTimerEvent) {
    HostedFixtureSettings shape({{"TMN_HOSTED_EDITOR", "320x200"}, {"TMN_HOSTED_PRODUCT", "Own editor"}});
    qwxVSTEditorProxy* editor = openFixtureEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->hasOwnEditor());
    // The 320x200 of TMN_HOSTED_EDITOR is the rect the plug-in reports, and it becomes the client
    // size, not the frame size.
    EXPECT_EQ(editor->GetClientSize(), wxSize(320, 200));
    EXPECT_EQ(editor->GetTitle(), "Own editor");
    // Exactly these two lines: the open comes before the size request, and nothing else reached
    // the plug-in during openGUI.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"edit open 1", "edit rect"}));
    EXPECT_NE(log.editorWindow(), 0) << "the plug-in got a native window";
    EXPECT_EQ(editor->idleTimer().GetInterval(), qwxVSTEditorProxy::kIdlePeriodMs);
    // A repeating timer, so the plug-in is idled for as long as the window is open.
    EXPECT_FALSE(editor->idleTimer().IsOneShot());
    int timerEvents = 0;
    editor->Bind(
        wxEVT_TIMER,
        [&](wxTimerEvent& event) {
            ++timerEvents;
            // Skip lets the editor's own timer handler run as well; without it no idle call would
            // follow and the count comparison below would fail.
            event.Skip();
        },
        qwxVSTEditorProxy::kIdleTimerId);
    const long idleBefore = log.idleCount();
    EXPECT_TRUE(pumpUntil([&] { return timerEvents >= 3; }));
    // One idle call per timer event, no more and no fewer.
    EXPECT_EQ(log.idleCount() - idleBefore, timerEvents);
    host->closeGUI();
    EXPECT_EQ(log.count("edit close"), 1);
    const long idleAfterClose = log.idleCount();
    // Three periods would give about three more timer events if the timer still ran after the
    // close.
    wxMilliSleep(3 * qwxVSTEditorProxy::kIdlePeriodMs);
    pumpUntilIdle();
    EXPECT_EQ(log.idleCount(), idleAfterClose) << "the timer stopped with the close";
}

TEST_F(VstEditorWindowTest, TheGenericEditorHasASliderPerParameterThatSendsAndShowsTheDisplayLiterally) {
    HostedFixtureSettings shape(
        {{"TMN_HOSTED_PARAMS", "4"}, {"TMN_HOSTED_PARAM_LABEL", ""}, {"TMN_HOSTED_PRODUCT", "Generic 50%"}});
    qwxVSTEditorProxy* editor = openFixtureEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->hasOwnEditor());
    EXPECT_EQ(editor->GetTitle(), "Generic 50%");
    ASSERT_EQ(editor->sliderCount(), 4);
    qwxSlider* slider = editor->sliderOf(1);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->label(), "Param 1");
    // The slider starts at the plug-in's value for parameter 1 and shows the plug-in's display
    // text for it.
    EXPECT_EQ(slider->valueText(), "25 %");
    EXPECT_FLOAT_EQ(slider->getValue(), 0.25f);
    EXPECT_TRUE(slider->hasThumb()) << "slider type 2 of the skin";
    moveSlider(*slider, 0.6f);
    // One drag step sends the new value to the plug-in exactly once.
    EXPECT_EQ(log.count("set param 1 0.6"), 1);
    EXPECT_EQ(slider->valueText(), "60 %") << "the plug-in's display text for the new value";
    pumpUntilIdle();
    waitForPaint(*editor);
    // Written without the blank check of expectShownWindow; the file name matches the one the
    // shots test writes.
    writeScreenshot("panels_bespoke_1_generic_editor", grabFromServer(*editor));
    host->closeGUI();

    // Set while shape still holds, so only the display and label change for the next load that
    // openFixtureEditor makes.
    HostedFixtureSettings formats({{"TMN_HOSTED_PARAM_DISPLAY", "100% %s %d %%"}, {"TMN_HOSTED_PARAM_LABEL", "%"}});
    editor = openFixtureEditor();
    ASSERT_NE(editor, nullptr);
    // Display and label are joined by a space with every per-cent sequence left as it is, so
    // neither text is used as a format.
    EXPECT_EQ(editor->sliderOf(0)->valueText(), "100% %s %d %% %") << "every text shows as it is written";
}

struct GenericTextCase {
    const char* what;
    const char* params;
    const char* name;
    const char* display;
    // The expected lengths of the slider's label and value text.
    std::size_t nameLength;
    std::size_t valueLength;
};

TEST_F(VstEditorWindowTest, GenericTextsAreBoundedAndNoParametersGiveAnEmptyDialog) {
    const GenericTextCase cases[] = {
        {"300 bytes without a zero", "1", "fill", "fill", 255, 255},
        {"no parameters", "0", "Name", "1", 0, 0},
    };
    for (const GenericTextCase& c : cases) {
        SCOPED_TRACE(c.what);
        HostedFixtureSettings shape({{"TMN_HOSTED_PARAMS", c.params},
                                     {"TMN_HOSTED_PARAM_NAME", c.name},
                                     {"TMN_HOSTED_PARAM_DISPLAY", c.display},
                                     {"TMN_HOSTED_PARAM_LABEL", ""},
                                     {"TMN_HOSTED_PRODUCT", "Texts"}});
        qwxVSTEditorProxy* editor = openFixtureEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetTitle(), "Texts");
        // atoi turns the case's parameter count into the expected slider count; with 0 the case
        // ends after the title check.
        ASSERT_EQ(editor->sliderCount(), std::atoi(c.params));
        if (editor->sliderCount() == 0) continue;
        EXPECT_EQ(editor->sliderOf(0)->label().length(), c.nameLength);
        EXPECT_EQ(editor->sliderOf(0)->valueText().length(), c.valueLength);
    }
}

TEST_F(VstEditorWindowTest, OneWindowPerHostAndTheCloseBoxLetsTheNextOpenOpenAgain) {
    HostedFixtureSettings shape({{"TMN_HOSTED_EDITOR", "120x80"}});
    qwxVSTEditorProxy* editor = openFixtureEditor();
    ASSERT_NE(editor, nullptr);
    // A second open on the same host must not add a window; the loop below counts windows of this
    // effect.
    host->openGUI(nullptr);
    int windows = 0;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* open = dynamic_cast<qwxVSTEditorProxy*>(window);
        windows += open && open->effect() == host->effectRecord() ? 1 : 0;
    }
    EXPECT_EQ(windows, 1);
    // The close box ends the editor at once: the host sees it closed and the plug-in got its close
    // before any pumping.
    editor->Close();
    EXPECT_FALSE(host->isEditorOpen());
    EXPECT_EQ(log.count("edit close"), 1);
    // wx deletes the closed window only in idle time, so the pump comes before looking for it in
    // wxTopLevelWindows.
    pumpUntilIdle();
    EXPECT_EQ(std::count(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), editor), 0) << "deleted by wx";
    // After the close the next open opens again: two opens, still one close.
    host->openGUI(nullptr);
    EXPECT_NE(openEditorOf(host->effectRecord()), nullptr);
    EXPECT_EQ(log.count("edit open"), 2);
    EXPECT_EQ(log.count("edit close"), 1);
}

TEST_F(VstEditorWindowTest, DestroyingTheParentClosesThePlugInsEditorOnceAndNothingIsTouchedAfterwards) {
    HostedFixtureSettings shape({{"TMN_HOSTED_EDITOR", "120x80"}});
    auto* frame = new wxFrame(nullptr, wxID_ANY, "parent");
    auto* parent = new EditorParentPanel(frame);
    frame->Show();
    // The static_cast picks the ModulePanel base that openGUI takes as its parent.
    qwxVSTEditorProxy* editor = openFixtureEditor(static_cast<ModulePanel*>(parent));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetParent(), parent);
    // Destroying the parent takes the editor window with it, and the plug-in's editor is closed
    // during that destroy, not later.
    parent->Destroy();
    EXPECT_EQ(log.count("edit close"), 1);
    EXPECT_FALSE(host->isEditorOpen());
    EXPECT_EQ(openEditorOf(host->effectRecord()), nullptr);
    const long idle = log.idleCount();
    // Two idle periods would show any timer still running after the parent went.
    wxMilliSleep(2 * qwxVSTEditorProxy::kIdlePeriodMs);
    pumpUntilIdle();
    // These calls after the destroy must not close the editor again: the close count stays 1 and
    // the last line is the effect's close from the unload.
    host->closeGUI();
    host->unloadPlugin();
    EXPECT_EQ(log.idleCount(), idle);
    EXPECT_EQ(log.count("edit close"), 1);
    EXPECT_EQ(log.lines().back(), "close");
    // The frame goes last; its panel is already gone.
    frame->Destroy();
}

// A chunk restore on a host's thread replaces the vsthost whose editor is open: its editor, its effect and its
// library are closed on the GUI thread, the editor first.
TEST_F(VstEditorWindowTest, AChunkRestoreOnAnotherThreadLeavesTheOpenEditorToTheGuiThread) {
    HostedFixtureSettings shape({{"TMN_HOSTED_EDITOR", "120x80"}, {"TMN_HOSTED_THREADS", "1"}});
    ShownModule shown("vsthost");
    auto& module = dynamic_cast<vsthost&>(*shown.module);
    ASSERT_TRUE(module.host().loadPlugin(kHostedFixturePath));
    module.host().openGUI(static_cast<ModulePanel*>(shown.panel()));
    ASSERT_TRUE(module.host().isEditorOpen());
    std::vector<std::uint8_t> emptyChain;
    // The chunk of a freshly made product engine, used as the state the restore replaces the
    // module's chain with.
    TestProductEngine::make()->getChunk(emptyChain);
    log.clear();
    bool taken = false;
    std::thread chunkThread(
        [&] { taken = shown.engine->setChunk(emptyChain.data(), static_cast<int>(emptyChain.size()), false); });
    // Joined before the checks, so the restore has fully returned on its own thread.
    chunkThread.join();
    EXPECT_TRUE(taken);
    // When setChunk returned, the editor, effect and library were still open; their closes are
    // left to the GUI thread.
    EXPECT_EQ(log.count("close"), 0) << "nothing closed on the chunk's thread";
    // The closes happen only while the GUI thread pumps events.
    ASSERT_TRUE(pumpUntil([&] { return log.count("close") == 1; }));
    // The fixture tags each line with the calling thread's id; this test body runs on the GUI
    // thread, so the suffix matches only closes made there.
    const std::string gui = " @" + std::to_string(gettid());
    const std::vector<std::string> lines = log.lines();
    const auto editorClose = std::find(lines.begin(), lines.end(), "edit close" + gui);
    const auto effectClose = std::find(lines.begin(), lines.end(), "close" + gui);
    EXPECT_NE(editorClose, lines.end());
    EXPECT_NE(effectClose, lines.end());
    // Comparing the positions in the log proves the editor was closed before its effect.
    EXPECT_LT(editorClose, effectClose);
}

TEST_F(VstEditorWindowTest, OffTheGuiThreadTheSeamShowsNothing) {
    qwxVSThost offThreadHost;
    ASSERT_TRUE(offThreadHost.loadPlugin(kHostedFixturePath));
    LogCapture capture;
    std::string chosen = "unset";
    bool opened = true;
    std::thread other([&] {
        // Both seam calls are made off the GUI thread: the list answers an empty path and the
        // editor does not open.
        chosen = vstHostUi().runPluginList(nullptr, "VST plug-ins", 400, 300);
        opened = vstHostUi().openEditor(nullptr, offThreadHost);
    });
    other.join();
    EXPECT_EQ(chosen, "");
    EXPECT_FALSE(opened);
    EXPECT_EQ(openEditorOf(offThreadHost.effectRecord()), nullptr);
    int lines = 0;
    for (const std::string& text : capture.texts()) lines += text.find("off the GUI thread") != std::string::npos;
    // One log line per refused call, two in all.
    EXPECT_EQ(lines, 2);
}

}  // namespace
}  // namespace tmn::test
