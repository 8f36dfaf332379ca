#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "engine/chain/module_registry_table.h"
#include "gui/panels/table_panel.h"
#include "gui/panels/tables/panel_tables.h"
#include "gui/start_gui_layer.h"
#include "modules/product/module_creators.h"
#include "tests/gui/harness/gui_test.h"
#include "tests/gui/harness/table_panel_cases.h"
#include "tests/support/product/test_product_engine.h"

namespace tmn::test {
namespace {

using panels::PanelSpec;

// The effects (1), stomp boxes (5) and tools (6) of the registry.
bool isEffectFaceCategory(const char* moduleName) {
    for (const ModuleRegistryRow& row : kModuleRegistryTable)
        if (std::string(row.name) == moduleName) return row.category == 1 || row.category == 5 || row.category == 6;
    return false;
}

// Every table of an effect, stomp-box or tool face, the splitter's branch B included.
const std::vector<const PanelSpec*>& effectFaceSpecs() {
    static const std::vector<const PanelSpec*> specs = [] {
        std::vector<const PanelSpec*> chosen;
        for (const PanelSpec* spec : panels::allPanelSpecs())
            if (isEffectFaceCategory(spec->moduleName)) chosen.push_back(spec);
        return chosen;
    }();
    return specs;
}

// The faces of modules that carry an enable button: every one but the splitter's parts.
const std::vector<const PanelSpec*>& switchableFaceSpecs() {
    static const std::vector<const PanelSpec*> specs = [] {
        std::vector<const PanelSpec*> chosen;
        auto engine = TestProductEngine::make();
        for (const PanelSpec* spec : effectFaceSpecs()) {
            std::unique_ptr<qwxModuleCore> module(moduleCreatorFor(spec->moduleName)(engine.get()));
            if (module && module->OnGetSplitterType() == 0) chosen.push_back(spec);
        }
        return chosen;
    }();
    return specs;
}

// The class name of an object's dynamic type.
std::string dynamicClassName(const ModulePanel& panel) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(typeid(panel).name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? name.get() : "";
}

// The branch markers are shown as the chooser inserts them: through the merger, which brings both.
std::string insertedFor(const PanelSpec& spec) {
    const std::string name = spec.moduleName;
    return name == "utl_splitter_a" || name == "utl_splitter_b" ? "utl_splitter_merge" : "";
}

TEST(EffectFaces, EveryFaceBuildsFromItsTable) { expectPanelsBuildFromTheirTables(effectFaceSpecs()); }

TEST(EffectFaces, EveryControlSendsExactlyItsId) { expectBoundRowsSendExactlyTheirIds(effectFaceSpecs()); }

TEST(EffectFaces, BypassGreysAllButEnableAndTweak) { expectBypassGreysAllButEnableAndTweak(switchableFaceSpecs()); }

TEST(EffectFaces, TweakListsFollowTheirTables) { expectTweakListsFollowTheirTables(effectFaceSpecs()); }

// The factory makes each module's own panel class over its table (branch B's is utl_splitter_a_gui with B's table),
// and a chain built by createGUI shows it with its background and controls, no bare placeholder.
TEST(EffectFaces, EachModuleShowsItsOwnPanelClass) {
    startGuiLayer();
    auto engine = TestProductEngine::make();
    for (const PanelSpec* spec : effectFaceSpecs()) {
        SCOPED_TRACE(spec->moduleName);
        std::unique_ptr<qwxModuleCore> module(moduleCreatorFor(spec->moduleName)(engine.get()));
        ASSERT_NE(module, nullptr);
        std::unique_ptr<ModulePanel> panel(PanelFactory::instance().create(spec->moduleName, module.get(), nullptr, {}));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(dynamicClassName(*panel), spec->className);
        auto* table = dynamic_cast<TablePanel*>(panel.get());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(&table->spec(), spec);
        panel.reset();
        expectTablePanelFor(spec->moduleName, insertedFor(*spec));
    }
}

}  // namespace
}  // namespace tmn::test
