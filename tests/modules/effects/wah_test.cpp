/*
 * Tests the wah module: its catalogue entry, how a sweep position maps to one of 1000 table rows,
 * and the main and overtone coefficient tables, compared with filters designed directly through
 * qwxGenfilter. They also cover how the mode parameter 185 and the per-mode amount 186 drive the
 * sweep. Several tests read the preset block by byte offset, so the offset constants must follow
 * the stored layout. Output tests compare rendered samples with a biquad run by hand, or locate
 * the peak of a scanned impulse response.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "modules/effects/wah.h"
#include "modules/product/module_catalogue.h"
#include "tests/modules/effects/stomp_fixture.h"

namespace tmn::test {
namespace {

using WahPedal = PreparedPedal<wah>;

// Byte offset of the 32-bit mode word in the 112-byte preset block.
constexpr int kWahModeOffset = 16;
// Offset of mode 0's amount. Mode m's amount sits at 24 + 4m, so the four amounts fill bytes 24 to
// 39.
constexpr int kWahFirstAmountOffset = 24;

// Row k as a filter designed directly at the frequency and Q, at the rate, with the design's type and level.
wah::Row designedRow(int type, float hz, float q, float levelDb, float rate) {
    // The second field is 0 and the last one is value-initialised, so the frequency, Q, level and
    // type fix the design.
    GenfilterSettings settings{hz, 0.0f, q, levelDb, type, {}};
    qwxGenfilter f;
    f.applySettingsAt(rate, &settings);
    // Row order is b0, b1, b2, a1, a2. PlainFilterAtAFixedPedal applies them as y = b0 x + b1 x1 +
    // b2 x2 - a1 y1 - a2 y2.
    return {f.nb0Coefficient(), f.nb1Coefficient(), f.nb2Coefficient(), f.na1Coefficient(), f.na2Coefficient()};
}

void expectRowNear(const wah::Row& actual, const wah::Row& expected, float tolerance) {
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "coefficient " << i;
    }
}

// Copies the word out of a fresh preset copy with memcpy, so the offset needs no int alignment.
std::int32_t storedWahWord(wah& m, int offset) {
    std::int32_t word = 0;
    std::memcpy(&word, m.OnGetPreset().data() + offset, sizeof word);
    return word;
}

TEST(Wah, RegistryFacts) {
    TestEngine engine;
    EXPECT_STREQ(moduleCatalogue()[32].name, "wah");
    EXPECT_EQ(moduleCatalogue()[32].category, 5);
    std::unique_ptr<qwxModuleCore> made(moduleCreatorFor("wah")(&engine));
    EXPECT_NE(dynamic_cast<wah*>(made.get()), nullptr);
    EXPECT_EQ(made->OnGetDefaultChannels(), 1);
    EXPECT_EQ(made->OnGetPresetSize(), 112);
    EXPECT_FALSE(made->OnAcceptsOlderPresets());
    // The wah exposes no live objects for channel 0.
    EXPECT_TRUE(dynamic_cast<wah*>(made.get())->liveObjects(0).empty());
}

TEST(Wah, RowOfAPosition) {
    struct Case {
        float position;
        int row;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // rowOf truncates position × 1000 and clamps it to 0..999. For example, 0.4567 gives 456,
    // 0.9995 gives 999 and 1.0 gives 999 rather than 1000. NaN and negatives give 0, and +inf
    // gives 999.
    for (const Case& c : {Case{0.0f, 0}, Case{0.4567f, 456}, Case{0.9995f, 999}, Case{1.0f, 999}, Case{3.5f, 999},
                          Case{-0.2f, 0}, Case{nan, 0}, Case{inf, 999}, Case{-inf, 0}}) {
        EXPECT_EQ(wah::rowOf(c.position), c.row) << c.position;
    }
}

// Row k holds the design at F0 + k dF with Q Qa + k dQ; the overtone table the band pass at twice the frequency.
TEST(Wah, TablesFollowTheDesignSteps) {
    for (float rate : {44100.0f, 96000.0f}) {
        SCOPED_TRACE(rate);
        WahPedal pedal(rate);
        // Qa = 1 + 0.9 × 1.5 = 2.35 and Qb = 1 + 0.9 × 1.6 = 2.44. Row 999 thus gets Q = 2.35 +
        // 999 × 0.09 × 0.001 ≈ 2.4399.
        const float qa = 1.0f + 0.9f * 1.5f;
        const float qb = 1.0f + 0.9f * 1.6f;
        for (int k : {0, 1, 500, 999}) {
            // The frequency steps 1.3 Hz per row from 200 Hz: row 500 is at 850 Hz and row 999 at
            // 1498.7 Hz.
            const float hz = 200.0f + static_cast<float>(k) * 1.3f;
            const float q = qa + static_cast<float>(k) * (qb - qa) * 0.001f;
            // By default the main table is a low pass at -3 dB and the overtone table a band pass
            // at twice the row frequency with the same Q.
            expectRowNear(pedal->mainRow(k), designedRow(qwxGenfilter::kLowPass, hz, q, -3.0f, rate), 2e-4f);
            expectRowNear(pedal->overtoneRow(k), designedRow(qwxGenfilter::kBandPass, 2.0f * hz, q, -3.0f, rate),
                          2e-4f);
        }
        // Parameter 14 picks the main type: 1 gives a band pass at a quarter of Qa and 0 dB, 2
        // gives a high pass at -3 dB.
        pedal->setIntParameter(14, 1);
        expectRowNear(pedal->mainRow(0), designedRow(qwxGenfilter::kBandPass, 200.0f, qa * 0.25f, 0.0f, rate), 1e-6f);
        pedal->setIntParameter(14, 2);
        expectRowNear(pedal->mainRow(0), designedRow(qwxGenfilter::kHighPass, 200.0f, qa, -3.0f, rate), 1e-6f);
        // With 11 at 1500 and 15 at 200 the sweep runs downwards, so row 999 lands at 1500 - 999 ×
        // 1.3 = 201.3 Hz.
        pedal->setParameter(11, 1500.0f);
        pedal->setParameter(15, 200.0f);
        expectRowNear(pedal->mainRow(999), designedRow(qwxGenfilter::kHighPass, 201.3f, qb, -3.0f, rate), 2e-4f);
        // With both frequency ends at 1500 and parameter 17 at 1.5, every row must equal row 0, so
        // no frequency or Q step remains.
        pedal->setParameter(15, 1500.0f);
        pedal->setParameter(17, 1.5f);
        for (int k : {1, 400, 999}) {
            EXPECT_EQ(pedal->mainRow(k), pedal->mainRow(0));
        }
    }
}

// Before the first preparation a rebuild designs at 44100 Hz.
TEST(Wah, RebuildBeforePreparationUses44100) {
    // The engine already runs at 96000 Hz, but without prepare the table rate stays 44100.
    TestEngine engine;
    engine.setSampleRate(96000.0f);
    std::unique_ptr<wah> early(new wah(&engine));
    EXPECT_TRUE(early->setParameter(11, 300.0f));
    EXPECT_FLOAT_EQ(early->tableRate(), 44100.0f);
    // Q 2.35 is the default Qa.
    expectRowNear(early->mainRow(0), designedRow(qwxGenfilter::kLowPass, 300.0f, 2.35f, -3.0f, 44100.0f), 1e-6f);
}

// Parameter 186 reads and writes the amount of the stored mode; a mode change re-applies that mode's amount and
// restarts the sweep.
TEST(Wah, AmountPerModeAndModeChanges) {
    constexpr float kRate = 48000.0f;
    WahPedal pedal(kRate);
    struct Case {
        int mode;
        float amount;
        // The value this mode's amount derives, read back through a pointer to a member function.
        float (wah::*derived)() const noexcept;
        float expected;
    };
    // For example, mode 0 at 48000 Hz gives 3.1 × 0.91875 × 1e-5 ≈ 2.848e-5. Mode 1 gives 6 / 10 =
    // 0.6, mode 2 gives 5 × 0.91875 × 1e-4 ≈ 4.594e-4, and mode 3 gives 2.5 × 4 = 10.
    const Case cases[] = {
        {0, 3.0f, &wah::oscillatorStep, (3.0f + 0.1f) * (44100.0f / kRate) * 0.00001f},
        {1, 6.0f, &wah::pedalTarget, 0.6f},
        {2, 5.0f, &wah::sweepSensitivity, 5.0f * (44100.0f / kRate) * 0.0001f},
        {3, 2.5f, &wah::followerFactor, 10.0f},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(pedal->setIntParameter(185, c.mode));
        ASSERT_TRUE(pedal->setParameter(186, c.amount));
        float value = 0.0f;
        ASSERT_TRUE(pedal->getParameter(186, &value));
        EXPECT_FLOAT_EQ(value, c.amount);
        EXPECT_NEAR(((*pedal).*c.derived)(), c.expected, 1e-9f) << "mode " << c.mode;
        float stored = 0.0f;
        std::memcpy(&stored, pedal->OnGetPreset().data() + kWahFirstAmountOffset + 4 * c.mode, sizeof stored);
        EXPECT_FLOAT_EQ(stored, c.amount);
    }
    // Back to mode 0: its own amount again, and the sweep from 0 upwards.
    pedal.render(std::vector<float>(3000, 0.1f));
    ASSERT_TRUE(pedal->setIntParameter(185, 0));
    float value = 0.0f;
    ASSERT_TRUE(pedal->getParameter(186, &value));
    EXPECT_FLOAT_EQ(value, 3.0f);
    pedal.render(std::vector<float>(1000, 0.0f));
    EXPECT_GT(pedal->position(0), 0.0f);
    // Selecting mode 0 again while already in mode 0 still restarts the sweep at 0, moving
    // upwards.
    ASSERT_TRUE(pedal->setIntParameter(185, 0));
    EXPECT_EQ(pedal->position(0), 0.0f);
    EXPECT_EQ(pedal->direction(0), 1.0f);
    // Mode 1 places the position at the stored pedal.
    ASSERT_TRUE(pedal->setIntParameter(185, 1));
    EXPECT_FLOAT_EQ(pedal->position(0), 0.6f);
}

// A pedal step from 0 to 10 moves 0.0005 per sample and reaches row 999 after about 2000 samples.
TEST(Wah, PedalStep) {
    // At 0.0005 per sample, 100 samples give 0.05 and 1990 give 0.995 (row 995). Row 999 needs
    // 0.999, which is first reached near sample 1998, inside the last 20.
    WahPedal pedal;
    pedal->setIntParameter(185, 1);
    pedal->setParameter(186, 10.0f);
    pedal.render(std::vector<float>(100, 0.0f));
    EXPECT_NEAR(pedal->position(0), 0.05f, 1e-5f);
    pedal.render(std::vector<float>(1890, 0.0f));
    EXPECT_LT(wah::rowOf(pedal->position(0)), 999);
    pedal.render(std::vector<float>(20, 0.0f));
    EXPECT_EQ(wah::rowOf(pedal->position(0)), 999);
}

// Overtones 0 and mix 100: the output is row k of the main table alone, computed as a plain biquad.
TEST(Wah, PlainFilterAtAFixedPedal) {
    WahPedal pedal;
    pedal->setIntParameter(185, 1);
    pedal->setParameter(186, 5.0f);
    // 1500 samples is more than the 1000 needed to reach 0.5, so the pedal has settled at row 500.
    pedal.render(std::vector<float>(1500, 0.0f));
    const int row = wah::rowOf(pedal->position(0));
    EXPECT_NEAR(row, 500, 1);
    const std::vector<float> x = noise(6, 4096, 0.5f);
    const std::vector<float> out = pedal.render(x);
    const wah::Row& r = pedal->mainRow(row);
    // The history is held in double, but each term passes through float. The exact ASSERT_EQ
    // requires the module to produce these same float results.
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        const float y = static_cast<float>(double(r[0]) * x[n] + double(r[1]) * float(x1) + double(r[2]) * float(x2) -
                                           double(r[3]) * float(y1) - double(r[4]) * float(y2));
        ASSERT_EQ(out[n], y) << n;
        x2 = x1;
        x1 = x[n];
        y2 = y1;
        y1 = y;
    }
}

// Pedal mode, band pass, overtones 0: the response peaks at the row's frequency.
TEST(Wah, PedalPeakFrequency) {
    constexpr float kRate = 44100.0f;
    for (float pedalPosition : {0.0f, 5.0f, 10.0f}) {
        WahPedal pedal(kRate);
        pedal->setIntParameter(14, 1);
        pedal->setIntParameter(185, 1);
        pedal->setParameter(186, pedalPosition);
        pedal.render(std::vector<float>(2500, 0.0f));
        const std::vector<float> response = pedal.render(impulse(8192, 0, 1.0f));
        double bestHz = 0.0;
        double best = -1.0;
        // The response is scanned with a single-bin DFT from 50 to 4000 Hz in 0.5% steps, keeping
        // the frequency with the largest magnitude.
        for (double hz = 50.0; hz < 4000.0; hz *= 1.005) {
            std::complex<double> sum = 0.0;
            for (std::size_t n = 0; n < response.size(); ++n) {
                sum += double(response[n]) * std::polar(1.0, -6.283185307179586 * hz * double(n) / kRate);
            }
            if (std::abs(sum) > best) {
                best = std::abs(sum);
                bestHz = hz;
            }
        }
        // Pedal 0, 5 and 10 map to rows 0, 500 and 999, which are 200, 850 and 1498.7 Hz, each
        // checked within 10%.
        const double expected = 200.0 + wah::rowOf(pedalPosition * 0.1f) * 1.3;
        EXPECT_NEAR(bestHz, expected, 0.1 * expected) << "pedal " << pedalPosition;
    }
}

// A damaged mode word counts as mode 0 wherever it selects something, and stays stored as it was.
TEST(Wah, ModeWordsOutsideTheRange) {
    // Negative, one past the last mode, and the largest int32.
    for (std::int32_t word : {-1, 4, std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(word);
        WahPedal pedal;
        std::vector<std::uint8_t> block = pedal->OnGetPreset();
        std::memcpy(block.data() + kWahModeOffset, &word, sizeof word);
        pedal->OnSetPreset(block.data(), static_cast<int>(block.size()));
        // Prepares again after the load, so the damaged word goes through preparation as well.
        prepareAt(pedal.engine, *pedal, 44100.0f);
        EXPECT_EQ(storedWahWord(*pedal, kWahModeOffset), word);
        ASSERT_TRUE(pedal->setParameter(186, 4.0f));
        float value = 0.0f;
        ASSERT_TRUE(pedal->getParameter(186, &value));
        EXPECT_FLOAT_EQ(value, 4.0f);
        float rateField = 0.0f;
        std::memcpy(&rateField, pedal->OnGetPreset().data() + kWahFirstAmountOffset, sizeof rateField);
        EXPECT_FLOAT_EQ(rateField, 4.0f);
        // This is the mode-0 formula at 44100 Hz, where the rate ratio is 1: (4 + 0.1) × 1e-5.
        EXPECT_NEAR(pedal->oscillatorStep(), 4.1f * 0.00001f, 1e-10f);
        const std::vector<float> out = pedal.render(sine(300.0f, 44100.0f, 8192, 0.5f));
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); }));
        EXPECT_GT(pedal->position(0), 0.0f);
        EXPECT_EQ(storedWahWord(*pedal, kWahModeOffset), word);
    }
}

}  // namespace
}  // namespace tmn::test
