/*
 * Tests qwxGenfilter, a biquad with a first-order companion, both computed from one set of
 * parameters, holding four state values per channel. It covers constructor defaults and how
 * frequency, Q, shelf slope, gain, level and type are clamped or replaced when set directly or
 * from a GenfilterSettings record. It checks both sections' magnitudes against analytic values at
 * three sample rates and compares them bit for bit with written-out recursions. Further tests
 * cover rest states for a held input, subnormal flushing, hostile and non-finite parameters, and
 * allocation-free per-sample steps. Two helpers evaluate the stored coefficients' transfer
 * functions on the unit circle in double.
 */
#include "dsp/foundation/genfilter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <limits>

#include "platform/decibels.h"
#include "tests/dsp/foundation/fpu_flush_mode.h"
#include "tests/dsp/foundation/test_signals.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/non_finite.h"

namespace tmn::test {
namespace {

// Magnitude of the normalised biquad at angular frequency w (radians per sample).
double biquadMagnitude(const qwxGenfilter& f, double w) {
    // z1 is e^(-jw), a one-sample delay on the unit circle; the denominator's leading 1 means the
    // stored coefficients are already divided by a0.
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> num =
        double(f.nb0Coefficient()) + double(f.nb1Coefficient()) * z1 + double(f.nb2Coefficient()) * z2;
    const std::complex<double> den = 1.0 + double(f.na1Coefficient()) * z1 + double(f.na2Coefficient()) * z2;
    return std::abs(num / den);
}

// Magnitude of the first-order companion at angular frequency w.
double firstOrderMagnitude(const qwxGenfilter& f, double w) {
    const std::complex<double> z1 = std::polar(1.0, -w);
    // H(z) = (b0 + b1 z^-1) / (1 - p z^-1); the pole enters with a minus sign, matching y = p·y1 +
    // b0·x + b1·x1 in the first-order recursion test.
    return std::abs((double(f.firstOrderB0()) + double(f.firstOrderB1()) * z1) /
                    (1.0 - double(f.firstOrderPole()) * z1));
}

// In the record, level is in decibels (the type-5 test reads gainFromDb(-6) back from level()),
// and the q field also becomes the shelf slope.
GenfilterSettings record(float hz, float gainDb, float q, float levelDb, int type) {
    GenfilterSettings s{};
    s.frequency = hz;
    s.gain = gainDb;
    s.q = q;
    s.level = levelDb;
    s.type = type;
    return s;
}

TEST(Genfilter, FreshFilterPassesInputUnchanged) {
    qwxGenfilter f;
    // A fresh filter is a 0 dB equalizer (type 1), so both the biquad on channel 0 and the
    // companion on channel 1 give back every input exactly.
    EXPECT_TRUE(f.coefficientsValid());
    EXPECT_EQ(f.type(), 1);
    EXPECT_EQ(f.sampleRate(), 44100.0f);
    EXPECT_EQ(f.frequency(), 600.0f);
    for (float x : whiteNoise(256)) {
        EXPECT_EQ(f.processSample(0, x), x);
        EXPECT_EQ(f.processFirstOrder(1, x), x);
    }
}

TEST(Genfilter, FrequencyAboveLimitIsComputedAtLimitButStoredAsSet) {
    qwxGenfilter f;
    f.setFrequency(30000.0f);
    EXPECT_EQ(f.frequency(), 30000.0f);
    // The coefficients use at most 0.49 of the rate: 0.49 × 44100 = 21609 Hz, so w0 = 6.283 ×
    // 21609 / 44100 ≈ 3.079, while frequency() still reads 30000.
    EXPECT_FLOAT_EQ(f.w0(), 6.283f * 21609.0f / 44100.0f);
    f.setFrequency(30000.0f);
    EXPECT_EQ(f.frequency(), 30000.0f);
}

TEST(Genfilter, QIsRaisedToMinimumAndStoredSo) {
    qwxGenfilter f;
    // 0.01 is under the Q floor of 0.05, and a Q of exactly 0.05 is kept as it is.
    f.setQ(0.01f);
    EXPECT_EQ(f.q(), 0.05f);
    EXPECT_EQ(f.shelfSlope(), 0.01f);  // the slope is clamped only for the shelf types
    f.setQ(0.05f);
    EXPECT_EQ(f.q(), 0.05f);
}

TEST(Genfilter, ShelfClampsQeAndStoresClampedSlope) {
    qwxGenfilter f;
    f.setLowShelf(44100.0f, 500.0f, 6.0f, 3.0f);
    // For a shelf the slope is clamped to 1.9 and alpha uses the clamped value, sin(w0) / (2 ×
    // 1.9), while q() keeps the 3.0 as given.
    EXPECT_EQ(f.shelfSlope(), 1.9f);
    EXPECT_EQ(f.q(), 3.0f);
    EXPECT_FLOAT_EQ(f.alpha(), f.sinW0() / (2.0f * 1.9f));
}

TEST(Genfilter, HugeGainGivesZeroDbBiquadButShelfCompanionSeesRawGain) {
    qwxGenfilter flat;
    flat.setPeaking(48000.0f, 1000.0f, 0.0f, 0.7f);
    qwxGenfilter huge;
    huge.setPeaking(48000.0f, 1000.0f, 2000.0f, 0.7f);
    // A 2000 dB peak gives bit-identical coefficients to a 0 dB one, so a gain that large leaves
    // the biquad flat.
    EXPECT_EQ(huge.nb0Coefficient(), flat.nb0Coefficient());
    EXPECT_EQ(huge.na2Coefficient(), flat.na2Coefficient());

    // The raw 2000 dB overflows the companion's gain: it falls back to the pass-through scaled by level.
    for (int type : {2, 3}) {
        qwxGenfilter shelf;
        shelf.setSampleRate(48000.0f);
        const GenfilterSettings s = record(1000.0f, 2000.0f, 0.7f, -6.0f, type);
        shelf.applySettings(&s);
        EXPECT_TRUE(shelf.coefficientsValid()) << type;
        // The fallback companion has pole 0, b1 0 and b0 equal to the level alone, a plain gain of
        // gainFromDb(-6) here.
        EXPECT_EQ(shelf.firstOrderPole(), 0.0f) << type;
        EXPECT_FLOAT_EQ(shelf.firstOrderB0(), gainFromDb(-6.0f)) << type;
        EXPECT_EQ(shelf.firstOrderB1(), 0.0f) << type;
    }
}

TEST(Genfilter, TypeZeroRecordGivesUnityLowShelfAt44100) {
    qwxGenfilter f;
    f.setSampleRate(96000.0f);
    const GenfilterSettings s = record(5000.0f, 12.0f, 3.0f, -10.0f, 0);
    // A type-0 record is replaced wholesale by a low shelf at 1000 Hz, a 44100 Hz rate, level 1
    // and Q 0.5, with the biquad within 1e-5 of unity at every tested frequency. The record's 5000
    // Hz, 12 dB, -10 dB level and the earlier 96000 Hz rate are all dropped.
    f.applySettings(&s);
    EXPECT_EQ(f.type(), 2);
    EXPECT_EQ(f.frequency(), 1000.0f);
    EXPECT_EQ(f.sampleRate(), 44100.0f);
    EXPECT_EQ(f.level(), 1.0f);
    EXPECT_EQ(f.q(), 0.5f);
    for (double w : {0.0, 0.3, 1.0, 3.14159}) {
        EXPECT_NEAR(biquadMagnitude(f, w), 1.0, 1e-5) << w;
    }
}

TEST(Genfilter, RecordOfNonZeroTypeKeepsSampleRate) {
    qwxGenfilter f;
    const GenfilterSettings s = record(2000.0f, 3.0f, 0.9f, -6.0f, 5);
    // applySettingsAt sets the rate with the record; the q field lands in shelfSlope and the level
    // field is read in decibels.
    f.applySettingsAt(96000.0f, &s);
    EXPECT_EQ(f.sampleRate(), 96000.0f);
    EXPECT_EQ(f.type(), 5);
    EXPECT_EQ(f.frequency(), 2000.0f);
    EXPECT_EQ(f.gainDb(), 3.0f);
    EXPECT_EQ(f.shelfSlope(), 0.9f);
    EXPECT_FLOAT_EQ(f.level(), gainFromDb(-6.0f));
}

TEST(Genfilter, UnknownTypeKeepsPreviousResponseAndPassesFirstOrder) {
    qwxGenfilter f;
    f.setLowPass(44100.0f, 1000.0f, 0.7f);
    const float nb0 = f.nb0Coefficient();
    const float na1 = f.na1Coefficient();
    f.setType(9);
    // An unknown type marks the coefficients invalid but leaves the last computed biquad in place
    // (isComputed stays true), and the companion then passes input through unchanged.
    EXPECT_FALSE(f.coefficientsValid());
    EXPECT_TRUE(f.isComputed());
    EXPECT_EQ(f.nb0Coefficient(), nb0);
    EXPECT_EQ(f.na1Coefficient(), na1);
    EXPECT_EQ(qwxGenfilter::typeName(9), "Error");
    for (float x : {0.5f, -0.25f, 1.0f}) {
        EXPECT_EQ(f.processFirstOrder(0, x), x);
    }
}

TEST(Genfilter, LowShelfAtZeroDbHasLevelScaledPassThroughCompanion) {
    for (float hz : {0.0f, 100.0f, 1000.0f}) {
        qwxGenfilter f;
        f.setLowShelf(44100.0f, hz, 0.0f, 0.7f);
        f.setLevel(0.5f);
        for (float x : {1.0f, -0.5f, 0.25f, 0.0f, 1.0f}) {
            // A 0 dB low shelf's companion is the level times the input at each frequency tried, 0
            // Hz included.
            EXPECT_FLOAT_EQ(f.processFirstOrder(0, x), 0.5f * x) << hz;
        }
    }
}

TEST(Genfilter, TypeNames) {
    // Types 0 and 8, outside 1 to 7, both name "Error".
    const char* names[] = {"Error",     "Equalizer", "Low shelf", "High shelf", "Low pass",
                           "High pass", "Notch",     "Band pass", "Error"};
    for (int type = 0; type <= 8; ++type) {
        EXPECT_EQ(qwxGenfilter::typeName(type), names[type]);
    }
}

TEST(Genfilter, ConvenienceSetUps) {
    qwxGenfilter f;
    // reset(true) sets a low shelf with level 0, which silences the output; reset(false) brings
    // the level back to 1.
    f.reset(true);
    EXPECT_EQ(f.type(), 2);
    EXPECT_EQ(f.level(), 0.0f);
    EXPECT_EQ(f.processSample(0, 1.0f), 0.0f);
    f.reset(false);
    EXPECT_EQ(f.level(), 1.0f);
    f.setAntiAlias(96000.0f);
    EXPECT_EQ(f.type(), 4);
    // At a 96000 Hz rate the anti-alias set-up is a low pass at 36000 Hz with Q 0.7.
    EXPECT_EQ(f.frequency(), 36000.0f);
    EXPECT_EQ(f.q(), 0.7f);
    EXPECT_EQ(f.sampleRate(), 96000.0f);
    f.setBandPass(48000.0f, 700.0f, 2.0f);
    EXPECT_EQ(f.type(), 7);
    EXPECT_EQ(f.gainDb(), 0.0f);
    f.setHighShelf(48000.0f, 700.0f, 4.0f, 0.8f);
    EXPECT_EQ(f.type(), 3);
    EXPECT_EQ(f.shelfSlope(), 0.8f);
}

TEST(Genfilter, AssignCopiesStateAndCoefficients) {
    qwxGenfilter a;
    a.setLowPass(48000.0f, 800.0f, 0.9f);
    for (float x : whiteNoise(17)) {
        a.processSample(1, x);
    }
    qwxGenfilter b;
    // assign copies channel 1's 17 samples of history along with the coefficients, so both filters
    // then give equal outputs.
    b.assign(a);
    for (float x : whiteNoise(64, 7)) {
        EXPECT_EQ(b.processSample(1, x), a.processSample(1, x));
    }
}

// A response computed elsewhere replaces the running filter's coefficients; its history on both channels goes on, so
// the next outputs are those of the new response started from the old state.
TEST(Genfilter, AssignResponseKeepsTheRunningState) {
    qwxGenfilter running;
    running.setLowPass(48000.0f, 800.0f, 0.9f);
    for (float x : whiteNoise(17)) {
        float left = x;
        float right = -0.5f * x;
        running.processStereoSample(left, right);
    }
    qwxGenfilter edited;
    edited.setHighShelf(48000.0f, 2000.0f, 6.0f, 0.8f);
    edited.setLevel(0.5f);
    qwxGenfilter expected = edited;
    for (int c = 0; c < 2; ++c) {
        // setState takes y2, y1, x2, x1 in that order, so expected holds the edited response with
        // the running filter's history on both channels.
        expected.setState(c, running.stateY2(c), running.stateY1(c), running.stateX2(c), running.stateX1(c));
    }
    // Type, level and both sections' coefficients come from edited; the history is not taken from
    // it.
    running.assignResponse(edited);
    EXPECT_EQ(running.type(), qwxGenfilter::kHighShelf);
    EXPECT_EQ(running.level(), 0.5f);
    EXPECT_EQ(running.nb0Coefficient(), edited.nb0Coefficient());
    EXPECT_EQ(running.firstOrderPole(), edited.firstOrderPole());
    for (float x : whiteNoise(64, 7)) {
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(running.processSample(c, x), expected.processSample(c, x));
        }
    }
}

// Each type's biquad at DC, at its own w0 = 6.283 f / rate, and at Nyquist, against the analytic magnitudes.
struct ResponseCase {
    int type;
    float hz;
    float gainDb;
    float q;
    double dc;
    double atW0;
    double nyquist;
};

class GenfilterResponse : public ::testing::TestWithParam<float> {};

TEST_P(GenfilterResponse, MatchesAnalyticMagnitudes) {
    const float rate = GetParam();
    const double a2 = std::pow(10.0, 6.0 / 20.0);  // 6 dB
    const double a = std::sqrt(a2);
    // For 6 dB the equalizer peaks at a2 ≈ 1.995 at w0, and the shelves reach a2 at their far end
    // and a ≈ 1.413 at w0. At w0 the low pass equals its Q of 0.7 and the high pass its Q of 2,
    // the notch is 0 and the band pass is 1.
    const ResponseCase cases[] = {
        {1, 1000.0f, 6.0f, 0.7f, 1.0, a2, 1.0},  {2, 1000.0f, 6.0f, 0.7f, a2, a, 1.0},
        {3, 1000.0f, 6.0f, 0.7f, 1.0, a, a2},    {4, 1000.0f, 0.0f, 0.7f, 1.0, 0.7, 0.0},
        {5, 1000.0f, 0.0f, 2.0f, 0.0, 2.0, 1.0}, {6, 1000.0f, 0.0f, 0.7f, 1.0, 0.0, 1.0},
        {7, 1000.0f, 0.0f, 3.0f, 0.0, 1.0, 0.0},
    };
    for (const ResponseCase& c : cases) {
        qwxGenfilter f;
        f.setSampleRate(rate);
        const GenfilterSettings s = record(c.hz, c.gainDb, c.q, 0.0f, c.type);
        f.applySettings(&s);
        ASSERT_TRUE(f.coefficientsValid());
        // Every type uses w0 = 6.283 × hz / rate; for example, 1000 Hz at 48000 gives 0.1309.
        const double w0 = 6.283 * c.hz / rate;
        EXPECT_FLOAT_EQ(f.w0(), float(w0));
        EXPECT_NEAR(biquadMagnitude(f, 0.0), c.dc, 1e-3) << c.type;
        // The tolerance at w0 is 0.2% plus 1e-4, so the notch's target of 0 must be met within
        // 1e-4.
        EXPECT_NEAR(biquadMagnitude(f, w0), c.atW0, 2e-3 * c.atW0 + 1e-4) << c.type;
        EXPECT_NEAR(biquadMagnitude(f, M_PI), c.nyquist, 1e-3) << c.type;
    }
}

TEST_P(GenfilterResponse, CompanionGains) {
    const float rate = GetParam();
    const float level = 0.8f;
    // type, gain dB, DC gain, gain at Nyquist (about, for the shelves), relative tolerance of the latter
    struct Case {
        int type;
        float gainDb;
        double dc;
        double high;
        double tolerance;
    };
    const double g = gainFromDb(6.0f);
    // p is the companion's pole for 200 Hz; at 48000 Hz it is exp(-0.02618) ≈ 0.9742.
    const double p = std::exp(-6.283 * 200.0 / rate);
    // The low-pass companion passes the level at DC, and the high pass passes it at Nyquist and
    // blocks DC. The shelves' far ends come within 3% of g × level or level / g, where g is
    // gainFromDb(6). The equalizer companion is unity at both ends even with a level of 0.8.
    const Case cases[] = {
        {4, 0.0f, level, level * 0.89285713 * 0.88 * (1.0 - p) / (1.0 + p), 1e-3},
        {5, 0.0f, 0.0, level, 1e-4},
        {3, 6.0f, level, g * level, 0.03},
        {3, -6.0f, level, level / g, 0.03},
        {2, 6.0f, g * level, level, 0.03},
        {2, -6.0f, level / g, level, 0.03},
        {1, 6.0f, 1.0, 1.0, 1e-6},
        {6, 0.0f, 1.0, 1.0, 1e-6},
    };
    for (const Case& c : cases) {
        qwxGenfilter f;
        f.setSampleRate(rate);
        f.setType(c.type);
        f.setFrequency(200.0f);
        f.setGainDb(c.gainDb);
        f.setLevel(c.type == 6 ? 1.0f : level);
        EXPECT_NEAR(firstOrderMagnitude(f, 0.0), c.dc, 1e-4) << c.type << " " << c.gainDb;
        EXPECT_NEAR(firstOrderMagnitude(f, M_PI), c.high, c.tolerance * c.high + 1e-6) << c.type << " " << c.gainDb;
    }
}

TEST_P(GenfilterResponse, NoiseRunMatchesReferenceRecursion) {
    const float rate = GetParam();
    qwxGenfilter f;
    f.setPeaking(rate, 2500.0f, -9.0f, 1.3f);
    // The coefficients are read back as float and widened; the reference sums in double and rounds
    // each output to float, keeps float state, and processSample must match it to the bit for one
    // second of noise.
    const double b0 = f.nb0Coefficient(), b1 = f.nb1Coefficient(), b2 = f.nb2Coefficient();
    const double a1 = f.na1Coefficient(), a2 = f.na2Coefficient();
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float x : whiteNoise(std::size_t(rate))) {
        const float y = static_cast<float>(b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        ASSERT_EQ(f.processSample(0, x), y);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, GenfilterResponse, ::testing::Values(44100.0f, 48000.0f, 96000.0f));

TEST(Genfilter, FirstOrderStepFollowsItsRecursion) {
    qwxGenfilter f;
    f.setHighPass(48000.0f, 120.0f, 0.5f);
    const float p = f.firstOrderPole(), b0 = f.firstOrderB0(), b1 = f.firstOrderB1();
    // The high-pass companion's pole is exp(-6.283 × 120 / 48000) ≈ 0.9844, and the companion step
    // must match the float recursion y = p·y1 + b0·x + b1·x1 bit for bit.
    EXPECT_FLOAT_EQ(p, std::exp(-6.283f * 120.0f / 48000.0f));
    float y1 = 0, x1 = 0;
    for (float x : whiteNoise(4096)) {
        const float y = p * y1 + b0 * x + b1 * x1;
        y1 = y;
        x1 = x;
        ASSERT_EQ(f.processFirstOrderUnflushed(0, x), y);
    }
}

// Set at rest for a held input, a filter answers its gain at 0 Hz times that input and stays there in both steps: the
// low pass and the low shelf of +6 dB pass it, the high pass blocks it.
TEST(Genfilter, RestForAHeldInputIsItsGainAtZeroHertz) {
    struct RestFilterCase {
        int type;
        float gainDb;
        double biquadGain;
        double firstOrderGain;
    };
    const double shelf = std::pow(10.0, 6.0 / 20.0);  // the biquad's decibels; the companion takes the product's
    // For the +6 dB shelf the biquad's gain is 10^(6/20) ≈ 1.995 and the companion's is
    // gainFromDb(6) ≈ 2.000, each times the 0.8 level; the low pass gives 0.8 and the high pass 0.
    const RestFilterCase cases[] = {
        {4, 0.0f, 0.8, 0.8}, {5, 0.0f, 0.0, 0.0}, {2, 6.0f, shelf * 0.8, gainFromDb(6.0f) * 0.8}};
    constexpr float kHeld = 0.7f;
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (const RestFilterCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << rate << " Hz");
            qwxGenfilter biquad;
            biquad.setSampleRate(rate);
            biquad.setType(c.type);
            biquad.setFrequency(300.0f);
            biquad.setGainDb(c.gainDb);
            biquad.setLevel(0.8f);
            qwxGenfilter firstOrder = biquad;
            // The rest calls return channel 1's steady output for the held value, and the next
            // 4096 steps must stay within 1e-5 of it, so they leave channel 1's state at that
            // rest.
            const float atRest = biquad.restBiquadAt(1, kHeld);
            EXPECT_NEAR(atRest, c.biquadGain * kHeld, 1e-4);
            const float firstOrderAtRest = firstOrder.restFirstOrderAt(1, kHeld);
            EXPECT_NEAR(firstOrderAtRest, c.firstOrderGain * kHeld, 1e-4);
            for (int i = 0; i < 4096; ++i) {
                ASSERT_NEAR(biquad.processSample(1, kHeld), atRest, 1e-5) << i;
                ASSERT_NEAR(firstOrder.processFirstOrderUnflushed(1, kHeld), firstOrderAtRest, 1e-5) << i;
            }
            EXPECT_EQ(biquad.processSample(0, 0.0f), 0.0f) << "the other channel keeps its state";
        }
    }
}

// Subnormal results become +0 in the flushed steps whatever the FPU's flush mode.
class GenfilterDenormals : public ::testing::TestWithParam<bool> {};

TEST_P(GenfilterDenormals, FlushedStepsZeroSubnormalResults) {
    ScopedFpuFlushMode mode(GetParam());
    // 0x00012345 has a zero exponent field, so it and its negative are subnormal.
    const float tiny = std::bit_cast<float>(0x00012345u);
    const float negativeTiny = -tiny;
    for (float x : {tiny, negativeTiny}) {
        qwxGenfilter f;
        // A fresh filter is a pass-through, so the subnormal would come straight back; the flushed
        // biquad and the companion step give +0 and store +0 as y1.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f.processSampleFlushed(0, x)), 0u);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f.stateY1(0)), 0u);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f.processFirstOrder(1, x)), 0u);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f.stateY1(1)), 0u);
    }
    qwxGenfilter f;
    f.processSample(0, tiny);
    f.processSample(0, tiny);
    f.processSample(1, negativeTiny);
    // Two subnormal inputs on channel 0 and one on channel 1 leave subnormals in the state, and
    // flushState must zero all eight values to +0.
    f.flushState();
    for (int ch : {0, 1}) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f.stateX1(ch)), 0u);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f.stateX2(ch)), 0u);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f.stateY1(ch)), 0u);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f.stateY2(ch)), 0u);
    }
}

TEST(GenfilterDenormalsUnflushed, UnflushedStepsKeepSubnormals) {
    ScopedFpuFlushMode mode(false);
    const float tiny = std::bit_cast<float>(0x00012345u);
    qwxGenfilter f;
    // With FTZ and DAZ cleared, the plain biquad and the unflushed companion return the subnormal
    // unchanged.
    EXPECT_EQ(f.processSample(0, tiny), tiny);
    EXPECT_EQ(f.processFirstOrderUnflushed(1, tiny), tiny);
}

INSTANTIATE_TEST_SUITE_P(FlushMode, GenfilterDenormals, ::testing::Bool());

// A recompute never installs a non-finite coefficient, and NaN parameters take their safe values.
TEST(Genfilter, HostileRecordsKeepFiniteResponse) {
    // Each of the four record fields in turn takes each of seven bad values for every type from 1
    // to 7, giving 196 set-ups, each checked for finite coefficients and then run through one
    // second of 48 kHz noise.
    const float bad[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, 0.0f, -5.0f};
    const GenfilterSettings base = record(1000.0f, 3.0f, 0.7f, 0.0f, 1);
    const auto noise = whiteNoise(48000);
    for (int type = 1; type <= 7; ++type) {
        for (int field = 0; field < 4; ++field) {
            for (float v : bad) {
                GenfilterSettings s = base;
                s.type = type;
                float* fields[] = {&s.frequency, &s.gain, &s.q, &s.level};
                *fields[field] = v;
                qwxGenfilter f;
                f.applySettingsAt(48000.0f, &s);
                for (float c : {f.nb0Coefficient(), f.nb1Coefficient(), f.nb2Coefficient(), f.na1Coefficient(),
                                f.na2Coefficient(), f.firstOrderPole(), f.firstOrderB0(), f.firstOrderB1()}) {
                    ASSERT_TRUE(std::isfinite(c)) << type << " field " << field << " value " << v;
                }
                qwxGenfilter firstOrder;
                // firstOrder is a copy run only through the companion step, so each section keeps
                // separate state.
                firstOrder.assign(f);
                bool finite = true;
                for (float x : noise) {
                    finite = finite && std::isfinite(f.processSampleFlushed(0, x)) &&
                             std::isfinite(firstOrder.processFirstOrder(0, x));
                }
                // A large negative frequency or a huge level may make the biquad unstable or loud, but never
                // non-finite coefficients; a stable set-up must stay finite.
                if (f.coefficientsValid() && std::fabs(f.level()) <= 1.0f && std::isfinite(s.frequency) &&
                    s.frequency >= 0.0f) {
                    EXPECT_TRUE(finite) << type << " field " << field << " value " << v;
                }
            }
        }
    }
}

// A frequency of 0 or below (or NaN) never makes the filter run away: noise stays finite for every type.
TEST(Genfilter, FrequencyAtOrBelowZeroStaysStable) {
    const auto noise = whiteNoise(96000);
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (int type = 1; type <= 7; ++type) {
            for (float hz : {-1e30f, -1000.0f, -1.0f, 0.0f, kNaN}) {
                for (float gainDb : {-24.0f, 0.0f, 24.0f}) {
                    qwxGenfilter f;
                    f.setSampleRate(rate);
                    f.setType(type);
                    f.setGainDb(gainDb);
                    f.setQ(0.7f);
                    f.setFrequency(hz);
                    EXPECT_TRUE(f.coefficientsValid()) << rate << " type " << type << " hz " << hz;
                    qwxGenfilter firstOrder;
                    firstOrder.assign(f);
                    bool finite = true;
                    for (float x : noise) {
                        finite = finite && std::isfinite(f.processSampleFlushed(0, x)) &&
                                 std::isfinite(firstOrder.processFirstOrder(0, x));
                    }
                    EXPECT_TRUE(finite) << rate << " type " << type << " hz " << hz << " gain " << gainDb;
                    // Besides staying finite, channel 0's y1 must end within 1e3 of zero after
                    // 96000 samples.
                    EXPECT_LE(std::fabs(f.stateY1(0)), 1e3f) << rate << " type " << type << " hz " << hz;
                }
            }
        }
    }
}

TEST(Genfilter, FrequencyAtOrBelowZeroIsComputedAtLowestButStoredAsSet) {
    qwxGenfilter atLowest;
    atLowest.setLowPass(48000.0f, 10.0f, 0.7f);
    // Each frequency of 0 or below gives the same w0, feedback coefficients and companion pole as
    // 10 Hz, while frequency() keeps what was set.
    for (float hz : {-1e30f, -5.0f, -0.0f, 0.0f}) {
        qwxGenfilter f;
        f.setLowPass(48000.0f, hz, 0.7f);
        EXPECT_EQ(f.frequency(), hz);
        EXPECT_EQ(f.w0(), atLowest.w0()) << hz;
        EXPECT_EQ(f.na1Coefficient(), atLowest.na1Coefficient()) << hz;
        EXPECT_EQ(f.na2Coefficient(), atLowest.na2Coefficient()) << hz;
        EXPECT_EQ(f.firstOrderPole(), atLowest.firstOrderPole()) << hz;
    }
}

TEST(Genfilter, NaNParametersTakeSafeValues) {
    qwxGenfilter f;
    f.setLowPass(48000.0f, 1000.0f, kNaN);
    // A NaN Q becomes the 0.05 floor, a NaN frequency is computed at the 0.49 × rate cap (w0 =
    // 6.283 × 0.49 ≈ 3.079), and a NaN gain gives a shelf amplitude of 1.
    EXPECT_EQ(f.q(), 0.05f);
    EXPECT_TRUE(f.coefficientsValid());
    f.setQ(0.7f);
    f.setFrequency(kNaN);
    EXPECT_FLOAT_EQ(f.w0(), 6.283f * 0.49f);
    EXPECT_TRUE(f.coefficientsValid());
    f.setType(1);
    f.setFrequency(1000.0f);
    f.setGainDb(kNaN);
    EXPECT_EQ(f.shelfAmplitude(), 1.0f);
    EXPECT_TRUE(f.coefficientsValid());
}

TEST(Genfilter, NonFiniteRecordFieldsTakeConstructorDefaults) {
    qwxGenfilter f;
    const GenfilterSettings s = record(kNaN, kInf, -kInf, kNaN, 5);
    // A record with NaN or infinite fields falls back to 600 Hz, 0 dB, Q 1 and level 1, the values
    // a fresh filter starts with.
    f.applySettings(&s);
    EXPECT_EQ(f.frequency(), 600.0f);
    EXPECT_EQ(f.gainDb(), 0.0f);
    EXPECT_EQ(f.q(), 1.0f);
    EXPECT_EQ(f.level(), 1.0f);
    EXPECT_TRUE(f.coefficientsValid());
}

TEST(Genfilter, NonFiniteLevelKeepsPreviousCoefficients) {
    qwxGenfilter f;
    f.setLowPass(48000.0f, 1000.0f, 0.7f);
    const float nb0 = f.nb0Coefficient();
    // An infinite level invalidates the coefficients while the biquad keeps its last ones; a
    // finite level makes them valid again.
    f.setLevel(kInf);
    EXPECT_FALSE(f.coefficientsValid());
    EXPECT_EQ(f.nb0Coefficient(), nb0);
    EXPECT_EQ(f.firstOrderB0(), 1.0f);  // companion: pass-through, scaled by 1 as the level is not finite
    f.setLevel(1.0f);
    EXPECT_TRUE(f.coefficientsValid());
}

TEST(Genfilter, PerSampleStepsDoNotAllocate) {
    qwxGenfilter f;
    f.setLowPass(48000.0f, 1000.0f, 0.7f);
    float sum = 0.0f;
    // The guarded block covers every per-sample step form and flushState.
    ASSERT_NO_ALLOCATION({
        for (int i = 0; i < 1000; ++i) {
            const float x = float(i % 7) * 0.1f;
            sum += f.processSample(0, x) + f.processSampleFlushed(1, x) + f.processFirstOrder(0, x) +
                   f.processFirstOrderUnflushed(1, x) + f.processSampleWith(0, x, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        f.flushState();
    });
    // A finite sum shows that all 5000 outputs were finite.
    EXPECT_TRUE(std::isfinite(sum));
}

}  // namespace
}  // namespace tmn::test
