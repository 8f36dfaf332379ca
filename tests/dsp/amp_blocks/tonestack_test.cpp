/*
 * Checks qwxTonestack: the model list getModel returns, the filter sections and levels prepare
 * builds per model, knob and variant, pass-through before prepare and silence for unknown models,
 * and that each knob raises its band. It also checks that knob turns, block splits and
 * out-of-range knobs leave the filter state, the output and the stored record as expected. Every
 * test builds a fresh stack, fills a TonestackSettings with settingsOf and calls prepare before
 * reading sections or stepping samples. Gains are measured with measuredGain on channel 0;
 * exact-match tests compare whole runs or raw bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string_view>
#include <vector>

#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/tonestack_models.h"
#include "platform/decibels.h"
#include "tests/dsp/amp_blocks/signal_measure.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// Used only to turn RC products into corner frequencies, f = 1 / (2π R C).
constexpr double kTwoPi = 6.283185;

// Value-initialised so every field the helper does not set starts at zero.
TonestackSettings settingsOf(int32_t model, float bass, float middle, float treble) {
    TonestackSettings s{};
    s.bass = bass;
    s.middle = middle;
    s.treble = treble;
    s.model = model;
    return s;
}

// For r1 = 33000 and c1 = 2.2e-8, R C = 7.26e-4, so the corner is about 219.2 Hz.
double highPassCorner(const RcValues& v) { return 1.0 / (kTwoPi * v.r1 * v.c1); }

double lowPassCorner(const RcValues& v) { return 1.0 / (kTwoPi * v.r2 * v.c2); }

TEST(Tonestack, ModelListInOrder) {
    // List index and model id differ: index 0 yields id 9, index 1 yields id 0.
    const std::pair<int32_t, std::string_view> expected[] = {
        {9, "No tonestack"}, {0, "Brittish"},         {1, "Tweed guitar"},  {7, "Tweed bass"},
        {8, "Foxy"},         {5, "Kitty \"Orange\""}, {6, "Kitty \"Red\""}, {4, "BluesMaker '62"},
        {2, "Sher'ff"},      {3, "Driver"},           {10, "Jay"},
    };
    for (int index = 0; index < 11; ++index) {
        int32_t id = -1;
        std::string_view name;
        ASSERT_TRUE(qwxTonestack::getModel(index, id, name));
        EXPECT_EQ(id, expected[index].first) << index;
        EXPECT_EQ(name, expected[index].second) << index;
    }
    // Out-of-range indexes, negative ones included, must return false and leave id at its sentinel
    // -7.
    for (const int index : {-1, 11, 1000}) {
        int32_t id = -7;
        std::string_view name = "unchanged";
        EXPECT_FALSE(qwxTonestack::getModel(index, id, name)) << index;
        EXPECT_EQ(id, -7);
    }
}

// One expected section: component values (0 = absent half) and level after the model's level offset.
struct SectionCase {
    // r1 and c1 form the high-pass half and r2 and c2 the low-pass half, as the corner helpers and
    // the active flags below read them.
    double r1;
    double c1;
    double r2;
    double c2;
    double level;
};

// Asserts the count first so the loop never reads past either list. Resistances allow 1e-4
// relative plus 1 ohm, so 220000 passes within 23 ohms and an expected 0 passes within 1 ohm.
// Capacitances allow only 1e-6 relative, so an expected 0 needs an exact 0.
void expectSections(const qwxTonestack& stack, const std::vector<SectionCase>& expected, const char* what) {
    ASSERT_EQ(stack.sectionCount(), static_cast<int>(expected.size())) << what;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const RcValues& v = stack.sectionValues(static_cast<int>(k));
        const SectionCase& e = expected[k];
        EXPECT_NEAR(v.r1, e.r1, 1e-4 * e.r1 + 1.0) << what << " section " << k;
        EXPECT_NEAR(v.c1, e.c1, 1e-6 * e.c1) << what << " section " << k;
        EXPECT_NEAR(v.r2, e.r2, 1e-4 * e.r2 + 1.0) << what << " section " << k;
        EXPECT_NEAR(v.c2, e.c2, 1e-6 * e.c2) << what << " section " << k;
        EXPECT_NEAR(v.level, e.level, 5e-5) << what << " section " << k;
        // Each half counts as active from its capacitor alone: model 1's second section at 0/0/0
        // has r1 = 0 but c1 = 1e-7, so its high pass is expected on.
        EXPECT_EQ(stack.section(static_cast<int>(k)).highPassActive, e.c1 > 0.0) << what << " section " << k;
        EXPECT_EQ(stack.section(static_cast<int>(k)).lowPassActive, e.c2 > 0.0) << what << " section " << k;
    }
}

TEST(Tonestack, ComponentModelsBuildTheirFilterSectionsAndLevels) {
    // Model 1 and 7 levels carry this -1 dB factor; model 1 at knobs 0 also expects its outer
    // sections at level 0.
    const float minusOneDb = gainFromDb(-1.0f);
    struct Case {
        const char* name;
        int32_t model;
        float bass, middle, treble;
        bool variant;
        std::vector<SectionCase> sections;
    };
    // The variant doubles model 7's 4.7e-8 capacitors to 9.4e-8 and changes its last level, but
    // leaves model 1 unchanged. Model 9 gives one section at level 1 whatever the knobs, and model
    // 11 gives no sections.
    const Case cases[] = {
        {"Brittish 5/5/5",
         0,
         5,
         5,
         5,
         false,
         {{220000, 4.7e-10, 0, 0, 0.28061}, {112684, 2.2e-8, 33000, 2.2e-8, 0.56122}, {33000, 2.2e-8, 0, 0, 0.12095}}},
        {"Foxy 5/5/5",
         8,
         5,
         5,
         5,
         false,
         {{899544, 4.7e-11, 0, 0, 0.19283},
          {156000, 4.4e-8, 0, 0, 0.040124},
          {165859, 2.2e-8, 110049, 2.2e-8, 0.43386}}},
        {"Tweed guitar 0/0/0",
         1,
         0,
         0,
         0,
         false,
         {{250000, 2.5e-10, 0, 0, 0.0}, {0, 1e-7, 100000, 4.7e-8, minusOneDb}, {100000, 4.7e-8, 0, 0, 0.0}}},
        {"Tweed bass",
         7,
         5,
         5,
         5,
         false,
         {{250000, 5e-10, 0, 0, 0.30082 * minusOneDb},
          {25046, 1e-7, 100000, 4.7e-8, minusOneDb},
          {100000, 4.7e-8, 0, 0, 0.075786 * minusOneDb}}},
        {"Tweed bass variant",
         7,
         5,
         5,
         5,
         true,
         {{250000, 5e-10, 0, 0, 0.30082 * minusOneDb},
          {25046, 1e-7, 100000, 9.4e-8, minusOneDb},
          {100000, 9.4e-8, 0, 0, 0.019608 * minusOneDb}}},
        {"Tweed guitar ignores the variant",
         1,
         0,
         0,
         0,
         true,
         {{250000, 2.5e-10, 0, 0, 0.0}, {0, 1e-7, 100000, 4.7e-8, minusOneDb}, {100000, 4.7e-8, 0, 0, 0.0}}},
        {"No tonestack", 9, 3, 7, 1, false, {{1000000, 2.2e-8, 0, 0, 1.0}}},
        {"Unknown model 11", 11, 5, 5, 5, false, {}},
    };
    for (const Case& c : cases) {
        qwxTonestack stack;
        const TonestackSettings s = settingsOf(c.model, c.bass, c.middle, c.treble);
        stack.prepare(&s, 44100.0f);
        // Set after prepare because prepare clears the variant, as PrepareClearsTheVariant checks.
        if (c.variant) {
            stack.setVariant(true);
        }
        expectSections(stack, c.sections, c.name);
    }
}

TEST(Tonestack, SherffSectionsComeFromTheMeasuredCurves) {
    qwxTonestack stack;
    const TonestackSettings s = settingsOf(2, 5, 5, 5);
    stack.prepare(&s, 44100.0f);
    // Checked as a hard stop since the indexes below go up to 3.
    ASSERT_EQ(stack.sectionCount(), 4);
    const RcValues& middle = stack.sectionValues(1);
    // Only the corners are tested, so any r1 and c1 with the same product pass.
    EXPECT_NEAR(highPassCorner(middle), 319.8, 0.05);
    EXPECT_NEAR(lowPassCorner(middle), 259.8, 0.05);
    EXPECT_NEAR(middle.level, 0.52463, 5e-5);
    EXPECT_NEAR(stack.sectionValues(3).level, 0.062497, 1e-6);

    // Section 0 has no high pass (c1 is exactly 0), and section 2 has no low pass.
    EXPECT_EQ(stack.sectionValues(0).c1, 0.0f);
    EXPECT_NEAR(lowPassCorner(stack.sectionValues(0)), 350.0, 0.01);
    EXPECT_NEAR(highPassCorner(stack.sectionValues(2)), 5000.0, 0.1);
    EXPECT_EQ(stack.sectionValues(2).c2, 0.0f);

    // Bass and treble move one way and middle the other; section 3's level must not move with any
    // of them.
    for (const float knob : {0.0f, 3.0f, 10.0f}) {
        stack.setBass(knob);
        stack.setMiddle(10.0f - knob);
        stack.setTreble(knob);
        EXPECT_NEAR(stack.sectionValues(3).level, 0.062497, 1e-6) << knob;
    }
}

TEST(Tonestack, PrepareClearsTheVariant) {
    qwxTonestack stack;
    const TonestackSettings s = settingsOf(7, 5, 5, 5);
    stack.prepare(&s, 48000.0f);
    stack.setVariant(true);
    EXPECT_NEAR(stack.sectionValues(2).c1, 9.4e-8, 1e-14);
    // Re-preparing with the same record must drop the variant set above and restore 4.7e-8.
    stack.prepare(&s, 48000.0f);
    EXPECT_FALSE(stack.variant());
    EXPECT_NEAR(stack.sectionValues(2).c1, 4.7e-8, 1e-14);
}

TEST(Tonestack, PassesTheInputBeforeTheFirstPrepareAndSilencesAnUnknownModel) {
    qwxTonestack fresh;
    for (const float x : {0.0f, 0.25f, -1.0f, 3.0f}) {
        // Before any prepare, both channels return the input unchanged, bit for bit.
        EXPECT_EQ(fresh.processSample(0, x), x);
        EXPECT_EQ(fresh.processSample(1, x), x);
    }
    // Ids past the list and negative ids both leave zero sections, and the output is then 0 rather
    // than the input.
    for (const int32_t model : {11, -1, 1000000000}) {
        qwxTonestack stack;
        const TonestackSettings s = settingsOf(model, 5, 5, 5);
        stack.prepare(&s, 44100.0f);
        EXPECT_EQ(stack.sectionCount(), 0);
        for (const float x : {0.5f, -1.0f, 2.0f}) {
            EXPECT_EQ(stack.processSample(0, x), 0.0f) << model;
        }
    }
}

// Pairs a knob's setter, called through a member pointer, with a test frequency inside that knob's
// band.
struct KnobCase {
    const char* knob;
    double frequency;
    void (qwxTonestack::*set)(float);
};

constexpr KnobCase kKnobs[] = {
    {"bass", 100.0, &qwxTonestack::setBass},
    {"middle", 500.0, &qwxTonestack::setMiddle},
    {"treble", 5000.0, &qwxTonestack::setTreble},
};

// Builds a fresh stack at 5/5/5, turns only the one knob, then measures at the default amplitude
// 0.1.
double gainWithKnob(int32_t model, const KnobCase& knob, float value, float rate) {
    qwxTonestack stack;
    const TonestackSettings s = settingsOf(model, 5, 5, 5);
    stack.prepare(&s, rate);
    (stack.*knob.set)(value);
    return measuredGain([&stack](float x) { return stack.processSample(0, x); }, knob.frequency, rate);
}

TEST(Tonestack, EachKnobRaisesItsBandInEveryModel) {
    for (const float rate : kSampleRates) {
        for (const TonestackModel& model : kTonestackModels) {
            for (const KnobCase& knob : kKnobs) {
                const double low = gainWithKnob(model.id, knob, 0.0f, rate);
                const double high = gainWithKnob(model.id, knob, 10.0f, rate);
                // Inert pairs are knobs that change no section: every knob of the no-tonestack
                // model, and the middle knob of the two models named here. Their gains must be
                // exactly equal, since the stacks are identical.
                const bool inert = model.id == tonestack_id::kNoTonestack ||
                                   (std::string_view(knob.knob) == "middle" &&
                                    (model.id == tonestack_id::kTweedBass || model.id == tonestack_id::kFoxy));
                if (inert) {
                    EXPECT_EQ(low, high) << model.name << " " << knob.knob << " at " << rate << " Hz";
                } else {
                    // Other pairs must rise by over 5 percent from knob 0 to 10; for example, a
                    // low gain of 0.2 needs a high gain above 0.21.
                    EXPECT_GT(high, low * 1.05) << model.name << " " << knob.knob << " at " << rate << " Hz";
                }
            }
        }
    }
}

TEST(Tonestack, KnobTurnsKeepTheFilterState) {
    qwxTonestack stack;
    const TonestackSettings s = settingsOf(0, 5, 5, 5);
    stack.prepare(&s, 44100.0f);
    // A run of 1.0 samples charges the filters so the state read below is nonzero.
    for (int i = 0; i < 100; ++i) {
        stack.processSample(0, 1.0f);
    }
    const float before = stack.section(1).lowPass.stateY1(0);
    // Stops here if the state is still 0, since the equality below would then prove nothing.
    ASSERT_NE(before, 0.0f);
    // Changing a knob recomputes the sections but must keep section 1's low-pass state as it was.
    stack.setTreble(7.0f);
    EXPECT_EQ(stack.section(1).lowPass.stateY1(0), before);
}

TEST(Tonestack, BlocksOfAnySizeMatchOneRunWithoutAllocating) {
    for (const float rate : kSampleRates) {
        // A quarter second of noise, for example 11025 samples at 44100 Hz, drawn from a fixed
        // seed so every run uses the same input.
        std::vector<float> input(static_cast<std::size_t>(rate / 4));
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        for (float& x : input) {
            x = noise(random);
        }
        qwxTonestack reference;
        const TonestackSettings s = settingsOf(0, 3, 6, 8);
        reference.prepare(&s, rate);
        // Reference output from one unbroken run on channel 1.
        std::vector<float> expected;
        for (const float x : input) {
            expected.push_back(reference.processSample(1, x));
        }
        for (const int block : kBlockSizes) {
            qwxTonestack stack;
            stack.prepare(&s, rate);
            // Sized before the guard so this allocation is not counted as a violation.
            std::vector<float> output(input.size());
            {
                AllocationGuard guard;
                // Splits the run into blocks of the given size, with a shorter last block; the
                // outputs must equal the reference exactly.
                for (std::size_t start = 0; start < input.size(); start += static_cast<std::size_t>(block)) {
                    const std::size_t end = std::min(input.size(), start + static_cast<std::size_t>(block));
                    for (std::size_t i = start; i < end; ++i) {
                        output[i] = stack.processSample(1, input[i]);
                    }
                }
                EXPECT_EQ(guard.violations(), 0u);
            }
            EXPECT_EQ(output, expected) << rate << " Hz, block " << block;
        }
    }
}

// A knob value and the in-range knob it must act as: below 0 acts as 0, above 10 as 10, and NaN
// and both infinities as 0.
struct HostileKnobCase {
    float knob;
    float equivalentKnob;
};

TEST(Tonestack, HostileKnobsAreHeldInsideTheTapersAndTheRecordCopyIsKept) {
    const HostileKnobCase cases[] = {{-5.0f, 0.0f}, {12.0f, 10.0f}, {kNaN, 0.0f}, {kInf, 0.0f}, {-kInf, 0.0f}};
    for (const TonestackModel& model : kTonestackModels) {
        for (const HostileKnobCase& c : cases) {
            qwxTonestack stack;
            const TonestackSettings s = settingsOf(model.id, c.knob, c.knob, c.knob);
            stack.prepare(&s, 44100.0f);
            qwxTonestack equivalent;
            const TonestackSettings e = settingsOf(model.id, c.equivalentKnob, c.equivalentKnob, c.equivalentKnob);
            equivalent.prepare(&e, 44100.0f);
            // Compared by bytes so a NaN knob in the stored copy still counts as equal, which ==
            // would not.
            EXPECT_EQ(std::memcmp(&stack.settings(), &s, sizeof s), 0) << model.name;
            ASSERT_EQ(stack.sectionCount(), equivalent.sectionCount());
            for (int k = 0; k < stack.sectionCount(); ++k) {
                // Section values must match the equivalent stack bit for bit, not just closely.
                EXPECT_EQ(std::memcmp(&stack.sectionValues(k), &equivalent.sectionValues(k), sizeof(RcValues)), 0)
                    << model.name << " knob " << c.knob << " section " << k;
            }
            bool finite = true;
            for (int i = 0; i < 4410; ++i) {
                // A square wave with a period of 50 samples, swinging between 1 and -1.
                const float x = (i % 50 < 25) ? 1.0f : -1.0f;
                // Once an output is not finite, the && stops calling processSample for the rest of
                // the loop.
                finite = finite && std::isfinite(stack.processSample(0, x)) && std::isfinite(stack.processSample(1, x));
            }
            EXPECT_TRUE(finite) << model.name << " knob " << c.knob;
        }
    }
}

}  // namespace
}  // namespace tmn::test
