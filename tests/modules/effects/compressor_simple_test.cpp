#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "modules/effects/compressor_simple.h"
#include "platform/decibels.h"
#include "tests/modules/effects/stomp_fixture.h"

namespace tmn::test {
namespace {

using SimpleCompressorPedal = PreparedPedal<compressor_simple>;
using LimiterPedal = PreparedPedal<limiter>;

constexpr float kSimpleCompressorRates[] = {44100.0f, 48000.0f, 96000.0f};

float getSimpleCompressorValue(qwxModuleCore& module, int id) {
    float value = 0.0f;
    EXPECT_TRUE(module.getParameter(id, &value)) << "id " << id;
    return value;
}

// Output over input in dB of a 1 kHz sine of the amplitude, measured over the last half second of two seconds.
double settledSimpleGainDb(qwxModuleCore& module, float rate, float amplitude) {
    const int half = static_cast<int>(rate / 2.0f);
    const std::vector<float> out = renderModuleMono(module, sine(1000.0f, rate, 4 * half, amplitude), 64);
    const std::span<const float> settled(out.data() + 3 * half, static_cast<std::size_t>(half));
    return 20.0 * std::log10(measureToneWindowed(settled, 1000.0f, rate).magnitude / amplitude);
}

// The reference figures of both default sets, each on a freshly prepared module.
TEST(CompressorSimple, WorkedExamples) {
    struct Row {
        const char* what;
        float rate;
        std::function<void(compressor_simple&)> act;
        std::function<float(compressor_simple&)> measure;
        double expected;
        double tolerance;
    };
    const auto set = [](int id, float v) { return [id, v](compressor_simple& m) { m.setParameter(id, v); }; };
    const auto none = [](compressor_simple&) {};
    const auto get = [](int id) { return [id](compressor_simple& m) { return getSimpleCompressorValue(m, id); }; };
    const auto coefficient = [](compressor_simple& m) { return m.channelCompressor(0).smoothingCoefficient(); };
    const auto curve = [](compressor_simple& m) { return m.channelCompressor(0).curveFactor(); };
    const Row rows[] = {
        {"compression 0 gives k = 1", 44100.0f, set(110, 0.0f), curve, 1.0, 0.0},
        {"compression 0.005 gives k = 1", 44100.0f, set(110, 0.005f), curve, 1.0, 0.0},
        {"compression 0.005 reads back k x 0.01", 44100.0f, set(110, 0.005f), get(110), 0.01, 1e-7},
        {"compression 3 gives k = 300", 44100.0f, set(110, 3.0f), curve, 300.0, 0.0},
        {"default coefficient at 44100 Hz", 44100.0f, none, coefficient, 0.000505, 1e-9},
        {"default coefficient at 88200 Hz", 88200.0f, none, coefficient, 1.0 - std::pow(1.0 - 0.000505, 0.5), 1e-8},
        {"attack reads about 5.56 after the defaults", 44100.0f, none, get(112), 5.5556, 1e-3},
        {"attack 0 stores 0.001", 44100.0f, set(112, 0.0f), coefficient, 0.001, 1e-9},
        {"attack 10 stores 0.000109", 44100.0f, set(112, 10.0f), coefficient, 0.000109, 1e-9},
        {"attack 7.5 reads back", 44100.0f, set(112, 7.5f), get(112), 7.5, 1e-4},
        // The knee at -18 dB sits a hair below the reference level, inside one table step of it.
        {"threshold -18 dB: make-up gain 1", 44100.0f, set(111, -18.0f),
         [](compressor_simple& m) { return m.makeUpGain(); }, 1.0, 5e-3},
        {"threshold -12 dB, output +6 dB: make-up gain", 44100.0f,
         [](compressor_simple& m) {
             m.setParameter(111, -12.0f);
             m.setParameter(113, 6.0f);
         },
         [](compressor_simple& m) { return m.makeUpGain(); }, gainFromDb(6.0f), 1e-6},
        {"meter reads 0 dB in silence", 44100.0f, none, get(120), 0.0, 0.0},
    };
    for (const Row& row : rows) {
        SimpleCompressorPedal pedal(row.rate);
        row.act(*pedal);
        EXPECT_NEAR(row.measure(*pedal), row.expected, row.tolerance) << row.what;
    }
}

TEST(CompressorSimple, LimiterDefaultsAndItsStoredCurveFactor) {
    LimiterPedal pedal;
    EXPECT_NEAR(getSimpleCompressorValue(*pedal, 112), 3.7037, 1e-3);
    EXPECT_EQ(pedal->channelCompressor(0).smoothingCoefficient(), 0.00067f);
    EXPECT_EQ(pedal->channelCompressor(0).curveFactor(), 5000.0f);
    EXPECT_FLOAT_EQ(pedal->channelCompressor(1).threshold(), gainFromDb(-16.0f));
    // A stored curve factor beyond the compression knob's range loads as it is.
    pedal->setParameter(111, -20.0f);
    const std::vector<std::uint8_t> stored = pedal->OnGetPreset();
    LimiterPedal reloaded;
    reloaded->OnSetPreset(stored.data(), static_cast<int>(stored.size()));
    prepareAt(reloaded.engine, *reloaded, 44100.0f);
    EXPECT_EQ(reloaded->channelCompressor(0).curveFactor(), 5000.0f);
    EXPECT_FLOAT_EQ(reloaded->channelCompressor(0).threshold(), gainFromDb(-20.0f));
}

// The set of 112 and a preparation give one coefficient, and the envelope's time constant in samples follows the rate.
TEST(CompressorSimple, AttackSetAndPreparationFollowOneRateIndependentLaw) {
    const double tau44 = -1.0 / std::log(1.0 - double(0.000505f));
    for (float rate : {44100.0f, 48000.0f, 88200.0f, 96000.0f}) {
        for (float knob : {0.0f, 5.5555553f, 10.0f}) {
            SimpleCompressorPedal setAfter(rate);
            setAfter->setParameter(112, knob);
            SimpleCompressorPedal preparedWith(44100.0f);
            preparedWith->setParameter(112, knob);
            prepareAt(preparedWith.engine, *preparedWith, rate);
            for (int c : {0, 1}) {
                EXPECT_EQ(setAfter->channelCompressor(c).smoothingCoefficient(),
                          preparedWith->channelCompressor(c).smoothingCoefficient())
                    << rate << " Hz, knob " << knob;
            }
        }
        SimpleCompressorPedal pedal(rate);
        const double tau = -1.0 / std::log(1.0 - double(pedal->channelCompressor(0).smoothingCoefficient()));
        EXPECT_NEAR(tau / tau44, rate / 44100.0, 1e-3 * rate / 44100.0) << rate;
    }
}

// The attack set changes the running envelope's speed and leaves the envelope where it is.
TEST(CompressorSimple, AttackSetKeepsTheEnvelope) {
    SimpleCompressorPedal pedal;
    pedal.render(sine(1000.0f, 44100.0f, 4410, 0.5f));
    const float envelope = pedal->channelCompressor(0).envelope;
    pedal->setParameter(112, 10.0f);
    EXPECT_EQ(pedal->channelCompressor(0).envelope, envelope);
    pedal->setParameter(111, -30.0f);
    EXPECT_EQ(pedal->channelCompressor(0).envelope, envelope);
}

// A steady sine of amplitude A settles at the gain of the curve at its rectified mean 2A/pi, times the make-up gain,
// and the gain reduction reading grows with the level. The levels keep clear of the table's first steps, across which
// the table interpolates linearly over the knee.
TEST(CompressorSimple, SettledGainFollowsTheCurveAtTheRectifiedMean) {
    for (float rate : kSimpleCompressorRates) {
        float previousReduction = 1.0f;
        for (float amplitude : {0.001f, 0.05f, 0.1f, 0.3f, 0.9f, 3.0f}) {
            SimpleCompressorPedal pedal(rate);
            const qwxSimpleCompressor& curve = pedal->channelCompressor(0);
            const float mean = 2.0f * amplitude / std::numbers::pi_v<float>;
            const double expected = 20.0 * std::log10(curve.transfer(mean) / mean * pedal->makeUpGain());
            EXPECT_NEAR(settledSimpleGainDb(*pedal, rate, amplitude), expected, 0.3) << rate << " Hz, A " << amplitude;
            const float reduction = getSimpleCompressorValue(*pedal, 120);
            EXPECT_LT(reduction, previousReduction) << rate << " Hz, A " << amplitude;
            previousReduction = reduction;
        }
    }
}

// Once the rectified mean is 3 dB above the limiter's threshold, each dB more at the input gives less than 0.2 dB more
// at the output.
TEST(CompressorSimple, LimiterHoldsTheOutputLevel) {
    for (float rate : kSimpleCompressorRates) {
        const float start = gainFromDb(-16.0f + 3.0f) * std::numbers::pi_v<float> / 2.0f;
        double previousOut = 0.0;
        for (int step = 0; step <= 12; step += 3) {
            const float amplitude = start * gainFromDb(static_cast<float>(step));
            LimiterPedal pedal(rate);
            const double out = settledSimpleGainDb(*pedal, rate, amplitude) + 20.0 * std::log10(amplitude);
            if (step > 0) {
                EXPECT_LT((out - previousOut) / 3.0, 0.2) << rate << " Hz, step " << step;
                EXPECT_GT(out, previousOut) << rate << " Hz, step " << step;
            }
            previousOut = out;
        }
    }
}

TEST(CompressorSimple, ChannelsKeepTheirOwnEnvelopes) {
    SimpleCompressorPedal pedal;
    const Channels out =
        renderModule(*pedal, {sine(1000.0f, 44100.0f, 8820, 0.5f), std::vector<float>(8820, 0.0f)}, 64);
    EXPECT_GT(pedal->channelCompressor(0).envelope, 0.2f);
    EXPECT_EQ(pedal->channelCompressor(1).envelope, 0.0f);
    EXPECT_EQ(rms(out[1]), 0.0);
}

}  // namespace
}  // namespace tmn::test
