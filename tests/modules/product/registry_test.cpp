/*
 * Checks the module registry against the catalogue tables. `TMNNative` loads categories and module
 * rows equal, field by field and in order, to `moduleCategories()` and `moduleCatalogue()`, and
 * logs both counts. Each catalogue row creates a module carrying its row's name in its default
 * channel mode. A row whose creator yields null changes nothing through any insert or replace.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/module/module_core.h"
#include "modules/product/module_catalogue.h"
#include "modules/product/tmn_native.h"
#include "tests/support/log_capture.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

TEST(Registry, CategoriesAndRowsEqualTheCatalogueAndLoadingLogsTheirCounts) {
    TempInstallation installation;
    TMNNative engine;
    // The capture starts before loading so that the two count messages are recorded.
    LogCapture log;
    engine.LoadModuleCoreCategories();
    engine.LoadModuleCoreList();

    EXPECT_TRUE(log.containsText("Loaded categories: " + std::to_string(moduleCategories().size())));
    EXPECT_TRUE(log.containsText("Loaded module cores: " + std::to_string(moduleCatalogue().size())));
    ASSERT_EQ(engine.getModuleCategories().size(), moduleCategories().size());
    for (std::size_t i = 0; i < moduleCategories().size(); ++i) {
        const moduleCategory& category = engine.getModuleCategories()[i];
        EXPECT_EQ(category.id, moduleCategories()[i].id) << i;
        EXPECT_EQ(category.name, moduleCategories()[i].name) << i;
        EXPECT_EQ(category.buttonImage, moduleCategories()[i].buttonImage) << i;
    }
    ASSERT_EQ(engine.getModuleRegistry().size(), moduleCatalogue().size());
    for (std::size_t i = 0; i < moduleCatalogue().size(); ++i) {
        const moduleCoreEntry& row = engine.getModuleRegistry()[i];
        EXPECT_EQ(row.name, moduleCatalogue()[i].name) << i;
        EXPECT_EQ(row.category, moduleCatalogue()[i].category) << i;
        EXPECT_EQ(row.creator, moduleCatalogue()[i].creator) << i;
        EXPECT_EQ(row.available, moduleCatalogue()[i].available) << i;
    }
}

TEST(Registry, EveryCatalogueRowMakesItsNamedModuleInItsDefaultChannelMode) {
    TempInstallation installation;
    auto engine = TestProductEngine::make();
    for (int index = 0; index < kModuleCount; ++index) {
        const moduleCoreEntry& row = engine->getModuleRegistry()[index];
        // The module is never inserted into a chain, so the test owns it and frees it at the end
        // of each pass.
        std::unique_ptr<qwxModuleCore> module(engine->createNewModule(index));
        ASSERT_NE(module, nullptr) << row.name;
        EXPECT_EQ(module->OnGetName(), row.name);
        EXPECT_EQ(module->getChannelMode(), module->OnGetDefaultChannels()) << row.name;
    }
}

TEST(Registry, ARowWhoseCreatorFailsLeavesTheChainAsItWas) {
    TempInstallation installation;
    auto engine = TestProductEngine::make();
    const int row = TestProductEngine::kNullRow;
    // This row's creator returns null.
    EXPECT_EQ(engine->createNewModule(row), nullptr);
    engine->insertModuleLast(TestProductEngine::kStereoRow);
    engine->insertModuleLast(row);
    engine->insertModuleBefore(engine->getModuleAt(0), row);
    engine->insertModuleAfter(engine->getModuleAt(0), row);
    // Only the stereo module is in the chain; none of the three inserts of the failing row added
    // anything.
    ASSERT_EQ(engine->getModuleCount(), 1);
    qwxModuleCore* kept = engine->getModuleAt(0);
    engine->replaceModule(kept, row);
    ASSERT_EQ(engine->getModuleCount(), 1);
    // A failed replace keeps the same module object, not just the same count.
    EXPECT_EQ(engine->getModuleAt(0), kept);
    engine->deleteModule(kept);
}

}  // namespace
}  // namespace tmn::test
