#include <memory>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "engine/module/module_core.h"
#include "gui/chain/module_panel.h"
#include "gui/controls/push_button.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/test_panels.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/recording_tweak_registrar.h"

namespace tmn::test {
namespace {

// One expected registrar call: its operation, the column value it was recorded with (-1 in the
// table for the seven operations after addLevel), its label and its live count.
struct TweakCallCase {
    const char* operation;
    int column;
    const char* label;
    int liveCount;
};

// Each of the twelve operations is recorded once, in call order, with the column it was made in and its arguments.
TEST(TweakRegistrationTest, EveryOperationIsRecordedInCallOrder) {
    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    TestTweakPanel panel(nullptr, nullptr, engine.get(), {0, 0});
    int columnCounter = 0;
    RecordingTweakRegistrar registrar(&columnCounter);
    ASSERT_TRUE(panel.registerTweakComponents(registrar, &columnCounter));
    // Five column components, addImage through addLevel at columns 0 to 4, leave the counter at 5.
    EXPECT_EQ(columnCounter, 5) << "the counter is raised after the last column component";
    const TweakCallCase expected[] = {
        {"addImage", 0, "Schematic", 0},
        {"addGenfilter", 1, "Input filter", 2},
        {"addTube", 2, "V1", 1},
        {"addTonestack", 3, "Tone stack", 0},
        {"addLevel", 4, "", 1},
        {"addPowerSupply", -1, "", 0},
        {"addOutputTransformer", -1, "", 0},
        {"addFeedbackLoop", -1, "", 0},
        {"addFrequencyResponse", -1, "", 0},
        {"addThdAnalysis", -1, "", 0},
        {"addOscilloscope", -1, "", 0},
        {"addImpulseResponse", -1, "", 0},
    };
    // Asserted first so that indexing the recorded calls by the table's index stays in range.
    ASSERT_EQ(registrar.calls.size(), std::size(expected));
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(expected[k].operation);
        const RecordingTweakRegistrar::Call& call = registrar.calls[k];
        EXPECT_EQ(call.operation, expected[k].operation);
        EXPECT_EQ(call.column, expected[k].column);
        EXPECT_EQ(call.label, expected[k].label);
        EXPECT_EQ(call.liveCount, expected[k].liveCount);
    }
    EXPECT_EQ(registrar.calls[0].skinFileName, "tweak_diode.png");
    // Identity checks: the registrar must get the addresses of the panel's own settings and live
    // objects, so the components work on them in place.
    EXPECT_EQ(registrar.calls[1].record, &panel.filterSettings);
    EXPECT_EQ(registrar.calls[1].live, &panel.filters[0]);
    EXPECT_EQ(registrar.calls[1].options, 3);
    EXPECT_EQ(registrar.calls[2].record, &panel.tubeSettings);
    EXPECT_EQ(registrar.calls[2].live, &panel.tube);
    EXPECT_EQ(registrar.calls[3].record, &panel.tonestackSettings);
    EXPECT_EQ(registrar.calls[4].record, &panel.levelDb);
    EXPECT_EQ(registrar.calls[4].live, &panel.gains[0]);
    EXPECT_EQ(registrar.calls[4].liveExtra, nullptr);
    EXPECT_EQ(registrar.calls[5].record, &panel.supplySettings);
    EXPECT_EQ(registrar.calls[6].record, &panel.transformerSize);
    EXPECT_EQ(registrar.calls[7].record, &panel.feedback);
}

// Stands in for the main panel: the window the panel is created in.
class TweakColumnStandIn : public wxPanel, public MainPanel {
public:
    // Sized 750 wide like the frame, so the right-edge check below measures against 750.
    explicit TweakColumnStandIn(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(750, 200)) {}
};

// A panel with tweak components gets the tweak button below the enable lamp, 42 pixels from the right edge.
TEST(TweakRegistrationTest, PanelWithComponentsGetsTheTweakButton) {
    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tweak", wxPoint(0, 0), wxSize(750, 200), wxBORDER_NONE);
    auto* column = new TweakColumnStandIn(frame);
    frame->Show();
    qwxModuleCore* module = engine->createNewModule("test_gain");
    ASSERT_NE(module, nullptr);
    module->prepare();
    auto* panel = new TestTweakPanel(column, module, engine.get(), {0, 0});
    ASSERT_TRUE(panel->setUpPanel());
    ASSERT_NE(panel->enableButton(), nullptr);
    ASSERT_NE(panel->tweakButton(), nullptr);
    const wxRect lamp = panel->enableButton()->GetRect();
    const wxRect tweak = panel->tweakButton()->GetRect();
    // wxRect::GetBottom is y + height - 1, so the button starts on the first row below the lamp;
    // likewise GetRight() + 1 is x + width, so the button's right edge lands at 708.
    EXPECT_EQ(tweak.y, lamp.GetBottom() + 1);
    EXPECT_EQ(tweak.GetRight() + 1, 750 - 42);
    EXPECT_FALSE(panel->tweakButton()->sticky());
    // The panel is destroyed and its events drained before the module it was built on is deleted,
    // and the frame goes last.
    panel->Destroy();
    pumpUntilIdle();
    delete module;
    frame->Destroy();
    pumpUntilIdle();
}

}  // namespace
}  // namespace tmn::test
