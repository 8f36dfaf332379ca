// The plug-in host's panel with the test plug-in: its name, programs and editor button follow the hosted plug-in,
// and its load button runs the plug-in list with the audio skipped.

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "gui/controls/drop_down.h"
#include "gui/controls/modal_guard.h"
#include "gui/controls/push_button.h"
#include "gui/controls/static_text.h"
#include "gui/panels/tables/panel_tables.h"
#include "modules/hosting/vsthost.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/gui/harness/table_panel_cases.h"
#include "tests/gui/panels_bespoke_1/hosting_windows.h"
#include "tests/support/hosted_fixture_access.h"
#include "tests/support/render_measure.h"
#include "tests/support/scratch_home.h"
#include "tests/support/scripted_vst_host_ui.h"
#include "tests/support/shell_command.h"

namespace tmn::test {
namespace {

// The spec list is a function-local static, so the shared table-panel checks get one long-lived
// vector; it holds only the vsthost spec, so each check runs on this panel alone.
const std::vector<const panels::PanelSpec*>& vsthostPanelSpecs() {
    static const std::vector<const panels::PanelSpec*> specs{&panels::vsthostGuiSpec()};
    return specs;
}

// Cap on the program drop-down's rows: the 200-program case below shows 128 rows, and the
// installed plug-in test only expects an empty next name when fewer rows than this are shown.
constexpr std::size_t kMostProgramRowsShown = 128;

// Shows the "vsthost" module in its table panel, fresh for each test; the helpers find controls by
// XRC resource name, so a renamed resource makes control() return null and press or shownName
// dereference it.
class VsthostPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Plug-in list files are removed before and after each test, so a list written by one test
        // cannot be read by another test's LOAD press.
        removePluginListFiles();
        // Stops the test before any helper dereferences a missing table panel.
        ASSERT_NE(shown.tablePanel(), nullptr);
    }
    void TearDown() override { removePluginListFiles(); }

    // A dynamic_cast to a reference throws std::bad_cast, rather than yielding null, if the shown
    // module is not a vsthost.
    vsthost& module() { return dynamic_cast<vsthost&>(*shown.module); }
    qwxVSThost& plugIn() { return module().host(); }
    TablePanel& panel() { return *shown.tablePanel(); }
    template <class Control>
    Control* control(const char* resource) {
        return dynamic_cast<Control*>(panel().FindWindow(wxXmlResource::GetXRCID(resource)));
    }
    // Fires the button's change event directly, so the panel's handler runs as for a click, with
    // no mouse event.
    void press(const char* resource) { control<qwxPushButton>(resource)->fireChangeEvent(); }
    wxString shownName() { return control<qwxStaticText>("IDS_PRODUCTNAME")->labelText(); }
    // Reads every row's text and checks on the way that each row's value equals its index, so row
    // k stands for program k.
    std::vector<std::string> programTexts() {
        std::vector<std::string> texts;
        auto* programs = control<qwxDropDown>("IDS_DROPDOWN_PRESETS");
        for (int k = 0; k < programs->itemCount(); ++k) {
            EXPECT_EQ(programs->itemValue(k), k);
            texts.push_back(std::string(programs->itemText(k).utf8_str()));
        }
        return texts;
    }

    // Built before SetUp runs, so the module and its panel exist when SetUp checks the table
    // panel.
    ShownModule shown{"vsthost"};
};

TEST_F(VsthostPanelTest, TheFaceBuildsFromItsTableAndIsNoPlaceholder) {
    expectPanelsBuildFromTheirTables(vsthostPanelSpecs());
    expectBoundRowsSendExactlyTheirIds(vsthostPanelSpecs());
    expectBypassGreysAllButEnableAndTweak(vsthostPanelSpecs());
    expectTablePanelFor("vsthost");
}

struct VsthostShownCase {
    const char* what;
    const char* programs;  // TMN_HOSTED_PROGRAMS
    std::vector<std::string> firstRows;
    std::size_t rows;
};

// Whichever of the refresh and the greying ran last decides the editor button: at set-up the greying ran last.
TEST_F(VsthostPanelTest, TheNameAndTheProgramsFollowTheHostedPlugIn) {
    EXPECT_EQ(shownName(), "Tormalin Mk II VST host");
    EXPECT_TRUE(programTexts().empty());
    EXPECT_TRUE(control<qwxPushButton>("IDS_OPEN_GUI")->IsEnabled()) << "the greying after the set-up's refresh";
    // Now the refresh runs last, so it decides the button, and with no plug-in loaded it disables
    // it.
    panel().refreshControls();
    EXPECT_FALSE(control<qwxPushButton>("IDS_OPEN_GUI")->IsEnabled()) << "nothing to edit";
    press("IDS_OPEN_GUI");
    EXPECT_FALSE(plugIn().isEditorOpen()) << "a press without a plug-in does nothing";
    // The first case stops at the first empty name, so "Pad" is not shown; the second cuts 200
    // programs to 128 rows; the third gives no rows when program 0 has no name.
    const VsthostShownCase cases[] = {
        {"Init, Lead, an empty name, Pad", "Init,Lead,,Pad", {"Init", "Lead"}, 2},
        {"200 named programs", "count:200", {"Program 1", "Program 2"}, 128},
        {"no name for program 0", ",Lead", {}, 0},
    };
    for (const VsthostShownCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings live for one pass and give the test plug-in that case's programs and
        // product name; the percent sign must reach the label as written.
        HostedFixtureSettings shape({{"TMN_HOSTED_PROGRAMS", c.programs}, {"TMN_HOSTED_PRODUCT", "Fixture 50%"}});
        ASSERT_TRUE(plugIn().loadPlugin(kHostedFixturePath));
        panel().refreshControls();
        EXPECT_EQ(shownName(), "Fixture 50%");
        const std::vector<std::string> texts = programTexts();
        ASSERT_EQ(texts.size(), c.rows);
        for (std::size_t k = 0; k < c.firstRows.size(); ++k) EXPECT_EQ(texts[k], c.firstRows[k]);
        // After a refresh no row is selected, whatever program the plug-in is on.
        EXPECT_EQ(control<qwxDropDown>("IDS_DROPDOWN_PRESETS")->selectedIndex(), -1);
        EXPECT_TRUE(control<qwxPushButton>("IDS_OPEN_GUI")->IsEnabled());
    }
    // Unloading and refreshing must bring back the panel as it was before any load.
    plugIn().unloadPlugin();
    panel().refreshControls();
    EXPECT_EQ(shownName(), "Tormalin Mk II VST host");
    EXPECT_TRUE(programTexts().empty());
    EXPECT_FALSE(control<qwxPushButton>("IDS_OPEN_GUI")->IsEnabled());
}

TEST_F(VsthostPanelTest, ChoosingTheSecondRowSendsOneAndTheNextRefreshSelectsNothing) {
    HostedFixtureSettings shape({{"TMN_HOSTED_PROGRAMS", "Init,Lead,Pad"}});
    // The log collects the calls the test plug-in receives, so count("program 1") tells how often
    // program 1 was set.
    HostedFixtureLog log;
    ASSERT_TRUE(plugIn().loadPlugin(kHostedFixturePath));
    panel().refreshControls();
    auto* programs = control<qwxDropDown>("IDS_DROPDOWN_PRESETS");
    // The choice is made in two steps: the row is selected, then a combobox event with the
    // drop-down as its object goes through its handler, as a user's choice would.
    programs->select(1, false);
    wxCommandEvent chosen(wxEVT_COMBOBOX, programs->GetId());
    chosen.SetEventObject(programs);
    programs->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(log.count("program 1"), 1);
    // The handler reports the change under the module's program id.
    EXPECT_EQ(panel().lastParameterId(), vsthost::kProgramId);
    EXPECT_EQ(programs->selectedIndex(), 1) << "the row stays shown until the next refresh";
    panel().refreshControls();
    EXPECT_EQ(programs->selectedIndex(), -1);
    programs->select(-1, false);
    programs->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(log.count("program 0"), 1) << "no row sends program 0";
}

TEST_F(VsthostPanelTest, TheEditorButtonTogglesTheWindowAndABypassKeepsItDisabled) {
    // The test plug-in is given a 240x120 editor, so there is a window to open.
    HostedFixtureSettings shape({{"TMN_HOSTED_EDITOR", "240x120"}});
    HostedFixtureLog log;
    ASSERT_TRUE(plugIn().loadPlugin(kHostedFixturePath));
    panel().refreshControls();
    // Taken once, so each openEditorOf call looks up the editor of the same loaded plug-in.
    AEffect* effect = plugIn().effectRecord();
    press("IDS_OPEN_GUI");
    qwxVSTEditorProxy* editor = openEditorOf(effect);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetParent(), &panel()) << "the panel's window is the editor's parent";
    EXPECT_TRUE(plugIn().isEditorOpen());
    // A second press closes the editor, which the plug-in sees as one "edit close".
    press("IDS_OPEN_GUI");
    EXPECT_EQ(openEditorOf(effect), nullptr);
    EXPECT_FALSE(plugIn().isEditorOpen());
    EXPECT_EQ(log.count("edit close"), 1);
    press("IDS_OPEN_GUI");
    editor = openEditorOf(effect);
    ASSERT_NE(editor, nullptr);
    // Closing by the window itself also reaches the host, counted as the second "edit close".
    editor->Close();
    EXPECT_FALSE(plugIn().isEditorOpen()) << "the close box tells the host";
    EXPECT_EQ(log.count("edit close"), 2);
    // Events queued by the close are run before the next press.
    pumpUntilIdle();
    press("IDS_OPEN_GUI");
    EXPECT_NE(openEditorOf(effect), nullptr) << "and the next press opens it again";
    // Closes the editor again, so the bypass part starts with no editor open.
    press("IDS_OPEN_GUI");

    // Turning the enable button off bypasses the module once pending events have run, which the
    // ASSERT confirms.
    panel().enableButton()->setState(false, true);
    pumpUntilIdle();
    ASSERT_FALSE(module().isEnabled());
    panel().refreshControls();
    EXPECT_FALSE(control<qwxPushButton>("IDS_OPEN_GUI")->IsEnabled()) << "bypassed, with a plug-in loaded";
    // Re-enabling leaves the module enabled for the fixture's teardown.
    panel().enableButton()->setState(true, true);
    pumpUntilIdle();
}

struct VsthostLoadCase {
    const char* what;
    std::vector<ListedPlugIn> listed;
    int row;  // the row chosen; -1 closes the list
    // Whether the test plug-in is loaded before LOAD is pressed; nameAfter is the label expected
    // once the list has closed.
    bool loadedBefore;
    const char* nameAfter;
};

// The list runs modally over the panel while the skip counter is one higher; the counter is back afterwards and the
// panel shows what the module hosts then.
TEST_F(VsthostPanelTest, LoadRunsThePlugInListWithTheAudioSkippedAndShowsTheOutcome) {
    // The list's search folder is the test plug-in's own folder.
    const std::string folder = std::filesystem::path(kHostedFixturePath).parent_path().string();
    // A chosen row loads the plug-in; a closed list keeps the plug-in already loaded; a listed
    // path that fails to load leaves no plug-in, so the label falls back to the host's own name.
    const VsthostLoadCase cases[] = {
        {"the test plug-in chosen", {{"1181381681", "Fixture", kHostedFixturePath}}, 0, false, "Fixture product"},
        {"the list closed without a choice",
         {{"1181381681", "Fixture", kHostedFixturePath}},
         -1,
         true,
         "Fixture product"},
        {"an entry that does not load",
         {{"77", "Broken", "/nonexistent/broken.so"}},
         0,
         true,
         "Tormalin Mk II VST host"},
    };
    for (const VsthostLoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass starts with nothing loaded and loads the plug-in only where the case asks.
        plugIn().unloadPlugin();
        if (c.loadedBefore) {
            ASSERT_TRUE(plugIn().loadPlugin(kHostedFixturePath));
        }
        writePluginListFiles({folder}, c.listed);
        // Read before the press and again inside the modal callback, so the test sees the count
        // raised by exactly one while the list runs and restored after it.
        const int skipBefore = shown.engine->getSkipCount();
        int skipInside = -1;
        wxWindow* parentInside = nullptr;
        wxString title;
        // The callback runs when the dialog is shown modally; it records the skip count, parent
        // and title, then drivePluginList picks the case's row or closes the list.
        ExpectModal modal([&](wxDialog& dialog) {
            skipInside = shown.engine->getSkipCount();
            parentInside = dialog.GetParent();
            title = dialog.GetTitle();
            return drivePluginList(dialog, [&c](VSTpluginsgui& list) {
                if (c.row >= 0)
                    choosePluginRow(list, c.row);
                else
                    list.Close();
            });
        });
        press("IDS_LOAD");
        EXPECT_EQ(modal.count(), 1);
        EXPECT_EQ(skipInside, skipBefore + 1);
        EXPECT_EQ(shown.engine->getSkipCount(), skipBefore);
        EXPECT_EQ(parentInside, &panel());
        EXPECT_EQ(title, "VST plug-ins");
        EXPECT_EQ(shownName(), c.nameAfter);
        // Every outcome, a closed list and a failed load included, reports the manage id last.
        EXPECT_EQ(panel().lastParameterId(), vsthost::kManageId);
    }
}

// While the plug-in list is open, a GUI-thread timer (the live host's MIDI poll) sends a program change: the program
// loads only after the list has closed and the load handler has shown the chosen plug-in on its module's panel.
TEST_F(VsthostPanelTest, AProgramChangeWaitsForThePlugInListAndItsHandler) {
    // Two programs are saved and the fake clock advanced before the current program is read; the
    // MIDI message below asks for another one, 0 when the current is 1 and 1 otherwise.
    FakeEngineClock clock;
    shown.engine->saveAsNewProgram();
    shown.engine->saveAsNewProgram();
    clock.advance(2000);
    const int program = shown.engine->getCurrentProgram();
    qwxModuleCore* before = shown.module;
    writePluginListFiles({"/usr/lib/vst"}, {{"1181381681", "Fixture", kHostedFixturePath}});
    bool fired = false;
    wxTimer midiPoll;
    midiPoll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // 0xC0 is a MIDI program change status byte on the first channel.
        shown.engine->processMidiMessage(0xC0, program == 1 ? 0 : 1, 0);
        fired = true;
    });
    ExpectModal modal([&](wxDialog& dialog) {
        return drivePluginList(dialog, [&](VSTpluginsgui& list) {
            // The timer fires once after 1 ms, inside the list's modal loop, and pumpUntil runs
            // events until its handler has sent the change.
            midiPoll.StartOnce(1);
            EXPECT_TRUE(pumpUntil([&] { return fired; }));
            EXPECT_TRUE(isInModalLoop());
            // The program is still the old one while the list is open, so the change is waiting.
            EXPECT_EQ(shown.engine->getCurrentProgram(), program);
            choosePluginRow(list, 0);
        });
    });
    press("IDS_LOAD");
    // The chain still holds only the original module object.
    EXPECT_EQ(shown.engine->chainModules(), std::vector<qwxModuleCore*>{before}) << "nothing loaded meanwhile";
    EXPECT_EQ(shownName(), "Fixture product") << "the handler refreshed its own module's panel";
    // The program change goes through only on later event processing, after the list and the load
    // handler are done.
    EXPECT_TRUE(pumpUntil([&] { return shown.engine->getCurrentProgram() != program; }));
}

// Preparation runs inside a host's calls (a chunk restore, a program change) with the engine lock held: a stored
// plug-in that the empty list cannot name opens no window there. The request to scan and the failed look-up are
// shown after the call, on the GUI thread, and the panel's LOAD is where the user scans.
TEST_F(VsthostPanelTest, PreparingAStoredPlugInWithAnEmptyListOpensNoWindowAndShowsTheRequestAfterTheCall) {
    // The scripted UI records plug-in list runs and the answers object records message boxes, so
    // the checks can see whether either appeared.
    ScriptedVstHostUi ui({kHostedFixturePath});
    MessageAnswers boxes;
    // Zero-initialised, so the seven copied bytes of the name are followed by zeros that end the
    // string.
    VsthostPresetData stored{};
    stored.uniqueId = 0x466b7831;
    std::memcpy(stored.name, "Fixture", 7);
    {
        // The engine lock is held over unprepare, the preset restore and prepare, as inside a
        // host's call; the checks within this scope show nothing ran or was shown there.
        LockGuard lock(module().engineLock());
        module().unprepare();
        module().OnSetPreset(reinterpret_cast<const std::uint8_t*>(&stored), static_cast<int>(sizeof stored));
        module().prepare();
        EXPECT_TRUE(ui.listRuns.empty()) << "no plug-in list inside the preparation";
        EXPECT_TRUE(boxes.calls.empty()) << "nothing is shown inside the call";
    }
    EXPECT_FALSE(plugIn().isLoaded());
    // The boxes appear only once GUI events run after the lock is released: first the request to
    // scan, then the failed look-up.
    ASSERT_TRUE(pumpUntil([&] { return boxes.calls.size() >= 2; }));
    EXPECT_EQ(boxes.calls[0].text,
              "The VST plug-in Fixture could not be found on this system.\nPlease continue to scan for the plugin.");
    EXPECT_EQ(boxes.calls[1].text,
              "Could not find the VST plug-in Fixture.\nEither it is not installed, or the correct search path has "
              "not been specified.");
    pumpUntilIdle();
    EXPECT_TRUE(ui.listRuns.empty()) << "nor afterwards";
}

// A Debian plug-in end to end: LOAD, a deep scan of Dragonfly's folder and its row chosen; the panel shows its name
// and programs, a sine comes out of the chain finite, audible and changed by the reverb, and its own editor opens.
TEST_F(VsthostPanelTest, DragonflyIsChosenScannedPlayedAndEdited) {
    // An empty path means the package's file is not installed, and the test is skipped.
    const std::string room = installedFile("dragonfly-reverb-vst", "DragonflyRoomReverb-vst.so");
    if (room.empty()) GTEST_SKIP() << "dragonfly-reverb-vst is not installed";
    ScratchHome home;
    // The list starts with a placeholder entry, so the plug-in's row appears only after the rescan
    // of its folder.
    writePluginListFiles({std::filesystem::path(room).parent_path().string()}, {{"0", "Listed", "/listed.so"}});
    ExpectModal modal([](wxDialog& dialog) {
        return drivePluginList(dialog, [](VSTpluginsgui& list) {
            pressListButton(list, VSTpluginsgui::kRescanId);
            // The row is found by the display name the scan gave it.
            const int row = list.pluginsList()->FindString("Dragonfly Room Reverb");
            ASSERT_NE(row, wxNOT_FOUND);
            choosePluginRow(list, row);
        });
    });
    press("IDS_LOAD");
    ASSERT_EQ(modal.count(), 1);
    ASSERT_TRUE(plugIn().isLoaded());
    EXPECT_EQ(shownName(), "Dragonfly Room Reverb");
    const std::vector<std::string> texts = programTexts();
    ASSERT_FALSE(texts.empty());
    // Each row must match the plug-in's program name at the same index.
    for (std::size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(texts[k], plugIn().getProgramName(static_cast<int>(k)));
    // Below the cap the list must have stopped at an empty name, so the next program's name is
    // empty.
    if (texts.size() < kMostProgramRowsShown) {
        EXPECT_EQ(plugIn().getProgramName(static_cast<int>(texts.size())), "") << "up to the first empty name";
    }
    EXPECT_TRUE(expectScreenshot("panels_bespoke_1_vsthost_dragonfly_panel", panel()));

    const float rate = 48000.0f;
    shown.engine->setSampleRate(rate);
    // One second of a 220 Hz sine at half amplitude, fed to both channels and rendered in
    // 256-sample blocks.
    const std::vector<float> tone = sine(220.0f, rate, 48000, 0.5f);
    const Channels out = renderEngine(*shown.engine, {tone, tone}, 256);
    float peak = 0.0f;
    float change = 0.0f;
    // Peak is the largest output magnitude, and change the largest difference from the input
    // sample at the same index, so a plain pass-through would give zero change.
    for (const std::vector<float>& channel : out)
        for (std::size_t i = 0; i < channel.size(); ++i) {
            ASSERT_TRUE(std::isfinite(channel[i]));
            peak = std::max(peak, std::abs(channel[i]));
            change = std::max(change, std::abs(channel[i] - tone[i]));
        }
    EXPECT_GT(peak, 0.01f) << "audible";
    EXPECT_GT(change, 0.01f) << "changed by the reverb";

    press("IDS_OPEN_GUI");
    qwxVSTEditorProxy* editor = openEditorOf(plugIn().effectRecord());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->hasOwnEditor());
    expectShownWindow("panels_bespoke_1_dragonfly_in_chain", *editor);
    // The second press closes the editor before the plug-in is unloaded.
    press("IDS_OPEN_GUI");
    EXPECT_EQ(openEditorOf(plugIn().effectRecord()), nullptr);
    plugIn().unloadPlugin();
}

}  // namespace
}  // namespace tmn::test
