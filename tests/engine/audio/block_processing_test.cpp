/*
 * Runs each block-processing case on its own fresh Bench, a stereo TestEngine at 48 kHz with a
 * recording GUI bridge, so no case sees another's modules, levels, fades or limiter state. Cases
 * feed the engine through runInterleaved or runBlock, then read its getters and what the test
 * modules recorded. Most comparisons are exact float equality, so expected values repeat the
 * arithmetic being checked. The two meter tests build their own Bench.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/bridge/gui_bridge.h"
#include "modules/splitters/utl_splitter_a.h"
#include "modules/splitters/utl_splitter_b.h"
#include "modules/splitters/utl_splitter_merge.h"
#include "tests/engine/audio/audio_helpers.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/test_modules.h"

namespace tmn::test {
namespace {

// An empty panel, enough for setMainPanel to give the engine something to notify.
class FakeMainPanel : public MainPanel {};

// A fresh stereo engine at 48 kHz with a recording bridge.
struct Bench {
    // Declared before engine, so it is built first and destroyed last; bridge() casts the engine's
    // bridge to RecordingGuiBridge on the expectation that it came from this factory.
    ScopedGuiBridgeFactory bridgeFactory{[] { return std::make_unique<RecordingGuiBridge>(); }};
    TestEngine engine;
    Bench() {
        engine.setChannels(2);
        engine.setSampleRate(48000.0f);
        engine.prepareProcessing();
    }
    RecordingGuiBridge& bridge() { return static_cast<RecordingGuiBridge&>(engine.getGuiBridge()); }
    // The order of add calls is the module order the splitter and mono cases build on; the
    // returned pointer lets a test read what the module recorded.
    template <typename Module, typename... Args>
    Module* add(Args... args) {
        auto* module = new Module(&engine, args...);
        engine.insertModule(module);
        return module;
    }
};

std::vector<float> constant(int n, float value) { return std::vector<float>(n, value); }

void skipGivesSilenceThenFades(Bench& b) {
    b.engine.doSkipProcessing();
    // While skipping, one block of 512 stereo frames comes out all zero whatever the input.
    EXPECT_EQ(runInterleaved(b.engine, constant(1024, 1.0f), 512, 2), constant(1024, 0.0f));
    b.engine.dontSkipProcessing();

    // 32000 values are 16000 frames: 31 full blocks and one of 128 frames. After skipping ends,
    // the first 10000 values are zero and the next 9999 ramp toward 1, so 19999 differ from 1.
    const std::vector<float> out = runInterleaved(b.engine, constant(32000, 1.0f), 512, 2);
    const auto zeros = std::count(out.begin(), out.end(), 0.0f);
    const auto faded = std::count_if(out.begin(), out.end(), [](float v) { return v != 1.0f; });
    EXPECT_EQ(zeros, 10000);
    EXPECT_EQ(faded, 19999);
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 10000, [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(std::all_of(out.begin() + 19999, out.end(), [](float v) { return v == 1.0f; }));
}

void inputFadeSpans1001Values(Bench& b) {
    auto* module = b.add<StereoPassThrough>();
    // One channel and 2048 frames in a single block, so the module sees the whole input fade in
    // one call.
    runInterleaved(b.engine, constant(2048, 1.0f), 2048, 1);
    const std::vector<float> seen = module->lastInput(0);
    ASSERT_EQ(seen.size(), 2048u);
    EXPECT_LT(seen[0], 1e-16f);  // gain 0, then the denormal noise
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](float v) { return v < 1.0f; }), 1001);
    EXPECT_LT(seen[1000], 1.0f);
    EXPECT_EQ(seen[1001], 1.0f);
}

void releaseFactorFollowsTheBlockSize(Bench& b) {
    const struct {
        int frames;
        float factor;
    } rows[] = {{63, 0.99f}, {64, 0.9801f}, {256, 0.95099f}, {1024, 0.84294f}, {63, 0.99f}};
    for (const auto& row : rows) {
        std::vector<float> left = constant(row.frames, 0.1f), right = left;
        runBlock(b.engine, left, &right);
        EXPECT_NEAR(b.engine.getReleaseFactor(), row.factor, 5e-6f) << row.frames;
    }
}

void gatePassesOnlyTheInputGain(Bench& b) {
    auto* module = b.add<StereoPassThrough>();
    // Input at +6 dB and output at -6 dB, so a result scaled by the input gain alone shows the
    // output gain was not applied.
    b.engine.setLevel(6.0f, true, false);
    b.engine.setLevel(-6.0f, false, false);
    const float gain = b.engine.getInputGain();
    std::vector<float> left = constant(64, 3e-5f), right = constant(64, -4e-5f);
    runBlock(b.engine, left, &right);
    EXPECT_EQ(module->callCount(), 0);
    EXPECT_EQ(left, constant(64, 3e-5f * gain));
    EXPECT_EQ(right, constant(64, -4e-5f * gain));
    EXPECT_EQ(b.engine.getOutputFollower(), 0.0f);

    std::vector<float> loud = constant(64, 0.5f), loudRight = loud;
    runBlock(b.engine, loud, &loudRight);
    EXPECT_EQ(module->callCount(), 1);
    // The follower now holds the gate open for a quiet block.
    std::vector<float> quiet = constant(64, 3e-5f), quietRight = quiet;
    runBlock(b.engine, quiet, &quietRight);
    EXPECT_EQ(module->callCount(), 2);
}

void autoLevelsConvergeAndStayBelow16dB(Bench& b) {
    // 8.656 times ln 0.5 is about -5.9996, so a steady block peak of 0.5, the left channel's,
    // settles the level near 2.9996 dB.
    const float steady = -3.0f - 8.656f * std::log(0.5f);  // 2.999 dB
    EXPECT_NEAR(steady, 2.999f, 1e-3f);
    for (bool input : {true, false}) {
        SCOPED_TRACE(input ? "input" : "output");
        input ? b.engine.setInputAutoLevel(true) : b.engine.setOutputAutoLevel(true);
        float level = 0.0f;
        for (int block = 0; block < 200; ++block) {
            std::vector<float> left = constant(64, 0.5f), right = constant(64, -0.25f);
            runBlock(b.engine, left, &right);
            const float next = input ? b.engine.getInputLevel() : b.engine.getOutputLevel();
            // Each block moves the level a tenth of the way from its last value to the steady one,
            // about 0.30 and then 0.57. After 200 blocks the remaining gap is 0.9^200 of the
            // start, about 7e-10.
            ASSERT_NEAR(next, 0.9f * level + 0.1f * steady, 1e-5f);
            level = next;
        }
        EXPECT_NEAR(level, 2.999f, 1e-3f);

        // Switching on again forgets the peak: a peak of 0.00001 or less leaves the level alone.
        input ? b.engine.setInputAutoLevel(true) : b.engine.setOutputAutoLevel(true);
        b.engine.setLevel(0.0f, input, false);
        std::vector<float> faint = constant(64, 0.00001f), faintRight = faint;
        runBlock(b.engine, faint, &faintRight);
        EXPECT_EQ(input ? b.engine.getInputLevel() : b.engine.getOutputLevel(), 0.0f);

        // A quiet peak pulls the level up to 16 dB and no further.
        for (int block = 0; block < 300; ++block) {
            std::vector<float> left = constant(64, 0.0002f), right = left;
            runBlock(b.engine, left, &right);
            ASSERT_LE(input ? b.engine.getInputLevel() : b.engine.getOutputLevel(), 16.0f);
        }
        EXPECT_EQ(input ? b.engine.getInputLevel() : b.engine.getOutputLevel(), 16.0f);
        // Auto level off and the level back at 0, so the output pass starts from the level of 0
        // that its first expectation assumes.
        input ? b.engine.setInputAutoLevel(false) : b.engine.setOutputAutoLevel(false);
        b.engine.setLevel(0.0f, input, false);
    }
}

void splitterBranchesCopyTheSameInput(Bench& b) {
    // Sequence numbers restart so the two gain modules' call order can be compared.
    RecordingModule::resetSequence();
    b.add<utl_splitter_a>();
    auto* x = b.add<GainModule>(0.5f);
    b.add<utl_splitter_b>();
    auto* y = b.add<GainModule>(2.0f);
    b.add<utl_splitter_merge>();
    const std::vector<float> left = testSignal(256), right = testSignal(256, -0.25f);
    std::vector<float> outLeft = left, outRight = right;
    runBlock(b.engine, outLeft, &outRight);
    EXPECT_EQ(x->lastInput(0), left);
    EXPECT_EQ(x->lastInput(1), right);
    EXPECT_EQ(y->lastInput(0), left);
    EXPECT_EQ(y->lastInput(1), right);
    EXPECT_LT(x->recordedCalls()[0].sequence, y->recordedCalls()[0].sequence);
    for (int i = 0; i < 256; ++i) {
        // The merge averages the branches. For a left value of 0.4, the 0.5 branch gives 0.2 and
        // the 2.0 branch 0.8, so the output is 0.1 + 0.4 = 0.5.
        ASSERT_EQ(outLeft[i], left[i] * 0.5f * 0.5f + left[i] * 2.0f * 0.5f) << i;
        ASSERT_EQ(outRight[i], right[i] * 0.5f * 0.5f + right[i] * 2.0f * 0.5f) << i;
    }
}

void monoAfterStereoAndMonoEnd(Bench& b) {
    auto* first = b.add<StereoPassThrough>();
    auto* mono = b.add<MonoPassThrough>();
    const std::vector<float> left = testSignal(128), right = testSignal(128, -0.3f);
    std::vector<float> mixed(128);
    for (int i = 0; i < 128; ++i) mixed[i] = (left[i] + right[i]) * 0.5f;

    std::vector<float> outLeft = left, outRight = right;
    runBlock(b.engine, outLeft, &outRight);  // [stereo, mono]: a mono end on a two-channel host
    EXPECT_EQ(first->recordedCalls().back().channelCount, 2);
    EXPECT_EQ(mono->recordedCalls().back().channelCount, 1);
    EXPECT_EQ(mono->lastInput(0), mixed);
    // With a mono module last, both host channels carry the mono result.
    EXPECT_EQ(outLeft, mixed);
    EXPECT_EQ(outRight, mixed);

    // A stereo module after the mono one gets the mono mix on both channels, not the original
    // pair.
    auto* last = b.add<StereoPassThrough>();  // [stereo, mono, stereo]
    outLeft = left;
    outRight = right;
    runBlock(b.engine, outLeft, &outRight);
    EXPECT_EQ(last->recordedCalls().back().channelCount, 2);
    EXPECT_EQ(last->lastInput(0), mixed);
    EXPECT_EQ(last->lastInput(1), mixed);
}

void inactiveModulesAreSkippedWithTheirRoles(Bench& b) {
    auto* marker = b.add<utl_splitter_a>();
    b.add<GainModule>(0.5f);
    auto* mono = b.add<MonoPassThrough>();
    const std::vector<float> left = testSignal(64), right = testSignal(64, -0.2f);
    std::vector<float> halfLeft(64), halfRight(64);
    for (int i = 0; i < 64; ++i) {
        halfLeft[i] = left[i] * 0.5f;
        halfRight[i] = right[i] * 0.5f;
    }
    // The mono module stays disabled throughout. It is never called and nothing is mixed down, so
    // the two channels keep their own halved values.
    mono->setSwitchParameter(114, false);
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant == 0 ? "marker disabled" : variant == 1 ? "marker unprepared" : "marker active");
        if (variant == 0) marker->setSwitchParameter(114, false);
        // Variant 1 re-enables the marker before unpreparing it, so only the missing prepare makes
        // it inactive. Variant 2 relies on that enabled state and prepares it again.
        if (variant == 1) {
            marker->setSwitchParameter(114, true);
            marker->unprepare();
        }
        if (variant == 2) marker->prepare();
        std::vector<float> outLeft = left, outRight = right;
        runBlock(b.engine, outLeft, &outRight);
        EXPECT_EQ(mono->callCount(), 0);
        // An inactive marker leaves the gain on the main signal; an active one opens a branch that is not heard.
        EXPECT_EQ(outLeft, variant < 2 ? halfLeft : left);
        EXPECT_EQ(outRight, variant < 2 ? halfRight : right);
    }
}

void limiterOnlyInTheLiveHost(Bench& b) {
    std::vector<float> block = constant(256, 0.1f);
    block[100] = 1.5f;
    // The plug-in pass runs first, so the live-host pass starts from a limiter that has not
    // engaged.
    for (bool standAlone : {false, true}) {
        SCOPED_TRACE(standAlone ? "live host" : "plug-in");
        b.engine.setStandAlone(standAlone);
        EXPECT_EQ(b.engine.isStandAlone(), standAlone);
        std::vector<float> left = block, right = constant(256, -0.1f);
        runBlock(b.engine, left, &right);
        if (!standAlone) {
            EXPECT_EQ(left, block);
            EXPECT_EQ(b.engine.getLimiterHold(), 0.0f);
            EXPECT_EQ(b.engine.getLimiterGain(), 1.0f);
            continue;
        }
        // The 1.5 peak times a gain of 0.5 gives exactly 0.75.
        EXPECT_EQ(left[100], 0.75f);
        EXPECT_EQ(b.engine.getLimiterHold(), 1.0f);
        EXPECT_EQ(b.engine.getLimiterGain(), 0.5f);
        for (int i = 1; i < 100; ++i) ASSERT_LE(left[i], left[i - 1]) << i;  // the gain falls along the ramp

        float gain = b.engine.getLimiterGain();
        int blocks = 0;
        // Quiet blocks let the gain recover without ever falling between blocks. The 1000-block
        // cap ends the loop if the gain never reaches 1.
        while (gain < 1.0f && blocks < 1000) {
            std::vector<float> quiet = constant(256, 0.1f), quietRight = quiet;
            runBlock(b.engine, quiet, &quietRight);
            ASSERT_GE(b.engine.getLimiterGain(), gain);
            gain = b.engine.getLimiterGain();
            ++blocks;
        }
        EXPECT_EQ(gain, 1.0f);
        EXPECT_LT(blocks, 1000);
        EXPECT_LT(b.engine.getLimiterHold(), 1.0f);
        std::vector<float> quiet = constant(256, 0.1f), quietRight = quiet;
        runBlock(b.engine, quiet, &quietRight);
        EXPECT_EQ(quiet, constant(256, 0.1f));  // stopped: the block is unchanged
    }
}

void setLevelIsExactAndNotifiesTheChainHeader(Bench& b) {
    const struct {
        float dB;
        float gain;
    } rows[] = {{0.0f, 1.0f},
                {qwxGenericNative::kMuteLevel, 0.0f},
                {6.0f, std::exp(6.0f * 0.1155268f)},
                {-20.0f, std::exp(-20.0f * 0.1155268f)},
                {-200.0f, std::exp(-200.0f * 0.1155268f)}};
    for (const auto& row : rows) {
        b.engine.setLevel(row.dB, true, false);
        b.engine.setLevel(row.dB, false, false);
        EXPECT_EQ(b.engine.getInputLevel(), row.dB);
        EXPECT_EQ(b.engine.getInputGain(), row.gain) << row.dB;
        EXPECT_EQ(b.engine.getOutputGain(), row.gain) << row.dB;
    }
    EXPECT_GT(b.engine.getInputGain(), 0.0f);  // only the most negative float mutes

    // Cleared so the counts below include only posts made from here on.
    b.bridge().clear();
    b.engine.setLevel(0.0f, true, true);  // no main panel: nothing posted
    FakeMainPanel panel;
    b.engine.setMainPanel(&panel);
    // With a panel set, the third argument decides the post: false posts nothing, and true posts
    // one postReflectChainHeader.
    b.engine.setLevel(0.0f, true, false);
    EXPECT_EQ(b.bridge().count(GuiCallKind::postReflectChainHeader), 0u);
    b.engine.setLevel(0.0f, false, true);
    EXPECT_EQ(b.bridge().count(GuiCallKind::postReflectChainHeader), 1u);
    // The panel is a local, so the engine's pointer to it is cleared before it goes out of scope.
    b.engine.setMainPanel(nullptr);
}

void unchangedRateDoesNotReprepare(Bench& b) {
    auto* module = b.add<StereoPassThrough>();
    ASSERT_EQ(module->prepareCount, 1);
    b.engine.setSampleRate(48000.0f);
    EXPECT_EQ(module->prepareCount, 1);
    EXPECT_EQ(module->unprepareCount, 0);
    // A new rate unprepares and prepares the module once each, at the new rate, without counting a
    // skip.
    b.engine.setSampleRate(96000.0f);
    EXPECT_EQ(module->unprepareCount, 1);
    EXPECT_EQ(module->prepareCount, 2);
    EXPECT_EQ(module->getProcessingRate(), 96000.0f);
    EXPECT_EQ(b.engine.getSkipCount(), 0);
}

// The name becomes the test's name, so it must be unique and contain only letters, digits and
// underscores.
struct Case {
    const char* name;
    std::function<void(Bench&)> run;
};

const Case kCases[] = {
    {"SkipGivesSilenceThenFades", skipGivesSilenceThenFades},
    {"InputFadeSpans1001Values", inputFadeSpans1001Values},
    {"ReleaseFactorFollowsTheBlockSize", releaseFactorFollowsTheBlockSize},
    {"GatePassesOnlyTheInputGain", gatePassesOnlyTheInputGain},
    {"AutoLevelsConvergeAndStayBelow16dB", autoLevelsConvergeAndStayBelow16dB},
    {"SplitterBranchesCopyTheSameInput", splitterBranchesCopyTheSameInput},
    {"MonoAfterStereoAndMonoEnd", monoAfterStereoAndMonoEnd},
    {"InactiveModulesAreSkippedWithTheirRoles", inactiveModulesAreSkippedWithTheirRoles},
    {"LimiterOnlyInTheLiveHost", limiterOnlyInTheLiveHost},
    {"SetLevelIsExactAndNotifiesTheChainHeader", setLevelIsExactAndNotifiesTheChainHeader},
    {"UnchangedRateDoesNotReprepare", unchangedRateDoesNotReprepare},
};

class BlockProcessing : public ::testing::TestWithParam<Case> {};

TEST_P(BlockProcessing, OnAFreshEngine) {
    Bench bench;
    GetParam().run(bench);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockProcessing, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(EngineMeters, DecibelReadOut) {
    // Zero and negative readings give kMuteLevel instead of the logarithm of a non-positive value.
    EXPECT_EQ(qwxGenericNative::meterDecibels(0.0f), qwxGenericNative::kMuteLevel);
    EXPECT_EQ(qwxGenericNative::meterDecibels(-1.0f), qwxGenericNative::kMuteLevel);
    EXPECT_EQ(qwxGenericNative::meterDecibels(1.0f), 0.0f);
    EXPECT_NEAR(qwxGenericNative::meterDecibels(0.5f), -6.0f, 1e-3f);
}

TEST(EngineMeters, MetersSmoothBlockPeaks) {
    Bench b;
    b.engine.setLevel(6.0f, true, false);
    const float gain = b.engine.getInputGain();
    std::vector<float> left = constant(64, 0.5f), right = constant(64, -0.25f);
    runBlock(b.engine, left, &right);
    // From zero, each meter moves a tenth of the way to the block peak of 0.5. The comparisons are
    // exact, so each expectation's grouping of the products is part of what is checked.
    EXPECT_EQ(b.engine.getInputMeter(), 0.1f * 0.5f);
    EXPECT_EQ(b.engine.getInputMeterAfterGain(), 0.1f * 0.5f * gain);
    // The follower sees the peak after the input gain, with no other gain applied.
    EXPECT_EQ(b.engine.getOutputFollower(), 0.1f * (0.5f * gain));
}

}  // namespace
}  // namespace tmn::test
