/*
 * Tests amp_09's catalogue entry, its preparation order, its knob laws and how its three channels
 * behave. The Amp09 fixture builds one module on a TestEngine, whose insertModule prepares it.
 * Tests then set parameters and read internal objects such as the channel-2 tremolo, the two tone
 * cuts and the gain pots. The free tests build fresh modules through ModuleUnderTest with settings
 * and an edit callback that changes a stored record. They compare whole rendered outputs, or tone
 * measurements, between two such modules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "modules/amps/amp_09.h"
#include "modules/product/module_catalogue.h"
#include "platform/decibels.h"
#include "tests/support/module_structure.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// The rate insertModule prepares at; phaseStepFor uses it to turn tremolo rates in Hz into the
// phase step the tremolo holds.
constexpr float kRate = 44100.0f;
// Parameter ids as setParameter takes them; the three gain ids are the channel gains that
// ChannelCase pairs with channels 1 to 3.
constexpr int kAmp09LevelId = 28;
constexpr int kGain1Id = 106;
constexpr int kGain2Id = 107;
constexpr int kGain3Id = 108;
constexpr int kDepthId = 166;
constexpr int kSpeedId = 167;
constexpr int kAmp09PresenceId = 199;

class Amp09 : public ::testing::Test {
protected:
    void SetUp() override {
        amp = new amp_09(&engine);
        engine.insertModule(amp);  // prepares at 44100 Hz
    }
    // Unprepare then prepare runs the module's whole preparation again, so a test can see what
    // preparation resets or re-sends.
    void prepareAgain() {
        amp->unprepare();
        amp->prepare();
    }
    // Mono render in 256-frame blocks, the block size every test in this fixture uses.
    std::vector<float> render(const std::vector<float>& x) { return renderModuleMono(*amp, x, 256); }
    TestEngine engine;
    amp_09* amp = nullptr;
};

// Phase advanced per sample when one cycle spans 256 units: 7 Hz gives 7 / 44100 * 256, about
// 0.0406.
float phaseStepFor(float hz) { return hz / kRate * 256.0f; }

// Checks catalogue slot 55 and category 4, a 2240-byte preset and one default channel; parameter
// id 2 must not be readable.
TEST_F(Amp09, RegistryFacts) {
    EXPECT_STREQ(moduleCatalogue()[55].name, "amp_09");
    EXPECT_EQ(moduleCatalogue()[55].category, 4);
    std::unique_ptr<qwxModuleCore> made(moduleCreatorFor("amp_09")(&engine));
    EXPECT_NE(dynamic_cast<amp_09*>(made.get()), nullptr);
    EXPECT_EQ(amp->OnGetPresetSize(), 2240);
    EXPECT_EQ(amp->OnGetDefaultChannels(), 1);
    float middle = 0.0f;
    EXPECT_FALSE(amp->getParameter(2, &middle)) << "the middle word has no parameter";
}

TEST_F(Amp09, PositivePhaseInverterHalfHasTheNegativeOneAsPartner) {
    EXPECT_EQ(amp->valveStage(amp_09::kPositiveInput).partner(), &amp->valveStage(amp_09::kNegativeInput));
}

// The tremolo's preparation would keep its record's rate (the knob value itself), and the tone cut's set-up would
// flatten it: both knobs are re-sent after them.
TEST_F(Amp09, PreparationEndsWithTheKnobsRateAndToneCut) {
    amp->setParameter(kSpeedId, 6.0f);
    amp->setParameter(kAmp09PresenceId, 4.0f);
    prepareAgain();
    // Speed 6 maps to 6 * 0.5 + 2 = 5 Hz and presence 4 to 4 * -0.6 = -2.4 dB on both cuts. The
    // tremolo must still be in valve mode after preparation.
    EXPECT_EQ(amp->channel2Tremolo().phaseStep(), phaseStepFor(6.0f * 0.5f + 2.0f));
    EXPECT_EQ(amp->toneCutA().gainDb(), 4.0f * -0.6f);
    EXPECT_EQ(amp->toneCutB().gainDb(), 4.0f * -0.6f);
    EXPECT_TRUE(amp->channel2Tremolo().valveMode());
}

TEST_F(Amp09, TremoloSpeedAndToneCutExamples) {
    struct Row {
        float knob;
        float rateHz;
        float cutDb;
    };
    // The ends of both knob laws: knob 0 gives 2 Hz and 0 dB, and knob 10 gives 10 * 0.5 + 2 = 7
    // Hz and -6 dB.
    for (const Row& row : {Row{0.0f, 2.0f, 0.0f}, Row{10.0f, 7.0f, -6.0f}}) {
        amp->setParameter(kSpeedId, row.knob);
        amp->setParameter(kAmp09PresenceId, row.knob);
        EXPECT_EQ(amp->channel2Tremolo().phaseStep(), phaseStepFor(row.rateHz)) << row.knob;
        EXPECT_FLOAT_EQ(amp->toneCutA().gainDb(), row.cutDb) << row.knob;
        EXPECT_FLOAT_EQ(amp->toneCutB().gainDb(), row.cutDb) << row.knob;
    }
}

// With every gain at 0 and level 37 the factor is exactly 1. The largest gain, 6, then costs half
// its value, -3 dB. Raising it to 8 costs one dB more, and raising a smaller gain to 5 changes
// nothing.
TEST_F(Amp09, OutputLevelCompensatesHalfTheLargestGain) {
    for (int id : {kGain1Id, kGain2Id, kGain3Id}) {
        amp->setParameter(id, 0.0f);
    }
    amp->setParameter(kAmp09LevelId, 37.0f);
    EXPECT_EQ(amp->outputGainFactor(), 1.0f);
    amp->setParameter(kGain1Id, 2.0f);
    amp->setParameter(kGain2Id, 6.0f);
    amp->setParameter(kGain3Id, 4.0f);
    const float atLargest6 = amp->outputGainFactor();
    EXPECT_FLOAT_EQ(atLargest6, gainFromDb(-3.0f));
    amp->setParameter(kGain2Id, 8.0f);
    EXPECT_FLOAT_EQ(amp->outputGainFactor() / atLargest6, gainFromDb(-1.0f));
    amp->setParameter(kGain3Id, 5.0f);
    EXPECT_FLOAT_EQ(amp->outputGainFactor() / atLargest6, gainFromDb(-1.0f)) << "only the largest gain counts";
}

// At depth 10 a muted channel 2 must leave the tremolo phase at 0 for 4096 frames; at gain 5 the
// phase moves.
TEST_F(Amp09, MutedChannel2KeepsTheTremoloStill) {
    amp->setParameter(kDepthId, 10.0f);
    amp->setParameter(kGain2Id, 0.0f);
    render(sine(220.0f, kRate, 4096, 0.3f));
    EXPECT_TRUE(amp->gainPot(2).isMuted());
    EXPECT_EQ(amp->channel2Tremolo().warpedPhase(0), 0.0f);
    amp->setParameter(kGain2Id, 5.0f);
    render(sine(220.0f, kRate, 4096, 0.3f));
    EXPECT_NE(amp->channel2Tremolo().warpedPhase(0), 0.0f);
}

// A mono block moves only channel 0's phase. The first stereo block sets the channel key to 2 and
// gives channel 1 channel 0's phase. Preparation zeroes both phases.
TEST_F(Amp09, TremoloPhasesRestartAtPreparationAndAlignWhenTheChannelCountChanges) {
    render(sine(220.0f, kRate, 1000, 0.3f));
    EXPECT_EQ(amp->channel2Tremolo().warpedPhase(1), 0.0f) << "a mono block leaves channel 1 alone";
    const float mono = amp->channel2Tremolo().warpedPhase(0);
    EXPECT_NE(mono, 0.0f);
    const std::vector<float> x = sine(220.0f, kRate, 64, 0.3f);
    renderModule(*amp, {x, x}, 64);
    EXPECT_EQ(amp->channel2Tremolo().channelKey(), 2);
    EXPECT_EQ(amp->channel2Tremolo().warpedPhase(1), amp->channel2Tremolo().warpedPhase(0));
    EXPECT_NE(amp->channel2Tremolo().warpedPhase(1), 0.0f);
    prepareAgain();
    EXPECT_EQ(amp->channel2Tremolo().warpedPhase(0), 0.0f);
    EXPECT_EQ(amp->channel2Tremolo().warpedPhase(1), 0.0f);
}

// The default model ignores its middle knob, so the stored middle word is checked on the tone stack's copy, and its
// effect with a model that has one.
TEST(Amp09ToneStack, StoredMiddleWordReachesTheToneStack) {
    // Builds an edit that writes middle and model into the tone stack record at its preset offset.
    const auto withMiddle = [](float middle, std::int32_t model) {
        return [middle, model](qwxModuleCore& m) {
            auto* stack =
                dynamic_cast<LayoutModule&>(m).record<TonestackSettings>(offsetof(Amp09PresetData, tonestack));
            stack->middle = middle;
            stack->model = model;
        };
    };
    // Channels 1 and 2 are muted so only channel 3 reaches the output.
    const std::vector<ModuleSetting> channel3Only = {{kGain1Id, 0.0f}, {kGain2Id, 0.0f}};
    ModuleUnderTest stored("amp_09", channel3Only, withMiddle(2.0f, 8));
    EXPECT_EQ(static_cast<amp_09&>(*stored.module).toneStack().settings().middle, 2.0f);

    const std::vector<float> x = sine(700.0f, kRate, 8192, 1e-3f);
    // A small 700 Hz tone with model 0 must come out differently at middle 2 and middle 8.
    EXPECT_NE(ModuleUnderTest("amp_09", channel3Only, withMiddle(2.0f, 0)).render(x),
              ModuleUnderTest("amp_09", channel3Only, withMiddle(8.0f, 0)).render(x));
}

// Pairs a channel with its gain id and the preset offset of one of its valve records.
struct ChannelCase {
    int channel;
    int gainId;
    std::size_t valveRecord;  // one of the channel's stages
};

// A channel at gain 0 is skipped: its valves can change without changing a sample.
TEST(Amp09Channels, MutedChannelIgnoresItsValves) {
    // Channel 2 appears twice so that both its input record and its middle stage record are
    // covered.
    const ChannelCase cases[] = {
        {1, kGain1Id, offsetof(Amp09PresetData, channel1)},
        {2, kGain2Id, offsetof(Amp09PresetData, channel2In)},
        {2, kGain2Id, offsetof(Amp09PresetData, middleStage)},
        {3, kGain3Id, offsetof(Amp09PresetData, channel3Out)},
    };
    const std::vector<float> x = sine(220.0f, kRate, 8192, 0.2f);
    for (const ChannelCase& c : cases) {
        // Raises that valve record's output level by 6 dB.
        const ModuleEdit louderValve = [&c](qwxModuleCore& m) {
            dynamic_cast<LayoutModule&>(m).record<TubeParameters>(static_cast<int>(c.valveRecord))->outputLevelDb +=
                6.0f;
        };
        for (float gain : {0.0f, 5.0f}) {
            const std::vector<float> plain = ModuleUnderTest("amp_09", {{c.gainId, gain}}).render(x);
            const std::vector<float> edited = ModuleUnderTest("amp_09", {{c.gainId, gain}}, louderValve).render(x);
            // At gain 0 the edit must leave every sample equal, and at gain 5 it must change the
            // output.
            if (gain == 0.0f) {
                EXPECT_EQ(plain, edited) << "channel " << c.channel << " record " << c.valveRecord;
            } else {
                EXPECT_NE(plain, edited) << "channel " << c.channel << " record " << c.valveRecord;
            }
        }
    }
}

// The windowed level of a steady sine through channel 2 swings at the tremolo's rate: 7 Hz at speed 10.
TEST(Amp09Channels, TremoloSwingsTheLevelAtItsRate) {
    // 441 frames make 10 ms at 44100 Hz, so the levels form a 100 Hz series whose 50 Hz limit lies
    // well above the 7 Hz swing.
    constexpr int kWindow = 441;  // 10 ms
    constexpr float kWindowRate = kRate / kWindow;
    // Windowed RMS of a steady 1 kHz tone through channel 2 alone. Subtracting the windows' RMS
    // level leaves mostly the swing around it.
    const auto envelope = [](float depth) {
        ModuleUnderTest module("amp_09", {{kGain1Id, 0.0f}, {kGain3Id, 0.0f}, {kDepthId, depth}, {kSpeedId, 10.0f}});
        const std::vector<float> out = module.steadyTone(1000.0f, 0.05f, 2.0f);
        std::vector<double> windows = rmsWindows(out, kWindow);
        std::vector<float> swing(windows.begin(), windows.end());
        const float mean = static_cast<float>(rms(swing));
        for (float& w : swing) {
            w -= mean;
        }
        return swing;
    };
    const std::vector<float> deep = envelope(10.0f);
    // The 7 Hz swing must be over 5 times the 4 Hz and 10 Hz content, and over 20 times the 7 Hz
    // content at depth 0.
    const double at7 = measureToneWindowed(deep, 7.0f, kWindowRate).magnitude;
    EXPECT_GT(at7, 5.0 * measureToneWindowed(deep, 4.0f, kWindowRate).magnitude);
    EXPECT_GT(at7, 5.0 * measureToneWindowed(deep, 10.0f, kWindowRate).magnitude);
    EXPECT_GT(at7, 20.0 * measureToneWindowed(envelope(0.0f), 7.0f, kWindowRate).magnitude);
}

TEST(Amp09Channels, PresenceCutsTheTrebleMoreThanTheBass) {
    const auto response = [](float presence, float hz) {
        return ModuleUnderTest("amp_09", {{kAmp09PresenceId, presence}}).toneMagnitude(hz, 1e-3f, 2.0f);
    };
    // Level change in dB from presence 0 to presence 10. The 5 kHz drop must exceed the 200 Hz
    // drop by more than 3 dB.
    const double trebleDb = 20.0 * std::log10(response(10.0f, 5000.0f) / response(0.0f, 5000.0f));
    const double bassDb = 20.0 * std::log10(response(10.0f, 200.0f) / response(0.0f, 200.0f));
    EXPECT_LT(trebleDb, bassDb - 3.0);
}

}  // namespace
}  // namespace tmn::test
