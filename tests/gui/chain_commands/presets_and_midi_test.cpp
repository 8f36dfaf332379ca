/*
 * Tests the module panel's preset, reset and MIDI-map commands against the shared chain fixture,
 * which supplies the engine, modules and panels. Menu commands go to a panel as if picked from its
 * menu. File choosers, message boxes and modal dialogs are answered by scripted helpers, which
 * also record what was asked. MIDI learning is driven both through a control's learn command and
 * through the map dialog's list mode. MIDI messages come from a GUI timer, from joined worker
 * threads, or from a thread that keeps sending while the dialog opens and closes.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include "gui/chain/chain_header_panel.h"
#include "gui/chain/midi_map_dialog.h"
#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "gui/models/module_preset_file.h"
#include "tests/gui/chain_commands/commands_fixture.h"
#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

// The stream opens without append, so an existing file is truncated and then holds exactly these
// bytes.
void writePresetBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The -1 start value is what comes back if getParameter leaves the output untouched.
float gainFactorOf(qwxModuleCore* module) {
    float value = -1.0f;
    module->getParameter(TestGainPanel::kFactorId, &value);
    return value;
}

// The entry of a module position and parameter id, or none.
std::optional<midiMapEntry> mapEntryOf(qwxGenericNative& engine, int module, int parameter) {
    // Scans the engine's map and returns the first entry matching both the module position and the
    // parameter id.
    for (const midiMapEntry& entry : engine.copyMidiMap())
        if (entry.module == module && entry.parameterId == parameter) return entry;
    return std::nullopt;
}

// Setting the control as event object tells the panel's handler which control the learn or clear
// applies to.
void learnOrClear(qwxModulePanel& panel, wxWindow& control, const char* id) {
    wxCommandEvent command(wxEVT_MENU, wxXmlResource::GetXRCID(id));
    command.SetEventObject(&control);
    panel.ProcessWindowEvent(command);
}

// Saves module 0 with factor 7 and channel mode 1, then loads that file into module 1 and compares
// whole preset blocks.
TEST_F(ChainCommandsTest, ModulePresetsSaveLoadAndRefuse) {
    ScriptedChooser files;
    qwxModuleCore* first = modules()[0];
    qwxModuleCore* second = modules()[1];
    first->setParameter(TestGainPanel::kFactorId, 7.0f);
    first->setChannelMode(1);
    const std::string folder = modulePresetFolder();
    const std::string saved = folder + "/saved.test_gain";
    files.files.push_back(saved);
    menuCommand(*panelAt(0), "IDS_SAVE_PRESET");
    ASSERT_EQ(files.fileRequests.size(), 1u);
    EXPECT_EQ(files.fileRequests[0].message, "Save module parameters");
    EXPECT_EQ(files.fileRequests[0].folder, folder);
    EXPECT_EQ(files.fileRequests[0].wildcard, "Module parameters|*.test_gain");
    EXPECT_EQ(files.fileRequests[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);

    files.files.push_back(saved);
    menuCommand(*panelAt(1), "IDS_LOAD_PRESET");
    ASSERT_EQ(files.fileRequests.size(), 2u);
    EXPECT_EQ(files.fileRequests[1].message, "Load module parameters");
    EXPECT_EQ(files.fileRequests[1].style, wxFD_OPEN);
    EXPECT_EQ(second->buildPresetBlock(), first->buildPresetBlock());
    EXPECT_FLOAT_EQ(gainFactorOf(second), 7.0f);

    // One trailing byte makes the file longer than any block this module builds.
    std::vector<std::uint8_t> tooLong = first->buildPresetBlock();
    tooLong.push_back(0);
    const std::string longFile = folder + "/long.test_gain";
    writePresetBytes(longFile, tooLong);
    const std::string fifo = folder + "/fifo.test_gain";
    // Removing the path first lets mkfifo succeed even if a pipe is left from an earlier run.
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::uint8_t> third = modules()[2]->buildPresetBlock();
    {
        MessageAnswers boxes;
        files.files.push_back(longFile);
        menuCommand(*panelAt(2), "IDS_LOAD_PRESET");
        files.files.push_back(fifo);
        menuCommand(*panelAt(2), "IDS_LOAD_PRESET");
        // Of the two refused loads, exactly one shows a box, and that box names the format
        // problem.
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_NE(boxes.calls[0].text.find("Parameter file format may have changed."), std::string::npos);
    }
    // Neither refused load changed module 2.
    EXPECT_EQ(modules()[2]->buildPresetBlock(), third);

    // "moduleparams" is a file: the save fails with its message and the earlier preset stays as it was.
    const std::vector<std::uint8_t> before = [&] {
        std::ifstream in(saved, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    // The preset folder is moved aside and a three-byte plain file takes its path, so nothing can
    // be created under it.
    const std::string aside = folder + ".aside";
    std::filesystem::rename(folder, aside);
    writePresetBytes(folder, {1, 2, 3});
    {
        MessageAnswers boxes;
        files.files.push_back(folder + "/saved.test_gain");
        menuCommand(*panelAt(0), "IDS_SAVE_PRESET");
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, "Could not save file.");
    }
    // Restores the real folder before reading back the earlier preset.
    std::filesystem::remove(folder);
    std::filesystem::rename(aside, folder);
    std::ifstream in(saved, std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before);
}

TEST_F(ChainCommandsTest, ResetKeepsTheChannelMode) {
    qwxModuleCore* first = modules()[0];
    // Module 1 is untouched here, so its factor serves as the default to compare against.
    const float defaultFactor = gainFactorOf(modules()[1]);
    first->setParameter(TestGainPanel::kFactorId, 7.0f);
    first->setSwitchParameter(qwxModulePanel::kEnableSwitchId, false);
    first->setChannelMode(1);
    menuCommand(*panelAt(0), "IDS_RESET");
    EXPECT_FLOAT_EQ(gainFactorOf(first), defaultFactor);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_EQ(first->getChannelMode(), 1);
}

// Single mode from a knob: a GUI-thread timer (the live host's MIDI poll) and another thread keep sending; the first
// controller message is learnt on the first channel's type, and the dialog ends.
TEST_F(ChainCommandsTest, MidiLearnOnAKnobThroughTheDialog) {
    auto* gain = dynamic_cast<TestGainPanel*>(panelAt(1));
    ASSERT_NE(gain, nullptr);
    wxTimer poll;
    // 0xB1 is a control change on the second MIDI channel; the learnt entry below is stored as
    // 0xB0.
    poll.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { engine->processMidiMessage(0xB1, 7, 100); });
    int shown = 0;
    {
        ExpectModal modal([&](wxDialog& dialog) {
            auto* map = dynamic_cast<autoParamMidiMap*>(&dialog);
            EXPECT_NE(map, nullptr);
            if (!map) return static_cast<int>(wxID_CANCEL);
            ++shown;
            EXPECT_FALSE(map->isListMode());
            EXPECT_EQ(map->list(), nullptr);
            EXPECT_TRUE(map->isWaiting());
            // The timer starts only after the dialog is up, so every message arrives while it
            // waits.
            map->CallAfter([&poll] { poll.Start(5); });
            return static_cast<int>(wxID_NONE);
        });
        learnOrClear(*gain, *gain->knob(), "IDS_QWX_CONTROL_MIDI_LEARN");
    }
    // Stopped after the dialog returns, so later checks see no more timer messages.
    poll.Stop();
    EXPECT_EQ(shown, 1);
    const std::optional<midiMapEntry> learnt = mapEntryOf(*engine, 1, TestGainPanel::kFactorId);
    ASSERT_TRUE(learnt);
    EXPECT_EQ(learnt->status, 0xB0);
    EXPECT_EQ(learnt->data1, 7);
    // A message on another channel (0xB3) with value 127 still reaches the learnt parameter and
    // gives 10.
    engine->processMidiMessage(0xB3, 7, 127);
    EXPECT_FLOAT_EQ(gainFactorOf(modules()[1]), 10.0f);

    // Clearing keeps the entry but sets its status and controller to -1.
    learnOrClear(*gain, *gain->knob(), "IDS_QWX_CONTROL_MIDI_CLEAR");
    const std::optional<midiMapEntry> cleared = mapEntryOf(*engine, 1, TestGainPanel::kFactorId);
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->status, -1);
    EXPECT_EQ(cleared->data1, -1);
}

// The chain header's level knobs learn as module -2 with the parameters their handlers write; the controller comes
// from another thread and a second message while waiting is dropped.
TEST_F(ChainCommandsTest, ChainHeaderLevelKnobsLearnAsModuleMinusTwoFromAnotherThread) {
    chainHeaderPanel* header = column->chainHeader();
    ASSERT_NE(header, nullptr);
    struct HeaderLearnCase {
        const char* name;
        qwxKnob* knob;
        int parameter;
        int controller;
    };
    // Each knob gets its own controller (9 and 11), so one knob's learnt entry can't pass for the
    // other's.
    const HeaderLearnCase cases[] = {
        {"IDS_INPUT_LEVEL", header->inputLevelKnob(), chainHeaderPanel::kInputLevelId, 9},
        {"IDS_OUTPUT_LEVEL", header->outputLevelKnob(), chainHeaderPanel::kOutputLevelId, 11},
    };
    for (const HeaderLearnCase& learn : cases) {
        SCOPED_TRACE(learn.name);
        ASSERT_NE(learn.knob, nullptr);
        {
            ExpectModal modal([&](wxDialog& dialog) {
                if (!dynamic_cast<autoParamMidiMap*>(&dialog)) return static_cast<int>(wxID_CANCEL);
                // Runs once the dialog shows; join keeps the GUI thread blocked until both
                // messages are sent. The first is taken and the second is refused because the
                // dialog is no longer waiting.
                dialog.CallAfter([this, controller = learn.controller] {
                    std::thread([this, controller] {
                        EXPECT_TRUE(engine->processMidiMessage(0xB2, controller, 64));
                        EXPECT_FALSE(engine->processMidiMessage(0xB0, controller + 1, 64));
                    }).join();
                });
                return static_cast<int>(wxID_NONE);
            });
            learnOrClear(*header, *learn.knob, "IDS_QWX_CONTROL_MIDI_LEARN");
        }
        // Header knobs are stored under module -2.
        const std::optional<midiMapEntry> learnt = mapEntryOf(*engine, -2, learn.parameter);
        ASSERT_TRUE(learnt);
        EXPECT_EQ(learnt->status, 0xB0);
        EXPECT_EQ(learnt->data1, learn.controller);
    }
}

// A push button that is added to the panel has no parameter behind it, so both learn and clear
// must only show a box.
TEST_F(ChainCommandsTest, UnmappableControlGivesItsMessageAndNoDialog) {
    qwxModulePanel* panel = panelAt(0);
    auto* loose = new qwxPushButton(panel, wxWindow::NewControlId());
    const std::vector<midiMapEntry> before = engine->copyMidiMap();
    MessageAnswers boxes;
    learnOrClear(*panel, *loose, "IDS_QWX_CONTROL_MIDI_LEARN");
    learnOrClear(*panel, *loose, "IDS_QWX_CONTROL_MIDI_CLEAR");
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[0].text, "This control cannot be mapped to a midi event.");
    EXPECT_EQ(engine->copyMidiMap().size(), before.size());
    // wxWidgets windows are removed with Destroy, not delete.
    loose->Destroy();
}

// The map dialog's prompt shows its whole text inside the dialog.
void expectWholePrompt(autoParamMidiMap& map) {
    // The label width must reach its text extent and the label must lie inside the client area, so
    // no text is clipped.
    wxStaticText& prompt = *map.prompt();
    SCOPED_TRACE(std::string(prompt.GetLabel().utf8_str()));
    EXPECT_GE(prompt.GetSize().x, prompt.GetTextExtent(prompt.GetLabel()).x);
    EXPECT_TRUE(wxRect(map.GetClientSize()).Contains(prompt.GetRect()));
}

TEST_F(ChainCommandsTest, ListModeLearnsClearsAndCancels) {
    // After this call and the three mappings below, the list must hold exactly three rows.
    engine->clearParamMap(-1);
    engine->setMidiMapping(0, TestGainPanel::kFactorId, 0xB0, 1);
    engine->setMidiMapping(-2, 28, 0x90, 60);
    // Module 2 gets an entry with no MIDI event: a row that is waiting to be learnt.
    engine->setMidiMapping(2, TestGainPanel::kFactorId, -1, -1);
    ExpectModal modal([&](wxDialog& dialog) {
        auto* map = dynamic_cast<autoParamMidiMap*>(&dialog);
        if (!map) return static_cast<int>(wxID_CANCEL);
        map->CallAfter([this, map] {
            wxListCtrl& list = *map->list();
            EXPECT_EQ(list.GetColumnCount(), 4);
            // Rows follow the order the mappings were set, not module number: row 1 is module -2.
            ASSERT_EQ(list.GetItemCount(), 3);
            EXPECT_EQ(list.GetItemText(1, 0), "-2");
            EXPECT_EQ(list.GetItemText(1, 1), "Chain header");
            EXPECT_EQ(list.GetItemText(1, 3), "Note On (60)");
            // Row backgrounds alternate, light grey first and then white.
            EXPECT_EQ(list.GetItemBackgroundColour(0), wxColour(248, 248, 248));
            EXPECT_EQ(list.GetItemBackgroundColour(1), *wxWHITE);
            // Nothing is selected yet, so clear is disabled.
            EXPECT_FALSE(map->clearButton()->IsEnabled());
            writeScreenshot("chain_commands_midi_map", grabFromServer(*map));
            expectWholePrompt(*map);

            // Sends the list's selection event directly, as a click would.
            const auto selectRow = [map](int row) {
                wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, autoParamMidiMap::kListId);
                selected.m_itemIndex = row;
                map->ProcessWindowEvent(selected);
            };
            selectRow(2);
            EXPECT_EQ(map->prompt()->GetLabel(), "Waiting for MIDI event...");
            expectWholePrompt(*map);
            EXPECT_TRUE(map->clearButton()->IsEnabled());
            // The first control change is learnt into row 2. The second is refused, since learning
            // stopped after the first.
            std::thread([this] {
                EXPECT_TRUE(engine->processMidiMessage(0xB0, 20, 5));
                EXPECT_FALSE(engine->processMidiMessage(0xB0, 21, 5));
            }).join();
            // The row text updates later on the GUI thread, hence the pump.
            EXPECT_TRUE(pumpUntil([&] { return list.GetItemText(2, 3) == "CC (20)"; }));
            EXPECT_EQ(map->prompt()->GetLabel(), "Please select parameter from list...");

            selectRow(0);
            wxCommandEvent clear(wxEVT_BUTTON, autoParamMidiMap::kClearId);
            map->ProcessWindowEvent(clear);
            EXPECT_EQ(list.GetItemText(0, 3), "");

            // Cancel drops both the waiting state and the selection.
            selectRow(1);
            wxCommandEvent cancel(wxEVT_BUTTON, autoParamMidiMap::kCancelId);
            map->ProcessWindowEvent(cancel);
            EXPECT_FALSE(map->isWaiting());
            EXPECT_EQ(map->selectedRow(), -1);

            selectRow(1);
            bool posted = false;
            // Posting a MIDI event to the dialog must make no heap allocation. A second post
            // before the first is handled is refused.
            ASSERT_NO_ALLOCATION(posted = map->postMidiEvent(0xB0, 30));
            EXPECT_TRUE(posted);
            EXPECT_FALSE(map->postMidiEvent(0xB0, 31));
            EXPECT_TRUE(pumpUntil([&] { return list.GetItemText(1, 3) == "CC (30)"; }));
            map->EndModal(wxID_CANCEL);
        });
        return static_cast<int>(wxID_NONE);
    });
    // Called with -1, -1, the dialog opens in list mode. The checks after it show that the edits
    // persist even though the dialog ended with cancel.
    engine->showMidiMapDialog(frame, -1, -1);
    EXPECT_EQ(mapEntryOf(*engine, 2, TestGainPanel::kFactorId)->data1, 20);
    EXPECT_EQ(mapEntryOf(*engine, 0, TestGainPanel::kFactorId)->status, -1);
    EXPECT_EQ(mapEntryOf(*engine, -2, 28)->data1, 30);
}

// A thread keeps sending while the dialog closes and dies: no crash.
TEST_F(ChainCommandsTest, MessagesWhileTheMidiMapDialogCloses) {
    // A thread keeps sending messages until this flag is set, across all five rounds.
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        while (!stop) engine->processMidiMessage(0xB0, 7, 64);
    });
    for (int round = 0; round < 5; ++round) {
        ExpectModal modal([](wxDialog& dialog) {
            // Checks the prompt, then ends the dialog as soon as it is shown.
            dialog.CallAfter([&dialog] {
                if (auto* map = dynamic_cast<autoParamMidiMap*>(&dialog)) expectWholePrompt(*map);
                dialog.EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        });
        engine->showMidiMapDialog(frame, 0, TestGainPanel::kFactorId);
        // Lets pending events from the closed dialog run before the next round opens another.
        pumpUntilIdle();
    }
    // The sender is stopped and joined only after all dialogs are gone.
    stop = true;
    sender.join();
}

}  // namespace
}  // namespace tmn::test
