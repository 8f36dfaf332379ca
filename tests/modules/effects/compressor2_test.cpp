/*
 * Tests the RMS compressor pedal against reference figures: the gain in silence, the ratio's
 * bounds, and its settled law above a -24 dB threshold at three rates. It also checks the
 * detector's mean-square state, how far the gain reduction has come under different attacks, and
 * one shared gain for both stereo channels. Each case builds a freshly prepared pedal. Settled
 * gains come from a windowed 1 kHz measurement over the last half second of a two-second sine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "modules/effects/compressor2.h"
#include "platform/decibels.h"
#include "tests/modules/effects/stomp_fixture.h"

namespace tmn::test {
namespace {

using RmsCompressor = PreparedPedal<compressor2>;

constexpr float kRmsCompressorRates[] = {44100.0f, 48000.0f, 96000.0f};

// Returns 0 when the id cannot be read, after flagging the failed read.
float rmsCompressorReading(qwxModuleCore& module) {
    float value = 0.0f;
    EXPECT_TRUE(module.getParameter(compressor2::kGainReductionId, &value));
    return value;
}

// Output over input in dB of a 1 kHz sine of amplitude 10^(level / 20), over the last half second of two seconds.
double rmsCompressorGainDb(RmsCompressor& pedal, float levelDb) {
    // For example, -12 dB gives an amplitude near 0.251; at 44100 Hz half is 22050 samples, so the
    // render is 88200 samples long and the window starts at 66150.
    const float amplitude = std::pow(10.0f, levelDb / 20.0f);
    const int half = static_cast<int>(pedal.sampleRate / 2.0f);
    const std::vector<float> out = pedal.render(sine(1000.0f, pedal.sampleRate, 4 * half, amplitude));
    const std::span<const float> settled(out.data() + 3 * half, static_cast<std::size_t>(half));
    return 20.0 * std::log10(measureToneWindowed(settled, 1000.0f, pedal.sampleRate).magnitude / amplitude);
}

TEST(Compressor2, WorkedExamples) {
    struct Row {
        const char* what;
        std::function<double(RmsCompressor&)> measure;
        double expected;
        double tolerance;
    };
    const Row rows[] = {
        {"silence leaves the gain at 1",
         [](RmsCompressor& p) {
             std::vector<float> x(4410, 0.0f);
             x.back() = 0.001f;
             p->setParameter(113, 6.0f);
             // Dividing out the 6 dB the row sets and the 0.001 input leaves the level-dependent
             // gain, which after silence must be 1.
             return p.render(x).back() / (0.001f * gainFromDb(6.0f));
         },
         1.0, 1e-6},
        {"silence reads no gain reduction",
         [](RmsCompressor& p) {
             p.render(std::vector<float>(4410, 0.0f));
             return rmsCompressorReading(*p);
         },
         0.0, 1e-20},
        {"ratio 1 passes a full-scale sine unchanged",
         [](RmsCompressor& p) {
             p->setParameter(110, 1.0f);
             const std::vector<float> x = sine(1000.0f, 44100.0f, 44100, 1.0f);
             const std::vector<float> y = p.render(x);
             double worst = 0.0;
             for (std::size_t i = 0; i < x.size(); ++i) worst = std::max(worst, double(std::fabs(y[i] - x[i])));
             // The tolerance is zero: every output sample must equal its input exactly.
             return worst;
         },
         0.0, 0.0},
        {"ratio below 0.01 counts as 0.01",
         [](RmsCompressor& p) {
             p->setParameter(110, 0.0f);
             // The detector reads 100, the reciprocal of the clamped 0.01.
             return p->levelDetector().ratio();
         },
         100.0, 1e-9},
        {"ratio 0.5 raises a sine 12 dB over the threshold by 12 dB",
         [](RmsCompressor& p) {
             p->setParameter(110, 0.5f);
             // With the -24 dB threshold, -12 dB is 12 dB over; -(1 - 1/0.5) gives +1 dB per dB
             // over, so +12 dB.
             return rmsCompressorGainDb(p, -12.0f);
         },
         12.0, 0.3},
        {"a steady sine of amplitude A reads 20 log10 A",
         [](RmsCompressor& p) {
             p.render(sine(1000.0f, 44100.0f, 44100, std::pow(10.0f, -9.0f / 20.0f)));
             // Adding the 9 dB back reads zero when the state equals A squared, for A at -9 dB.
             return 10.0 * std::log10(p->levelDetector().meanSquareState()) + 9.0;
         },
         0.0, 0.15},
        {"ratio 4, 8 dB over the threshold: the meter reads 24",
         [](RmsCompressor& p) {
             p.render(sine(1000.0f, 44100.0f, 88200, std::pow(10.0f, -16.0f / 20.0f)));
             return rmsCompressorReading(*p);
         },
         24.0, 0.5},
    };
    for (const Row& row : rows) {
        RmsCompressor pedal;
        EXPECT_NEAR(row.measure(pedal), row.expected, row.tolerance) << row.what;
    }
}

// Threshold -24 dB, ratio 4: below the threshold the gain is 1, above it the settled gain is -(1 - 1/R) dB per dB over.
TEST(Compressor2, SettledGainFollowsTheRatioAboveTheThreshold) {
    for (float rate : kRmsCompressorRates) {
        for (float levelDb : {-30.0f, -18.0f, -12.0f, -6.0f}) {
            RmsCompressor pedal(rate);
            // For example, -12 dB is 12 dB over the threshold, so -(0.75 × 12) = -9 dB; below the
            // threshold the gain must stay within 0.01 dB of unity.
            const double expected = levelDb < -24.0f ? 0.0 : -(1.0 - 1.0 / 4.0) * (levelDb + 24.0);
            EXPECT_NEAR(rmsCompressorGainDb(pedal, levelDb), expected, levelDb < -24.0f ? 0.01 : 0.3)
                << rate << " Hz, " << levelDb << " dBFS";
        }
    }
}

// After a step from silence to a loud sine, a longer attack has reached less of the settled reduction.
TEST(Compressor2, LongerAttackApproachesTheSettledGainMoreSlowly) {
    for (float rate : kRmsCompressorRates) {
        // Starts high so the first, shortest attack always passes; each longer one must read less
        // reduction after 20 ms of sine, which is 882 samples at 44100 Hz.
        double previous = 1e9;
        for (float attack : {2.0f, 10.0f, 50.0f}) {
            RmsCompressor pedal(rate);
            pedal->setParameter(compressor2::kAttackId, attack);
            pedal.render(sine(1000.0f, rate, static_cast<int>(0.02f * rate), 0.5f));
            const double reading = rmsCompressorReading(*pedal);
            EXPECT_LT(reading, previous) << rate << " Hz, attack " << attack;
            previous = reading;
        }
    }
}

// In stereo one detector keys on both channels: a quiet right channel takes the gain of a loud left one.
TEST(Compressor2, StereoChannelsShareOneGain) {
    RmsCompressor pedal;
    const Channels in{sine(1000.0f, 44100.0f, 44100, 0.5f), sine(300.0f, 44100.0f, 44100, 0.01f)};
    const Channels out = renderModule(*pedal, in, 64);
    for (std::size_t i = 100; i < in[0].size(); i += 97) {
        // Samples near zero crossings, where out/in is ill-conditioned, are skipped; only every
        // 97th sample is tried.
        if (std::fabs(in[0][i]) > 0.05f && std::fabs(in[1][i]) > 0.002f) {
            EXPECT_NEAR(out[1][i] / in[1][i], out[0][i] / in[0][i], 1e-4) << i;
        }
    }
    // The right channel alone sits far under the threshold, so a drop below half its level shows
    // it took the left's reduction.
    EXPECT_LT(rms(out[1]) / rms(in[1]), 0.5);
}

}  // namespace
}  // namespace tmn::test
