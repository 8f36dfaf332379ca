/*
 * Branch helpers render each branch alone in a `TestEngine`. `branchAOutput` mixes to mono,
 * renders the mono module and duplicates the result; `branchBOutput` renders `utl_levels` in
 * stereo. `formulaGains` and `mergeByFormula` then give the expected merger output, and the tests
 * compare it with `renderEngine` on a chain built by `makeGroupChain`. `registryRowOf` finds
 * registry rows by module name, so the tests do not rely on fixed row numbers. The other tests
 * reuse the same chain or a bare merge group for deletion, chunk and reference-gain checks.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "modules/product/module_catalogue.h"
#include "modules/splitters/utl_splitter_merge.h"
#include "modules/tools/utl_levels.h"
#include "platform/decibels.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/render_measure.h"
#include "tests/support/temp_installation.h"
#include "tests/support/test_engine.h"

// Splitter groups end to end through the product engine's chain operations: the merge formula on real branch
// outputs, group deletion, unclosed branches and a preset chunk round trip.
namespace tmn::test {
namespace {

// The mono module inside branch A.
constexpr const char* kBranchAModule = "utl_tube";
constexpr float kBranchBLevelDb = -6.0f;
// 8192 frames rendered in blocks of 256 is 32 blocks.
constexpr int kBlockFrames = 256;
constexpr int kFrames = 8192;
// The order `makeGroupChain` must produce, also required after a chunk round trip.
const std::vector<std::string> kGroupChain{"utl_splitter_a", kBranchAModule, "utl_splitter_b", "utl_levels",
                                           "utl_splitter_merge"};

// A linear search by name. A missing name records a nonfatal failure and returns -1, so the caller
// continues with an invalid row.
int registryRowOf(const qwxGenericNative& engine, const std::string& name) {
    const std::vector<moduleCoreEntry>& registry = engine.getModuleRegistry();
    for (std::size_t row = 0; row < registry.size(); ++row) {
        if (registry[row].name == name) {
            return static_cast<int>(row);
        }
    }
    ADD_FAILURE() << name << " is not in the registry";
    return -1;
}

std::vector<std::string> chainNames(const TestProductEngine& engine) {
    std::vector<std::string> names;
    for (qwxModuleCore* module : engine.chainModules()) {
        names.push_back(module->OnGetName());
    }
    return names;
}

// Different signals on the two channels, loud enough to pass the engine's silence gate.
Channels stereoInput() { return {sine(220.0f, 44100.0f, kFrames, 0.3f), noise(3, kFrames, 0.2f)}; }

struct MergeSettings {
    // At the defaults the merge gives each of the four gains 0.5.
    float mix = 50.0f;
    float panA = 50.0f;
    float panB = 50.0f;
    bool invertB = false;
};

void setMerge(qwxModuleCore& merger, const MergeSettings& settings) {
    merger.setParameter(utl_splitter_merge::kMixId, settings.mix);
    merger.setParameter(utl_splitter_merge::kPanAId, settings.panA);
    merger.setParameter(utl_splitter_merge::kPanBId, settings.panB);
    merger.setSwitchParameter(utl_splitter_merge::kInvertBId, settings.invertB);
}

// The gains as the merge formula gives them: A left, A right, B left, B right.
std::array<float, 4> formulaGains(const MergeSettings& settings) {
    // Pans of 0 to 100 map to 0 to 2, and 50 gives 1 on each side. Example: mix 30, pans 20/70,
    // invert gives m 0.3, a 0.4, b 1.4, s -1. The gains are then 1.12, 0.28, -0.18 and -0.42.
    const float m = settings.mix * 0.01f;
    const float a = settings.panA * 0.02f;
    const float b = settings.panB * 0.02f;
    const float s = settings.invertB ? -1.0f : 1.0f;
    return {(2.0f - a) * (1.0f - m), a * (1.0f - m), (2.0f - b) * m * s, b * m * s};
}

Channels mergeByFormula(const Channels& branchA, const Channels& branchB, const std::array<float, 4>& gains) {
    // The length is taken from branch A; both branches are rendered from the same input length.
    Channels out(2, std::vector<float>(branchA[0].size()));
    for (std::size_t c = 0; c < 2; ++c) {
        for (std::size_t n = 0; n < out[c].size(); ++n) {
            // Each channel of a branch is scaled by that branch's gain for the same side.
            out[c][n] = branchA[c][n] * gains[c] + branchB[c][n] * gains[2 + c];
        }
    }
    return out;
}

class SplitterChain : public ::testing::Test {
protected:
    // [A, branch A module, B, utl_levels at -6 dB, M], built through the chain operations.
    std::unique_ptr<TestProductEngine> makeGroupChain(const MergeSettings& settings) {
        auto engine = TestProductEngine::make();
        // The merge row inserts [A, B, M]. Inserting the mono module before index 1 gives [A,
        // mono, B, M]. `utl_levels` then goes before index 3, giving [A, mono, B, levels, M].
        engine->insertModuleLast(TestProductEngine::kMergeRow);
        engine->insertModuleBefore(engine->getModuleAt(1), registryRowOf(*engine, kBranchAModule));
        engine->insertModuleBefore(engine->getModuleAt(3), registryRowOf(*engine, "utl_levels"));
        // Index 3 is now `utl_levels`, at the same level `branchBOutput` uses.
        engine->getModuleAt(3)->setParameter(utl_levels::kLevelId, kBranchBLevelDb);
        setMerge(*engine->getModuleAt(4), settings);
        return engine;
    }

    TempInstallation installation;
};

// What each branch gives on its own: the mono module on the engine's mono mix, duplicated; utl_levels in stereo.
Channels branchAOutput(const Channels& input) {
    TestEngine engine;
    // Created through the catalogue's creator, so the module is the same kind the chain uses.
    qwxModuleCore* module = moduleCreatorFor(kBranchAModule)(&engine);
    engine.insertModule(module);
    EXPECT_EQ(module->getChannelMode(), 1) << kBranchAModule << " is mono by default";
    std::vector<float> mono(input[0].size());
    qwxModuleCore::mixToMono(mono.data(), input[0].data(), input[1].data(), static_cast<int>(mono.size()));
    const std::vector<float> out = renderModule(*module, {mono}, kBlockFrames)[0];
    return {out, out};
}

Channels branchBOutput(const Channels& input) {
    TestEngine engine;
    auto* levels = new utl_levels(&engine);
    engine.insertModule(levels);
    levels->setParameter(utl_levels::kLevelId, kBranchBLevelDb);
    return renderModule(*levels, input, kBlockFrames);
}

TEST_F(SplitterChain, MergedOutputIsTheFormulaOnTheBranchOutputsWithTheMonoBranchDuplicated) {
    const Channels input = stereoInput();
    const Channels branchA = branchAOutput(input);
    const Channels branchB = branchBOutput(input);
    // If branch A passed the input through unchanged, the formula check could not tell the
    // branches apart.
    ASSERT_NE(branchA[0], input[0]) << "the branch A module changes the signal";
    // The rows are the defaults, an asymmetric row with inversion, and mix 0 where only branch A
    // is heard.
    const MergeSettings rows[] = {{}, {30.0f, 20.0f, 70.0f, true}, {0.0f, 50.0f, 50.0f, false}};
    for (const MergeSettings& settings : rows) {
        SCOPED_TRACE(testing::Message() << "mix " << settings.mix << " pans " << settings.panA << "/" << settings.panB
                                        << " invert " << settings.invertB);
        const std::unique_ptr<TestProductEngine> engine = makeGroupChain(settings);
        ASSERT_EQ(chainNames(*engine), kGroupChain);
        const Channels merged = renderEngine(*engine, input, kBlockFrames);
        const Channels expected = mergeByFormula(branchA, branchB, formulaGains(settings));
        for (std::size_t c = 0; c < 2; ++c) {
            for (std::size_t n = 0; n < merged[c].size(); ++n) {
                // `ASSERT_FLOAT_EQ` allows 4 units of last place and stops at the first mismatch.
                ASSERT_FLOAT_EQ(merged[c][n], expected[c][n]) << "channel " << c << " frame " << n;
            }
        }
    }
}

TEST_F(SplitterChain, DeletingMarkerBRemovesTheGroupAndKeepsTheBranchModulesInOrder) {
    const std::unique_ptr<TestProductEngine> engine = makeGroupChain({});
    // Index 2 is marker B. Deleting it also removes A and M but leaves both branch modules.
    engine->deleteModule(engine->getModuleAt(2));
    EXPECT_EQ(chainNames(*engine), (std::vector<std::string>{kBranchAModule, "utl_levels"}));
    float level = 0.0f;
    // The branch module keeps its -6 dB setting after the group is removed.
    ASSERT_TRUE(engine->getModuleAt(1)->getParameter(utl_levels::kLevelId, &level));
    EXPECT_EQ(level, kBranchBLevelDb);
}

TEST_F(SplitterChain, AChunkRoundTripProcessesToIdenticalOutput) {
    const MergeSettings settings{30.0f, 20.0f, 70.0f, true};
    const std::unique_ptr<TestProductEngine> original = makeGroupChain(settings);
    std::vector<std::uint8_t> chunk;
    ASSERT_TRUE(original->getChunk(chunk));
    const std::unique_ptr<TestProductEngine> restored = TestProductEngine::make();
    ASSERT_TRUE(restored->setChunk(chunk.data(), static_cast<int>(chunk.size()), false));
    ASSERT_EQ(chainNames(*restored), kGroupChain);
    const Channels input = stereoInput();
    // Outputs must match exactly, so the chunk must carry every merge setting and branch parameter
    // that affects sound.
    EXPECT_EQ(renderEngine(*restored, input, kBlockFrames), renderEngine(*original, input, kBlockFrames));
}

// The splitter's reference figures on a group whose branch B holds utl_levels at -6 dB (branch A empty), so that the
// two branches differ; the rows give the expected gains.
TEST_F(SplitterChain, MergeExamples) {
    const struct {
        const char* name;
        MergeSettings settings;
        bool levelsInB;              // branch B holds utl_levels at -6 dB; otherwise it is empty like branch A
        std::array<float, 4> gains;  // A left, A right, B left, B right
    } rows[] = {
        {"defaults with empty branches give the input", {}, false, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"blend 0: only branch A", {0.0f, 50.0f, 50.0f, false}, true, {1.0f, 1.0f, 0.0f, 0.0f}},
        {"blend 100: only branch B", {100.0f, 50.0f, 50.0f, false}, true, {0.0f, 0.0f, 1.0f, 1.0f}},
        {"inversion at blend 50: equal branches cancel",
         {50.0f, 50.0f, 50.0f, true},
         false,
         {0.5f, 0.5f, -0.5f, -0.5f}},
        {"pan A 0, pan B 100", {50.0f, 0.0f, 100.0f, false}, true, {1.0f, 0.0f, 0.0f, 1.0f}},
    };
    const Channels input = stereoInput();
    // The linear gain that `utl_levels` applies at -6 dB.
    const float branchBGain = gainFromDb(kBranchBLevelDb);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
        engine->insertModuleLast(TestProductEngine::kMergeRow);
        if (row.levelsInB) {
            // In the bare group [A, B, M], index 2 is M. Inserting before it puts `utl_levels`
            // inside branch B at index 2.
            engine->insertModuleBefore(engine->getModuleAt(2), registryRowOf(*engine, "utl_levels"));
            engine->getModuleAt(2)->setParameter(utl_levels::kLevelId, kBranchBLevelDb);
        }
        // The merger is always last, whether or not `utl_levels` was added.
        setMerge(*engine->getModuleAt(engine->getModuleCount() - 1), row.settings);
        const Channels out = renderEngine(*engine, input, kBlockFrames);
        const float scaleB = row.levelsInB ? branchBGain : 1.0f;
        for (std::size_t c = 0; c < 2; ++c) {
            // Every seventh frame is checked, which keeps the loop short while still covering all
            // blocks.
            for (std::size_t n = 0; n < out[c].size(); n += 7) {
                // Both branches start from the input. Branch A is empty, so only B is scaled. With
                // inversion and equal branches, 0.5 − 0.5 gives silence.
                const float expected = input[c][n] * row.gains[c] + input[c][n] * scaleB * row.gains[2 + c];
                ASSERT_NEAR(out[c][n], expected, 1e-6f) << "channel " << c << " frame " << n;
            }
        }
    }
}

// A branch that no merger closes is processed (its meter moves) but not heard.
TEST_F(SplitterChain, AnUnclosedBranchIsProcessedButNotHeard) {
    const std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    // This row inserts splitter A alone, so `utl_levels` lands at index 1 with no merger after it.
    engine->insertModuleLast(TestProductEngine::kSplitterARow);
    engine->insertModuleLast(registryRowOf(*engine, "utl_levels"));
    qwxModuleCore* levels = engine->getModuleAt(1);
    levels->setParameter(utl_levels::kLevelId, kBranchBLevelDb);
    const Channels input = stereoInput();
    // The output must equal the input exactly, so nothing from the unclosed branch reaches it.
    EXPECT_EQ(renderEngine(*engine, input, kBlockFrames), input);
    float meter = -1.0f;
    levels->getParameter(utl_levels::kMeter0Id, &meter);
    // A meter reading above -20 means `utl_levels` processed the signal even though it was not
    // heard.
    EXPECT_GT(meter, -20.0f) << "the branch module saw the signal";
}

}  // namespace
}  // namespace tmn::test
