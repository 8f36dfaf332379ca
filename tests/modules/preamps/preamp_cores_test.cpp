/*
 * Drives the four preamp cores directly, without a module, using a tone-stack record copied from a
 * fresh utl_tonestack and a fixed tremolo record. The first test prepares every core at two other
 * rates before each checked rate, so a block left at an earlier rate would show; the second checks
 * the clipper's scaling, sign symmetry and handling of non-finite input, plus the end points of
 * knobPosition.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "dsp/amp_blocks/tremolo_settings.h"
#include "modules/family/bright_pot_channel.h"
#include "modules/family/diode_feedback_core.h"
#include "modules/family/four_stage_core.h"
#include "modules/family/tremolo_two_channel_front.h"
#include "modules/tools/utl_tonestack.h"
#include "tests/support/test_engine.h"

// The preamp cores on their own: every building block a core owns is set up at the rate it is prepared at, whatever
// rate it saw before, and the diode-feedback core's clipper step.
namespace tmn::test {
namespace {

// A valid tone-stack record: the one a fresh utl_tonestack holds.
TonestackSettings toneRecord() {
    TestEngine engine;
    utl_tonestack module(&engine);
    // The record is returned by value, so the copy outlives the temporary module it was read from.
    return *module.record<TonestackSettings>(0);
}

constexpr float kRates[] = {44100.0f, 48000.0f, 96000.0f};

TEST(PreampCores, EveryOwnedBlockRunsAtThePreparedRate) {
    const TonestackSettings tone = toneRecord();
    // Speed 6 and depth 10 in the field order the tremolo tests use.
    const TremoloSettings tremolo{6.0f, 10.0f, 0.0f, 0.0f, 0, 0, {}};
    FourStageCore fourStage;
    TremoloTwoChannelFront tremoloFront;
    BrightPotChannel brightChannel;
    DiodeFeedbackCore diodeFeedback;
    // Preparing at 96000 and then 44100 first means each checked rate differs from at least one
    // rate the blocks have already seen.
    for (float rate : {96000.0f, 44100.0f}) {
        fourStage.prepare(rate, tone, 5.0f);
        tremoloFront.prepare(rate, tone, tremolo, 5.0f, 5.0f);
        brightChannel.prepare(rate, tone, 1e-10f, 5.0f);
        diodeFeedback.prepareBlocks(rate, tone);
        diodeFeedback.setUpPots(rate);
    }
    for (float rate : kRates) {
        SCOPED_TRACE(rate);
        fourStage.prepare(rate, tone, 5.0f);
        tremoloFront.prepare(rate, tone, tremolo, 5.0f, 5.0f);
        brightChannel.prepare(rate, tone, 1e-10f, 5.0f);
        diodeFeedback.prepareBlocks(rate, tone);
        diodeFeedback.setUpPots(rate);
        // Each entry pairs a block's name with the rate read now, so a failure names the block;
        // std::as_const selects the const accessors.
        const struct {
            const char* block;
            float rate;
        } blocks[] = {
            {"four-stage input shelf", std::as_const(fourStage).inputShelf().sampleRate()},
            {"four-stage high cut", std::as_const(fourStage).highCut().sampleRate()},
            {"four-stage divider", std::as_const(fourStage).divider().sampleRate()},
            {"four-stage gain pot", std::as_const(fourStage).gainPot().sampleRate()},
            {"tremolo front input shelf", tremoloFront.inputHighShelf().sampleRate()},
            {"tremolo front Channel I shelf", tremoloFront.channelILowShelf().sampleRate()},
            {"bright channel gain pot", std::as_const(brightChannel).gainPot().sampleRate()},
            {"diode-feedback pot I", std::as_const(diodeFeedback).gainPotI().sampleRate()},
            {"diode-feedback pot II", std::as_const(diodeFeedback).gainPotII().sampleRate()},
        };
        for (const auto& b : blocks) {
            EXPECT_EQ(b.rate, rate) << b.block;
        }
        // Channel I's shelf keeps its 1540 Hz corner at every rate.
        EXPECT_FLOAT_EQ(tremoloFront.channelILowShelf().frequency(), 1540.0f);
    }
}

TEST(PreampCores, DiodeFeedbackClipperTakesItsSignAndCountsNonFiniteAsZero) {
    DiodeFeedbackCore core;
    core.prepareBlocks(44100.0f, toneRecord());
    // Gain 2, inverse 0.5, no feedback: clip(w) must equal 2 × lookup(0.5 × w), so w = 8 gives 2 ×
    // lookup(4), and clip(−w) its negative.
    const ClipperLevels levels{2.0f, 0.5f, 0.0f};
    for (float w : {0.1f, 1.0f, 8.0f}) {
        const float expected = 2.0f * core.clipper().clippingTable().lookup(0.5f * w);
        EXPECT_EQ(core.clip(w, levels), expected) << w;
        EXPECT_EQ(core.clip(-w, levels), -expected) << w;
    }
    const float atZero = 2.0f * core.clipper().clippingTable().lookup(0.0f);
    // NaN and both infinities must each give the result for an argument of 0.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(core.clip(bad, levels), atZero) << bad;
    }
    EXPECT_FLOAT_EQ(DiodeFeedbackCore::knobPosition(0.0f), 0.01f);
    EXPECT_FLOAT_EQ(DiodeFeedbackCore::knobPosition(10.0f), 1.0f);
}

}  // namespace
}  // namespace tmn::test
