#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>

#include "gui/chain/choose_module_dialog.h"
#include "gui/chain/midi_map_dialog.h"
#include "gui/controls/modal_guard.h"
#include "live/core/live_midi.h"
#include "live/core/preferences.h"
#include "live/core/scripted_midi_system.h"
#include "live/current_splash_lines.h"
#include "live/midi_poll_timer.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/gui/chain_commands/commands_fixture.h"

namespace tmn::test {
namespace {

// The dialog is never shown here: the devices are chosen in the script.
class UnusedMidiDevicesDialog : public MidiDevicesDialogRunner {
public:
    void run(int&) override { ADD_FAILURE() << "the MIDI device dialog opened"; }
};

// A system-exclusive message as PortMidi delivers it: 4-byte chunks, first byte lowest; the last chunk padded.
std::vector<PmMessage> sysexChunks(const std::vector<std::uint8_t>& bytes) {
    std::vector<PmMessage> chunks;
    for (std::size_t k = 0; k < bytes.size(); k += 4) {
        PmMessage chunk = 0;
        for (std::size_t b = 0; b < 4 && k + b < bytes.size(); ++b)
            chunk |= static_cast<PmMessage>(bytes[k + b]) << 8 * b;
        chunks.push_back(chunk);
    }
    return chunks;
}

// The live host's MIDI input with its real poll (a framework timer every 20 ms on the GUI thread) on a scripted pedal
// board, feeding the product engine whose chain of three gains the column shows. Programs 0 and 1 hold that chain,
// so loading one replaces every module; the program loader's refusal after a chunk load has passed.
class MidiModalRoadTest : public ChainCommandsTest {
protected:
    void SetUp() override {
        ChainCommandsTest::SetUp();
        engine->saveAsNewProgram();
        engine->saveAsNewProgram();
        script.devices = {{"Pedal board", "ALSA", true, false}};
        script.defaultInput = 0;
        layer = std::make_unique<ScriptedMidiSystem>(script);
        midi = std::make_unique<LiveMidi>(*layer, engine.get(), preferences, timers, devicesDialog, splash);
        ASSERT_TRUE(midi->prepare());
        ASSERT_TRUE(midi->start());
    }
    void TearDown() override {
        midi.reset();
        ChainCommandsTest::TearDown();
    }

    // Queues messages that are readable at once; the next poll hands them over.
    void send(const std::vector<PmMessage>& messages) {
        for (PmMessage message : messages) layer->addEvent({0, message});
    }
    long readsSoFar() const {
        long reads = 0;
        for (const std::string& line : layer->log()) reads += line.rfind("read", 0) == 0;
        return reads;
    }
    // Waits until the layer has been read that many times in all (one event each), then for two more polls.
    void waitForPolls(long reads) {
        EXPECT_TRUE(pumpUntil([&] { return readsSoFar() >= reads; }));
        const long polls = pollsSoFar();
        EXPECT_TRUE(pumpUntil([&] { return pollsSoFar() >= polls + 2; }));
    }
    long pollsSoFar() const {
        long polls = 0;
        for (const std::string& line : layer->log()) polls += line == "poll";
        return polls;
    }

    FakeEngineClock clock;
    MidiScript script;
    std::unique_ptr<ScriptedMidiSystem> layer;
    qwxPref preferences;
    WxMidiPollTimerFactory timers{[this] { return static_cast<wxEvtHandler*>(frame); }};
    UnusedMidiDevicesDialog devicesDialog;
    CurrentSplashLines splash;
    std::unique_ptr<LiveMidi> midi;
};

// A modal editor of the module at position 1, kept open by the modal hook while the poll delivers a program change:
// the module chooser of the panel's "Replace module" (its handler looks at the module again once the chooser has
// closed), and an editor that lets events run and then reads the module after its window has closed, each inside its
// ModalEditScope. The program loads once the scope has ended.
TEST_F(MidiModalRoadTest, ProgramChangeFromThePollWaitsForTheModulesEditor) {
    struct ModalEditorCase {
        const char* name;
        std::function<void(qwxModuleCore&)> open;
    };
    const ModalEditorCase cases[] = {
        {"module chooser", [this](qwxModuleCore&) { menuCommand(*panelAt(1), "IDS_REPLACE_MODULE"); }},
        {"editor that reads its module after closing",
         [this](qwxModuleCore& module) {
             const ModalEditScope editing;
             wxDialog editor(frame, wxID_ANY, "Module editor");
             editor.ShowModal();
             waitForPolls(readsSoFar());
             float value = 0.0f;
             EXPECT_TRUE(module.getParameter(TestGainPanel::kFactorId, &value));
             EXPECT_EQ(engine->positionOfModule(&module, module.getSerial()), 1);
         }},
    };
    MessageAnswers boxes;  // the chooser's notes on the test modules' missing descriptions
    for (const ModalEditorCase& c : cases) {
        SCOPED_TRACE(c.name);
        clock.advance(2000);
        const int program = 1 - engine->getCurrentProgram();
        const std::vector<qwxModuleCore*> before = modules();
        qwxModuleCore* edited = before.at(1);
        const std::uint64_t serial = edited->getSerial();
        const int current = engine->getCurrentProgram();
        bool delivered = false;
        ExpectModal modal([&](wxDialog& dialog) {
            dialog.CallAfter([&, program] {
                send({Pm_Message(0xC0, program, 0)});
                waitForPolls(readsSoFar() + 1);
                delivered = true;
                EXPECT_TRUE(isInModalLoop());
                EXPECT_EQ(engine->getCurrentProgram(), current);
                EXPECT_EQ(modules(), before);
                EXPECT_EQ(engine->positionOfModule(edited, serial), 1);
                dialog.EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        });
        c.open(*edited);
        EXPECT_TRUE(delivered);
        EXPECT_EQ(modal.count(), 1);
        EXPECT_FALSE(isInModalLoop());
        EXPECT_EQ(engine->positionOfModule(edited, serial), 1) << "nothing loads before the handler has ended";
        EXPECT_TRUE(pumpUntil([&] { return engine->positionOfModule(edited, serial) == -1; }))
            << "the program replaces every module";
        EXPECT_EQ(engine->getCurrentProgram(), program);
        waitForChain(3);
    }
}

// The MIDI map dialog learning for the first gain: a sysex (with data bytes in its chunks' low bytes) and then a
// controller arrive through the poll; the sysex is filtered at the input, so the controller is learnt.
TEST_F(MidiModalRoadTest, TheMapDialogLearnsTheControllerNotASysexChunk) {
    std::vector<PmMessage> messages = sysexChunks({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0x02, 0x03, 0xF7});
    messages.push_back(Pm_Message(0xB2, 21, 90));
    bool learnt = false;
    ExpectModal modal([&](wxDialog& dialog) {
        auto* map = dynamic_cast<autoParamMidiMap*>(&dialog);
        EXPECT_NE(map, nullptr);
        if (!map) return static_cast<int>(wxID_CANCEL);
        EXPECT_TRUE(map->isWaiting());
        map->CallAfter([&, map] {
            send(messages);
            EXPECT_TRUE(pumpUntil([&] { return !map->isWaiting(); }));
            learnt = true;
        });
        return static_cast<int>(wxID_NONE);
    });
    engine->showMidiMapDialog(frame, 0, TestGainPanel::kFactorId);
    EXPECT_TRUE(learnt);
    std::optional<midiMapEntry> entry;
    for (const midiMapEntry& candidate : engine->copyMidiMap())
        if (candidate.module == 0 && candidate.parameterId == TestGainPanel::kFactorId) entry = candidate;
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->status, 0xB0);
    EXPECT_EQ(entry->data1, 21);
    std::vector<std::string> filters;
    for (const std::string& line : layer->log())
        if (line.rfind("filter", 0) == 0) filters.push_back(line);
    EXPECT_EQ(filters, (std::vector<std::string>{"filter " + std::to_string(PM_FILT_ACTIVE | PM_FILT_SYSEX)}));
}

}  // namespace
}  // namespace tmn::test
