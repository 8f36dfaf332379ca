#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "gui/panels/dynamics_panel.h"
#include "gui/panels/equaliser_panel.h"
#include "gui/panels/reverb_panel.h"
#include "modules/product/module_catalogue.h"
#include "tests/gui/harness/table_panel_cases.h"
#include "tests/gui/panels_effects/effect_panel_specs.h"

namespace tmn::test {
namespace {

using panels::PanelSpec;

// The class each catalogue row's face names: TablePanel for a table face, the class of a class face.
const std::map<std::string, std::string>& faceClassNames() {
    static const std::map<std::string, std::string> names{
#define TMN_NO_FACE ""
#define TMN_TABLE_FACE(spec) "TablePanel"
#define TMN_CLASS_FACE(panelClass, spec) #panelClass
#define TMN_MODULE(name, category, available, face, ...) {#name, face},
#include "modules/product/module_catalogue.def"
    };
    return names;
}

// The class name of a panel's dynamic type.
std::string dynamicClassName(const qwxModulePanel& panel) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(panel).name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : "";
}

// The branch markers are shown as the chooser inserts them: through the merger, which brings both.
std::string insertedFor(const PanelSpec& spec) {
    const std::string name = spec.moduleName;
    return name == "utl_splitter_a" || name == "utl_splitter_b" ? "utl_splitter_merge" : "";
}

TEST(EffectPanels, EveryFaceBuildsFromItsTable) { expectPanelsBuildFromTheirTables(effectPanelSpecs()); }

TEST(EffectPanels, EveryBoundRowSendsExactlyItsId) { expectBoundRowsSendExactlyTheirIds(readBackPanelSpecs()); }

// The equalisers grey by their own rule (their own tests), the tube-mode faces re-read after the base rule, every
// other face greys by the base rule alone; the splitter's parts have no enable button.
TEST(EffectPanels, BypassGreysAllButEnableAndTweak) {
    for (const PanelSpec* spec : effectPanelSpecs()) {
        const std::string name = spec->moduleName;
        const bool equaliser = name == "eq8" || name == "fx_01";
        const bool tubeMode = name == "fx_tremolo" || name == "vibrato";
        EXPECT_EQ(spec->greying, equaliser  ? panels::Greying::Own
                                 : tubeMode ? panels::Greying::BaseThenRefresh
                                            : panels::Greying::Base)
            << name;
    }
    expectBypassGreysAllButEnableAndTweak(switchablePanelSpecs());
}

TEST(EffectPanels, TweakListsFollowTheirTables) { expectTweakListsFollowTheirTables(effectPanelSpecs()); }

// No placeholder: the panel factory makes each face's panel, of the class its catalogue row names (branch B's is
// utl_splitter_a_gui with B's table), with the frame of its family's hook, in a chain built by createGUI.
TEST(EffectPanels, TheFactoryMakesEachFacesPanel) {
    for (const PanelSpec* spec : effectPanelSpecs()) {
        const std::string name = spec->moduleName;
        SCOPED_TRACE(name);
        expectTablePanelFor(name, insertedFor(*spec));
        ShownModule shown(name, insertedFor(*spec));
        ASSERT_NE(shown.tablePanel(), nullptr);
        EXPECT_EQ(&shown.tablePanel()->spec(), spec);
        const std::string faceClass = name == "utl_splitter_b" ? "utl_splitter_a_gui" : faceClassNames().at(name);
        EXPECT_EQ(dynamicClassName(*shown.panel()), faceClass);
        const bool equaliser = name == "eq8" || name == "fx_01";
        const bool reverb = name == "fx_02" || name == "reverb_2";
        const bool dynamics = name.rfind("compressor", 0) == 0 || name == "limiter";
        EXPECT_EQ(dynamic_cast<EqualiserPanel*>(shown.panel()) != nullptr, equaliser);
        EXPECT_EQ(dynamic_cast<ReverbPanel*>(shown.panel()) != nullptr, reverb);
        EXPECT_EQ(dynamic_cast<DynamicsPanel*>(shown.panel()) != nullptr, dynamics);
    }
}

}  // namespace
}  // namespace tmn::test
