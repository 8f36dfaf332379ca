/*
 * Checks the stereo delay against fixed figures at 44.1 kHz and against measurements: registry
 * facts, line length, the lag of each channel, attenuation with distance, and the filter state
 * kept across the ambience switch. Each case builds a fresh TimeEffect, so no state carries from
 * one case to the next. It then sets parameters and reads figures back through the module's
 * accessors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/effects/stereo_delay.h"
#include "modules/product/module_catalogue.h"
#include "platform/decibels.h"
#include "tests/modules/effects/time_effect_fixture.h"

namespace tmn::test {
namespace {

TEST(StereoDelay, RegistryFacts) {
    TestEngine engine;
    const ModuleCreator creator = moduleCreatorFor("stereo_delay");
    ASSERT_NE(creator, nullptr);
    // The unique_ptr deletes the module at the end of the test; it is never inserted into the
    // engine.
    std::unique_ptr<qwxModuleCore> made(creator(&engine));
    EXPECT_EQ(made->OnGetDefaultChannels(), 2);
    EXPECT_EQ(made->OnGetPresetSize(), 156);
    EXPECT_FALSE(made->OnAcceptsOlderPresets());
}

// The reference figures at 44.1 kHz.
TEST(StereoDelay, WorkedExamples) {
    struct Row {
        const char* what;
        std::function<void(stereo_delay&)> act;
        std::function<float(stereo_delay&)> measure;
        float expected;
        float tolerance;
    };
    // Distance from the read position to the write position, wrapped into the line. With write 10
    // and read 9 on a 6615-sample line it gives 1. Equal positions give 0, which is reported as
    // the full line, so a delay of the whole line reads 6615 rather than 0.
    const auto delayOf = [](const qwxDelayline& line) {
        const int d = (line.writePosition() - line.readPosition() + line.size()) % line.size();
        return float(d == 0 ? line.size() : d);
    };
    // 150 ms at 44100 Hz is 6615 samples, and e^-3 is about 0.0498. Parameter 140 sets the time of
    // channel 0 and 232 the time of channel 1, as the lag test below shows.
    const Row rows[] = {
        {"lines hold 150 ms", [](stereo_delay&) {}, [](stereo_delay& m) { return float(m.line(1).size()); }, 6615.0f,
         0.0f},
        {"0 ms still delays by one sample", [](stereo_delay&) {},
         [delayOf](stereo_delay& m) { return delayOf(m.line(0)); }, 1.0f, 0.0f},
        {"above 150 ms: the line size", [](stereo_delay& m) { m.setParameter(232, 400.0f); },
         [delayOf](stereo_delay& m) { return delayOf(m.line(1)); }, 6615.0f, 0.0f},
        {"100 ms attenuates by e^-3", [](stereo_delay& m) { m.setParameter(140, 100.0f); },
         [](stereo_delay& m) { return m.attenuation(0); }, 0.0498f, 1e-4f},
        {"100 ms: low pass at 747 Hz", [](stereo_delay& m) { m.setParameter(140, 100.0f); },
         [](stereo_delay& m) { return m.distanceFilter(0).frequency(); }, 746.8f, 0.1f},
        {"0 ms: gain 1", [](stereo_delay&) {}, [](stereo_delay& m) { return m.attenuation(1); }, 1.0f, 0.0f},
        {"0 ms: low pass at 15000 Hz", [](stereo_delay&) {},
         [](stereo_delay& m) { return m.distanceFilter(1).frequency(); }, 15000.0f, 0.0f},
        {"level -6 dB", [](stereo_delay& m) { m.setParameter(130, -6.0f); }, [](stereo_delay& m) { return m.gain(1); },
         gainFromDb(-6.0f), 0.0f},
        {"ambience on by default", [](stereo_delay&) {}, [](stereo_delay& m) { return float(m.ambienceOn()); }, 1.0f,
         0.0f},
    };
    // A fresh effect for each row keeps one row's act from changing the next row's measure.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TimeEffect<stereo_delay> effect;
        row.act(*effect);
        EXPECT_NEAR(row.measure(*effect), row.expected, row.tolerance);
    }
}

// Without ambience each channel is only delayed by its own set samples (one sample at 0 ms).
TEST(StereoDelay, LagEqualsTheSetSamples) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        for (float ms : {0.0f, 5.0f, 37.5f, 100.0f}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(ms) + " ms");
            TimeEffect<stereo_delay> effect(rate);
            // With switch 19 off, each output sample must equal an earlier input sample exactly,
            // so ASSERT_EQ admits no gain or filtering.
            effect->setSwitchParameter(19, false);
            effect->setParameter(140, ms);
            // The two times always add up to 100 ms, so each value of ms tests a different split
            // between the channels.
            effect->setParameter(232, 100.0f - ms);
            const int n = static_cast<int>(rate * 0.2f);
            const std::vector<float> x = noise(7, n, 0.5f);
            const Channels y = effect.renderStereo({x, x}, 64);
            // Lags truncate toward zero and are at least 1. At 48000 Hz, 37.5 ms gives 1800 and
            // 62.5 ms gives 3000. At 44100 Hz, 37.5 ms gives 1653 from 1653.75, and 0 ms gives 1.
            const int lags[2] = {std::max(1, static_cast<int>(ms * rate * 0.001f)),
                                 std::max(1, static_cast<int>((100.0f - ms) * rate * 0.001f))};
            for (int c = 0; c < 2; ++c) {
                // Only every 97th sample from the lag onward is checked. The 0.2 s render, for
                // example 8820 samples at 44.1 kHz, is longer than the longest lag of 100 ms.
                for (int i = lags[c]; i < n; i += 97) {
                    ASSERT_EQ(y[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)],
                              x[static_cast<std::size_t>(i - lags[c])])
                        << "channel " << c << " sample " << i;
                }
            }
        }
    }
}

// With ambience at 100 ms the gain at 50 Hz is e^-3 (the low pass at 747 Hz barely acts there).
TEST(StereoDelay, AmbienceAttenuatesWithDistance) {
    TimeEffect<stereo_delay> effect(48000.0f);
    effect->setParameter(140, 100.0f);
    const std::vector<float> y = effect.renderMono(sine(50.0f, 48000.0f, 48000, 0.5f));
    // The first 24000 samples, half a second, are skipped while the filters settle. Dividing by
    // the input amplitude 0.5 gives the gain, which must lie within 1% of e^-3.
    const double gain = measureToneWindowed(std::span(y).subspan(24000), 50.0f, 48000.0f).magnitude / 0.5;
    EXPECT_NEAR(gain, std::exp(-3.0), 0.01 * std::exp(-3.0));
}

// Switching ambience off and on keeps the filter states.
TEST(StereoDelay, AmbienceSwitchKeepsTheFilterState) {
    TimeEffect<stereo_delay> effect;
    effect->setParameter(140, 50.0f);
    effect.renderMono(noise(2, 5000, 0.5f));
    // y1 of channel 0 after 5000 noise samples. It must stay unchanged when the switch turns off,
    // while 500 samples run with it off, and when it turns back on.
    const float y1 = effect->distanceFilter(0).stateY1(0);
    effect->setSwitchParameter(19, false);
    EXPECT_EQ(effect->distanceFilter(0).stateY1(0), y1);
    effect.renderMono(noise(3, 500, 0.5f));
    EXPECT_EQ(effect->distanceFilter(0).stateY1(0), y1) << "not run while off";
    effect->setSwitchParameter(19, true);
    EXPECT_EQ(effect->distanceFilter(0).stateY1(0), y1);
}

}  // namespace
}  // namespace tmn::test
