#include <string>

#include <gtest/gtest.h>

#include <wx/xrc/xmlres.h>

#include "gui/controls/knob.h"
#include "gui/controls/static_text.h"
#include "gui/panels/utl_splitter_a_gui.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/shown_module.h"

namespace tmn::test {
namespace {

constexpr int kSplitterMixId = 141;

std::string textOf(qwxModulePanel* panel, const char* resource) {
    auto* text = panel ? dynamic_cast<qwxStaticText*>(panel->FindWindow(wxXmlResource::GetXRCID(resource))) : nullptr;
    return text ? text->labelText().ToStdString() : "<none>";
}

// The chain's panel of a module name, found anew (a program load replaces the modules).
qwxModulePanel* chainPanelOf(ShownModule& shown, const std::string& name) {
    for (qwxModuleCore* module : shown.engine->chainModules())
        if (module->OnGetName() == name) return dynamic_cast<qwxModulePanel*>(module->getPanel());
    return nullptr;
}

// Each branch marker names its branch on its own background, and keeps that text through refreshes.
TEST(SplitterPanels, BranchMarkersNameTheirBranch) {
    ShownModule shown("utl_splitter_a", "utl_splitter_merge");
    for (const auto& [name, text, branchB] : {std::tuple{"utl_splitter_a", "Signal chain A", false},
                                              std::tuple{"utl_splitter_b", "Signal chain B", true}}) {
        SCOPED_TRACE(name);
        auto* panel = dynamic_cast<utl_splitter_a_gui*>(chainPanelOf(shown, name));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->showsBranchB(), branchB);
        EXPECT_EQ(panel->backgroundImageName(), std::string(name) + "_background.jpg");
        EXPECT_EQ(textOf(panel, "IDS_SAY_CHAIN"), text);
        panel->refreshControls();
        EXPECT_EQ(textOf(panel, "IDS_SAY_CHAIN"), text);
        EXPECT_EQ(panel->enableButton(), nullptr);
        EXPECT_EQ(panel->tweakButton(), nullptr);
    }
}

// The mix handler sends first, then writes the shares of the value it sent; a refresh writes them from 141 as read.
TEST(SplitterPanels, BlendTextFollowsTheMix) {
    ShownModule shown("utl_splitter_merge");
    qwxModulePanel* panel = shown.panel();
    auto* mix = dynamic_cast<qwxKnob*>(panel->FindWindow(wxXmlResource::GetXRCID("IDS_MIX")));
    ASSERT_NE(mix, nullptr);
    struct BlendShown {
        float mix;
        const char* text;
    };
    for (const BlendShown& c : {BlendShown{0.0f, "100/0"}, BlendShown{100.0f, "0/100"}, BlendShown{49.9f, "51/49"}}) {
        mix->setValue(c.mix);
        mix->fireChangeEvent();
        EXPECT_EQ(shown.floatOf(kSplitterMixId), c.mix);
        EXPECT_EQ(textOf(panel, "IDS_SAY_BLEND"), c.text);
    }
    shown.module->setParameter(kSplitterMixId, 30.0f);
    shown.tablePanel()->refreshControls();
    EXPECT_EQ(textOf(panel, "IDS_SAY_BLEND"), "70/30");
    EXPECT_EQ(mix->getValue(), 30.0f);
}

// A program loaded through the engine re-reads the merger's controls and its blend text; the markers stay as they
// are.
TEST(SplitterPanels, ProgramLoadReReadsTheMerger) {
    FakeEngineClock clock;
    ShownModule shown("utl_splitter_merge");
    shown.module->setParameter(kSplitterMixId, 30.0f);
    shown.engine->saveAsNewProgram();
    shown.module->setParameter(kSplitterMixId, 80.0f);
    shown.engine->saveAsNewProgram();
    shown.tablePanel()->refreshControls();
    ASSERT_EQ(textOf(shown.panel(), "IDS_SAY_BLEND"), "20/80");
    clock.advance(2000);
    const int first = shown.engine->getCurrentProgram() - 1;
    shown.engine->processMidiMessage(0xC0, first, 0);
    EXPECT_TRUE(pumpUntil([&] { return shown.engine->getCurrentProgram() == first; }));
    EXPECT_TRUE(
        pumpUntil([&] { return textOf(chainPanelOf(shown, "utl_splitter_merge"), "IDS_SAY_BLEND") == "70/30"; }));
    auto* mix = dynamic_cast<qwxKnob*>(
        chainPanelOf(shown, "utl_splitter_merge")->FindWindow(wxXmlResource::GetXRCID("IDS_MIX")));
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->getValue(), 30.0f);
    EXPECT_EQ(textOf(chainPanelOf(shown, "utl_splitter_a"), "IDS_SAY_CHAIN"), "Signal chain A");
    EXPECT_EQ(textOf(chainPanelOf(shown, "utl_splitter_b"), "IDS_SAY_CHAIN"), "Signal chain B");
}

}  // namespace
}  // namespace tmn::test
