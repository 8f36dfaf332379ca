#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/module/module_core.h"
#include "modules/product/tmn_native.h"
#include "tests/support/log_capture.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

struct CategoryRow {
    int id;
    const char* name;
    int buttonImage;
};

const CategoryRow kCategories[] = {
    {5, "Stomp boxes", 11}, {4, "Amps", 14},    {0, "Preamps", 8}, {2, "Poweramps", 9},
    {3, "Speakers", 10},    {1, "Effects", 12}, {6, "Tools", 13},
};

struct RegistryRow {
    const char* name;
    int category;
    bool available;
};

const RegistryRow kRegistry[] = {
    {"vsthost", 1, true},
    {"fx_volume", 1, true},
    {"fx_01", 1, true},
    {"eq8", 1, true},
    {"fx_02", 1, true},
    {"reverb_2", 1, true},
    {"compressor2", 1, true},
    {"compressor_tube", 1, true},
    {"stereo_delay", 1, true},
    {"pre_01", 0, true},
    {"pre_02", 0, true},
    {"pre_03", 0, true},
    {"pre_04", 0, true},
    {"pre_05", 0, true},
    {"pre_06", 0, true},
    {"pre_07", 0, true},
    {"pre_08", 0, true},
    {"power_01", 2, true},
    {"power_02", 2, true},
    {"power_03", 2, true},
    {"power_04", 2, true},
    {"power_05", 2, true},
    {"power_06", 2, true},
    {"convolver", 3, true},
    {"speaker_01", 3, true},
    {"ped_screamer", 5, true},
    {"compressor_simple", 5, true},
    {"chorus", 5, true},
    {"ped_guvnor", 5, true},
    {"treblebooster", 5, true},
    {"ped_bwt03", 5, true},
    {"ped_bwt01", 5, true},
    {"wah", 5, true},
    {"fx_tremolo", 5, true},
    {"vibrato", 5, true},
    {"flanger", 5, true},
    {"fx_03", 5, true},
    {"delay", 5, true},
    {"delay2", 5, true},
    {"limiter", 5, true},
    {"fx_auto_swell", 5, true},
    {"fx_noisegate", 5, true},
    {"fx_octapus", 5, true},
    {"utl_tuner", 6, true},
    {"utl_multi_tuner", 6, true},
    {"utl_levels", 6, true},
    {"utl_stereo_levels", 6, true},
    {"utl_fanalyzer", 6, true},
    {"utl_tube", 6, true},
    {"utl_tonestack", 6, true},
    {"utl_splitter_a", 6, false},
    {"utl_splitter_b", 6, false},
    {"utl_splitter_merge", 6, true},
    {"amp_06", 4, true},
    {"amp_07", 4, true},
    {"amp_09", 4, true},
    {"amp_03", 4, true},
    {"amp_04", 4, true},
    {"amp_01", 4, true},
    {"amp_05", 4, true},
    {"amp_08", 4, true},
    {"amp_10", 4, true},
};

// Modules whose default channel mode is mono; every other module is stereo.
const std::set<std::string> kMonoModules = {
    "pre_01",          "pre_02",
    "pre_03",          "pre_04",
    "pre_05",          "pre_06",
    "pre_07",          "pre_08",
    "power_01",        "power_02",
    "power_03",        "power_04",
    "power_05",        "power_06",
    "amp_01",          "amp_03",
    "amp_04",          "amp_05",
    "amp_06",          "amp_07",
    "amp_08",          "amp_09",
    "amp_10",          "convolver",
    "utl_tuner",       "utl_multi_tuner",
    "utl_tube",        "utl_tonestack",
    "fx_octapus",      "fx_noisegate",
    "ped_screamer",    "compressor_simple",
    "fx_auto_swell",   "chorus",
    "ped_guvnor",      "ped_bwt01",
    "ped_bwt03",       "wah",
    "fx_tremolo",      "vibrato",
    "delay",           "delay2",
    "limiter",         "flanger",
    "treblebooster",   "compressor2",
    "compressor_tube",
};

TEST(Registry, CategoriesAndRowsEqualTheProductTablesAndLoadingLogsTheirCounts) {
    TempInstallation installation;
    TMNNative engine;
    LogCapture log;
    engine.LoadModuleCoreCategories();
    engine.LoadModuleCoreList();

    EXPECT_TRUE(log.containsText("Loaded categories: 7"));
    EXPECT_TRUE(log.containsText("Loaded module cores: 62"));
    ASSERT_EQ(engine.getModuleCategories().size(), std::size(kCategories));
    for (std::size_t i = 0; i < std::size(kCategories); ++i) {
        const moduleCategory& category = engine.getModuleCategories()[i];
        EXPECT_EQ(category.id, kCategories[i].id) << i;
        EXPECT_EQ(category.name, kCategories[i].name) << i;
        EXPECT_EQ(category.buttonImage, kCategories[i].buttonImage) << i;
    }
    ASSERT_EQ(engine.getModuleRegistry().size(), std::size(kRegistry));
    for (std::size_t i = 0; i < std::size(kRegistry); ++i) {
        const moduleCoreEntry& row = engine.getModuleRegistry()[i];
        EXPECT_EQ(row.name, kRegistry[i].name) << i;
        EXPECT_EQ(row.category, kRegistry[i].category) << i;
        EXPECT_EQ(row.available, kRegistry[i].available) << i;
    }
    EXPECT_EQ(engine.getModuleRegistry()[58].name, "amp_01");
    EXPECT_EQ(engine.getModuleRegistry()[58].category, 4);
    EXPECT_FALSE(engine.getModuleRegistry()[50].available);
    EXPECT_FALSE(engine.getModuleRegistry()[51].available);
    EXPECT_TRUE(engine.getModuleRegistry()[52].available);
}

// Grows by itself as module classes join the registry.
TEST(Registry, EveryBuiltInCreatorMakesItsNamedModuleWithItsDefaultChannelMode) {
    TempInstallation installation;
    auto engine = TestProductEngine::make();
    int built = 0;
    for (int index = 0; index < 62; ++index) {
        const moduleCoreEntry& row = engine->getModuleRegistry()[index];
        if (!row.creator) continue;
        std::unique_ptr<qwxModuleCore> module(engine->createNewModule(index));
        ASSERT_NE(module, nullptr) << row.name;
        EXPECT_EQ(module->OnGetName(), row.name);
        EXPECT_EQ(module->getChannelMode(), kMonoModules.count(row.name) ? 1 : 2) << row.name;
        ++built;
    }
    EXPECT_GE(built, 3);
}

TEST(Registry, ARowWithoutACreatorFailsCleanly) {
    TempInstallation installation;
    auto engine = TestProductEngine::make();
    int missingRow = -1;
    for (int index = 0; index < 62 && missingRow < 0; ++index)
        if (!engine->getModuleRegistry()[index].creator) missingRow = index;
    for (int row : {missingRow, int{TestProductEngine::kNullRow}}) {
        if (row < 0) continue;
        EXPECT_EQ(engine->createNewModule(row), nullptr);
        engine->insertModuleLast(TestProductEngine::kStereoRow);
        engine->insertModuleLast(row);
        engine->insertModuleBefore(engine->getModuleAt(0), row);
        engine->insertModuleAfter(engine->getModuleAt(0), row);
        ASSERT_EQ(engine->getModuleCount(), 1);
        qwxModuleCore* kept = engine->getModuleAt(0);
        engine->replaceModule(kept, row);
        ASSERT_EQ(engine->getModuleCount(), 1);
        EXPECT_EQ(engine->getModuleAt(0), kept);
        engine->deleteModule(kept);
    }
}

}  // namespace
}  // namespace tmn::test
