#include "gui/chain/chain_header_panel.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/defs.h>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include "engine/bridge/message.h"
#include "engine/setup/process_folders.h"
#include "gui/bridge/wx_gui_bridge.h"
#include "gui/chain/main_panel.h"
#include "gui/controls/drop_down.h"
#include "gui/controls/drop_down_expanded.h"
#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "gui/controls/simple_progress.h"
#include "gui/controls/tip_window.h"
#include "gui/skin/chain_header_layout.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/gui/harness/editor_frame.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/product/test_product_engine.h"

namespace tmn::test {
namespace {

// A product engine without audio, shown in a frame of the editor size, with an empty banks folder.
class ChainHeaderPanelTest : public ::testing::Test {
protected:
    void SetUp() override { bridge().serveEngine(engine.get()); }
    void TearDown() override {
        engine->OnDestroyGUI();
        if (frame) frame->Destroy();
        pumpUntilIdle();
        bridge().serveEngine(nullptr);
    }

    // Builds the column; the header is set up with it.
    chainHeaderPanel* showHeader() {
        frame = showEditorFrame(*engine);
        TMNGUI* column = bridge().mainPanel();
        return column ? column->chainHeader() : nullptr;
    }
    WxGuiBridge& bridge() { return dynamic_cast<WxGuiBridge&>(engine->getGuiBridge()); }
    void press(chainHeaderPanel& header, const char* id) {
        wxCommandEvent event(wxEVT_BUTTON, wxXmlResource::GetXRCID(id));
        header.GetEventHandler()->ProcessEvent(event);
        pumpUntilIdle();
    }
    // Stores the engine's state as a new program with that name and leaves the load window.
    void storeProgram(const std::string& name) {
        ASSERT_TRUE(engine->saveAsNewProgram());
        engine->setCurrentProgramName(name);
        ASSERT_TRUE(engine->saveProgram());
        clock.advance(1001);
    }
    // The stored chunk of a program, empty without one; and the engine's chain as a chunk.
    std::vector<uint8_t> programData(int id) const {
        return engine->getProgramSlot(engine->findProgramSlot(id)).data.value_or(std::vector<uint8_t>{});
    }
    std::vector<uint8_t> chainNow() const {
        std::vector<uint8_t> chunk;
        engine->getChunk(chunk);
        return chunk;
    }
    static std::vector<std::pair<std::string, int>> itemsOf(const qwxDropDown& list) {
        std::vector<std::pair<std::string, int>> items;
        for (int k = 0; k < list.itemCount(); ++k)
            items.emplace_back(std::string(list.itemText(k).utf8_str()), list.itemValue(k));
        return items;
    }

    // Empties the installation's banks folder before the engine reads it.
    static bool emptyBanksFolder() {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(installationFolder() + "/banks", ignored))
            std::filesystem::remove_all(entry.path(), ignored);
        return true;
    }

    bool banksEmptied = emptyBanksFolder();
    FakeEngineClock clock;
    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    wxFrame* frame = nullptr;
};

struct HeaderMeterCase {
    const char* name;
    float sample;       // the constant input fed until the smoothed levels settle
    double normalised;  // the meters' position on -60..+6 dB
};

// Silence shows the lowest float, drawn as an empty meter; a full-scale input settles at 0 dB.
TEST_F(ChainHeaderPanelTest, MetersShowSilenceEmptyAndFullScaleAtZeroDecibels) {
    chainHeaderPanel* header = showHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->meterTimerRunning());
    const HeaderMeterCase cases[] = {{"silence", 0.0f, 0.0}, {"full scale", 1.0f, 60.0 / 66.0}};
    for (const HeaderMeterCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<float> block(2 * 256, test.sample);
        for (int k = 0; k < 1000; ++k) {
            std::fill(block.begin(), block.end(), test.sample);
            engine->processInterleaved(block.data(), 256, 2);
        }
        header->OnMeterTimer();
        for (const char* id : {"IDS_PROGRESS_INPUT", "IDS_PROGRESS_DAC", "IDS_PROGRESS_OUTPUT"}) {
            SCOPED_TRACE(id);
            auto* meter = dynamic_cast<qwxSimpleProgress*>(header->FindWindow(wxXmlResource::GetXRCID(id)));
            ASSERT_NE(meter, nullptr);
            EXPECT_NEAR(meter->normalisedValue(), test.normalised, 1e-5);
        }
    }
}

struct LimitLampCase {
    const char* name;
    bool standAlone;
    bool lampShown;
    const char* screenshot;
};

// The mean luminance (0..255) of a rectangle of the picture.
double meanLuminance(const qwxBitmap& picture, const wxRect& area) {
    double sum = 0.0;
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        for (int x = area.x; x < area.GetRight() + 1; ++x) {
            const tmn::Pixel& p = picture.at(x, y);
            sum += 0.2126 * p.red + 0.7152 * p.green + 0.0722 * p.blue;
        }
    return sum / (area.width * area.height);
}

// The limit lamp belongs to the live host; in the plug-in it is destroyed and the timer ticks without it, and the
// header shows its plain face there, no empty well: the lamp's place is as bright as a free stretch of the face beside
// it (the well was a third darker).
TEST_F(ChainHeaderPanelTest, LimitLampOnlyInTheLiveHost) {
    const LimitLampCase cases[] = {{"plug-in", false, false, "chain_header_plugin"},
                                   {"live host", true, true, "chain_header_live_host"}};
    wxRect lampPlace;
    for (const skin::HeaderSlot& slot : skin::kChainHeaderLayout)
        if (std::string(slot.id) == "IDS_LIMIT_LAMP") lampPlace = wxRect(slot.x, slot.y, slot.width, slot.height);
    ASSERT_FALSE(lampPlace.IsEmpty());
    lampPlace.Deflate(1);
    const wxRect freeFace(690, 45, 8, 14);  // between the normalize switch's well and the output knob's ring
    for (const LimitLampCase& test : cases) {
        SCOPED_TRACE(test.name);
        engine->setStandAlone(test.standAlone);
        chainHeaderPanel* header = showHeader();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->limiterLamp() != nullptr, test.lampShown);
        EXPECT_EQ(header->FindWindow(wxXmlResource::GetXRCID("IDS_LIMIT_LAMP")) != nullptr, test.lampShown);
        const qwxBitmap shown = grabFromServer(*header);
        writeScreenshot(test.screenshot, shown);
        ASSERT_EQ(shown.width(), 750);
        if (!test.lampShown) {
            EXPECT_NEAR(meanLuminance(shown, lampPlace), meanLuminance(shown, freeFace),
                        0.1 * meanLuminance(shown, freeFace));
        }
        header->OnMeterTimer();
        engine->OnDestroyGUI();
        frame->Destroy();
        frame = nullptr;
        pumpUntilIdle();
    }
}

struct NormalizeSideCase {
    const char* name;
    qwxPushButton* (chainHeaderPanel::*normalizeSwitch)() const;
    bool (qwxGenericNative::*autoLevel)() const noexcept;
};

constexpr NormalizeSideCase kNormalizeSides[] = {
    {"input", &chainHeaderPanel::normalizeInputSwitch, &qwxGenericNative::getInputAutoLevel},
    {"output", &chainHeaderPanel::normalizeOutputSwitch, &qwxGenericNative::getOutputAutoLevel},
};

// Bound after the header's own handler, it takes the header's timer ticks first and ends them, so only the test's
// direct ticks count.
void swallowMeterTick(wxTimerEvent&) {}

// A normalize switch turned on turns the engine's normalization on and turns itself off on the 51st meter tick.
TEST_F(ChainHeaderPanelTest, NormalizeSwitchTurnsItselfOffOnThe51stTick) {
    chainHeaderPanel* header = showHeader();
    ASSERT_NE(header, nullptr);
    header->Bind(wxEVT_TIMER, &swallowMeterTick, 101);
    for (const NormalizeSideCase& side : kNormalizeSides) {
        SCOPED_TRACE(side.name);
        qwxPushButton* normalize = (header->*side.normalizeSwitch)();
        ASSERT_NE(normalize, nullptr);
        normalize->setState(true, true);
        pumpUntilIdle();
        ASSERT_TRUE(((*engine).*side.autoLevel)());
        for (int tick = 1; tick <= 50; ++tick) header->OnMeterTimer();
        pumpUntilIdle();
        EXPECT_TRUE(normalize->state()) << "still on after 50 ticks";
        EXPECT_TRUE(((*engine).*side.autoLevel)());
        header->OnMeterTimer();
        pumpUntilIdle();
        EXPECT_FALSE(normalize->state());
        EXPECT_FALSE(((*engine).*side.autoLevel)());
        for (int tick = 0; tick < 60; ++tick) header->OnMeterTimer();
        pumpUntilIdle();
        EXPECT_FALSE(normalize->state()) << "an idle countdown stays idle";
    }
    header->Unbind(wxEVT_TIMER, &swallowMeterTick, 101);
}

// Dragging the input knob writes the input level and switches normalize off as a click, while the knob keeps the
// mouse capture through the drag.
TEST_F(ChainHeaderPanelTest, InputKnobDragSwitchesNormalizeOffAndKeepsTheCapture) {
    chainHeaderPanel* header = showHeader();
    ASSERT_NE(header, nullptr);
    qwxKnob* knob = header->inputLevelKnob();
    qwxPushButton* normalize = header->normalizeInputSwitch();
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(normalize, nullptr);
    normalize->setState(true, true);
    pumpUntilIdle();
    ASSERT_TRUE(engine->getInputAutoLevel());
    float levelBefore = 0.0f;
    engine->getParameter(chainHeaderPanel::kInputLevelId, &levelBefore);

    const wxPoint centre = knob->GetScreenPosition() + wxPoint(knob->GetSize().x / 2, knob->GetSize().y / 2);
    mouseMoveTo(centre);
    mouseDown();
    for (int step = 1; step <= 3; ++step) mouseMoveTo(centre + wxPoint(0, -10 * step));
    EXPECT_TRUE(knob->HasCapture());
    EXPECT_FALSE(normalize->state());
    EXPECT_FALSE(engine->getInputAutoLevel());
    mouseUp();
    pumpUntilIdle();
    float levelAfter = 0.0f;
    engine->getParameter(chainHeaderPanel::kInputLevelId, &levelAfter);
    EXPECT_GT(levelAfter, levelBefore);
    EXPECT_FLOAT_EQ(levelAfter, knob->getValue());
    EXPECT_EQ(header->lastParameterId(), chainHeaderPanel::kInputLevelId);
    for (int tick = 0; tick < 60; ++tick) header->OnMeterTimer();
    pumpUntilIdle();
    EXPECT_FALSE(normalize->state()) << "the countdown stopped with the switch";
}

// The engine's levels reach the knobs through the header's reflect.
TEST_F(ChainHeaderPanelTest, ReflectSetsTheLevelKnobs) {
    chainHeaderPanel* header = showHeader();
    ASSERT_NE(header, nullptr);
    engine->setParameter(chainHeaderPanel::kInputLevelId, -7.5f);
    engine->setParameter(chainHeaderPanel::kOutputLevelId, 4.0f);
    header->reflectGUI(true);
    EXPECT_FLOAT_EQ(header->inputLevelKnob()->getValue(), -7.5f);
    EXPECT_FLOAT_EQ(header->outputLevelKnob()->getValue(), 4.0f);
}

// Only records with data are listed, in record order with their ids and their names as UTF-8; a program change
// selects the program through the bridge.
TEST_F(ChainHeaderPanelTest, ProgramListShowsRecordsWithDataAndFollowsProgramChanges) {
    storeProgram("Clean");
    storeProgram("Grün");
    storeProgram("Lead");
    engine->loadProgram(1);
    clock.advance(1001);
    ASSERT_TRUE(engine->deleteCurrentProgram());
    clock.advance(1001);
    chainHeaderPanel* header = showHeader();
    ASSERT_NE(header, nullptr);
    const std::vector<std::pair<std::string, int>> expected = {{"Clean", 0}, {"Lead", 2}};
    EXPECT_EQ(itemsOf(*header->programsList()), expected);
    EXPECT_EQ(header->programsList()->selectedIndex(), -1);

    ASSERT_TRUE(engine->loadProgram(2));
    EXPECT_EQ(header->programsList()->selectedIndex(), 1);
    EXPECT_EQ(header->programsList()->getSelectedText(), wxString("Lead"));
    EXPECT_EQ(header->banksList()->itemValue(header->banksList()->selectedIndex()), engine->getBankId());

    clock.advance(1001);
    press(*header, "IDS_NEW_PROGRAM");
    EXPECT_EQ(itemsOf(*header->programsList()),
              (std::vector<std::pair<std::string, int>>{{"Clean", 0}, {"New Program", 1}, {"Lead", 2}}));
    EXPECT_EQ(header->programsList()->selectedIndex(), 1);
}

// Another instance's new program, saved in the bank file while the list is shown, is among the items as the list
// opens.
TEST_F(ChainHeaderPanelTest, AnOpenedListShowsAnotherInstancesNewProgram) {
    storeProgram("Mine");
    chainHeaderPanel* header = showHeader();
    ASSERT_NE(header, nullptr);
    {
        const std::unique_ptr<TestProductEngine> other = TestProductEngine::make();
        ASSERT_TRUE(other->saveAsNewProgram());
    }
    qwxDropDown& list = *header->programsList();
    ASSERT_EQ(list.itemCount(), 1) << "no list fill yet";
    std::vector<wxString> shown;
    ExpectModal expect([&](wxDialog& dialog) {
        if (auto* opened = dynamic_cast<qwxDropDownExpanded*>(&dialog))
            for (int row = 0; row < opened->list().GetItemCount(); ++row)
                shown.push_back(opened->list().GetItemText(row));
        return static_cast<int>(wxID_CANCEL);
    });
    mouseClickAt(list.ClientToScreen(wxPoint(list.GetClientSize().x - 24, list.GetClientSize().y / 2)));
    ASSERT_TRUE(pumpUntil([&] { return expect.count() == 1; }));
    EXPECT_EQ(shown, (std::vector<wxString>{"Mine", "New Program"}));
    EXPECT_EQ(list.selectedIndex(), 0) << "the current program stays selected";
}

// A program another instance deleted and this one saved back takes its place by number: the list's entries follow
// the program numbers.
TEST_F(ChainHeaderPanelTest, AProgramSavedBackAfterAnotherInstancesDeleteKeepsItsPlace) {
    storeProgram("Zero");
    storeProgram("One");
    storeProgram("Two");
    engine->loadProgram(1);
    clock.advance(1001);
    chainHeaderPanel* header = showHeader();
    ASSERT_NE(header, nullptr);
    {
        const std::unique_ptr<TestProductEngine> other = TestProductEngine::make();
        ASSERT_TRUE(other->loadProgram(1));
        clock.advance(1001);
        ASSERT_TRUE(other->deleteCurrentProgram());
    }
    ASSERT_EQ(header->programsList()->getSelectedText(), wxString("One"));
    press(*header, "IDS_SAVE_PROGRAM");
    EXPECT_EQ(itemsOf(*header->programsList()),
              (std::vector<std::pair<std::string, int>>{{"Zero", 0}, {"One", 1}, {"Two", 2}}));
}

// A bank name being typed stays as the programs list opens, and is saved.
TEST_F(ChainHeaderPanelTest, ABankNameBeingTypedSurvivesOpeningTheProgramsList) {
    storeProgram("Mine");
    chainHeaderPanel* header = showHeader();
    ASSERT_NE(header, nullptr);
    qwxDropDown& bankField = *header->banksList();
    bankField.setEditable(true);
    ASSERT_GE(bankField.selectedIndex(), 0);
    bankField.SetFocus();
    mouseClickAt(bankField.ClientToScreen(wxPoint(bankField.model().textX() + 1, bankField.GetClientSize().y / 2)));
    wxUIActionSimulator keys;
    keys.Text("live");
    pumpUntilIdle();
    ASSERT_EQ(bankField.getSelectedText(), "live");

    qwxDropDown& list = *header->programsList();
    ExpectModal expect([](wxDialog&) { return static_cast<int>(wxID_CANCEL); });
    mouseClickAt(list.ClientToScreen(wxPoint(list.GetClientSize().x - 24, list.GetClientSize().y / 2)));
    ASSERT_TRUE(pumpUntil([&] { return expect.count() == 1; }));
    EXPECT_EQ(bankField.getSelectedText(), "live");

    press(*header, "IDS_SAVE_BANK");
    EXPECT_EQ(engine->getBankName(), "live");
    const std::unique_ptr<TestProductEngine> other = TestProductEngine::make();
    EXPECT_EQ(other->getBankName(), "live") << "in the file";
}

struct ProgramStepCase {
    const char* name;
    const char* button;
    int selectedBefore;  // program id selected before the press; -1 for none
    int currentAfter;    // the engine's current program afterwards
};

// Next and previous step from the selected program to its used neighbours; without a selection they do nothing.
TEST_F(ChainHeaderPanelTest, NextAndPreviousStepThroughTheUsedPrograms) {
    storeProgram("Zero");
    storeProgram("One");
    storeProgram("Two");
    chainHeaderPanel* header = showHeader();
    ASSERT_NE(header, nullptr);
    const ProgramStepCase cases[] = {
        {"next from 0", "IDS_NEXT_PROGRAM", 0, 1},
        {"next from the last", "IDS_NEXT_PROGRAM", 2, 2},
        {"previous from 2", "IDS_PREV_PROGRAM", 2, 1},
        {"previous from the first", "IDS_PREV_PROGRAM", 0, 0},
        {"next without selection", "IDS_NEXT_PROGRAM", -1, -1},
    };
    for (const ProgramStepCase& test : cases) {
        SCOPED_TRACE(test.name);
        clock.advance(1001);
        engine->loadProgram(test.selectedBefore == -1 ? 0 : test.selectedBefore);
        clock.advance(1001);
        if (test.selectedBefore == -1) {
            header->programsList()->select(-1, false);
            engine->setChunk(nullptr, 0, false);
            clock.advance(1001);
        }
        ASSERT_EQ(header->programsList()->selectedIndex() >= 0, test.selectedBefore >= 0);
        press(*header, test.button);
        EXPECT_EQ(engine->getCurrentProgram(), test.currentAfter);
    }
}

struct QuickSecondChoiceCase {
    const char* name;
    const char* control;  // the button pressed twice, or the programs list whose items are chosen
    int from;             // the program loaded before the first choice
    int first;            // the program the first choice loads
    int second;           // the program the second choice, within the second after, asks for
};

// A second choice within a second of the first is refused by the store: the header shows the program that plays, a
// note beside the pressed control says so, and a save saves over that program under its own name.
TEST_F(ChainHeaderPanelTest, AQuickSecondChoiceIsNotedAndSaveKeepsToTheProgramShown) {
    const std::pair<const char*, float> stored[] = {{"Zero", -3.0f}, {"One", -2.0f}, {"Two", -1.0f}};
    for (const auto& [name, level] : stored) {
        engine->setParameter(chainHeaderPanel::kOutputLevelId, level);
        storeProgram(name);
    }
    chainHeaderPanel* header = showHeader();
    ASSERT_NE(header, nullptr);
    qwxDropDown& list = *header->programsList();
    const QuickSecondChoiceCase cases[] = {
        {"next", "IDS_NEXT_PROGRAM", 0, 1, 2},
        {"previous", "IDS_PREV_PROGRAM", 2, 1, 0},
        {"list", "IDS_DROPDOWN_PROGRAMS", 0, 1, 2},
    };
    for (const QuickSecondChoiceCase& test : cases) {
        SCOPED_TRACE(test.name);
        auto* pressed = dynamic_cast<qwxControl*>(header->FindWindow(wxXmlResource::GetXRCID(test.control)));
        ASSERT_NE(pressed, nullptr);
        const auto noted = [&] {
            const qwxTipWindow* tip = qwxControl::sharedTip();
            return tip && tip->owner() == pressed && tip->imageSize().x > 0;
        };
        ASSERT_TRUE(engine->loadProgram(test.from));
        clock.advance(1001);
        if (pressed == &list) {
            list.select(list.model().findValue(test.first), false);
            list.postSelection();
            pumpUntilIdle();
        } else {
            press(*header, test.control);
        }
        ASSERT_EQ(engine->getCurrentProgram(), test.first);
        EXPECT_FALSE(noted()) << "a load that goes ahead is not noted";

        // The second choice is a click: on the button, or on the list's next or previous arrow.
        clock.advance(300);
        const wxSize size = pressed->GetClientSize();
        const wxPoint arrow(size.x - DropDownModel::kButtonWidth / 2,
                            test.second > test.first ? size.y * 3 / 4 : size.y / 4);
        mouseClickAt(pressed->ClientToScreen(pressed == &list ? arrow : wxPoint(size.x / 2, size.y / 2)));
        pumpUntil(noted, 2000ms);
        EXPECT_EQ(engine->getCurrentProgram(), test.first);
        ASSERT_GE(list.selectedIndex(), 0);
        EXPECT_EQ(list.itemValue(list.selectedIndex()), test.first) << "the header shows the program that plays";
        EXPECT_TRUE(noted()) << "the refusal is noted beside the pressed control";
        const wxRect shown = header->GetScreenRect();
        writeScreenshot(std::string("chain_header_refused_") + test.name,
                        grabFromServer(wxRect(shown.GetPosition(), shown.GetSize() + wxSize(300, 40))));
        EXPECT_EQ(programData(test.first), chainNow()) << "its chain plays";

        engine->setParameter(chainHeaderPanel::kOutputLevelId, 4.0f);
        press(*header, "IDS_SAVE_PROGRAM");
        EXPECT_EQ(itemsOf(list), (std::vector<std::pair<std::string, int>>{{"Zero", 0}, {"One", 1}, {"Two", 2}}));
        EXPECT_EQ(engine->getCurrentProgram(), test.first);
        EXPECT_EQ(programData(test.first), chainNow()) << "saved over";
        pressed->hideValueTip();
        clock.advance(1001);
    }
}

// Saving with a selection stores the selected texts as the program and bank names.
TEST_F(ChainHeaderPanelTest, SaveTakesTheSelectedNames) {
    storeProgram("Before");
    chainHeaderPanel* header = showHeader();
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(header->programsList()->selectedIndex(), 0);
    ASSERT_GE(header->banksList()->selectedIndex(), 0);
    const int bankId = engine->getBankId();
    press(*header, "IDS_SAVE_BANK");
    EXPECT_EQ(engine->getCurrentProgramName(), "Before");
    EXPECT_EQ(engine->getBankName(), std::string(header->banksList()->getSelectedText().utf8_str()));
    EXPECT_EQ(engine->getBankId(), bankId);
    EXPECT_EQ(itemsOf(*header->programsList()), (std::vector<std::pair<std::string, int>>{{"Before", 0}}));
}

struct DeleteBankCase {
    const char* name;
    int answer;  // the dialog's result
    bool deleted;
};

// Deleting the bank asks with Yes and No; only Yes deletes its file, and the other bank is loaded.
TEST_F(ChainHeaderPanelTest, DeleteBankAsksAndOnlyYesDeletes) {
    storeProgram("Kept");
    ASSERT_TRUE(engine->newBank());
    chainHeaderPanel* header = showHeader();
    ASSERT_NE(header, nullptr);
    const std::string bankFile = engine->getBankPath(engine->getBankId());
    ASSERT_TRUE(std::filesystem::exists(bankFile));
    ASSERT_EQ(header->banksList()->itemCount(), 2);
    const DeleteBankCase cases[] = {{"No", wxID_NO, false}, {"Yes", wxID_YES, true}};
    for (const DeleteBankCase& test : cases) {
        SCOPED_TRACE(test.name);
        MessageAnswers answers({test.answer});
        press(*header, "IDS_DELETE_BANK");
        ASSERT_EQ(answers.calls.size(), 1u);
        EXPECT_EQ(answers.calls[0].text, "Do you wish to delete the current bank from disk?\nThis cannot be undone!");
        EXPECT_EQ(answers.calls[0].style & msg::kYesNo, msg::kYesNo);
        EXPECT_EQ(std::filesystem::exists(bankFile), !test.deleted);
        EXPECT_EQ(header->banksList()->itemCount(), test.deleted ? 1 : 2);
        const std::vector<std::pair<std::string, int>> programs =
            test.deleted ? std::vector<std::pair<std::string, int>>{{"Kept", 0}}
                         : std::vector<std::pair<std::string, int>>{};
        EXPECT_EQ(itemsOf(*header->programsList()), programs);
    }
}

}  // namespace
}  // namespace tmn::test
