/*
 * Checks that chain edits arriving while a modal dialog or a ModalEditScope is open are held back.
 * A program change waits until the outermost scope has ended and GUI requests are serviced again,
 * and a chunk load is refused outright. The fixture saves the three-gain chain twice, so changing
 * to program 1 rebuilds a chain of the same shape. The last test checks that ModalGuard's depth
 * rises only while a dialog really runs its loop.
 */
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "gui/chain/choose_module_dialog.h"
#include "gui/controls/modal_guard.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/gui/chain_commands/commands_fixture.h"

namespace tmn::test {
namespace {

// Programs 0 and 1 hold the same chain of three gains; loading one replaces every module.
class ModalGuardTest : public ChainCommandsTest {
protected:
    void SetUp() override {
        ChainCommandsTest::SetUp();
        engine->saveAsNewProgram();
        engine->saveAsNewProgram();
        clock.advance(2000);
    }

    FakeEngineClock clock;
};

// While the chooser is open, a GUI-thread timer (the live host's MIDI poll) sends a program change and a chunk load
// is tried: the program loads only after the chooser's handler has ended, the chunk is refused, and the handler
// still posts its edit for a live module.
TEST_F(ModalGuardTest, ProgramChangeWaitsForTheChooserAndItsHandler) {
    const std::vector<qwxModuleCore*> before = modules();
    const int program = engine->getCurrentProgram();
    bool fired = false;
    wxTimer midiPoll;
    // The timer fires on the GUI thread from inside the chooser's modal loop, as the host's MIDI
    // poll would.
    midiPoll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        engine->processMidiMessage(0xC0, 1, 0);
        fired = true;
    });
    bool chunkRefused = false;
    MessageAnswers boxes;
    ExpectModal modal([&](wxDialog& dialog) {
        auto* chooser = dynamic_cast<chooseModuleDialog*>(&dialog);
        if (!chooser) return static_cast<int>(wxID_CANCEL);
        // Deferred so that it runs once the chooser's modal loop is pumping; returning wxID_NONE
        // leaves the dialog to that loop until the scripted press ends it.
        chooser->CallAfter([&, chooser] {
            midiPoll.StartOnce(1);
            EXPECT_TRUE(pumpUntil([&] { return fired; }));
            EXPECT_TRUE(bridge().isInModalLoop());
            std::vector<std::uint8_t> chunk;
            engine->getChunk(chunk);
            chunkRefused = !engine->setChunk(chunk.data(), static_cast<int>(chunk.size()), false);
            EXPECT_EQ(engine->getCurrentProgram(), program);
            // The Select id of a row is kFirstSelectId plus the row index; pressing it ends the
            // chooser and lets its handler insert a gain.
            wxCommandEvent select(wxEVT_BUTTON, chooseModuleDialog::kFirstSelectId + TestProductEngine::kGainRow);
            chooser->ProcessWindowEvent(select);
        });
        return static_cast<int>(wxID_NONE);
    });
    // Runs the chooser and its handler to completion before returning, so the checks below see the
    // state right after the handler.
    menuCommand(*panelAt(1), "IDS_INSERT_MODULE_AFTER");
    EXPECT_TRUE(chunkRefused);
    EXPECT_EQ(modules(), before) << "nothing loaded before the handler ended";
    EXPECT_FALSE(bridge().isInModalLoop());
    EXPECT_TRUE(pumpUntil([&] { return engine->getCurrentProgram() == 1; }));
    EXPECT_EQ(modules().size(), 3u) << "program 1 holds three gains";
}

// The same while a module preset's file dialog is open.
TEST_F(ModalGuardTest, ProgramChangeWaitsForThePresetFileDialog) {
    const std::vector<qwxModuleCore*> before = modules();
    struct HoldingChooser : ScriptedChooser {
        std::function<void()> whileOpen;
        std::optional<std::string> chooseFile(const FileRequest& request) override {
            if (whileOpen) whileOpen();
            return ScriptedChooser::chooseFile(request);
        }
    } holding;
    // A null answer is a cancelled file choice.
    holding.files.push_back(std::nullopt);
    holding.whileOpen = [&] {
        engine->processMidiMessage(0xC0, 1, 0);
        // Servicing inside the dialog proves the held change is not applied even when asked for.
        engine->serviceGuiRequests();
        EXPECT_EQ(modules(), before);
    };
    menuCommand(*panelAt(0), "IDS_LOAD_PRESET");
    EXPECT_EQ(modules(), before);
    EXPECT_TRUE(pumpUntil([&] { return engine->getCurrentProgram() == 1; }));
}

TEST_F(ModalGuardTest, NestedScopesHoldUntilTheOutermostEnds) {
    const std::vector<qwxModuleCore*> before = modules();
    {
        const ModalEditScope outer;
        {
            const ModalEditScope inner;
            // Posted while two scopes are open; it must survive the inner scope's end and apply
            // only after the outer one.
            engine->processMidiMessage(0xC0, 1, 0);
        }
        engine->serviceGuiRequests();
        EXPECT_EQ(modules(), before);
        EXPECT_TRUE(bridge().isInModalLoop());
    }
    EXPECT_FALSE(bridge().isInModalLoop());
    engine->serviceGuiRequests();
    EXPECT_EQ(engine->getCurrentProgram(), 1);
}

TEST_F(ModalGuardTest, DialogAnsweredByAnotherHookLeavesTheCountAtZero) {
    const int depth = ModalGuard::instance().depth();
    {
        // A hook that answers at once means the dialog never runs its loop, so the depth must come
        // back to where it was.
        ExpectModal answer([](wxDialog&) { return static_cast<int>(wxID_OK); });
        wxDialog dialog(frame, wxID_ANY, "answered");
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    }
    EXPECT_EQ(ModalGuard::instance().depth(), depth);
    {
        ExpectModal shown([](wxDialog& dialog) {
            // Here the dialog really runs modally: the depth is 1 inside the loop and 0 once
            // EndModal has made ShowModal return.
            dialog.CallAfter([&dialog] {
                EXPECT_EQ(ModalGuard::instance().depth(), 1);
                dialog.EndModal(wxID_OK);
            });
            return static_cast<int>(wxID_NONE);
        });
        wxDialog dialog(frame, wxID_ANY, "shown");
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(ModalGuard::instance().depth(), 0);
    }
    EXPECT_FALSE(isInModalLoop());
}

}  // namespace
}  // namespace tmn::test
