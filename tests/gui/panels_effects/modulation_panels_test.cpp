#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/xrc/xmlres.h>

#include "engine/bridge/panel_factory.h"
#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "gui/panels/tube_mode_panel.h"
#include "modules/effects/fx_03.h"
#include "modules/effects/fx_tremolo.h"
#include "modules/effects/vibrato.h"
#include "modules/effects/wah.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/shown_module.h"
#include "tests/support/fake_module.h"
#include "tests/support/recording_tweak_registrar.h"

namespace tmn::test {
namespace {

template <class Control = qwxPushButton>
Control* modulationChild(ShownModule& shown, const char* resource) {
    return dynamic_cast<Control*>(shown.panel()->FindWindow(wxXmlResource::GetXRCID(resource)));
}

bool usable(ShownModule& shown, const char* resource) {
    wxWindow* control = modulationChild<wxWindow>(shown, resource);
    return control && control->IsThisEnabled();
}

// Sets the module's enable button as a click does and lets its handler run.
void switchModule(TablePanel& panel, bool on) {
    panel.enableButton()->setState(on, true);
    pumpUntilIdle();
}

// Tremolo: digital makes the half-wave speeds usable, tube greys them at once, bypass greys them, enabling in tube
// mode keeps them greyed; pressing TUBE while on sends 185 on again.
TEST(ModulationPanels, TremoloGreysTheHalfWaveSpeedsInTubeMode) {
    ShownModule shown("fx_tremolo");
    TablePanel& panel = *shown.tablePanel();
    qwxPushButton* tube = modulationChild(shown, "IDS_TUBE");
    qwxPushButton* digital = modulationChild(shown, "IDS_DIGITAL");
    ASSERT_TRUE(tube && digital);

    digital->fireChangeEvent();
    EXPECT_TRUE(digital->state());
    EXPECT_FALSE(shown.switchOf(fx_tremolo::kTubeId, true));
    EXPECT_TRUE(usable(shown, "IDS_UP"));
    EXPECT_TRUE(usable(shown, "IDS_DOWN"));

    tube->fireChangeEvent();
    EXPECT_TRUE(tube->state());
    EXPECT_TRUE(shown.switchOf(fx_tremolo::kTubeId));
    EXPECT_FALSE(usable(shown, "IDS_UP"));
    EXPECT_FALSE(usable(shown, "IDS_DOWN"));

    shown.module->setSwitchParameter(fx_tremolo::kTubeId, false);
    tube->fireChangeEvent();
    EXPECT_TRUE(tube->state());
    EXPECT_TRUE(shown.switchOf(fx_tremolo::kTubeId)) << "TUBE while on sends 185 on again";
    EXPECT_EQ(panel.lastParameterId(), fx_tremolo::kTubeId);

    switchModule(panel, false);
    EXPECT_FALSE(usable(shown, "IDS_SPEED"));
    EXPECT_FALSE(usable(shown, "IDS_TUBE"));
    switchModule(panel, true);
    EXPECT_TRUE(usable(shown, "IDS_SPEED"));
    EXPECT_FALSE(usable(shown, "IDS_UP")) << "enabled in tube mode, the half-wave speeds stay greyed";

    digital->fireChangeEvent();
    EXPECT_TRUE(usable(shown, "IDS_UP"));
    switchModule(panel, false);
    digital->fireChangeEvent();
    EXPECT_FALSE(usable(shown, "IDS_UP")) << "DIGITAL on a bypassed module leaves them greyed";
    switchModule(panel, true);
    EXPECT_TRUE(usable(shown, "IDS_UP")) << "enabled in digital mode, they are usable";
    EXPECT_TRUE(usable(shown, "IDS_DOWN"));
}

// Vibrato shows 185 on its two buttons and 196 on STEREO at each refresh.
TEST(ModulationPanels, VibratoShowsModeAndStereo) {
    ShownModule shown("vibrato");
    for (const bool tube : {false, true}) {
        shown.module->setSwitchParameter(vibrato::kTubeId, tube);
        shown.module->setSwitchParameter(vibrato::kStereoId, !tube);
        shown.tablePanel()->refreshControls();
        EXPECT_EQ(modulationChild(shown, "IDS_TUBE")->state(), tube);
        EXPECT_EQ(modulationChild(shown, "IDS_DIGITAL")->state(), !tube);
        EXPECT_EQ(modulationChild(shown, "IDS_STEREO")->state(), !tube);
    }
}

// Stands in for the main panel: the window a face over a FakeModule is created in.
class ModulationColumn : public wxPanel, public MainPanel {
public:
    explicit ModulationColumn(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(750, 600)) {}
};

// A module that does not answer 185 shows tube mode, on both tube-mode faces.
TEST(ModulationPanels, UnansweredModeShowsTube) {
    loadSkinResources();
    auto engine = TestProductEngine::make();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "modulation", wxPoint(0, 0), wxSize(750, 600), wxBORDER_NONE);
    auto* column = new ModulationColumn(frame);
    frame->Show();
    for (const char* name : {"fx_tremolo", "vibrato"}) {
        SCOPED_TRACE(name);
        FakeModule module(engine.get(), name);
        module.answer(185, FakeModule::Answer::Silent, 0.0f);
        std::unique_ptr<ModulePanel> created(
            PanelFactory::instance().create(name, &module, column, PanelPosition{0, 0}));
        auto* panel = dynamic_cast<TubeModePanel*>(created.get());
        ASSERT_NE(panel, nullptr);
        panel->setUpPanel();
        panel->refreshControls();
        auto button = [&](const char* resource) {
            return dynamic_cast<qwxPushButton*>(panel->FindWindow(wxXmlResource::GetXRCID(resource)));
        };
        ASSERT_TRUE(button("IDS_TUBE") && button("IDS_DIGITAL"));
        EXPECT_TRUE(button("IDS_TUBE")->state());
        EXPECT_FALSE(button("IDS_DIGITAL")->state());
    }
    frame->Destroy();
    pumpUntilIdle();
}

// Wah: choosing a type re-reads that type's amount into AMOUNT without sending 186; turning the knob changes only
// that type's amount. Stored types show on their groups; out-of-range types leave a whole group off.
TEST(FilterPanels, WahTypeReReadsItsAmount) {
    ShownModule shown("wah");
    TablePanel& panel = *shown.tablePanel();
    auto* amount = modulationChild<qwxKnob>(shown, "IDS_AMOUNT");
    ASSERT_NE(amount, nullptr);
    modulationChild(shown, "IDS_TYPE_BPM")->fireChangeEvent();
    const float bpmAmount = shown.floatOf(wah::kAmountId);
    modulationChild(shown, "IDS_TYPE_AUTO")->fireChangeEvent();
    EXPECT_EQ(shown.intOf(wah::kModeId), 3);
    EXPECT_EQ(panel.lastParameterId(), wah::kModeId) << "nothing sent for 186";
    const float autoAmount = shown.floatOf(wah::kAmountId);
    EXPECT_EQ(amount->getValue(), autoAmount);
    const float turned = autoAmount == 7.0f ? 3.0f : 7.0f;
    amount->setValue(turned);
    amount->fireChangeEvent();
    EXPECT_EQ(shown.floatOf(wah::kAmountId), turned);
    modulationChild(shown, "IDS_TYPE_BPM")->fireChangeEvent();
    EXPECT_EQ(amount->getValue(), bpmAmount) << "the BPM amount is unchanged";

    struct StoredTypes {
        int wahType;
        int filterType;
        const char* on[2];
    };
    const StoredTypes cases[] = {{2, 1, {"IDS_TYPE_SMART", "IDS_BP"}}, {4, 3, {"", ""}}, {-1, -1, {"", ""}}};
    const char* buttons[] = {"IDS_TYPE_BPM", "IDS_TYPE_MIDI", "IDS_TYPE_SMART", "IDS_TYPE_AUTO",
                             "IDS_LP",       "IDS_BP",        "IDS_HP"};
    for (const StoredTypes& c : cases) {
        SCOPED_TRACE(c.wahType);
        shown.module->setIntParameter(wah::kModeId, c.wahType);
        shown.module->setIntParameter(wah::kFilterTypeId, c.filterType);
        panel.refreshControls();
        for (const char* resource : buttons) {
            const bool on = resource == std::string(c.on[0]) || resource == std::string(c.on[1]);
            EXPECT_EQ(modulationChild(shown, resource)->state(), on) << resource;
        }
    }
}

// Flanger: each knob sends its id; feedback reads back as the first voice's feedback, 0.9 times the value sent.
TEST(FilterPanels, FlangerKnobsSendTheirIds) {
    ShownModule shown("flanger");
    TablePanel& panel = *shown.tablePanel();
    for (std::size_t k = 0; k < panel.spec().controls.size(); ++k) {
        const panels::ControlRow& row = panel.spec().controls[k];
        SCOPED_TRACE(row.resource);
        auto* knob = dynamic_cast<qwxKnob*>(panel.field(k));
        ASSERT_NE(knob, nullptr);
        const float sent = knob->getValue() == 5.0f ? 4.0f : 5.0f;
        knob->setValue(sent);
        knob->fireChangeEvent();
        EXPECT_EQ(panel.lastParameterId(), row.parameterId);
        EXPECT_FLOAT_EQ(shown.floatOf(row.parameterId), row.parameterId == 142 ? 0.9f * sent : sent);
    }
}

// Phaser: RAMP sends 185 off and the next refresh shows RAMP on and SINE off.
TEST(FilterPanels, PhaserRampIsTheSineSwitchOff) {
    ShownModule shown("fx_03");
    modulationChild(shown, "IDS_RAMP")->fireChangeEvent();
    EXPECT_FALSE(shown.switchOf(fx_03::kSineId, true));
    shown.tablePanel()->refreshControls();
    EXPECT_TRUE(modulationChild(shown, "IDS_RAMP")->state());
    EXPECT_FALSE(modulationChild(shown, "IDS_SINE")->state());
}

// Where each face's tweak list ends: the chorus's three filters stacked in column 1 with no advance, the phaser's
// "Color" in column 1 with the picture in 2, the auto swell's "Modulation filter" in column 1 with the picture in 3,
// and the wah's lone advance to 2.
TEST(FilterPanels, TweakColumnsEndWhereTheFacesSay) {
    struct ColumnCase {
        const char* module;
        std::size_t rows;
        int end;
    };
    const ColumnCase cases[] = {{"chorus", 3, 1}, {"fx_03", 1, 1}, {"fx_auto_swell", 1, 2}, {"wah", 0, 2}};
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.module);
        ShownModule shown(c.module);
        int column = 0;
        RecordingTweakRegistrar registrar(&column);
        shown.tablePanel()->registerTweakComponents(registrar, &column);
        ASSERT_EQ(registrar.calls.size(), c.rows);
        for (const RecordingTweakRegistrar::Call& call : registrar.calls) EXPECT_EQ(call.column, 1) << call.label;
        EXPECT_EQ(column, c.end);
    }
}

}  // namespace
}  // namespace tmn::test
