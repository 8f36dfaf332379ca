#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <wx/timer.h>

#include "tests/engine/state/fake_engine_clock.h"
#include "tests/gui/harness/shown_module.h"
#include "tests/gui/tweak_dialog/tweak_dialog_fixture.h"

namespace tmn::test {
namespace {

// While the filter editor, and then other editors, of the tweak dialog are open, a GUI-thread timer (the live host's
// MIDI poll) sends a program change: the program loads only after the tweak dialog has closed, and the module under the
// editors is the chain's when each editor returns, so the re-prepare after it reaches a live module.
TEST(TweakModalGuard, ProgramChangeWaitsForTheTweakDialog) {
    FakeEngineClock clock;
    ShownModule shown("amp_01");
    ASSERT_NE(shown.tablePanel(), nullptr);
    shown.engine->saveAsNewProgram();
    shown.engine->saveAsNewProgram();
    clock.advance(2000);
    const int program = shown.engine->getCurrentProgram();
    ASSERT_EQ(program, 1) << "programs 0 and 1 hold amp_01; the change asks for 0";
    qwxModuleCore* amp = shown.module;
    const std::uint64_t serial = amp->getSerial();
    const auto ampInChain = [&] { return shown.engine->positionOfModule(amp, serial) == 0; };

    int changesSent = 0;
    wxTimer midiPoll;
    midiPoll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        shown.engine->processMidiMessage(0xC0, 0, 0);
        ++changesSent;
    });
    TweakDialogRun run([&](tweakModuleDialog& dialog) {
        for (int record : {kAmp01Character, kAmp01StageTwo, kAmp01Oscilloscope}) {
            EXPECT_EQ(run.click(dialog, record).size(), 1u);
            EXPECT_TRUE(ampInChain()) << "the module is the chain's when the editor returns";
            shown.engine->serviceGuiRequests();
            EXPECT_EQ(shown.engine->getCurrentProgram(), program);
        }
    });
    run.nested = [&](wxDialog&) {
        const int before = changesSent;
        midiPoll.StartOnce(1);
        EXPECT_TRUE(pumpUntil([&] { return changesSent > before; }));
        shown.engine->serviceGuiRequests();
        EXPECT_TRUE(shown.bridge().isInModalLoop());
        EXPECT_EQ(shown.engine->getCurrentProgram(), program) << "held while the editor is open";
        EXPECT_TRUE(ampInChain());
        return static_cast<int>(wxID_CANCEL);
    };
    EXPECT_TRUE(shown.engine->OnShowTweakDialog(shown.tablePanel()));
    EXPECT_TRUE(run.driven);
    EXPECT_EQ(changesSent, 3);
    EXPECT_TRUE(ampInChain()) << "nothing loaded while the dialog was open";
    EXPECT_TRUE(pumpUntil([&] { return shown.engine->getCurrentProgram() == 0; }));
    EXPECT_FALSE(ampInChain()) << "the program replaced the module once the dialog had closed";
}

}  // namespace
}  // namespace tmn::test
