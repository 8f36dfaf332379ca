/*
 * Tests amp_10's catalogue entry, the valve words it raises, its gain pot and level laws, presence
 * routing, the diode clipper step, live clipper levels and the feedback loop. The Amp10 fixture
 * builds one module on a TestEngine, which prepares it. Its helpers write preset floats by byte
 * offset and prepare again, so a test sees what preparation derives from a stored field. The free
 * tests compare fresh ModuleUnderTest modules whose feedback factor or headroom field is edited
 * before preparation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/foundation/signal_split.h"
#include "modules/amps/amp_10.h"
#include "modules/product/module_catalogue.h"
#include "platform/decibels.h"
#include "tests/support/module_structure.h"
#include "tests/support/render_measure.h"
#include "tests/support/test_engine.h"

namespace tmn::test {
namespace {

// The preparation rate; the expected signal splits are set up at it so their ratios and weights
// match the module's.
constexpr float kAmp10Rate = 44100.0f;
// Parameter ids as setParameter takes them; 106 and 107 are the two gain pots, 23 the drive and
// 199 the presence.
constexpr int kAmp10DriveId = 23;
constexpr int kAmp10LevelId = 28;
constexpr int kGainIId = 106;
constexpr int kGainIIId = 107;
constexpr int kAmp10PresenceId = 199;

class Amp10 : public ::testing::Test {
protected:
    void SetUp() override {
        amp = new amp_10(&engine);
        engine.insertModule(amp);  // prepares at 44100 Hz
    }
    void prepareAgain() {
        amp->unprepare();
        amp->prepare();
    }
    // Gives a float in the preset record at the given byte offset, so writing it changes the
    // stored preset and not a live object.
    float& field(std::size_t offset) { return *amp->record<float>(static_cast<int>(offset)); }
    // Writes a level field as the level editor's store does, then prepares again.
    void storeAndPrepare(std::size_t offset, float value) {
        field(offset) = value;
        prepareAgain();
    }
    std::vector<float> render(const std::vector<float>& x) { return renderModuleMono(*amp, x, 256); }
    std::vector<float> settle() { return render(std::vector<float>(2 * 44100, 0.0f)); }
    TestEngine engine;
    amp_10* amp = nullptr;
};

// Reads 4-byte word number `word` of a TubeParameters record by memcpy, so word 27 starts at byte
// 108.
float tubeWord(const TubeParameters* record, int word) {
    float value = 0.0f;
    std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(record) + 4 * word, 4);
    return value;
}

// The loop's factor field edited before the module is prepared.
ModuleEdit amp10FeedbackFactor(float factor) {
    // Writes the loop factor field; the edit runs before ModuleUnderTest prepares the module.
    return [factor](qwxModuleCore& m) {
        *dynamic_cast<LayoutModule&>(m).record<float>(offsetof(Amp10PresetData, feedbackCoefficient)) = factor;
    };
}

// Checks slot 61, category 4 and a 1524-byte preset. Stage 1's word 27 must be 2.2e-11 above the
// 12AX7 type default and stage 3's word 26 must be 4.7e-11 above it. The feedback, headroom and
// clipper return fields must all resolve.
TEST_F(Amp10, RegistryFactsAndRaisedValveWords) {
    EXPECT_STREQ(moduleCatalogue()[61].name, "amp_10");
    EXPECT_EQ(moduleCatalogue()[61].category, 4);
    std::unique_ptr<qwxModuleCore> made(moduleCreatorFor("amp_10")(&engine));
    EXPECT_NE(dynamic_cast<amp_10*>(made.get()), nullptr);
    EXPECT_EQ(amp->OnGetPresetSize(), 1524);
    EXPECT_EQ(amp->OnGetDefaultChannels(), 1);

    TubeParameters type{};
    qwxTube::loadTypeDefaults(&type, kTube12AX7Syl);
    EXPECT_EQ(tubeWord(amp->record<TubeParameters>(offsetof(Amp10PresetData, stage1)), 27),
              tubeWord(&type, 27) + 2.2e-11f);
    EXPECT_EQ(tubeWord(amp->record<TubeParameters>(offsetof(Amp10PresetData, stage3)), 26),
              tubeWord(&type, 26) + 4.7e-11f);
    for (std::size_t offset : {offsetof(Amp10PresetData, feedbackCoefficient), offsetof(Amp10PresetData, headroom),
                               offsetof(Amp10PresetData, clipperReturn)}) {
        EXPECT_NE(amp->record<float>(static_cast<int>(offset)), nullptr) << offset;
    }
}

TEST_F(Amp10, PositivePhaseInverterHalfHasTheNegativeOneAsPartner) {
    EXPECT_EQ(amp->valveStage(amp_10::kPositiveInput).partner(), &amp->valveStage(amp_10::kNegativeInput));
}

// Knob 0 keeps 1 % of the stage (position 0.01), knob 10 passes it whole; the positions are the handlers', re-sent
// after the pots' set-up.
TEST_F(Amp10, GainPotsStandAtTheirHandlerPositionsAfterPreparation) {
    // Position is (0.99 * knob + 0.1) * 0.1, so knob 3 gives 0.307. A split set up as the pot is,
    // then moved there, must match its ratio exactly. Knob 0 at 0.01 must still not count as
    // muted.
    for (float knob : {0.0f, 3.0f, 10.0f}) {
        amp->setParameter(kGainIId, knob);
        amp->setParameter(kGainIIId, knob);
        prepareAgain();
        qwxSignalSplit expected;
        expected.setup(0, true, kAmp10Rate, 1000000.0f, 2.2e-10f, 0.1f * knob, -1.0f);
        expected.setPosition((0.99f * knob + 0.1f) * 0.1f);
        EXPECT_EQ(amp->core().gainPotI().ratio(), expected.ratio()) << knob;
        EXPECT_EQ(amp->core().gainPotII().ratio(), expected.ratio()) << knob;
        EXPECT_FALSE(amp->core().gainPotI().isMuted()) << knob;
    }
    EXPECT_FLOAT_EQ(DiodeFeedbackCore::knobPosition(0.0f), 0.01f);
    EXPECT_FLOAT_EQ(DiodeFeedbackCore::knobPosition(10.0f), 1.0f);
}

// At level 40 the output factor is exactly 1 at both ends of either gain pot and of the drive; the
// drive factor equals the knob value itself.
TEST_F(Amp10, LevelOf40DbIsUnityWhateverTheGainKnobs) {
    amp->setParameter(kAmp10LevelId, 40.0f);
    EXPECT_EQ(amp->outputGainFactor(), 1.0f);
    for (int id : {kGainIId, kGainIIId, kAmp10DriveId}) {
        for (float knob : {0.0f, 10.0f}) {
            amp->setParameter(id, knob);
            EXPECT_EQ(amp->outputGainFactor(), 1.0f) << id << " at " << knob;
        }
    }
    amp->setParameter(kAmp10DriveId, 7.5f);
    EXPECT_EQ(amp->driveFactor(), 7.5f);
}

// Presence 8 is stored as 8.0 at byte 1256 and moves the presence network to 0.8. Every tone stack
// section must stay byte-identical to its values before the change.
TEST_F(Amp10, PresenceIsToneStackWordThreeAndMovesOnlyTheLoopNetwork) {
    const qwxTonestack& stack = amp->core().toneStack();
    std::vector<RcValues> before;
    for (int k = 0; k < stack.sectionCount(); ++k) {
        before.push_back(stack.sectionValues(k));
    }
    EXPECT_TRUE(amp->setParameter(kAmp10PresenceId, 8.0f));
    EXPECT_EQ(field(1256), 8.0f);
    qwxSignalSplit expected;
    expected.setup(1, false, kAmp10Rate, 25000.0f, 1e-7f, 0.5f, 4700.0f);
    expected.setPosition(0.8f);
    EXPECT_EQ(amp->presenceNetwork().lowPassWeightValue(), expected.lowPassWeightValue());
    EXPECT_EQ(amp->presenceNetwork().directWeightValue(), expected.directWeightValue());
    for (int k = 0; k < stack.sectionCount(); ++k) {
        EXPECT_EQ(std::memcmp(&before[static_cast<std::size_t>(k)], &stack.sectionValues(k), sizeof(RcValues)), 0);
    }
}

// The clipper step: sign x the diode's own table at |b x inverse| x gain, the sign + at exactly 0.
TEST_F(Amp10, ClipperIsSignTimesTheDiodeTableTimesTheGain) {
    // Headroom of -9 dB gives gain 10^(-9/20), about 0.355, and inverse about 2.82. b = 0.7 then
    // looks up |v| near 1.97 in the table.
    for (float db : {-9.0f, 0.0f}) {
        storeAndPrepare(offsetof(Amp10PresetData, headroom), db);
        const ClipperLevels levels = amp->clipperLevels();
        EXPECT_EQ(levels.gain, gainFromDb(db));
        EXPECT_EQ(levels.inverse, 1.0f / gainFromDb(db));
        const qwxAutoLut<8192>& table = amp->core().clipper().clippingTable();
        for (float b : {-2.5f, -0.7f, -0.05f, 0.0f, 0.05f, 0.7f, 2.5f}) {
            const float v = b * levels.inverse;
            const float sign = v >= 0.0f ? 1.0f : -1.0f;
            EXPECT_EQ(amp->core().clip(b, levels), sign * table.lookup(std::fabs(v)) * levels.gain) << db << " " << b;
            // The step is odd in b except at 0, where the sign is + and the result is the table at
            // 0 times the gain.
            if (b != 0.0f) {
                EXPECT_EQ(amp->core().clip(-b, levels), -amp->core().clip(b, levels)) << db << " " << b;
            }
        }
        // At 0 dB gain and inverse are both 1, so the step must equal the clipper's own
        // positive-at-zero call.
        if (db == 0.0f) {
            EXPECT_EQ(amp->core().clip(0.7f, levels), amp->core().clipper().clipPositiveAtZero(0.7f))
                << "at 0 dB the clipper sees b itself and nothing rescales it";
        }
    }
}

TEST_F(Amp10, LiveLevelsActAtTheNextBlockWithoutPreparation) {
    // Headroom has live gain and inverse objects, the clipper return has a gain only and the
    // feedback factor has none. The return's gain starts at -6 dB.
    const LiveObjects clipper = amp->liveObjects(offsetof(Amp10PresetData, headroom));
    const LiveObjects clipperReturn = amp->liveObjects(offsetof(Amp10PresetData, clipperReturn));
    ASSERT_NE(clipper.levelGain, nullptr);
    ASSERT_NE(clipper.levelInverse, nullptr);
    ASSERT_NE(clipperReturn.levelGain, nullptr);
    EXPECT_EQ(clipperReturn.levelInverse, nullptr);
    EXPECT_TRUE(amp->liveObjects(offsetof(Amp10PresetData, feedbackCoefficient)).empty());
    EXPECT_EQ(clipperReturn.levelGain->load(), gainFromDb(-6.0f));

    const std::vector<float> x = sine(220.0f, kAmp10Rate, 8192, 0.5f);
    // A twin module on its own engine gives a baseline that no live store touches.
    TestEngine otherEngine;
    auto* twin = new amp_10(&otherEngine);
    otherEngine.insertModule(twin);
    EXPECT_EQ(render(x), renderModuleMono(*twin, x, 256)) << "two fresh modules agree";
    // The level editor raises the clipper level by 6 dB: the gain after the clipper doubles, the one before halves.
    clipper.levelGain->store(clipper.levelGain->load() * gainFromDb(6.0f));
    clipper.levelInverse->store(clipper.levelInverse->load() / gainFromDb(6.0f));
    // Starting from the -9 dB default, the stored gain becomes -9 dB times +6 dB, and the twin's
    // output must now differ without any new preparation.
    EXPECT_EQ(amp->clipperLevels().gain, gainFromDb(-9.0f) * gainFromDb(6.0f));
    EXPECT_NE(render(x), renderModuleMono(*twin, x, 256)) << "the live levels act without a preparation";
}

TEST_F(Amp10, SilentClipperLevelGivesAZeroClipperAndFiniteOutput) {
    // At the silence level the gain is 0 while the inverse is held at 1. Each clip is then 0, the
    // output of a loud sine stays finite and the stored clip state stays 0.
    storeAndPrepare(offsetof(Amp10PresetData, headroom), kSilenceDb);
    EXPECT_EQ(amp->clipperLevels().gain, 0.0f);
    EXPECT_EQ(amp->clipperLevels().inverse, 1.0f);
    EXPECT_EQ(amp->core().clip(0.7f, amp->clipperLevels()), 0.0f);
    for (float y : render(sine(220.0f, kAmp10Rate, 8192, 0.9f))) {
        ASSERT_TRUE(std::isfinite(y));
    }
    EXPECT_EQ(amp->core().previousClip(0), 0.0f);
}

TEST_F(Amp10, LoopGainFollowsTheFactorField) {
    // Stage gain times output gain of one valve stage.
    const auto gainOf = [this](int index) {
        return amp->valveStage(index).stageGain() * amp->valveStage(index).outputGain();
    };
    for (float factor : {1.0f, 0.0f, -2.5f}) {
        storeAndPrepare(offsetof(Amp10PresetData, feedbackCoefficient), factor);
        const float x = gainOf(amp_10::kOutputStage) * gainOf(amp_10::kPositiveInput);
        // The feedback gain is 0.9 / x * 2 * factor. Factor 1 gives 1.8 / x, factor 0 gives 0 and
        // factor -2.5 gives -4.5 / x.
        EXPECT_FLOAT_EQ(amp->powerSection().feedbackGain(), 0.9f / x * 2.0f * factor) << factor;
    }
}

TEST_F(Amp10, ClipperAndLoopStatesStartFromZeroAfterPreparation) {
    // A render leaves the clip and feedback states nonzero, and preparation must zero them on both
    // channels.
    render(sine(220.0f, kAmp10Rate, 4096, 0.5f));
    EXPECT_NE(amp->core().previousClip(0), 0.0f);
    EXPECT_NE(amp->powerSection().feedback(0), 0.0f);
    prepareAgain();
    for (int c : {0, 1}) {
        EXPECT_EQ(amp->core().previousClip(c), 0.0f);
        EXPECT_EQ(amp->powerSection().feedback(c), 0.0f);
    }
}

// Without a loop the presence network carries nothing, so it cannot change a sample; with the loop, feedback takes
// gain away at a small 1 kHz input.
TEST(Amp10Feedback, PresenceActsOnlyThroughTheLoopWhichLowersTheGain) {
    const std::vector<float> x = sine(1000.0f, kAmp10Rate, 16384, 0.3f);
    const auto out = [&x](float presence, float factor) {
        return ModuleUnderTest("amp_10", {{kAmp10PresenceId, presence}}, amp10FeedbackFactor(factor)).render(x);
    };
    // With factor 0 the outputs at presence 0 and 10 must match sample for sample; with factor 1
    // they must differ.
    EXPECT_EQ(out(0.0f, 0.0f), out(10.0f, 0.0f));
    EXPECT_NE(out(0.0f, 1.0f), out(10.0f, 1.0f));

    // Small 1 kHz tone magnitude; closing the loop with factor 1 must lower it.
    const auto magnitude = [](float factor) {
        return ModuleUnderTest("amp_10", {}, amp10FeedbackFactor(factor)).toneMagnitude(1000.0f, 1e-3f, 2.0f);
    };
    EXPECT_LT(magnitude(1.0f), magnitude(0.0f));
}

// At an input where the diode clips and the later stages do not, the headroom takes distortion away.
TEST(Amp10Feedback, MoreClipperHeadroomLowersTheDistortion) {
    std::vector<double> thd;
    // Headroom -9, 0 and 9 dB at gains 2 and 5 and drive 1. THD at a 0.3 sine must fall strictly
    // at each step.
    for (float db : {-9.0f, 0.0f, 9.0f}) {
        const ModuleEdit headroom = [db](qwxModuleCore& m) {
            *dynamic_cast<LayoutModule&>(m).record<float>(offsetof(Amp10PresetData, headroom)) = db;
        };
        thd.push_back(ModuleUnderTest("amp_10", {{kGainIId, 2.0f}, {kGainIIId, 5.0f}, {kAmp10DriveId, 1.0f}}, headroom)
                          .thd(220.0f, 0.3f, 2.0f));
    }
    EXPECT_GT(thd[0], thd[1]);
    EXPECT_GT(thd[1], thd[2]);
}

}  // namespace
}  // namespace tmn::test
