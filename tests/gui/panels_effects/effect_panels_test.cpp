#include <string>

#include <gtest/gtest.h>

#include "gui/panels/dynamics_panel.h"
#include "gui/panels/equaliser_panel.h"
#include "gui/panels/reverb_panel.h"
#include "tests/gui/harness/table_panel_cases.h"
#include "tests/gui/panels_effects/effect_panel_specs.h"

namespace tmn::test {
namespace {

using panels::PanelSpec;

TEST(EffectPanels, EveryFaceBuildsFromItsTable) { expectPanelsBuildFromTheirTables(effectPanelSpecs()); }

TEST(EffectPanels, EveryBoundRowSendsExactlyItsId) { expectBoundRowsSendExactlyTheirIds(effectPanelSpecs()); }

// The equalisers grey by their own rule (their own tests); every other face greys by the base rule alone.
TEST(EffectPanels, BypassGreysAllButEnableAndTweak) {
    for (const PanelSpec* spec : effectPanelSpecs()) {
        const std::string name = spec->moduleName;
        const bool equaliser = name == "eq8" || name == "fx_01";
        EXPECT_EQ(spec->greying, equaliser ? panels::Greying::Own : panels::Greying::Base) << name;
    }
    expectBypassGreysAllButEnableAndTweak(effectPanelSpecs());
}

TEST(EffectPanels, TweakListsFollowTheirTables) { expectTweakListsFollowTheirTables(effectPanelSpecs()); }

// No placeholder: the panel factory makes each face's table panel, with the frame of its family's hook.
TEST(EffectPanels, TheFactoryMakesEachFacesPanel) {
    for (const PanelSpec* spec : effectPanelSpecs()) {
        expectTablePanelFor(spec->moduleName);
        ShownModule shown(spec->moduleName);
        const std::string name = spec->moduleName;
        const bool equaliser = name == "eq8" || name == "fx_01";
        const bool reverb = name == "fx_02" || name == "reverb_2";
        const bool dynamics = name.rfind("compressor", 0) == 0 || name == "limiter";
        EXPECT_EQ(dynamic_cast<EqualiserPanel*>(shown.panel()) != nullptr, equaliser) << name;
        EXPECT_EQ(dynamic_cast<ReverbPanel*>(shown.panel()) != nullptr, reverb) << name;
        EXPECT_EQ(dynamic_cast<DynamicsPanel*>(shown.panel()) != nullptr, dynamics) << name;
    }
}

}  // namespace
}  // namespace tmn::test
