// The guide's module list: every registry row once, by category in the chooser's order, with the chooser's texts and
// the panel of the modules that have one.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/chain/module_registry_table.h"
#include "tools/userguide/guide_modules.h"

namespace tmn::userguide {
namespace {

// Checks guideCategories against both tables. There must be one category for each row of
// kModuleCategoryTable, in the same order and with the same id and name, and each module must sit
// under the category it names and have non-empty texts. The set's insert fails on a module listed
// twice. The size check and the per-row count then show that every registry row appears exactly
// once.
TEST(GuideModules, EveryRegistryRowOnceInTheChoosersCategoryOrder) {
    const std::vector<GuideCategory> categories = guideCategories();
    ASSERT_EQ(categories.size(), kModuleCategoryTable.size());
    std::set<std::string> listed;
    for (size_t i = 0; i < categories.size(); ++i) {
        EXPECT_EQ(categories[i].id, kModuleCategoryTable[i].id);
        EXPECT_EQ(categories[i].name, kModuleCategoryTable[i].name);
        for (const GuideModule& module : categories[i].modules) {
            EXPECT_EQ(module.category, categories[i].id) << module.name;
            EXPECT_FALSE(module.displayName.empty()) << module.name;
            EXPECT_FALSE(module.description.empty()) << module.name;
            EXPECT_FALSE(module.maker.empty()) << module.name;
            EXPECT_TRUE(listed.insert(module.name).second) << module.name;
        }
    }
    EXPECT_EQ(listed.size(), kModuleRegistryTable.size());
    for (const ModuleRegistryRow& row : kModuleRegistryTable) EXPECT_EQ(listed.count(row.name), 1u) << row.name;
}

// Walks every module of every category, as the guide lists them, and checks each one's panel and
// chooser offer.
TEST(GuideModules, PanelsAndChooserOffersFollowTheirTables) {
    for (const GuideCategory& category : guideCategories())
        for (const GuideModule& module : category.modules) {
            // Where a module has a panel, that panel must be the one recorded for the same module
            // name, never another module's.
            if (module.panel) {
                EXPECT_EQ(std::string(module.panel->moduleName), module.name);
            }
            // The two splitter halves are the only modules the test expects the chooser to leave
            // out. Every other listed module must be offered.
            const bool splitterPart = module.name == "utl_splitter_a" || module.name == "utl_splitter_b";
            EXPECT_EQ(module.offeredByChooser, !splitterPart) << module.name;
            // amp_01 is pinned as one known module whose display name and panel must both be
            // present.
            if (module.name == "amp_01") {
                EXPECT_EQ(module.displayName, "Amp One");
                EXPECT_NE(module.panel, nullptr);
            }
        }
}

}  // namespace
}  // namespace tmn::userguide
