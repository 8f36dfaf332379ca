// A MIDI program change where the editor runs in the host's process: its GUI session's timer loads the program with
// no call of the host's, whether the editor is open or was opened and closed, and holds the load while a dialog of the
// editor is open (a tweak dialog, the MIDI map dialog), until it closes. In a host that turns no GLib loop the effect's
// service thread loads it once the editor closed.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "engine/generic_native.h"
#include "engine/module/module_core.h"
#include "plugin/vst_wrapper.h"
#include "plugin/wx/gui_library_table.h"
#include "plugin/wx/wx_vst_editor.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/plugin/editor/bank_on_disk.h"
#include "tests/plugin/editor/editor_host.h"
#include "tests/plugin/program_change_run.h"

namespace tmn::test {
namespace {

constexpr double kBlockMs = ProgramChangeRun::kBlockMs;

// A MIDI program change played on a thread of its own, as a host's audio thread delivers it.
void playProgramChange(AEffect& effect, int program) {
    std::thread([&] {
        VstMidiEvent change{
            kVstMidiType, 32, 0, 0, 0, 0, {static_cast<char>(0xC0), static_cast<char>(program), 0, 0}, 0, 0, 0, 0};
        VstEvents list{1, 0, {reinterpret_cast<VstEvent*>(&change), nullptr}};
        effect.dispatcher(&effect, effProcessEvents, 0, 0, &list, 0.0f);
    }).join();
}

// The host's GUI loop running for that long, with no call into the effect.
void runHostLoopFor(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    pumpUntil([&] { return std::chrono::steady_clock::now() >= until; }, time + 5000ms);
}

// The renders a program change run is measured against, and how long amp_01's load takes on its own.
struct ServiceReferences {
    std::vector<std::vector<float>> target;   // amp_01's own render
    std::vector<std::vector<float>> control;  // the empty chain's, with no change
    double loadMs;
};

constexpr int kServiceChangeBlock = 94;  // about 0.5 s into the run
constexpr int kServiceBlocks = kServiceChangeBlock + static_cast<int>(1500.0 / kBlockMs);

class EditorProgramService : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(startLinkedPluginGui()); }
    void TearDown() override { pumpUntilIdle(); }

    ServiceReferences serviceReferences() {
        EditorEffect reference;
        reference.dispatch(effSetChunk, static_cast<intptr_t>(amp.size()), const_cast<uint8_t*>(amp.data()));
        ServiceReferences references{renderBlocks(*reference.record(), kServiceBlocks), {}, 0.0};
        const auto loadStart = std::chrono::steady_clock::now();
        reference.dispatch(effSetChunk, static_cast<intptr_t>(amp.size()), const_cast<uint8_t*>(amp.data()));
        references.loadMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
        EditorEffect unchanged;
        references.control = renderBlocks(*unchanged.record(), kServiceBlocks);
        return references;
    }
    // amp_01 plays within the bound (plus the load's own time), and plays on.
    void expectTheTargetWithinBound(ProgramChangeRun& run, const ServiceReferences& references) {
        const std::optional<double> playsAfter = run.msUntilTheTargetPlays(references.target, references.control);
        ASSERT_TRUE(playsAfter.has_value()) << "the change waited for a host call";
        EXPECT_LE(*playsAfter, ProgramChangeRun::kTargetPlaysBoundMs + references.loadMs);
        const double expectedRms = rmsOfLastBlocks(references.target, 40);
        EXPECT_NEAR(run.rmsOfLast(40), expectedRms, 0.02 * expectedRms);
        RecordProperty("msUntilTheTargetPlays", std::to_string(*playsAfter));
    }

    const std::vector<uint8_t> amp = chunkOfChain({"amp_01"});
    const std::vector<uint8_t> otherAmp = chunkOfChain({"amp_03"});
    BankOnDisk bank{"", {{0, "Amp One", amp}, {1, "Amp Three", otherAmp}}};
};

TEST_F(EditorProgramService, AfterTheEditorClosedTheOutputFollowsTheProgramWithNoHostCall) {
    const ServiceReferences references = serviceReferences();
    EditorEffect effect;
    HostWindow parent(800, 512);
    ASSERT_EQ(effect.dispatch(effEditOpen, 0, parent.handle()), 1);
    pumpUntilIdle();
    effect.dispatch(effEditClose);
    pumpUntilIdle();

    ProgramChangeRun run(*effect.record(), {0}, kServiceChangeBlock, kServiceBlocks);
    pumpUntil([&] { return run.played() >= kServiceBlocks; }, 20000ms);
    expectTheTargetWithinBound(run, references);
    EXPECT_EQ(effect.wrapper().getEngine()->getCurrentProgram(), 0);
}

struct LoopFreeOpener {
    const char* name;
    bool thisInstance;  // the editor opened was the changed effect's own, else another effect's
};

void PrintTo(const LoopFreeOpener& opener, std::ostream* out) { *out << opener.name; }

class EditorProgramServiceWithoutLoop : public EditorProgramService,
                                        public ::testing::WithParamInterface<LoopFreeOpener> {};

// A host that runs no GLib loop (its toolkit has an X loop of its own): once its editor closed, nothing turns the GUI
// session's timer. The change comes with no host call and no turn of the loop, and the effect's service thread loads
// it.
TEST_P(EditorProgramServiceWithoutLoop, TheServiceThreadLoadsAChangeAfterTheEditorClosed) {
    const ServiceReferences references = serviceReferences();
    EditorEffect effect;
    EditorEffect other;
    EditorEffect& opened = GetParam().thisInstance ? effect : other;
    {
        HostWindow parent(800, 512);
        ASSERT_EQ(opened.dispatch(effEditOpen, 0, parent.handle()), 1);
        runHostLoopFor(300ms);
        opened.dispatch(effEditClose);
        pumpUntilIdle();
    }

    ProgramChangeRun run(*effect.record(), {0}, kServiceChangeBlock, kServiceBlocks);
    run.wait();
    expectTheTargetWithinBound(run, references);
    EXPECT_EQ(effect.wrapper().getEngine()->getCurrentProgram(), 0);
}

INSTANTIATE_TEST_SUITE_P(Opener, EditorProgramServiceWithoutLoop,
                         ::testing::Values(LoopFreeOpener{"ThisEffect", true}, LoopFreeOpener{"AnotherEffect", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The editor shows amp_01 (set by the host more than a second ago, so that program changes load again).
class EditorDialogHold : public EditorProgramService {
protected:
    void SetUp() override {
        EditorProgramService::SetUp();
        effect.dispatch(effSetChunk, static_cast<intptr_t>(amp.size()), const_cast<uint8_t*>(amp.data()));
        ASSERT_EQ(effect.dispatch(effEditOpen, 0, parent.handle()), 1);
        pumpUntilIdle();
        runHostLoopFor(1100ms);
        engine = effect.wrapper().getEngine();
    }
    void TearDown() override {
        effect.dispatch(effEditClose);
        EditorProgramService::TearDown();
    }

    // The dialog shown modally: the change is held while its loop runs for a while; then it closes.
    ExpectModal holdWhileShown(bool changeInside, std::optional<int>& programWhileShown) {
        return ExpectModal([this, changeInside, &programWhileShown](wxDialog& dialog) {
            if (changeInside) playProgramChange(*effect.record(), 1);
            closer.Bind(wxEVT_TIMER, [this, &dialog, &programWhileShown](wxTimerEvent&) {
                programWhileShown = engine->getCurrentProgram();
                dialog.EndModal(wxID_OK);
            });
            closer.StartOnce(300);
            return wxID_NONE;
        });
    }
    // After the dialog closed, the load comes with no host call.
    void expectTheLoadAfterTheClose() {
        EXPECT_TRUE(pumpUntil([&] { return engine->getCurrentProgram() == 1; }));
        std::vector<uint8_t> playing;
        engine->getChunk(playing);
        EXPECT_EQ(playing, otherAmp);
    }

    EditorEffect effect;
    HostWindow parent{800, 512};
    qwxGenericNative* engine = nullptr;
    wxTimer closer;  // ends the dialog's modal loop
};

TEST_F(EditorDialogHold, ATweakDialogHoldsTheLoadUntilItCloses) {
    ASSERT_EQ(engine->getModuleCount(), 1);
    ModulePanel* panel = engine->getModuleAt(0)->getPanel();
    ASSERT_NE(panel, nullptr);
    std::optional<int> programWhileShown;
    {
        const ExpectModal modal = holdWhileShown(true, programWhileShown);
        engine->OnShowTweakDialog(panel);
        ASSERT_EQ(modal.count(), 1);
    }
    EXPECT_EQ(programWhileShown, -1) << "held while the dialog is open";
    expectTheLoadAfterTheClose();
}

// MIDI goes only to the MIDI map dialog while it is open: a change that waited for the service when it opened is held.
TEST_F(EditorDialogHold, TheMidiMapDialogHoldsALoadThatWaitedUntilItCloses) {
    std::optional<int> programWhileShown;
    {
        const ExpectModal modal = holdWhileShown(false, programWhileShown);
        playProgramChange(*effect.record(), 1);
        engine->showMidiMapDialog(effect.editor()->wrappingWindow(), -1, -1);
        ASSERT_EQ(modal.count(), 1);
    }
    EXPECT_EQ(programWhileShown, -1) << "held while the dialog is open";
    expectTheLoadAfterTheClose();
}

}  // namespace
}  // namespace tmn::test
