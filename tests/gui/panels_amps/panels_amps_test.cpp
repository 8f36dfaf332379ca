#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include "engine/module/module_core.h"
#include "engine/setup/process_folders.h"
#include "gui/chain/skin_resources.h"
#include "gui/controls/knob.h"
#include "gui/controls/push_button.h"
#include "gui/panels/amp_08_gui.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/skin/skin_types.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/table_panel_cases.h"

namespace tmn::test {
namespace {

using panels::PanelSpec;

// The eighteen amplifier-side faces: four complete amplifiers, eight preamplifiers, six power amplifiers.
const std::vector<const PanelSpec*>& amplifierSideSpecs() {
    static const std::vector<const PanelSpec*> specs = {
        &panels::amp07GuiSpec(),   &panels::amp08GuiSpec(),   &panels::amp09GuiSpec(),   &panels::amp10GuiSpec(),
        &panels::pre01GuiSpec(),   &panels::pre02GuiSpec(),   &panels::pre03GuiSpec(),   &panels::pre04GuiSpec(),
        &panels::pre05GuiSpec(),   &panels::pre06GuiSpec(),   &panels::pre07GuiSpec(),   &panels::pre08GuiSpec(),
        &panels::power01GuiSpec(), &panels::power02GuiSpec(), &panels::power03GuiSpec(), &panels::power04GuiSpec(),
        &panels::power05GuiSpec(), &panels::power06GuiSpec(),
    };
    return specs;
}

template <class Control>
Control* controlNamed(wxWindow& panel, const char* resource) {
    return dynamic_cast<Control*>(panel.FindWindow(wxXmlResource::GetXRCID(resource)));
}

// One face per case, so that each case stays short: the frame's cases over a list of one table.
class AmpSideFace : public ::testing::TestWithParam<const PanelSpec*> {
protected:
    const PanelSpec& spec() const { return *GetParam(); }
    std::vector<const PanelSpec*> alone() const { return {GetParam()}; }
};

TEST_P(AmpSideFace, BuildsFromItsTable) { expectPanelsBuildFromTheirTables(alone(), "panels_amps_"); }

TEST_P(AmpSideFace, EveryControlSendsExactlyItsId) { expectBoundRowsSendExactlyTheirIds(alone()); }

// pre_03 to pre_06, power_03 to power_05 and amp_08 to amp_10 re-read after greying; the others only grey. amp_08's
// channel rule keeps a switch greyed after enabling: its own case below.
TEST_P(AmpSideFace, BypassGreysAllButEnableAndTweak) {
    const std::vector<std::string> reReading = {"pre_03",   "pre_04",   "pre_05", "pre_06", "power_03",
                                                "power_04", "power_05", "amp_08", "amp_09", "amp_10"};
    const bool listed = std::find(reReading.begin(), reReading.end(), spec().moduleName) != reReading.end();
    EXPECT_EQ(spec().greying == panels::Greying::BaseThenRefresh, listed);
    if (GetParam() != &panels::amp08GuiSpec()) expectBypassGreysAllButEnableAndTweak(alone());
}

TEST_P(AmpSideFace, TweakListFollowsItsTable) { expectTweakListsFollowTheirTables(alone()); }

// No bare placeholder: the factory's panel runs the name's table, amp_08's of its own class.
TEST_P(AmpSideFace, TheFactoryMakesItsTablePanel) {
    if (GetParam() == &panels::amp08GuiSpec())
        expectTablePanelFor(spec().moduleName, typeid(amp_08_gui));
    else
        expectTablePanelFor(spec().moduleName, typeid(TablePanel));
}

// The enable button stands at the table's y: 68 on amp_07, 22 on amp_08, 60 on amp_09 and amp_10, 8 elsewhere.
TEST_P(AmpSideFace, EnableButtonStandsAtItsY) {
    const std::map<std::string, int> lowered = {{"amp_07", 68}, {"amp_08", 22}, {"amp_09", 60}, {"amp_10", 60}};
    ShownModule shown(spec().moduleName);
    TablePanel* panel = shown.tablePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->enableButton(), nullptr);
    const auto found = lowered.find(spec().moduleName);
    const int y = found == lowered.end() ? 8 : found->second;
    EXPECT_EQ(panel->buttonOffsetY(), y);
    EXPECT_EQ(panel->enableButton()->GetPosition().y, y);
    EXPECT_GT(panel->tweakButton()->GetPosition().y, y) << "the tweak button below it";
}

INSTANTIATE_TEST_SUITE_P(Eighteen, AmpSideFace, ::testing::ValuesIn(amplifierSideSpecs()),
                         [](const ::testing::TestParamInfo<const PanelSpec*>& info) {
                             return std::string(info.param->moduleName);
                         });

// amp_07's five type buttons and the six knobs of the selected type's family.
constexpr std::array<const char*, 5> kAmp07Types = {"IDS_OR_NORM", "IDS_OR_CLN", "IDS_OR_MOD", "IDS_RED_NORM",
                                                    "IDS_RED_VINT"};
constexpr std::array<const char*, 6> kAmp07FamilyKnobs = {"IDS_GAIN1",     "IDS_EQ_BASS",  "IDS_EQ_MID",
                                                          "IDS_EQ_TREBLE", "IDS_PRESENCE", "IDS_DRIVE"};
constexpr std::array<int, 6> kAmp07FamilyIds = {106, 1, 2, 3, 199, 23};

std::vector<bool> litTypes(wxWindow& panel) {
    std::vector<bool> lit;
    for (const char* type : kAmp07Types) lit.push_back(controlNamed<qwxPushButton>(panel, type)->state());
    return lit;
}

std::vector<float> familyKnobs(wxWindow& panel) {
    std::vector<float> values;
    for (const char* knob : kAmp07FamilyKnobs) values.push_back(controlNamed<qwxKnob>(panel, knob)->getValue());
    return values;
}

std::vector<bool> onlyLit(size_t type) {
    std::vector<bool> lit(kAmp07Types.size(), false);
    lit[type] = true;
    return lit;
}

// A click on a type button, as the player makes it.
void pressType(wxWindow& panel, size_t type) {
    auto* button = controlNamed<qwxPushButton>(panel, kAmp07Types[type]);
    button->setState(!button->state(), true);
    pumpUntilIdle();
}

// The lit button stays lit and changes nothing; a dark one lights alone. Types 0 to 2 share the Orange family's
// knobs; type 3 moves them to the Red family's, while the output level stays.
TEST(AmpSidePanels, Amp07TypeButtonsActAsOneSelector) {
    ShownModule shown("amp_07");
    TablePanel* panel = shown.tablePanel();
    ASSERT_NE(panel, nullptr);
    for (const char* type : kAmp07Types) {
        auto* button = controlNamed<qwxPushButton>(*panel, type);
        ASSERT_NE(button, nullptr) << type;
        EXPECT_EQ(button->group(), controlNamed<qwxPushButton>(*panel, kAmp07Types[0])->group()) << type;
        EXPECT_GT(button->group(), 0);
    }
    const std::array<float, 6> orange = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f};
    for (size_t k = 0; k < orange.size(); ++k) shown.module->setParameter(kAmp07FamilyIds[k], orange[k]);
    shown.module->setParameter(28, -4.0f);
    panel->refreshControls();
    const std::vector<float> orangeKnobs(orange.begin(), orange.end());
    EXPECT_EQ(litTypes(*panel), onlyLit(0));
    EXPECT_EQ(familyKnobs(*panel), orangeKnobs);

    pressType(*panel, 0);
    EXPECT_EQ(panel->lastParameterId(), 180);
    EXPECT_TRUE(shown.switchOf(180)) << "the off a lit button sends is ignored";
    EXPECT_EQ(litTypes(*panel), onlyLit(0));
    EXPECT_EQ(familyKnobs(*panel), orangeKnobs);

    for (size_t type : {1u, 2u}) {
        pressType(*panel, type);
        EXPECT_EQ(litTypes(*panel), onlyLit(type));
        EXPECT_EQ(familyKnobs(*panel), orangeKnobs) << "one family";
    }
    pressType(*panel, 3);
    EXPECT_EQ(litTypes(*panel), onlyLit(3));
    std::vector<float> red;
    for (int id : kAmp07FamilyIds) red.push_back(shown.floatOf(id));
    EXPECT_EQ(familyKnobs(*panel), red);
    EXPECT_NE(red, orangeKnobs) << "the Red family's own values";
    EXPECT_FLOAT_EQ(controlNamed<qwxKnob>(*panel, "IDS_OUTPUT_ADJUST")->getValue(), -4.0f);
    pumpUntilIdle();
    EXPECT_TRUE(expectScreenshot("panels_amps_amp_07_type_3", *panel));
}

// amp_08's channel controls, and the pattern of its channel rule.
struct Amp08Pattern {
    bool deep;
    bool bright;
    bool middle;
};

void expectAmp08Pattern(wxWindow& panel, Amp08Pattern pattern) {
    if (auto* deep = controlNamed<wxWindow>(panel, "IDS_DEEP")) {
        EXPECT_EQ(deep->IsThisEnabled(), pattern.deep);
    }
    EXPECT_EQ(controlNamed<wxWindow>(panel, "IDS_BRIGHT")->IsThisEnabled(), pattern.bright);
    EXPECT_EQ(controlNamed<wxWindow>(panel, "IDS_EQ_MID")->IsThisEnabled(), pattern.middle);
}

constexpr Amp08Pattern kBassChannel{true, false, false};
constexpr Amp08Pattern kGuitarChannel{false, true, true};
constexpr Amp08Pattern kBypassed{false, false, false};

void pressChannel(wxWindow& panel) {
    auto* channel = controlNamed<qwxPushButton>(panel, "IDS_CHANNEL");
    channel->setState(!channel->state(), true);
    pumpUntilIdle();
}

void setEnabled(qwxModulePanel& panel, bool on) {
    panel.enableButton()->setState(on, true);
    pumpUntilIdle();
}

// The channel rule through a switch of channel, a bypass and a re-enable; the screenshot shows the panel bypassed.
void expectAmp08ChannelRule(ShownModule& shown, const std::string& bypassedShot) {
    TablePanel* panel = shown.tablePanel();
    ASSERT_NE(panel, nullptr);
    shown.module->setSwitchParameter(4, false);
    panel->refreshControls();
    expectAmp08Pattern(*panel, kBassChannel);
    pressChannel(*panel);
    EXPECT_TRUE(shown.switchOf(4));
    expectAmp08Pattern(*panel, kGuitarChannel);
    setEnabled(*panel, false);
    expectAmp08Pattern(*panel, kBypassed);
    if (!bypassedShot.empty()) {
        EXPECT_TRUE(expectScreenshot(bypassedShot, *panel));
    }
    setEnabled(*panel, true);
    expectAmp08Pattern(*panel, kGuitarChannel);
    pressChannel(*panel);
    expectAmp08Pattern(*panel, kBassChannel);
    setEnabled(*panel, false);
    setEnabled(*panel, true);
    expectAmp08Pattern(*panel, kBassChannel);
}

TEST(AmpSidePanels, Amp08ChannelRuleFollowsTheChannelAndTheBypass) {
    ShownModule shown("amp_08");
    ASSERT_NE(dynamic_cast<amp_08_gui*>(shown.panel()), nullptr);
    expectAmp08ChannelRule(shown, "panels_amps_amp_08_bypassed");
}

// Switching the channel moves the gain and the three tone knobs to the other channel's values; drive and output stay,
// and the greyed switch still shows its stored state.
TEST(AmpSidePanels, Amp08ChannelSwitchShowsTheOtherChannelsValues) {
    ShownModule shown("amp_08");
    TablePanel* panel = shown.tablePanel();
    ASSERT_NE(panel, nullptr);
    const std::array<int, 4> channelIds = {106, 1, 2, 3};
    const std::array<const char*, 4> channelKnobs = {"IDS_GAIN1", "IDS_EQ_BASS", "IDS_EQ_MID", "IDS_EQ_TREBLE"};
    const auto knobs = [&](const auto& names) {
        std::vector<float> values;
        for (const char* name : names) values.push_back(controlNamed<qwxKnob>(*panel, name)->getValue());
        return values;
    };
    shown.module->setSwitchParameter(4, false);
    for (size_t k = 0; k < channelIds.size(); ++k) shown.module->setParameter(channelIds[k], 1.0f + float(k));
    shown.module->setSwitchParameter(4, true);
    for (size_t k = 0; k < channelIds.size(); ++k) shown.module->setParameter(channelIds[k], 6.0f + float(k));
    shown.module->setParameter(23, 3.25f);
    shown.module->setParameter(28, -2.0f);
    shown.module->setSwitchParameter(19, true);
    panel->refreshControls();
    EXPECT_EQ(knobs(channelKnobs), (std::vector<float>{6.0f, 7.0f, 8.0f, 9.0f}));
    EXPECT_TRUE(controlNamed<qwxPushButton>(*panel, "IDS_DEEP")->state()) << "greyed, still showing its state";
    pressChannel(*panel);
    EXPECT_FALSE(shown.switchOf(4));
    EXPECT_EQ(knobs(channelKnobs), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(knobs(std::array<const char*, 2>{"IDS_DRIVE", "IDS_OUTPUT_ADJUST"}), (std::vector<float>{3.25f, -2.0f}));
}

// The skin's resource file with one control taken out of one panel, loaded in place of the skin's for its life.
class SkinWithoutControl {
public:
    SkinWithoutControl(const char* panel, const char* control) {
        loadSkinResourcesOnce();
        wxXmlDocument* document = new wxXmlDocument;
        EXPECT_TRUE(document->Load(wxString::FromUTF8(skinFile())));
        removed = removeFrom(document->GetRoot(), panel, control, false);
        EXPECT_TRUE(wxXmlResource::Get()->Unload(wxString::FromUTF8(skinFile())));
        EXPECT_TRUE(wxXmlResource::Get()->LoadDocument(document, kName));
    }
    ~SkinWithoutControl() {
        wxXmlResource::Get()->Unload(kName);
        wxXmlResource::Get()->Load(wxString::FromUTF8(skinFile()));
    }
    SkinWithoutControl(const SkinWithoutControl&) = delete;
    SkinWithoutControl& operator=(const SkinWithoutControl&) = delete;

    bool removed = false;  // the control was in the panel

private:
    static constexpr const char* kName = "panels_amps_without_control";
    static std::string skinFile() { return dataFolder() + "/skins/" + skin::kResourceFile; }
    static bool removeFrom(wxXmlNode* node, const char* panel, const char* control, bool inPanel) {
        for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext()) {
            const wxString name = child->GetAttribute("name");
            if (inPanel && name == control) {
                node->RemoveChild(child);
                delete child;
                return true;
            }
            if (removeFrom(child, panel, control, inPanel || name == panel)) return true;
        }
        return false;
    }
};

// A skin without "IDS_DEEP" builds the panel; the rule passes over the missing control.
TEST(AmpSidePanels, Amp08RuleSkipsAControlTheSkinLacks) {
    SkinWithoutControl skin("IDS_AMP_08_GUI", "IDS_DEEP");
    ASSERT_TRUE(skin.removed);
    ShownModule shown("amp_08");
    TablePanel* panel = shown.tablePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(controlNamed<wxWindow>(*panel, "IDS_DEEP"), nullptr);
    EXPECT_NE(controlNamed<wxWindow>(*panel, "IDS_BRIGHT"), nullptr);
    expectAmp08ChannelRule(shown, "");
}

// The knobs whose names differ from their ids' names send the ids their circuits use.
TEST(AmpSidePanels, RenamedKnobsSendTheirIds) {
    struct RenamedKnob {
        const char* module;
        const char* resource;
        int id;
    };
    const RenamedKnob knobs[] = {
        {"pre_01", "IDS_GAIN", 0},     {"pre_02", "IDS_VOLUME", 28},   {"power_05", "IDS_MASTER", 23},
        {"power_04", "IDS_DRIVE", 23}, {"amp_09", "IDS_TONECUT", 199}, {"amp_10", "IDS_MASTER", 23},
    };
    for (const RenamedKnob& knob : knobs) {
        SCOPED_TRACE(std::string(knob.module) + " " + knob.resource);
        ShownModule shown(knob.module);
        TablePanel* panel = shown.tablePanel();
        ASSERT_NE(panel, nullptr);
        auto* control = controlNamed<qwxKnob>(*panel, knob.resource);
        ASSERT_NE(control, nullptr);
        const float value = control->getValue() == 3.0f ? 4.0f : 3.0f;
        control->setValue(value);
        control->fireChangeEvent();
        EXPECT_EQ(panel->lastParameterId(), knob.id);
        EXPECT_FLOAT_EQ(shown.floatOf(knob.id), value);
    }
}

// power_03 builds whether or not its skin holds the rectifier meter, and never shows one.
TEST(AmpSidePanels, Power03ShowsNoRectifierMeterWithOrWithoutOne) {
    for (bool inSkin : {true, false}) {
        SCOPED_TRACE(inSkin ? "in the skin" : "not in the skin");
        std::unique_ptr<SkinWithoutControl> skin;
        if (!inSkin) {
            skin = std::make_unique<SkinWithoutControl>("IDS_POWER_03_GUI", "IDS_PROGRESS_RECTIFIER");
            ASSERT_TRUE(skin->removed) << "the generated skin holds the meter";
        }
        ShownModule shown("power_03");
        TablePanel* panel = shown.tablePanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isSetUp());
        EXPECT_EQ(controlNamed<wxWindow>(*panel, "IDS_PROGRESS_RECTIFIER"), nullptr);
        EXPECT_NE(controlNamed<qwxKnob>(*panel, "IDS_PRESENCE"), nullptr);
    }
}

}  // namespace
}  // namespace tmn::test
