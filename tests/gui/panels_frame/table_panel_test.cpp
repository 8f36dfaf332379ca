/*
 * Tests TablePanel, which builds its controls from a PanelSpec's rows over the test controls
 * resource. It runs against a FakeModule that logs reads and sets and answers each id as it is
 * told. The fixture shows a frame with a FrameColumn as the owner window and seeds the module's
 * answers; build() makes a panel from frameTestSpec and runs setUpPanel, and control<T>() finds
 * the panel's windows by XRC id. Answers must be set before build(), because set-up reads them.
 * The tests trace what each control event sends, rounding after mirroring, refresh reading without
 * sending, greying on bypass, the id MIDI learn sees, and a background that fails to load.
 */
#include "gui/panels/table_panel.h"

#include <memory>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/xrc/xmlres.h>

#include "engine/setup/process_folders.h"
#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/support/fake_module.h"
#include "tests/support/product/test_product_engine.h"

namespace tmn::test {
namespace {

using panels::Binding;
using panels::ControlKind;
using panels::ControlRow;
using panels::PanelSpec;

constexpr int kFrameInvertedId = 40;
constexpr int kFrameIntegerId = 41;
constexpr int kFrameKnobId = 42;
constexpr int kFrameGroupId = 43;
constexpr int kFrameSwitchId = 44;
// Its row names IDS_TEST_KNOB_ABSENT, a control the skin lacks, so the panel makes no field for it
// and never reads this id.
constexpr int kFrameAbsentId = 45;

// The frame over the test controls' resource: an inverted knob (10..0), an integer knob (0..5), a plain knob
// (0..10), a constant group of three, a sticky switch, a momentary dialog button and a knob the skin lacks.
constexpr ControlRow kFrameTestRows[] = {
    {.resource = "IDS_TEST_KNOB_INVERTED",
     .kind = ControlKind::Knob,
     .binding = Binding::Value,
     .parameterId = kFrameInvertedId},
    {.resource = "IDS_TEST_KNOB_INTEGER",
     .kind = ControlKind::Knob,
     .binding = Binding::Integer,
     .parameterId = kFrameIntegerId},
    {.resource = "IDS_TEST_KNOB_MIDI",
     .kind = ControlKind::Knob,
     .binding = Binding::Value,
     .parameterId = kFrameKnobId},
    {.resource = "IDS_TEST_BUTTON_GROUP_1",
     .kind = ControlKind::Button,
     .binding = Binding::Constant,
     .parameterId = kFrameGroupId,
     .constant = 0},
    {.resource = "IDS_TEST_BUTTON_GROUP_2",
     .kind = ControlKind::Button,
     .binding = Binding::Constant,
     .parameterId = kFrameGroupId,
     .constant = 1},
    {.resource = "IDS_TEST_BUTTON_GROUP_3",
     .kind = ControlKind::Button,
     .binding = Binding::Constant,
     .parameterId = kFrameGroupId,
     .constant = 2},
    {.resource = "IDS_TEST_BUTTON_STICKY",
     .kind = ControlKind::Button,
     .binding = Binding::Switch,
     .parameterId = kFrameSwitchId},
    {.resource = "IDS_TEST_BUTTON_MOMENTARY", .kind = ControlKind::Button, .binding = Binding::Dialog},
    {.resource = "IDS_TEST_KNOB_ABSENT",
     .kind = ControlKind::Knob,
     .binding = Binding::Value,
     .parameterId = kFrameAbsentId},
};

// The inverted knob and the integer knob, both sending integers.
constexpr ControlRow kFrameIntegerRows[] = {
    {.resource = "IDS_TEST_KNOB_INVERTED",
     .kind = ControlKind::Knob,
     .binding = Binding::Integer,
     .parameterId = kFrameInvertedId},
    {.resource = "IDS_TEST_KNOB_INTEGER",
     .kind = ControlKind::Knob,
     .binding = Binding::Integer,
     .parameterId = kFrameIntegerId},
};

// One static spec is overwritten on each call and returned by reference, so each build() gets the
// rows, greying and background it asked for; the span default gives every row to callers that pass
// two arguments.
const PanelSpec& frameTestSpec(panels::Greying greying, const char* background,
                               std::span<const ControlRow> rows = kFrameTestRows) {
    static PanelSpec spec;
    spec = PanelSpec{.moduleName = "test_frame",
                     .className = "test_frame_gui",
                     .resource = "IDS_TEST_CONTROLS_PANEL",
                     .background = background,
                     .greying = greying,
                     .hasTweakComponents = false,
                     .rectifier = panels::RectifierRule::DestroyedWhenPresent,
                     .controls = rows,
                     .tweaks = {},
                     .endColumn = 0};
    return spec;
}

// Stands in for the main panel: the window panels are created in.
class FrameColumn : public wxPanel, public MainPanel {
public:
    explicit FrameColumn(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(750, 600)) {}
};

class TablePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame and the column share one size, 750 by 600, and the frame is shown before any
        // panel is built.
        frame = new wxFrame(nullptr, wxID_ANY, "frame", wxPoint(0, 0), wxSize(750, 600), wxBORDER_NONE);
        column = new FrameColumn(frame);
        frame->Show();
        // Set before build(), since set-up reads each id. The inverted knob starts at 3, shown at
        // 0.7 on its 10..0 range; the group starts at 1, so its second button is on; the switch
        // starts on.
        module.answer(kFrameInvertedId, FakeModule::Answer::Answers, 3.0f);
        module.answer(kFrameIntegerId, FakeModule::Answer::Answers, 2.0f);
        module.answer(kFrameKnobId, FakeModule::Answer::Answers, 4.0f);
        module.answer(kFrameGroupId, FakeModule::Answer::Answers, 1.0f);
        module.answer(kFrameSwitchId, FakeModule::Answer::Answers, 1.0f);
        module.prepare();
        pumpUntilIdle();
    }
    void TearDown() override {
        // The panel goes first, while the windows it was built in still exist.
        panel.reset();
        frame->Destroy();
        // wxFrame::Destroy only queues the deletion; pumping runs it before the next test starts.
        pumpUntilIdle();
    }

    TablePanel& build(panels::Greying greying = panels::Greying::Base,
                      const char* background = "test_gain_background.jpg",
                      std::span<const ControlRow> rows = kFrameTestRows) {
        // Assigning over an existing panel deletes the old one, so a test may build several times.
        panel = std::make_unique<TablePanel>(column, &module, engine.get(), PanelPosition{0, 0},
                                             frameTestSpec(greying, background, rows));
        panel->setUpPanel();
        return *panel;
    }
    template <class Control>
    Control* control(const char* resource) {
        // Null when no window has that XRC id or it is of another class; the send test uses this
        // to tell knobs from buttons.
        return dynamic_cast<Control*>(panel->FindWindow(wxXmlResource::GetXRCID(resource)));
    }

    // Declared before module so it is constructed first, because the module is handed
    // engine.get().
    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    FakeModule module{engine.get(), "test_frame"};
    wxFrame* frame = nullptr;
    FrameColumn* column = nullptr;
    std::unique_ptr<TablePanel> panel;
};

// What one control event sends, as one table: the inverted knob at either end and between, the integer knob's
// rounding, the constant group and the switch.
TEST_F(TablePanelTest, HandlersSendWhatTheRowSays) {
    build();
    struct Case {
        const char* resource;
        double set;       // the control's value (knobs) or state (buttons, 1 on)
        int id;           // id sent
        float sent;       // the float, int or switch sent (as float)
        double position;  // the knob's drawn position afterwards; -1 for buttons
    };
    // On the inverted knob's 10..0 range the drawn position is (10 - value) / 10, so 7 draws at
    // 0.3. On the integer knob's 0..5 range, 2.5 draws at 0.5 and sends 2, since halves round
    // down, and 2.6 draws at 0.52 and sends 3. A constant row sends its constant (2 for the third
    // group button) whatever state the button was set to.
    const Case cases[] = {
        {"IDS_TEST_KNOB_INVERTED", 10.0, kFrameInvertedId, 10.0f, 0.0},
        {"IDS_TEST_KNOB_INVERTED", 0.0, kFrameInvertedId, 0.0f, 1.0},
        {"IDS_TEST_KNOB_INVERTED", 7.0, kFrameInvertedId, 7.0f, 0.3},
        {"IDS_TEST_KNOB_INTEGER", 2.5, kFrameIntegerId, 2.0f, 0.5},
        {"IDS_TEST_KNOB_INTEGER", 2.6, kFrameIntegerId, 3.0f, 0.52},
        {"IDS_TEST_BUTTON_GROUP_3", 0.0, kFrameGroupId, 2.0f, -1},
        {"IDS_TEST_BUTTON_STICKY", 0.0, kFrameSwitchId, 0.0f, -1},
        {"IDS_TEST_BUTTON_STICKY", 1.0, kFrameSwitchId, 1.0f, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.resource) + " " + std::to_string(test.set));
        const std::size_t logged = module.log.size();
        if (auto* knob = control<qwxKnob>(test.resource)) {
            knob->setValue(test.set);
            EXPECT_NEAR(knob->normalisedValue(), test.position, 1e-5);
            knob->fireChangeEvent();
        } else {
            auto* button = control<qwxPushButton>(test.resource);
            ASSERT_NE(button, nullptr);
            button->setState(test.set != 0.0, false);
            button->fireChangeEvent();
        }
        // Exactly one new logged call: the send itself, with no read-back refresh after it.
        ASSERT_EQ(module.log.size(), logged + 1) << "one locked call, no refresh";
        const FakeModule::Logged& call = module.log.back();
        EXPECT_TRUE(call.set);
        EXPECT_EQ(call.id, test.id);
        // The panel keeps the id of the last row that sent, which is what MIDI learn reads.
        EXPECT_EQ(panel->lastParameterId(), test.id);
        EXPECT_FLOAT_EQ(module.stored(test.id), test.sent);
    }
    // After the loop the third group button is on, although its case set it off before firing, and
    // the second button, on since set-up, is off.
    EXPECT_FALSE(control<qwxPushButton>("IDS_TEST_BUTTON_GROUP_2")->state()) << "the group turned the others off";
    EXPECT_TRUE(control<qwxPushButton>("IDS_TEST_BUTTON_GROUP_3")->state());
}

// Integer rows round the caller's value, after an inverted knob's mirroring: halves go down, below zero too.
TEST_F(TablePanelTest, IntegerRowsRoundAfterMirroring) {
    build(panels::Greying::Base, "test_gain_background.jpg", kFrameIntegerRows);
    qwxKnob* integer = control<qwxKnob>("IDS_TEST_KNOB_INTEGER");
    qwxKnob* inverted = control<qwxKnob>("IDS_TEST_KNOB_INVERTED");
    ASSERT_NE(integer, nullptr);
    ASSERT_NE(inverted, nullptr);
    // Widening the integer knob to -5..5 puts -0.5 at position 0.45 (4.5 / 10), which sends -1:
    // halves round down below zero too.
    integer->setMin(-5.0);
    struct Case {
        qwxKnob* knob;
        double set;
        int id;
        float sent;
        double position;
    };
    // The inverted knob, now bound as an integer, is mirrored before rounding: 7.5 draws at 0.25
    // and sends 7, and 2.6 draws at 0.74 and sends 3.
    const Case cases[] = {
        {integer, -0.5, kFrameIntegerId, -1.0f, 0.45},
        {inverted, 7.5, kFrameInvertedId, 7.0f, 0.25},
        {inverted, 2.6, kFrameInvertedId, 3.0f, 0.74},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.set);
        test.knob->setValue(test.set);
        EXPECT_NEAR(test.knob->normalisedValue(), test.position, 1e-5);
        test.knob->fireChangeEvent();
        EXPECT_EQ(module.log.back().id, test.id);
        // An integer row's call carries the value as an int.
        EXPECT_EQ(module.log.back().intValue, static_cast<int>(test.sent));
        EXPECT_FLOAT_EQ(module.stored(test.id), test.sent);
    }
}

// A refresh reads each id once (the group once), sets the controls, and never sends; ids that answer and ids written
// but answered false show the module's value, ids nobody answers leave the control as it was, and values outside a
// knob's range are shown clamped.
TEST_F(TablePanelTest, RefreshReadsAndNeverSends) {
    build();
    EXPECT_EQ(module.setCount(), 0) << "set-up reads only";
    EXPECT_FLOAT_EQ(control<qwxKnob>("IDS_TEST_KNOB_INVERTED")->getValue(), 3.0f);
    EXPECT_NEAR(control<qwxKnob>("IDS_TEST_KNOB_INVERTED")->normalisedValue(), 0.7, 1e-6) << "shown mirrored";
    EXPECT_TRUE(control<qwxPushButton>("IDS_TEST_BUTTON_GROUP_2")->state());
    EXPECT_FALSE(control<qwxPushButton>("IDS_TEST_BUTTON_GROUP_1")->state());
    EXPECT_TRUE(control<qwxPushButton>("IDS_TEST_BUTTON_STICKY")->state());

    // Each kind of answer is tried. The inverted id is written but answered false, the integer and
    // switch ids stay silent, the plain knob answers 99 (outside its 0..10 range), and the group
    // answers 0.
    module.answer(kFrameInvertedId, FakeModule::Answer::WritesButFalse, 8.0f);
    module.answer(kFrameIntegerId, FakeModule::Answer::Silent, 4.0f);
    module.answer(kFrameKnobId, FakeModule::Answer::Answers, 99.0f);
    module.answer(kFrameGroupId, FakeModule::Answer::Answers, 0.0f);
    module.answer(kFrameSwitchId, FakeModule::Answer::Silent, 0.0f);
    module.log.clear();
    panel->refreshControls();
    EXPECT_EQ(module.setCount(), 0);
    int reads = 0;
    // Logged entries that are not sets are the reads.
    for (const FakeModule::Logged& call : module.log) reads += !call.set;
    EXPECT_EQ(reads, 5) << "inverted, integer, knob, one read for the group, switch; the absent knob is skipped";
    EXPECT_FLOAT_EQ(control<qwxKnob>("IDS_TEST_KNOB_INVERTED")->getValue(), 8.0f) << "written, answered false";
    EXPECT_FLOAT_EQ(control<qwxKnob>("IDS_TEST_KNOB_INTEGER")->getValue(), 2.0f) << "not answered: kept";
    EXPECT_FLOAT_EQ(control<qwxKnob>("IDS_TEST_KNOB_MIDI")->getValue(), 10.0f) << "clamped to the range";
    EXPECT_FLOAT_EQ(module.stored(kFrameKnobId), 99.0f) << "the module is untouched";
    EXPECT_TRUE(control<qwxPushButton>("IDS_TEST_BUTTON_GROUP_1")->state());
    EXPECT_FALSE(control<qwxPushButton>("IDS_TEST_BUTTON_GROUP_2")->state());
    EXPECT_TRUE(control<qwxPushButton>("IDS_TEST_BUTTON_STICKY")->state()) << "not answered: kept";
    // Index 8 is the ninth row of kFrameTestRows, the knob the skin lacks.
    EXPECT_EQ(panel->field(8), nullptr) << "the knob the skin lacks";
}

// Bypass greys every child except the enable and tweak buttons, with either greying rule; base then refresh re-reads
// and still sends nothing.
TEST_F(TablePanelTest, BypassGreysAllButTheButtons) {
    // Each rule builds a fresh panel, which reads the plain knob as 4 from the set-up answer.
    for (panels::Greying greying : {panels::Greying::Base, panels::Greying::BaseThenRefresh}) {
        SCOPED_TRACE(static_cast<int>(greying));
        TablePanel& shown = build(greying);
        // The module's value moves to 6 before bypass, so whether the knob re-reads shows which
        // greying rule ran.
        module.answer(kFrameKnobId, FakeModule::Answer::Answers, 6.0f);
        // Switching the enable parameter off is bypass.
        module.setSwitchParameter(qwxModulePanel::kEnableSwitchId, false);
        module.log.clear();
        shown.updateControlsEnabled();
        EXPECT_EQ(module.setCount(), 0);
        for (wxWindow* child : shown.GetChildren()) {
            const bool button = child == shown.enableButton() || child == shown.tweakButton();
            EXPECT_EQ(child->IsThisEnabled(), button) << child->GetName();
        }
        const bool reRead = greying == panels::Greying::BaseThenRefresh;
        EXPECT_FLOAT_EQ(control<qwxKnob>("IDS_TEST_KNOB_MIDI")->getValue(), reRead ? 6.0f : 4.0f);
        module.setSwitchParameter(qwxModulePanel::kEnableSwitchId, true);
        // The answer goes back to 4 so that the next rule's build reads the same starting value.
        module.answer(kFrameKnobId, FakeModule::Answer::Answers, 4.0f);
        shown.updateControlsEnabled();
        for (wxWindow* child : shown.GetChildren()) EXPECT_TRUE(child->IsThisEnabled()) << child->GetName();
    }
}

// MIDI learn: with the field at -1, a value knob's change event leaves its id, a dialog button's leaves -1.
TEST_F(TablePanelTest, MidiLearnSeesTheIdOfSendingRowsOnly) {
    build();
    // Nothing has been sent since build.
    ASSERT_EQ(panel->lastParameterId(), -1);
    // The dialog row has no parameter id: firing it neither sends nor changes the field.
    control<qwxPushButton>("IDS_TEST_BUTTON_MOMENTARY")->fireChangeEvent();
    EXPECT_EQ(panel->lastParameterId(), -1);
    EXPECT_EQ(module.setCount(), 0);
    control<qwxKnob>("IDS_TEST_KNOB_MIDI")->fireChangeEvent();
    EXPECT_EQ(panel->lastParameterId(), kFrameKnobId);
}

// A background that does not load: the message names the full path, the empty panel shows, no control exists and a
// later reflect does nothing.
TEST_F(TablePanelTest, MissingBackgroundLeavesTheEmptyPanel) {
    MessageAnswers answers;
    build(panels::Greying::Base, "no_such_frame_background.jpg");
    // With no background, the panel keeps an empty size of 750 by 64.
    EXPECT_EQ(panel->GetSize(), wxSize(750, 64));
    // The message reaches MessageAnswers only once the engine services the GUI requests that
    // set-up queued.
    engine->serviceGuiRequests();
    ASSERT_EQ(answers.calls.size(), 1u);
    EXPECT_EQ(answers.calls[0].text,
              "Could not load file:\n\"" + dataFolder() + "/skins/no_such_frame_background.jpg\"");
    // No row gets a field, not just the missing one.
    for (std::size_t k = 0; k < std::size(kFrameTestRows); ++k) EXPECT_EQ(panel->field(k), nullptr);
    EXPECT_EQ(control<qwxKnob>("IDS_TEST_KNOB_MIDI"), nullptr);
    module.log.clear();
    // A reflect request sent as a menu event must not make the empty panel read the module, even
    // after the queue is pumped.
    wxCommandEvent reflect(wxEVT_MENU, wxXmlResource::GetXRCID("IDS_ASYNC_REFLECT_GUI"));
    panel->GetEventHandler()->ProcessEvent(reflect);
    pumpUntilIdle();
    EXPECT_TRUE(module.log.empty());
}

}  // namespace
}  // namespace tmn::test
