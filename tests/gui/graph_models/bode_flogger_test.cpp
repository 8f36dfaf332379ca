/*
 * Checks qwxBodeFlogger, which sends a periodic impulse into a chain and keeps the chain's output
 * in a ring of count samples. It turns that ring into count / 2 bins of magnitude in dB and of
 * unwrapped phase. Each test alternates nextInput and addSample for whole periods and then calls
 * computeResponse. The cases cover known chains, silence, an unfed ring, counts that are refused
 * with one logged error, and NaN output. Separate cases cover unwrapPhase on single bins.
 */
#include "gui/models/bode_flogger.h"

#include <cmath>
#include <deque>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"
#include "tests/support/non_finite.h"

namespace tmn {
namespace {

// Multiples of this value set the previous phase in the unwrapPhase cases.
constexpr float kBodePi = 3.1415925f;

// Feeds six periods of the flogger's stimulus through a chain.
void measureChain(qwxBodeFlogger& flogger, const std::function<float(float)>& chain) {
    // Six whole periods of 6 * count samples. Each stimulus value goes through the chain before
    // its output is stored, keeping the ring aligned with the impulses.
    for (int i = 0; i < 6 * flogger.count(); ++i) flogger.addSample(chain(flogger.nextInput()));
}

// A pure delay of d samples.
std::function<float(float)> delayChain(int d) {
    // The line starts with d zeros, so each call returns the input from d calls earlier. The
    // shared_ptr lets copies of the std::function share a single line.
    auto line = std::make_shared<std::deque<float>>(static_cast<size_t>(d), 0.0f);
    return [line](float x) {
        line->push_back(x);
        const float out = line->front();
        line->pop_front();
        return out;
    };
}

// The impulse is 0.01 at every multiple of count and zero elsewhere, here over three periods of 8.
TEST(BodeFlogger, StimulusIsOneImpulsePerPeriod) {
    qwxBodeFlogger flogger(8);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(flogger.nextInput(), i % 8 == 0 ? 0.01f : 0.0f) << i;
}

// Thirteen samples wrap the 8-slot ring once. A lone 1.0 against the 0.01 impulse is a ratio of
// 100, so every one of the 8 / 2 = 4 bins reads 40 dB.
TEST(BodeFlogger, RingWrapsAndIsReadOldestFirst) {
    qwxBodeFlogger flogger(8);
    for (int i = 0; i < 13; ++i) flogger.addSample(i == 12 ? 1.0f : 0.0f);
    // Sample 12 is the newest, index 7 in time order: bin k = e^(-j 2 pi 7 k / 8), so bin 1's phase is atan(1).
    const qwxBodeFlogger::Response response = flogger.computeResponse();
    ASSERT_EQ(response.magnitude.size(), 4u);
    for (float m : response.magnitude) EXPECT_NEAR(m, 20.0f * std::log10(100.0f), 1e-3f);
    EXPECT_NEAR(response.phase[1], std::atan(1.0), 1e-5);
}

// A gain of 2 gives a flat 6.02 dB. A delay of d gives a phase slope of -2 pi d / 8192 per bin;
// for 700 that is about -0.537 rad per bin, reaching about -2199 at bin 4095. The bin-to-bin check
// shows the phase stays unwrapped across the many crossings of pi.
TEST(BodeFlogger, ResponsesOfKnownChains) {
    struct ChainCase {
        const char* what;
        std::function<float(float)> chain;
        float decibels;
        int delay;
    };
    const ChainCase cases[] = {
        {"pass-through", [](float x) { return x; }, 0.0f, 0},
        {"gain of 2", [](float x) { return 2.0f * x; }, 20.0f * std::log10(2.0f), 0},
        {"delay of 3", delayChain(3), 0.0f, 3},
        {"delay of 700", delayChain(700), 0.0f, 700},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.what);
        qwxBodeFlogger flogger(8192);
        measureChain(flogger, c.chain);
        const qwxBodeFlogger::Response response = flogger.computeResponse();
        ASSERT_EQ(response.magnitude.size(), 4096u);
        ASSERT_EQ(response.phase.size(), 4096u);
        // Bin 0's phase must be exactly 0 for every chain.
        EXPECT_EQ(response.phase[0], 0.0f);
        for (size_t i = 0; i < 4096; ++i) {
            ASSERT_NEAR(response.magnitude[i], c.decibels, 1e-3f) << i;
        }
        const double slope = -2.0 * M_PI * c.delay / 8192.0;
        for (size_t i = 1; i < 4096; ++i) {
            // The tolerance grows by 1e-5 per bin, because float error builds up along the
            // unwrapped phase.
            ASSERT_NEAR(response.phase[i], slope * static_cast<double>(i), 2e-3 + 1e-5 * i) << i;
            if (i > 1) {
                ASSERT_NEAR(response.phase[i] - response.phase[i - 1], slope, 1e-3) << i;
            }
        }
    }
}

// Only a count of 8192 is accepted here. Any other count logs one error and yields only the
// silence value and zero phases, even when the count-1000 case is fed 0.5.
TEST(BodeFlogger, SilenceUnfedRingAndRefusedCounts) {
    struct SilentCase {
        const char* what;
        int count;
        bool fed;
        size_t errorLines;
        // Describes the expected phase of bins 1 and up for each silent case.
        float phase;  // of bins 1 and up: re = 0 and im = 0 give +pi/2 once the ring holds samples
    };
    const SilentCase cases[] = {
        {"silent chain", 8192, true, 0, 1.5707963f},
        {"no sample yet", 8192, false, 0, 0.0f},
        {"count 1000", 1000, true, 1, 0.0f},
        {"count 1000, no sample", 1000, false, 1, 0.0f},
        {"count 0", 0, true, 1, 0.0f},
        {"count -4", -4, true, 1, 0.0f},
    };
    for (const SilentCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::LogCapture log;
        qwxBodeFlogger flogger(c.count);
        if (c.fed)
            for (int i = 0; i < 3000; ++i) {
                // nextInput is still called so the stimulus and the ring advance together.
                flogger.nextInput();
                flogger.addSample(c.count == 1000 ? 0.5f : 0.0f);
            }
        const qwxBodeFlogger::Response response = flogger.computeResponse();
        // A count of 1000 gives 500 bins; a count of 0 or below gives none.
        const size_t half = c.count > 0 ? static_cast<size_t>(c.count / 2) : 0u;
        ASSERT_EQ(response.magnitude.size(), half);
        for (float m : response.magnitude) EXPECT_EQ(m, -3.4028235e38f);
        for (size_t i = 0; i < response.phase.size(); ++i) EXPECT_EQ(response.phase[i], i == 0 ? 0.0f : c.phase) << i;
        size_t errors = 0;
        for (const auto& row : log.rows())
            if (row.level == LogLevel::Error) ++errors;
        EXPECT_EQ(errors, c.errorLines);
    }
}

// A chain that outputs only NaN must still return: bin 0's phase is 0, the other phases are NaN,
// and the magnitudes are the silence value.
TEST(BodeFlogger, BrokenChainGivesNaNPhasesWithoutHanging) {
    qwxBodeFlogger flogger(64);
    measureChain(flogger, [](float) { return test::kNaN; });
    const qwxBodeFlogger::Response response = flogger.computeResponse();
    EXPECT_EQ(response.phase[0], 0.0f);
    EXPECT_TRUE(std::isnan(response.phase[5]));
    EXPECT_EQ(response.magnitude[5], -3.4028235e38f);
}

// unwrapPhase takes atan(im / re), with re = 0 giving +pi/2 or -pi/2 by the sign of im (im = 0
// gives +pi/2). It adds steps of pi until the result lies within limit of previous. With limit 10
// from 3 pi, atan(1) is already 8.64 away, so it is kept. With limit 0.75, three steps are added.
// Non-finite input, a previous of 1e30, or no step landing within limit gives NaN. For example,
// 0.785 + k pi never comes within 0.25 of 5.
TEST(UnwrapPhase, ArctangentStepsOfPiAndBadInput) {
    struct UnwrapCase {
        const char* what;
        ComplexBin bin;
        float previous;
        float limit;
        float expected;  // NaN for NaN
    };
    const float quarter = std::atan(1.0f);
    const UnwrapCase cases[] = {
        {"re 0, im positive", {.re = 0.0f, .im = 2.0f}, 0.0f, 10.0f, 1.5707963f},
        {"re 0, im 0", {.re = 0.0f, .im = 0.0f}, 0.0f, 10.0f, 1.5707963f},
        {"re 0, im negative", {.re = 0.0f, .im = -2.0f}, 0.0f, 10.0f, -1.5707963f},
        {"re and im not swapped", {.re = 1.0f, .im = -1.0f}, 0.0f, 10.0f, -quarter},
        {"limit 10 from +3 pi keeps atan", {.re = 1.0f, .im = 1.0f}, 3.0f * kBodePi, 10.0f, quarter},
        {"limit 10 from -3 pi keeps atan", {.re = 1.0f, .im = 1.0f}, -3.0f * kBodePi, 10.0f, quarter},
        {"limit 0.75 from +3 pi", {.re = 2.0f, .im = 1.0f}, 3.0f * kBodePi, 0.75f, std::atan(0.5f) + 3.0f * kBodePi},
        {"limit 0.75 from -3 pi", {.re = 2.0f, .im = 1.0f}, -3.0f * kBodePi, 0.75f, std::atan(0.5f) - 3.0f * kBodePi},
        {"NaN re", {.re = test::kNaN, .im = 1.0f}, 0.0f, 0.75f, test::kNaN},
        {"NaN im", {.re = 1.0f, .im = test::kNaN}, 0.0f, 0.75f, test::kNaN},
        {"NaN previous", {.re = 1.0f, .im = 1.0f}, test::kNaN, 0.75f, test::kNaN},
        {"infinite previous", {.re = 1.0f, .im = 1.0f}, test::kInf, 0.75f, test::kNaN},
        {"previous far out", {.re = 1.0f, .im = 1.0f}, 1e30f, 0.75f, test::kNaN},
        {"no room for a step", {.re = 1.0f, .im = 1.0f}, 5.0f, 0.25f, test::kNaN},
    };
    for (const UnwrapCase& c : cases) {
        const float p = unwrapPhase(c.bin, c.previous, c.limit);
        // NaN never equals itself, so expected NaNs are tested with isnan instead.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(p)) << c.what;
        else
            EXPECT_NEAR(p, c.expected, 1e-5f) << c.what;
    }
}

}  // namespace
}  // namespace tmn
