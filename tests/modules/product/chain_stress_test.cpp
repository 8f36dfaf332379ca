/*
 * Runs 300 random chain edits and level changes from a fixed seed while a stereo audio thread
 * processes. It then checks that the engine's skip count stays zero and that every module left in
 * the chain is prepared. editSomething picks a row and a target module, then one of eight
 * operations. A chain longer than 16 modules is cleared to keep it short.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/modules/product/chain_edit_support.h"
#include "tests/support/stereo_audio_thread.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

// True when any module in the chain reports a positive splitter type.
bool holdsSplitter(const TestProductEngine& engine) {
    for (qwxModuleCore* module : engine.chainModules())
        if (module->OnGetSplitterType() > 0) return true;
    return false;
}

// One random chain edit through the engine's own operations, as the chain editor would ask it.
void editSomething(TestProductEngine& engine, std::mt19937& random) {
    const int length = engine.getModuleCount();
    const int rows[] = {TestProductEngine::kStereoRow, TestProductEngine::kMonoRow, TestProductEngine::kGainRow,
                        TestProductEngine::kSwitchIntRow};
    // On an empty chain the target is null, so insert-before, insert-after, replace and delete
    // receive null.
    const int row = rows[random() % std::size(rows)];
    qwxModuleCore* target = length > 0 ? engine.getModuleAt(static_cast<int>(random() % length)) : nullptr;
    switch (random() % 8) {
    case 0:
        engine.insertModuleLast(row);
        break;
    case 1:
        engine.insertModuleBefore(target, row);
        break;
    case 2:
        engine.insertModuleAfter(target, row);
        break;
    case 3:
        // A merge is inserted only when the chain holds no splitter part, so at most one splitter
        // group is present.
        if (!holdsSplitter(engine)) engine.insertModuleLast(TestProductEngine::kMergeRow);
        break;
    case 4:
        engine.replaceModule(target, row);
        break;
    case 5:
        if (length > 0) engine.moveModule(static_cast<int>(random() % length), static_cast<int>(random() % length));
        break;
    case 6:
        engine.deleteModule(target);
        break;
    default:
        // Whole-decibel levels from -6 to +6, with the first flag chosen at random.
        engine.setLevel(static_cast<float>(random() % 13) - 6.0f, random() % 2 == 0, true);
        break;
    }
}

TEST(ChainEditStress, AudioThreadRunsWhileTheChainIsEditedThroughItsOperations) {
    TempInstallation installation;
    auto engine = TestProductEngine::make();
    engine->setChannels(2);
    engine->setStandAlone(true);
    engine->prepareProcessing();

    StereoAudioThread audio(*engine);

    // The fixed seed gives every run the same sequence of edits.
    std::mt19937 random(4321);
    for (int change = 0; change < 300; ++change) {
        editSomething(*engine, random);
        if (engine->getModuleCount() > 16) engine->deleteCurrentModules();
    }
    audio.stopAfter(50);

    EXPECT_EQ(engine->getSkipCount(), 0);
    for (qwxModuleCore* module : engine->chainModules()) EXPECT_TRUE(module->isPrepared());
}

}  // namespace
}  // namespace tmn::test
