/*
 * Tests the three modules that get their own panel classes (speaker_01, convolver and
 * fx_noisegate) by building each through ShownModule and sending it the events a press, a knob
 * turn or a menu choice would send. Shared table checks run over bespokeSpecs(). The other tests
 * answer editors, file choosers and message boxes through scripted helpers (ExpectModal,
 * ScriptedChooser, MessageAnswers), then check records, button pictures and log lines. A global
 * environment links the generated speaker and impulse folders into the test installation before
 * any test runs. ImpulsePanel swaps the impulses link for a small tree of its own and relinks the
 * generated folder in TearDown.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "engine/setup/process_folders.h"
#include "gui/controls/drop_down.h"
#include "gui/controls/knob.h"
#include "gui/controls/modal_guard.h"
#include "gui/controls/push_button.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/panels/tables/speaker_pictures.h"
#include "gui/tweak/tweak_module_cabinet_box.h"
#include "gui/tweak/tweak_module_miking.h"
#include "gui/tweak/tweak_module_speakers.h"
#include "modules/cabinets/convolver.h"
#include "modules/cabinets/speaker_01.h"
#include "modules/effects/fx_noisegate.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/table_panel_cases.h"
#include "tests/support/log_capture.h"

namespace tmn::test {
namespace {

using panels::PanelSpec;

// The build's speaker models and factory impulses, linked into the tests' installation, so the cabinet modules load
// what a user's installation holds.
std::filesystem::path generatedData(const char* folder) {
    // The generated data folders sit beside the generated skin folder, in its parent folder.
    return std::filesystem::path(generatedSkinFolder()).parent_path() / folder;
}

class FactoryDataEnvironment : public ::testing::Environment {
public:
    // Runs once, before the first test.
    void SetUp() override {
        for (const char* folder : {"speakers", "impulses"}) {
            // The error code is ignored, so a link that already exists, or any other failure to
            // link, does not throw and setup carries on.
            std::error_code ignored;
            std::filesystem::create_directory_symlink(generatedData(folder),
                                                      std::filesystem::path(installationFolder()) / folder, ignored);
        }
    }
};
// Registered during static initialisation. googletest takes ownership of the environment object
// and calls its SetUp before any test.
[[maybe_unused]] ::testing::Environment* const kFactoryData =
    ::testing::AddGlobalTestEnvironment(new FactoryDataEnvironment);

const std::vector<const PanelSpec*>& bespokeSpecs() {
    // Built once on first use and shared by every table check below.
    static const std::vector<const PanelSpec*> specs{&panels::speaker01GuiSpec(), &panels::convolverGuiSpec(),
                                                     &panels::fxNoisegateGuiSpec()};
    return specs;
}

template <class Control>
Control* controlOf(wxWindow& panel, const char* resource) {
    // Null when no window has the resource's id or when that window is not a Control.
    return dynamic_cast<Control*>(panel.FindWindow(wxXmlResource::GetXRCID(resource)));
}

// How often the log shows the traced scope entered.
int scopeEntries(const LogCapture& log, const std::string& scope) {
    const std::vector<std::string> texts = log.texts();
    // Counts whole log lines equal to the entry message, so a scope entered twice counts 2 and a
    // partial match counts nothing.
    return static_cast<int>(std::count(texts.begin(), texts.end(), "-> Entering scope \"" + scope + "\""));
}

// Sends a button's click as the user's press does.
void press(qwxPushButton& button) {
    wxCommandEvent click(wxEVT_BUTTON, button.GetId());
    click.SetEventObject(&button);
    // ProcessWindowEvent runs the parent's handlers synchronously, with the button as the event's
    // source and its id as the event's id.
    button.GetParent()->ProcessWindowEvent(click);
}

// Moves a knob and sends its change as a drag's release does.
void turn(qwxControl& knob, float value) {
    // The value is set before the event, so a handler that reads the knob sees the new value.
    knob.setValue(value);
    wxScrollEvent changed(wxEVT_SCROLL_CHANGED, knob.GetId());
    changed.SetEventObject(&knob);
    knob.GetParent()->ProcessWindowEvent(changed);
}

TEST(BespokePanels, EveryFaceBuildsFromItsTable) {
    expectPanelsBuildFromTheirTables(bespokeSpecs(), "panels_bespoke_");
}

TEST(BespokePanels, EveryControlSendsExactlyItsId) { expectBoundRowsSendExactlyTheirIds(bespokeSpecs()); }

TEST(BespokePanels, BypassGreysAllButEnableAndTweak) { expectBypassGreysAllButEnableAndTweak(bespokeSpecs()); }

// Each module gets its own panel class from the factory, in place of the placeholder, and registers no tweak
// component.
TEST(BespokePanels, TheFactoryMakesEachPanelClass) {
    // Pairs each module name with a text that must appear in its panel's type name as typeid
    // reports it, so any mangling around the class name still matches.
    const std::pair<const char*, const char*> classes[] = {
        {"speaker_01", "speaker_01_gui"}, {"convolver", "convolver_gui"}, {"fx_noisegate", "fx_noisegate_gui"}};
    for (const auto& [name, panelClass] : classes) {
        expectTablePanelFor(name);
        ShownModule shown(name);
        ASSERT_NE(shown.panel(), nullptr) << name;
        EXPECT_NE(std::string(typeid(*shown.panel()).name()).find(panelClass), std::string::npos) << name;
    }
    expectTweakListsFollowTheirTables(bespokeSpecs());
}

// The three editors open on the module's records with their titles, id 10014 and 400 x 300; after each the module is
// unprepared and prepared exactly once and the buttons are refreshed from its records, also when the editor closed
// unchanged.
TEST(SpeakerPanel, EditorsChangeTheRecordsAndTheButtonsFollow) {
    ShownModule shown("speaker_01");
    auto* module = dynamic_cast<speaker_01*>(shown.module);
    ASSERT_NE(module, nullptr);
    qwxModulePanel& panel = *shown.panel();
    auto* cabinet = controlOf<qwxPushButton>(panel, "IDS_CABINET");
    auto* speakers = controlOf<qwxPushButton>(panel, "IDS_SPEAKERS");
    auto* microphone = controlOf<qwxPushButton>(panel, "IDS_MICROPHONE");
    ASSERT_TRUE(cabinet && speakers && microphone);
    // Checks the cabinet tip against the dimensions the module starts with, before any editor
    // runs.
    EXPECT_NE(cabinet->tipText().Find("Width: 40 cm\nHeight: 55 cm\nDepth: 22 cm"), wxNOT_FOUND) << cabinet->tipText();

    struct EditorCase {
        qwxPushButton* button;
        const char* title;
        std::function<bool(wxDialog&)> isEditor;
        std::function<void()> edit;
    };
    // The fourth case opens the speakers editor again and changes nothing. It shows that the
    // module is still re-prepared and the buttons refreshed when an editor closes without an edit.
    const EditorCase cases[] = {
        {speakers, "Speakers", [](wxDialog& d) { return dynamic_cast<TweakModuleSpeakers*>(&d) != nullptr; },
         [module] { module->cabinetSettings().speakerCount = 4; }},
        {microphone, "Microphone", [](wxDialog& d) { return dynamic_cast<TweakModuleMiking*>(&d) != nullptr; },
         [module] {
             module->mikingSettings().inUse = 1;
             module->mikingSettings().model = 5;
         }},
        {cabinet, "Cabinet dimensions", [](wxDialog& d) { return dynamic_cast<TweakModuleCabinetBox*>(&d) != nullptr; },
         [module] { module->cabinetSettings().width = 0.5f; }},
        {speakers, "Speakers", [](wxDialog& d) { return dynamic_cast<TweakModuleSpeakers*>(&d) != nullptr; }, [] {}},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case first sets stale pictures and tip text, so the checks after the press can pass
        // only if the handler refreshed them.
        speakers->setType(31);
        microphone->setType(40);
        cabinet->setToolTipFormat("stale", false);
        // A fresh capture for each case, so the scope counts below cover this press alone.
        const LogCapture log;
        // Answers the editor while it is modal; returning wxID_OK closes it as confirmed, after
        // c.edit has changed the records.
        ExpectModal modal([&](wxDialog& dialog) {
            EXPECT_TRUE(c.isEditor(dialog));
            EXPECT_EQ(dialog.GetTitle(), c.title);
            EXPECT_EQ(dialog.GetId(), 10014);
            EXPECT_TRUE(isInModalLoop());
            EXPECT_EQ(scopeEntries(log, "qwxModuleCore::prepare"), 0) << "not before the editor closes";
            c.edit();
            return static_cast<int>(wxID_OK);
        });
        press(*c.button);
        // Exactly one modal dialog is shown per press.
        EXPECT_EQ(modal.count(), 1);
        EXPECT_EQ(scopeEntries(log, "qwxModuleCore::unprepare"), 1);
        EXPECT_EQ(scopeEntries(log, "qwxModuleCore::prepare"), 1);
        EXPECT_TRUE(module->isPrepared());
        EXPECT_EQ(speakers->skinType(), panels::speakersPictureType(module->cabinetSettings().speakerCount))
            << "refreshed";
        EXPECT_EQ(microphone->skinType(),
                  panels::microphonePictureType(module->mikingSettings().inUse, module->mikingSettings().model))
            << "refreshed";
        EXPECT_EQ(cabinet->tipText(), wxString::FromUTF8(panels::cabinetTip(module->cabinetSettings()))) << "refreshed";
    }
    // The final pictures and tip reflect the last changes: four speakers, microphone model 5 in
    // use, and a width of 0.5 shown as 50 cm.
    EXPECT_EQ(speakers->skinType(), 33);
    EXPECT_EQ(microphone->skinType(), 46);
    EXPECT_NE(cabinet->tipText().Find("Width: 50 cm"), wxNOT_FOUND) << cabinet->tipText();
    EXPECT_TRUE(module->isActive()) << "prepared again";
    pumpUntilIdle();
    EXPECT_TRUE(expectScreenshot("panels_bespoke_speaker_01_four_speakers_microphone_5", panel));
}

// A program change from a GUI-thread timer (the live host's MIDI poll) while an editor is open loads only after the
// handler has ended; until then the handler's module stays the chain's.
TEST(SpeakerPanel, ProgramChangeWaitsForTheEditor) {
    ShownModule shown("speaker_01");
    // Two saves add programs, so a change to program 1 has a program to load.
    shown.engine->saveAsNewProgram();
    shown.engine->saveAsNewProgram();
    // The serial identifies this module instance; a reload that replaced it in the chain would
    // show a different serial.
    const std::uint64_t serial = shown.module->getSerial();
    const int program = shown.engine->getCurrentProgram();
    bool fired = false;
    wxTimer midiPoll;
    // 0xC0 is the MIDI program-change status on the first channel. With data byte 1 it asks for
    // program 1, which the final wait checks for.
    midiPoll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        shown.engine->processMidiMessage(0xC0, 1, 0);
        fired = true;
    });
    ExpectModal modal([&](wxDialog& dialog) {
        // Deferred until the editor's modal loop runs, so the timer fires while the editor is
        // open.
        dialog.CallAfter([&, editor = &dialog] {
            // A one-shot timer of 1 ms; pumpUntil handles events until the timer's handler has
            // run.
            midiPoll.StartOnce(1);
            EXPECT_TRUE(pumpUntil([&] { return fired; }));
            EXPECT_EQ(shown.engine->getCurrentProgram(), program) << "nothing loads while the editor is open";
            EXPECT_EQ(shown.engine->chainModules().front()->getSerial(), serial);
            editor->EndModal(wxID_OK);
        });
        return static_cast<int>(wxID_NONE);
    });
    press(*controlOf<qwxPushButton>(*shown.panel(), "IDS_MICROPHONE"));
    EXPECT_EQ(modal.count(), 1);
    // The change loads only after the press handler has returned, so the test pumps events until
    // the current program shows it.
    EXPECT_TRUE(pumpUntil([&] { return shown.engine->getCurrentProgram() == 1; })) << "it loads after the handler";
}

// TYPE_A and TYPE_B send their value, then the engine fades in again: on a settled steady sine the next block's
// first output value is 0 and the output rises over the following blocks.
TEST(SpeakerPanel, StressKnobsRestartTheFades) {
    ShownModule shown("speaker_01");
    qwxGenericNative& engine = *shown.engine;
    // 256 stereo frames, interleaved left and right in one buffer of 512 floats.
    const int frames = 256;
    std::vector<float> block(frames * 2);
    auto play = [&] {
        // The same sine, starting at phase 0, is written into both channels of every block, so the
        // input stays steady from block to block.
        for (int i = 0; i < frames; ++i) block[2 * i] = block[2 * i + 1] = 0.5f * std::sin(0.05f * i);
        engine.processInterleaved(block.data(), frames, 2);
    };
    for (const char* resource : {"IDS_TYPE_A", "IDS_TYPE_B"}) {
        SCOPED_TRACE(resource);
        // 200 blocks let earlier fades finish before each knob is turned.
        for (int i = 0; i < 200; ++i) play();
        auto* knob = controlOf<qwxControl>(*shown.panel(), resource);
        ASSERT_NE(knob, nullptr);
        turn(*knob, 3.0f);
        // resource[9] is the letter after "IDS_TYPE_": 'A' for IDS_TYPE_A selects kStressAId,
        // anything else selects kStressBId.
        EXPECT_FLOAT_EQ(shown.floatOf(resource[9] == 'A' ? speaker_01::kStressAId : speaker_01::kStressBId), 3.0f);
        play();
        EXPECT_EQ(block[0], 0.0f);
        EXPECT_LT(std::fabs(block[2 * (frames - 1)]), 0.05f) << "the output ramp has reached 256 / 10000";
    }
}

// "IDS_DRIVE" is bound but records no id: learning it from a resource that carries the knob shows the message.
TEST(SpeakerPanel, DriveCannotBeLearnt) {
    ShownModule shown("speaker_01");
    qwxModulePanel& panel = *shown.panel();
    EXPECT_EQ(panel.FindWindow(wxXmlResource::GetXRCID("IDS_DRIVE")), nullptr) << "the skin leaves it out";
    // Adds a knob with the resource's id to the panel, so the learn command has a source that
    // carries that id.
    auto* drive = new qwxKnob(&panel, wxXmlResource::GetXRCID("IDS_DRIVE"));
    MessageAnswers boxes;
    // The learn command arrives as a menu event whose source is the added knob.
    wxCommandEvent learn(wxEVT_MENU, wxXmlResource::GetXRCID("IDS_QWX_CONTROL_MIDI_LEARN"));
    learn.SetEventObject(drive);
    panel.ProcessWindowEvent(learn);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "This control cannot be mapped to a midi event.");
    // Removes the added knob from the panel.
    drive->Destroy();
}

// A factory impulses tree with nested folders, a hidden folder and a link to its parent folder, in place of the
// linked factory impulses while the test runs.
class ImpulsePanel : public ::testing::Test {
protected:
    // root is the impulses link made by the global environment. remove deletes the link itself,
    // not the generated files behind it, and a real folder tree takes its place.
    void SetUp() override {
        root = std::filesystem::path(installationFolder()) / "impulses";
        std::filesystem::remove(root);
        for (const char* folder : {"A/B", ".hidden", "Cab"}) std::filesystem::create_directories(root / folder);
        // Every file in the tree is a copy of one factory impulse, so each row refers to a
        // loadable impulse.
        const std::filesystem::path impulse = generatedData("impulses") / "Default 4x12.ewav";
        for (const char* file : {"A/B/name.ewav", ".hidden/secret.ewav", "Cab/one.ewav"})
            std::filesystem::copy_file(impulse, root / file);
        // Cab/up points back at root and forms a cycle. The listing test expects no rows through
        // it, so the scan must not follow this link.
        std::filesystem::create_directory_symlink(root, root / "Cab" / "up");
    }
    void TearDown() override {
        // Deletes the test tree, then links the generated impulses again for the tests that
        // follow.
        std::filesystem::remove_all(root);
        std::filesystem::create_directory_symlink(generatedData("impulses"), root);
    }

    std::filesystem::path root;
};

TEST_F(ImpulsePanel, ListsTheTreeStoresARowAndSelectsItAgain) {
    MessageAnswers boxes;
    ShownModule shown("convolver");
    qwxModulePanel& panel = *shown.panel();
    auto* list = controlOf<qwxDropDown>(panel, "IDS_DROPDOWN_FILES");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> rows;
    // Rows are sorted before the comparison, so the test does not depend on the list's order.
    for (int i = 0; i < list->itemCount(); ++i) rows.push_back(std::string(list->itemText(i).utf8_str()));
    std::sort(rows.begin(), rows.end());
    // A row joins the folders and the file name with " | " and drops the extension. The hidden
    // folder is listed, and nothing is listed through Cab/up.
    EXPECT_EQ(rows, (std::vector<std::string>{".hidden | secret", "A | B | name", "Cab | one"}));
    ASSERT_TRUE(list->selectByText("A | B | name"));
    // Selecting by text sends nothing by itself; the combobox event is what makes the panel store
    // the choice.
    wxCommandEvent chosen(wxEVT_COMBOBOX, list->GetId());
    chosen.SetEventObject(list);
    panel.ProcessWindowEvent(chosen);
    std::string stored;
    shown.module->getStringParameter(stored);
    // The stored value is the path relative to the impulses folder, with / separators and the
    // extension kept.
    EXPECT_EQ(stored, "A/B/name.ewav");
    EXPECT_TRUE(shown.switchOf(convolver::kFactoryId));
    // Clears the selection, so refreshControls must select the row again from the stored path.
    list->select(-1, false);
    panel.refreshControls();
    EXPECT_EQ(list->getSelectedText(), "A | B | name");
    pumpUntilIdle();
    EXPECT_TRUE(expectScreenshot("panels_bespoke_convolver_nested_impulse", panel));
}

// LOAD: OK sends the user's path, shows it with no row selected and keeps its folder for every impulse panel;
// Cancel changes nothing; a path the name field would cut is refused with a message and nothing is sent.
TEST_F(ImpulsePanel, LoadSendsAUserFileOrRefusesAPathTooLong) {
    MessageAnswers boxes;
    ScriptedChooser files;
    ShownModule shown("convolver");
    qwxModulePanel& panel = *shown.panel();
    auto* load = controlOf<qwxPushButton>(panel, "IDS_LOAD");
    auto* list = controlOf<qwxDropDown>(panel, "IDS_DROPDOWN_FILES");
    ASSERT_TRUE(load && list);
    const std::string user = (root / "Cab" / "one.ewav").string();

    // files.files is a queue of answers. Each press takes the next one, and std::nullopt answers
    // as Cancel.
    files.files.push_back(user);
    press(*load);
    ASSERT_EQ(files.fileRequests.size(), 1u);
    EXPECT_EQ(files.fileRequests[0].message, "Load impulse files");
    // The first request opens in the installation's impulses folder.
    EXPECT_EQ(files.fileRequests[0].folder, installationFolder() + "/impulses");
    EXPECT_EQ(files.fileRequests[0].wildcard, "Impulse files (*.wav)|*.wav;*.WAV");
    std::string stored;
    shown.module->getStringParameter(stored);
    EXPECT_EQ(stored, user);
    EXPECT_FALSE(shown.switchOf(convolver::kFactoryId, true));
    // A user file matches no row, so nothing is selected and the field shows the file's name
    // instead.
    EXPECT_EQ(list->selectedIndex(), -1);
    EXPECT_EQ(list->fieldText().Find("one.ewav") != wxNOT_FOUND, true) << list->fieldText();

    files.files.push_back(std::nullopt);
    press(*load);
    shown.module->getStringParameter(stored);
    EXPECT_EQ(stored, user) << "Cancel changes nothing";

    // 300 characters in all, a slash followed by 299 'x' characters, which the name field would
    // cut.
    const std::string tooLong = "/" + std::string(299, 'x');
    files.files.push_back(tooLong);
    const std::size_t boxesBefore = boxes.calls.size();
    press(*load);
    ASSERT_EQ(boxes.calls.size(), boxesBefore + 1);
    EXPECT_NE(boxes.calls.back().text.find(tooLong), std::string::npos);
    EXPECT_NE(boxes.calls.back().text.find("too long to be stored in a preset"), std::string::npos);
    shown.module->getStringParameter(stored);
    EXPECT_EQ(stored, user) << "nothing sent, the old impulse stays";

    // A second convolver panel's LOAD opens in Cab, the folder of the file last chosen in the
    // first panel.
    ShownModule second("convolver");
    files.files.push_back(std::nullopt);
    press(*controlOf<qwxPushButton>(*second.panel(), "IDS_LOAD"));
    EXPECT_EQ(files.fileRequests.back().folder, (root / "Cab").string()) << "the last folder is shared";
}

// A program change from a GUI-thread timer while the impulse file dialog is open loads only after LOAD's handler has
// sent the path to its module.
TEST_F(ImpulsePanel, ProgramChangeWaitsForTheFileDialog) {
    MessageAnswers boxes;
    // Runs whileOpen inside chooseFile, before the scripted answer is returned, so its checks
    // happen while the file dialog counts as open.
    struct HoldingChooser : ScriptedChooser {
        std::function<void()> whileOpen;
        std::optional<std::string> chooseFile(const FileRequest& request) override {
            if (whileOpen) whileOpen();
            return ScriptedChooser::chooseFile(request);
        }
    } files;
    ShownModule shown("convolver");
    shown.engine->saveAsNewProgram();
    shown.engine->saveAsNewProgram();
    const int program = shown.engine->getCurrentProgram();
    // Kept so that after the press the test can check that the chain still holds this same module
    // and that it received the path.
    qwxModuleCore* module = shown.module;
    bool fired = false;
    wxTimer midiPoll;
    midiPoll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        shown.engine->processMidiMessage(0xC0, 1, 0);
        fired = true;
    });
    files.whileOpen = [&] {
        midiPoll.StartOnce(1);
        EXPECT_TRUE(pumpUntil([&] { return fired; }));
        EXPECT_EQ(shown.engine->getCurrentProgram(), program);
    };
    const std::string user = (root / "Cab" / "one.ewav").string();
    files.files.push_back(user);
    press(*controlOf<qwxPushButton>(*shown.panel(), "IDS_LOAD"));
    EXPECT_EQ(shown.engine->chainModules().front(), module) << "the handler's module is still the chain's";
    std::string stored;
    module->getStringParameter(stored);
    EXPECT_EQ(stored, user);
    EXPECT_TRUE(pumpUntil([&] { return shown.engine->getCurrentProgram() == 1; })) << "it loads afterwards";
}

// The meters show how far each band is closed and 0 while bypassed; FREQ greys the thirteen other controls while the
// module holds, and the ticks after the hold make them usable again.
TEST(NoiseGatePanel, MetersAndHoldGreying) {
    ShownModule shown("fx_noisegate");
    qwxModulePanel& panel = *shown.panel();
    auto* gate = dynamic_cast<fx_noisegate*>(shown.module);
    ASSERT_NE(gate, nullptr);
    auto* band1 = controlOf<qwxControl>(panel, "IDS_LEVEL1");
    auto* threshold = controlOf<qwxControl>(panel, "IDS_THRESHOLD1");
    auto* frequency = controlOf<qwxControl>(panel, "IDS_FREQ");
    ASSERT_TRUE(band1 && threshold && frequency);
    // Quiet hiss: above the engine's silence gate, so the module runs, and below the default thresholds.
    std::vector<float> block(512);
    // The block of 512 floats holds 256 stereo frames, and the fixed seed makes the hiss the same
    // on every run.
    unsigned seed = 1;
    auto play = [&] {
        for (float& value : block) {
            // A linear congruential step. seed >> 8 keeps 24 bits, dividing by 8388608 maps them
            // into [0, 2), and subtracting 1 and scaling by 0.002 gives samples within ±0.002.
            seed = seed * 1664525u + 1013904223u;
            value = 0.002f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        }
        shown.engine->processInterleaved(block.data(), 256, 2);
    };
    // 50 blocks let the gate settle on the hiss before the meter is read.
    for (int i = 0; i < 50; ++i) play();
    // The expected meter value is how far band 0 is closed: 1 minus its level, held to [0, 1].
    const float closed = std::clamp(1.0f - gate->bandLevel(0, 0), 0.0f, 1.0f);
    EXPECT_TRUE(pumpUntil([&] { return band1->getValue() == closed; })) << "the first band's meter follows it";

    auto* learn = controlOf<qwxPushButton>(panel, "IDS_LEARN");
    ASSERT_NE(learn, nullptr);
    learn->setState(true, true);
    pumpUntilIdle();
    EXPECT_TRUE(pumpUntil([&] { return !learn->state(); })) << "off again within a tick";
    // The threshold knob shows the learned value clamped to 0 to 10.
    EXPECT_FLOAT_EQ(threshold->getValue(), std::clamp(shown.floatOf(fx_noisegate::kThreshold1Id), 0.0f, 10.0f))
        << "the learned threshold shows";

    // Moving FREQ starts the module's hold, which greys the other controls.
    turn(*frequency, 2000.0f);
    EXPECT_GT(gate->holdCounter(), 0);
    EXPECT_TRUE(pumpUntil([&] { return !threshold->IsThisEnabled(); }));
    EXPECT_TRUE(frequency->IsThisEnabled());
    pumpUntilIdle();
    EXPECT_TRUE(expectScreenshot("panels_bespoke_fx_noisegate_holding", panel));
    // Plays up to 2000 blocks, stopping as soon as the hold counter reaches 0.
    for (int i = 0; i < 2000 && gate->holdCounter() > 0; ++i) play();
    EXPECT_TRUE(pumpUntil([&] { return threshold->IsThisEnabled(); }));

    // Bypasses the module through its enable button.
    panel.enableButton()->setState(false, true);
    pumpUntilIdle();
    ASSERT_FALSE(shown.module->isEnabled());
    EXPECT_TRUE(pumpUntil([&] { return band1->getValue() == 0.0f; })) << "bypassed meters show 0";
    EXPECT_FALSE(threshold->IsThisEnabled()) << "the tick keeps the bypass greying";
}

}  // namespace
}  // namespace tmn::test
