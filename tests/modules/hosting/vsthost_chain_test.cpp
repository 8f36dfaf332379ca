#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "modules/hosting/vst_plugin_list.h"
#include "modules/hosting/vsthost.h"
#include "tests/support/hosted_fixture_access.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/scripted_vst_host_ui.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

constexpr int kVsthostRow = 0;

// The hosted plug-in of the first module of the engine, or null.
qwxVSThost* hostedIn(TMNNative& engine) {
    auto* module = dynamic_cast<vsthost*>(engine.getModuleAt(0));
    return module ? &module->host() : nullptr;
}

// An installation whose plug-in list comes from a deep scan of a folder of links to the test plug-in.
class VsthostChainRig {
public:
    VsthostChainRig() {
        installation.useAsProcessFolders();
        const std::string folder = installation.file("plugins");
        std::filesystem::create_directories(folder);
        std::filesystem::create_symlink(kHostedMainFixturePath, folder + "/fixture.so");
        VstPluginList list(installation.path());
        list.searchPaths = {folder};
        list.scanPaths(false);
        list.writePluginList();
    }
    TempInstallation installation;
};

// A program chunk made of a hosted plug-in's parameter values brings the plug-in and its values back in a fresh
// engine, which finds the plug-in by its id in the list.
TEST(VsthostChain, ThePlugInAndItsStateComeBackThroughAPresetChunk) {
    VsthostChainRig rig;
    HostedFixtureLog log(kHostedMainFixturePath);
    ScriptedVstHostUi ui({rig.installation.file("plugins/fixture.so")});
    std::vector<std::uint8_t> chunk;
    {
        const std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
        engine->insertModuleLast(kVsthostRow);
        ASSERT_EQ(engine->getModuleCount(), 1);
        engine->getModuleAt(0)->setSwitchParameter(vsthost::kManageId, true);
        qwxVSThost* host = hostedIn(*engine);
        ASSERT_TRUE(host && host->isLoaded());
        AEffect* effect = host->effectRecord();
        effect->setParameter(effect, 1, 0.875f);
        ASSERT_TRUE(engine->getChunk(chunk));
    }
    const std::unique_ptr<TestProductEngine> fresh = TestProductEngine::make();
    ASSERT_TRUE(fresh->setChunk(chunk.data(), static_cast<int>(chunk.size()), false));
    qwxVSThost* restored = hostedIn(*fresh);
    ASSERT_TRUE(restored && restored->isLoaded());
    int count = 0;
    EXPECT_EQ(restored->getParams(count), (std::vector<float>{0.25f, 0.875f}));
    EXPECT_EQ(ui.listRuns.size(), 1u);
}

// A program saved in the bank brings the plug-in and its values back in a fresh engine.
TEST(VsthostChain, ThePlugInAndItsStateComeBackThroughABankProgram) {
    VsthostChainRig rig;
    HostedFixtureLog log(kHostedMainFixturePath);
    ScriptedVstHostUi ui({rig.installation.file("plugins/fixture.so")});
    int programId = -1;
    {
        const std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
        engine->insertModuleLast(kVsthostRow);
        engine->getModuleAt(0)->setSwitchParameter(vsthost::kManageId, true);
        AEffect* effect = hostedIn(*engine)->effectRecord();
        ASSERT_NE(effect, nullptr);
        effect->setParameter(effect, 0, 0.625f);
        ASSERT_TRUE(engine->saveAsNewProgram());
        ASSERT_TRUE(engine->saveProgram());
        programId = engine->getCurrentProgram();
        effect->setParameter(effect, 0, 0.0f);
    }
    const std::unique_ptr<TestProductEngine> fresh = TestProductEngine::make();
    ASSERT_TRUE(fresh->loadBank(0));
    ASSERT_TRUE(fresh->loadProgram(programId));
    qwxVSThost* restored = hostedIn(*fresh);
    ASSERT_TRUE(restored && restored->isLoaded());
    int count = 0;
    EXPECT_EQ(restored->getParams(count), (std::vector<float>{0.625f, 0.25f}));
}

// A module preset block brings the plug-in and its state into a newly inserted vsthost.
TEST(VsthostChain, AModulePresetBlockLoadsThePlugInIntoANewModule) {
    VsthostChainRig rig;
    HostedFixtureLog log(kHostedMainFixturePath);
    ScriptedVstHostUi ui({rig.installation.file("plugins/fixture.so")});
    std::vector<std::uint8_t> block;
    {
        const std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
        engine->insertModuleLast(kVsthostRow);
        engine->getModuleAt(0)->setSwitchParameter(vsthost::kManageId, true);
        AEffect* effect = hostedIn(*engine)->effectRecord();
        ASSERT_NE(effect, nullptr);
        effect->setParameter(effect, 0, 0.125f);
        block = engine->getModuleAt(0)->buildPresetBlock();
    }
    const std::unique_ptr<TestProductEngine> fresh = TestProductEngine::make();
    auto* module = new vsthost(fresh.get());
    ASSERT_TRUE(module->applyPresetBlock(block.data(), static_cast<int>(block.size())));
    fresh->insertModuleAt(module, 0);
    ASSERT_TRUE(module->host().isLoaded());
    int count = 0;
    EXPECT_EQ(module->host().getParams(count), (std::vector<float>{0.125f, 0.25f}));
}

}  // namespace
}  // namespace tmn::test
