/*
 * Tests the flanger's two voices. Voice B's defaults and each parameter write are derived from
 * voice A's record at fixed ratios, and gets read back through the same conversions. A zero mix
 * leaves the output at −3 dB, the first echo lands at the base delay plus one sample, and the
 * colour parameter is stored but not heard. Records are read in place from the module's preset
 * block at byte offsets 0 and 352, and the live voices are read through voiceA and voiceB.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "modules/effects/flanger.h"
#include "platform/decibels.h"
#include "tests/modules/effects/stomp_fixture.h"
#include "tests/modules/effects/time_effect_fixture.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// Returns a reference into the module's own block, valid only while the module lives.
const ChorusSettings& flangerRecord(flanger& module, int offset) { return *module.record<ChorusSettings>(offset); }

constexpr int kFlangerA = 0;
// Voice B's ChorusSettings record starts 352 bytes into the block, after voice A's.
constexpr int kFlangerB = 352;

TEST(Flanger, SecondVoiceDefaultsDeriveFromTheFirst) {
    TimeEffect<flanger> effect;
    const ChorusSettings& a = flangerRecord(*effect, kFlangerA);
    const ChorusSettings& b = flangerRecord(*effect, kFlangerB);
    // Exact equality requires that the module form the same float products: rate ×2.71, depth
    // ×0.67, delay ×0.39, feedback ×−0.85.
    EXPECT_EQ(b.rate, 2.71f * a.rate);
    EXPECT_EQ(b.depth, 0.67f * a.depth);
    EXPECT_EQ(b.delay, 0.39f * a.delay);
    EXPECT_EQ(b.feedback, -0.85f * a.feedback);
    EXPECT_EQ(b.mix, 45.0f);
    EXPECT_EQ(b.maximumDelay, a.maximumDelay);
    EXPECT_EQ(b.toneStack.model, 0);
    EXPECT_EQ(a.toneStack.model, 1);
    EXPECT_EQ(b.toneStack.ownerWord, a.toneStack.ownerWord);
}

// Each set writes voice A's field, voice B's derived field where there is one, and what a get answers.
TEST(Flanger, SetsWriteBothVoicesAndReadBackThroughTheConversions) {
    constexpr float rate = 48000.0f;
    // Worked examples: feedback 10 stores 9 in A and −0.85·9 = −7.65 in B; speed 3 stores 0.6 in A
    // and 2.71·0.6 = 1.626 in B; delay 10 gives B 0.39·10 = 3.9.
    const struct FlangerSetCase {
        int id;
        float value;
        float ChorusSettings::*field;
        float storedA;
        float storedB;  // NaN where B keeps its field
        float readBack;
    } cases[] = {
        {flanger::kFeedbackId, 10.0f, &ChorusSettings::feedback, 9.0f, -7.65f, 9.0f},
        {flanger::kSpeedId, 3.0f, &ChorusSettings::rate, 0.6f, 1.626f, 3.0f},
        {flanger::kDelayId, 10.0f, &ChorusSettings::delay, 10.0f, 3.9f, 10.0f},
        {flanger::kDepthId, 5.0f, &ChorusSettings::depth, 5.0f, 3.35f, 5.0f},
        {flanger::kMixId, 70.0f, &ChorusSettings::mix, 70.0f, kNaN, 70.0f},
        {flanger::kWidthId, 4.0f, &ChorusSettings::stereoPhase, 4.0f, kNaN, 4.0f},
        {flanger::kColourId, 2.0f, &ChorusSettings::colour, 2.0f, kNaN, 2.0f},
    };
    for (const FlangerSetCase& c : cases) {
        SCOPED_TRACE(c.id);
        TimeEffect<flanger> effect(rate);
        // B's field is captured first so rows whose B field must stay untouched can compare
        // against it.
        const float bBefore = flangerRecord(*effect, kFlangerB).*c.field;
        effect->setParameter(c.id, c.value);
        EXPECT_FLOAT_EQ(flangerRecord(*effect, kFlangerA).*c.field, c.storedA);
        EXPECT_FLOAT_EQ(flangerRecord(*effect, kFlangerB).*c.field, std::isnan(c.storedB) ? bBefore : c.storedB);
        float got = 0.0f;
        ASSERT_TRUE(effect->getParameter(c.id, &got));
        EXPECT_FLOAT_EQ(got, c.readBack);
    }
    TimeEffect<flanger> effect(rate);
    effect->setParameter(flanger::kFeedbackId, 10.0f);
    effect->setParameter(flanger::kSecondMixId, 30.0f);
    effect->setParameter(flanger::kDelayId, 10.0f);
    for (int c = 0; c < 2; ++c) {
        // Both live feedback factors equal 0.095 times the stored field: 0.095·9 = 0.855 and
        // 0.095·(−7.65) ≈ −0.727.
        EXPECT_FLOAT_EQ(effect->voiceA(c).feedbackFactor(), 0.855f);
        EXPECT_NEAR(effect->voiceB(c).feedbackFactor(), -0.727f, 5e-4f);
        EXPECT_FLOAT_EQ(effect->voiceB(c).mix(), 0.15f);
        // Delays are in samples, ms·rate/1000: 10 ms at 48000 Hz is 480, and B's 3.9 ms is 187.2.
        EXPECT_FLOAT_EQ(effect->voiceA(c).delay(), 10.0f * rate * 0.001f);
        EXPECT_FLOAT_EQ(effect->voiceB(c).delay(), 3.9f * rate * 0.001f);
    }
}

TEST(Flanger, OutputLevelZeroGivesMinusThreeDecibels) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(rate);
        PreparedPedal<flanger> pedal(rate);
        // With both mixes at 0, only the output gain of −3 dB remains, seen at 100 Hz within 0.02
        // dB.
        EXPECT_FLOAT_EQ(pedal->outputGainFactor(), gainFromDb(-3.0f));
        pedal->setParameter(flanger::kMixId, 0.0f);
        pedal->setParameter(flanger::kSecondMixId, 0.0f);
        EXPECT_NEAR(pedal.responseDb(100.0f, 0.5f), -3.0, 0.02);
    }
}

TEST(Flanger, FirstEchoLiesAtTheBaseDelayPlusOneSample) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(rate);
        TimeEffect<flanger> effect(rate);
        // Speed and depth 0 freeze the delay, and second mix 0 removes voice B, leaving a single
        // echo.
        effect->setParameter(flanger::kSpeedId, 0.0f);
        effect->setParameter(flanger::kDepthId, 0.0f);
        effect->setParameter(flanger::kSecondMixId, 0.0f);
        const std::vector<float> out = effect.renderMono(impulse(static_cast<int>(rate * 0.05f), 0, 1.0f));
        // Expected position is 5 ms in samples plus one, for example 241 at 48000 Hz; the search
        // starts at half of that to skip the dry impulse at sample 0.
        const double expected = 5.0 * rate * 0.001 + 1.0;
        const int start = static_cast<int>(expected / 2.0);
        int peak = start;
        for (int i = start; i < static_cast<int>(out.size()); ++i) {
            if (std::fabs(out[static_cast<std::size_t>(i)]) > std::fabs(out[static_cast<std::size_t>(peak)])) {
                peak = i;
            }
        }
        EXPECT_NEAR(peak, expected, 3.0);
    }
}

// 145 and 146 are answered without panel controls; the flanger form never hears the colour.
TEST(Flanger, ColourIsAnsweredButNotHeard) {
    const std::vector<float> x = noise(4, 8192, 0.5f);
    TimeEffect<flanger> plain;
    TimeEffect<flanger> coloured;
    coloured->setParameter(flanger::kColourId, 10.0f);
    float got = 0.0f;
    EXPECT_TRUE(coloured->getParameter(flanger::kColourId, &got));
    EXPECT_EQ(got, 10.0f);
    EXPECT_TRUE(coloured->getParameter(flanger::kWidthId, &got));
    EXPECT_EQ(coloured.renderMono(x), plain.renderMono(x));
    // Offset 32 exposes no live object, since the colour reaches no filter in this form.
    EXPECT_TRUE(coloured->liveObjects(32).empty());
}

}  // namespace
}  // namespace tmn::test
