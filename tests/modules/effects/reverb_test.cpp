/*
 * Checks the reverbs reverb_2 and fx_02 through the TimeEffect fixture: catalogue facts, the
 * figures reverb_2 derives from its parameters, and how impulses, bursts and noise render. Presets
 * are set either by id or edited whole through editBlock. Delay lines exist only while prepared,
 * and pre-delay sets inside the reserved room must not allocate. The local decayTime helper turns
 * an impulse response into a decay time, and the fx_02 echo tests compare energy in windows at
 * multiples of 370 ms.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/effects/fx_02.h"
#include "modules/effects/reverb_2.h"
#include "modules/product/module_catalogue.h"
#include "tests/modules/effects/time_effect_fixture.h"
#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

// Both modules are built by name on a fresh TestEngine. Each must report two default channels, its
// own preset size of 160 or 200 bytes, and no older presets.
TEST(Reverbs, RegistryFacts) {
    struct Row {
        const char* name;
        int bytes;
    };
    for (const Row& row : {Row{"reverb_2", 160}, Row{"fx_02", 200}}) {
        SCOPED_TRACE(row.name);
        TestEngine engine;
        const ModuleCreator creator = moduleCreatorFor(row.name);
        ASSERT_NE(creator, nullptr);
        std::unique_ptr<qwxModuleCore> made(creator(&engine));
        EXPECT_EQ(made->OnGetDefaultChannels(), 2);
        EXPECT_EQ(made->OnGetPresetSize(), row.bytes);
        EXPECT_FALSE(made->OnAcceptsOlderPresets());
    }
}

// The reference figures on reverb_2 at 44.1 kHz.
TEST(Reverbs, WorkedExamples) {
    struct Row {
        const char* what;
        std::function<void(reverb_2&)> act;
        std::function<float(reverb_2&)> measure;
        float expected;
        float tolerance;
    };
    // The knob rows follow 3.33·ln(1 + L/3)/ln 1001. For example, length 600 gives 3.33·ln 201/ln
    // 1001 ≈ 2.556, and 1500 gives ≈ 2.996. The decay is held between 0.05 at length 0 and 0.95 at
    // 2200. Pre-delay 70 ms at 44.1 samples per ms is 3087 samples, and damping runs from 10000 Hz
    // at 0 to 500 Hz at 10.
    const Row rows[] = {
        {"length 600: decay 0.767", [](reverb_2&) {}, [](reverb_2& m) { return m.core(0).decay(); }, 0.767f, 5e-4f},
        {"length 600: knob 2.556", [](reverb_2&) {}, [](reverb_2&) { return reverbDecayKnob(600.0f); }, 2.556f, 5e-4f},
        {"the knob is 3.33 ln(1 + L/3) / ln(1001)", [](reverb_2&) {},
         [](reverb_2&) { return reverbDecayKnob(1500.0f); },
         static_cast<float>(3.33 * std::log(1.0 + 500.0) / std::log(1001.0)), 1e-3f},
        {"length 2200: the core's limit 0.95", [](reverb_2& m) { m.setParameter(24, 2200.0f); },
         [](reverb_2& m) { return m.core(1).decay(); }, 0.95f, 0.0f},
        {"length 0: the minimum 0.05", [](reverb_2& m) { m.setParameter(24, 0.0f); },
         [](reverb_2& m) { return m.core(0).decay(); }, 0.05f, 0.0f},
        {"pre-delay 0: a line of size 0", [](reverb_2& m) { m.setParameter(140, 0.0f); },
         [](reverb_2& m) { return float(m.preDelayLine(0)->size()); }, 0.0f, 0.0f},
        {"pre-delay 70: 3087 samples", [](reverb_2&) {}, [](reverb_2& m) { return float(m.preDelayLine(1)->size()); },
         3087.0f, 0.0f},
        {"damping 0: 10000 Hz", [](reverb_2& m) { m.setParameter(168, 0.0f); },
         [](reverb_2& m) { return m.dampingFilter().frequency(); }, 10000.0f, 0.0f},
        {"damping 10: 500 Hz", [](reverb_2& m) { m.setParameter(168, 10.0f); },
         [](reverb_2& m) { return m.dampingFilter().frequency(); }, 500.0f, 0.0f},
        {"amount 30: wet 0.3", [](reverb_2& m) { m.setParameter(162, 30.0f); },
         [](reverb_2& m) { return m.wetGainFactor(); }, 0.3f, 1e-7f},
        {"spread: channel 1 offset by 20 samples", [](reverb_2&) {}, [](reverb_2& m) { return m.core(1).spread(); },
         20.0f, 0.0f},
    };
    // Each row gets a fresh effect at the default rate, which the 3087-sample row ties to 44.1
    // kHz.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TimeEffect<reverb_2> effect;
        row.act(*effect);
        EXPECT_NEAR(row.measure(*effect), row.expected, row.tolerance);
    }
}

// At amount 0, the same noise on both channels must come back bit for bit: channel 1 for reverb_2,
// channel 0 for fx_02.
TEST(Reverbs, AmountZeroIsBitExactIdentity) {
    const std::vector<float> x = noise(11, 30000, 0.7f);
    TimeEffect<reverb_2> full;
    full->setParameter(162, 0.0f);
    EXPECT_EQ(full.renderStereo({x, x})[1], x);
    TimeEffect<fx_02> compact;
    compact->setParameter(162, 0.0f);
    EXPECT_EQ(compact.renderStereo({x, x})[0], x);
}

// Pre-delay lines exist only while prepared; a set while unprepared only stores.
TEST(Reverbs, LinesExistOnlyWhilePrepared) {
    // After unprepare() the line getters return null, yet both sets still return true and are
    // stored. prepare() then builds lines from the stored values: 50 ms gives 2205 samples and 100
    // gives a 4410-sample echo line, both at 44.1 kHz.
    TimeEffect<fx_02> effect;
    ASSERT_NE(effect->preDelayLine(0), nullptr);
    ASSERT_NE(effect->echoLine(1), nullptr);
    effect->unprepare();
    EXPECT_EQ(effect->preDelayLine(0), nullptr);
    EXPECT_EQ(effect->echoLine(1), nullptr);
    EXPECT_TRUE(effect->setParameter(140, 50.0f));
    EXPECT_TRUE(effect->setParameter(70, 100.0f));
    effect->prepare();
    EXPECT_EQ(effect->preDelayLine(1)->size(), 2205);
    EXPECT_EQ(effect->echoLine(0)->size(), 4410);
}

// A mapped pre-delay set inside the reserved room re-sizes without allocating; 100 ms is always reserved.
TEST(Reverbs, MappedPreDelaySetsAllocateNothing) {
    TimeEffect<reverb_2> effect(96000.0f);
    // Starting at 0 makes the first guarded set grow the line to the top of its room. At 96 kHz,
    // 100 ms is 9600 samples and 99.9 ms truncates to 9590.
    effect->setParameter(140, 0.0f);
    for (float ms : {100.0f, 1.0f, 99.9f, 0.0f}) {
        AllocationGuard guard;
        effect->setParameter(140, ms);
        EXPECT_EQ(guard.violations(), 0u) << ms;
        EXPECT_EQ(effect->preDelayLine(0)->size(), static_cast<int>(ms * 96000.0f * 0.001f));
    }
}

// With modulation depth 0 the wet output for a pre-delay of 60 ms is the one for 20 ms, shifted.
TEST(Reverbs, PreDelayShiftsTheWetOutput) {
    // At 48 kHz, the 40 ms between pre-delays 20 and 60 is 1920 samples, the shift checked below.
    constexpr float rate = 48000.0f;
    const auto wet = [](float preDelay) {
        TimeEffect<reverb_2> effect(rate);
        effect.editBlock<Reverb2PresetData>([preDelay](Reverb2PresetData& d) {
            d.modulation = 0.0f;
            d.amount = 100.0f;
            d.preDelay = preDelay;
        });
        return effect.renderMono(impulse(24000, 0, 1.0f));
    };
    const std::vector<float> early = wet(20.0f);
    const std::vector<float> late = wet(60.0f);
    const int shift = 1920;
    float peak = 0.0f;
    for (float v : early) {
        peak = std::max(peak, std::fabs(v));
    }
    // A silent early response would let every comparison pass, so its peak must be positive. The
    // tolerance scales with that peak.
    ASSERT_GT(peak, 0.0f);
    // Stopping at i + shift < size keeps the index inside late, and the last 1920 samples of early
    // go unchecked.
    for (std::size_t i = 0; i + shift < late.size(); ++i) {
        ASSERT_NEAR(late[i + shift], early[i], 1e-6f * peak) << i;
    }
}

// The time the impulse response's energy decay curve takes to fall by 20 dB.
double decayTime(const std::vector<float>& response, float rate) {
    // remaining[i] is the energy from sample i to the end, a backward sum in double. The extra
    // zero slot lets the loop read i + 1. The first index whose remainder is under 1% of the
    // total, 20 dB down, divided by the rate gives seconds. An empty response returns 0.
    std::vector<double> remaining(response.size() + 1, 0.0);
    // i-- > 0 counts down from size - 1 to 0 without wrapping the unsigned index.
    for (std::size_t i = response.size(); i-- > 0;) {
        remaining[i] = remaining[i + 1] + static_cast<double>(response[i]) * response[i];
    }
    for (std::size_t i = 0; i < response.size(); ++i) {
        if (remaining[i] < remaining[0] * 0.01) {
            return static_cast<double>(i) / rate;
        }
    }
    return static_cast<double>(response.size()) / rate;
}

TEST(Reverbs, DecayTimeGrowsWithLength) {
    constexpr float rate = 44100.0f;
    double previous = 0.0;
    // Five-second impulse responses at lengths 300, 600 and 1200 must each decay strictly more
    // slowly than the one before.
    for (float length : {300.0f, 600.0f, 1200.0f}) {
        SCOPED_TRACE(length);
        TimeEffect<reverb_2> effect(rate);
        effect.editBlock<Reverb2PresetData>([length](Reverb2PresetData& d) {
            d.length = length;
            d.amount = 100.0f;
            d.preDelay = 0.0f;
        });
        const double t = decayTime(effect.renderMono(impulse(5 * 44100, 0, 1.0f)), rate);
        EXPECT_GT(t, previous);
        previous = t;
    }
}

// At damping 10 the tail holds far less energy above 4 kHz, against its whole energy, than at damping 0.
TEST(Reverbs, DampingTakesTheHighsOutOfTheTail) {
    constexpr float rate = 44100.0f;
    // The 4 kHz high pass runs over every sample so its state follows the signal. Energy is summed
    // only after sample 8820 (0.2 s), and the share is high-pass energy over all energy in that
    // tail.
    const auto highShare = [](float damping) {
        TimeEffect<reverb_2> effect(rate);
        effect.editBlock<Reverb2PresetData>([damping](Reverb2PresetData& d) {
            d.damping = damping;
            d.amount = 100.0f;
        });
        const std::vector<float> y = effect.renderMono(impulse(44100, 0, 1.0f));
        qwxGenfilter highs;
        highs.setHighPass(rate, 4000.0f, 0.7f);
        double high = 0.0;
        double all = 0.0;
        for (std::size_t i = 0; i < y.size(); ++i) {
            const float h = highs.processSample(0, y[i]);
            if (i > 8820) {
                high += static_cast<double>(h) * h;
                all += static_cast<double>(y[i]) * y[i];
            }
        }
        return high / all;
    };
    EXPECT_LT(highShare(10.0f), 0.01 * highShare(0.0f));
}

// fx_02's echo reaches the output through the reverb: after a burst, the window at the echo time holds at least 20 dB
// more energy with the echo at 0 dB than with the echo at the lowest float.
TEST(Reverbs, EchoReachesTheOutputThroughTheReverb) {
    constexpr float rate = 48000.0f;
    // With length 0 and amount 100, the window starts 370 ms in (17760 samples) and spans 50 ms
    // (2400 samples).
    const auto echoEnergy = [](float echoDb) {
        TimeEffect<fx_02> effect(rate);
        effect.editBlock<Fx02PresetData>([](Fx02PresetData& d) {
            d.length = 0.0f;
            d.amount = 100.0f;
        });
        effect->setParameter(72, echoDb);
        const std::vector<float> x = burst(1000.0f, rate, 48000, 0, 240, 0.5f);
        const std::vector<float> y = effect.renderMono(x);
        return windowEnergy(y, static_cast<int>(0.370f * rate), static_cast<int>(0.050f * rate));
    };
    const double with = echoEnergy(0.0f);
    // -FLT_MAX dB is the lowest echo setting. The 1e-30 floor keeps the ratio finite if that run
    // leaves the window silent.
    const double without = echoEnergy(-FLT_MAX);
    EXPECT_GE(10.0 * std::log10(with / std::max(without, 1e-30)), 20.0);
}

// At the lowest echo amount nothing of the echo reaches the reverb, while the loop keeps running; at feedback 10 the
// loop sustains through its low pass.
TEST(Reverbs, EchoLoopRunsWithoutReachingTheReverb) {
    TimeEffect<fx_02> silent;
    // The lowest echo setting must give an echo gain of exactly 0, and feedback 10 must give a
    // feedback gain of exactly 1.
    silent->setParameter(72, -FLT_MAX);
    EXPECT_EQ(silent->echoGainFactor(), 0.0f);
    TimeEffect<fx_02> sustained;
    sustained->setParameter(142, 10.0f);
    EXPECT_EQ(sustained->echoFeedbackGain(), 1.0f);
    const std::vector<float> x = burst(200.0f, 44100.0f, 44100 * 3, 0, 4410, 0.5f);
    const std::vector<float> y = sustained.renderMono(x);
    // The echo period is 370 ms, 16317 samples at 44.1 kHz. The 4410-sample window at the fifth
    // period must keep more than a tenth of the energy at the first.
    const int echo = static_cast<int>(0.370f * 44100.0f);
    const double first = windowEnergy(y, echo, 4410);
    const double fifth = windowEnergy(y, 5 * echo, 4410);
    EXPECT_GT(fifth, 0.1 * first) << "the loop holds its level at 200 Hz";
}

// In mono only channel 0's cores and lines are used.
TEST(Reverbs, MonoUsesChannelZeroOnly) {
    TimeEffect<reverb_2> effect;
    effect.renderMono(noise(5, 8192, 0.5f));
    // After a mono render, channel 1's pre-delay line must still hold only zeros.
    const std::vector<float>& contents = effect->preDelayLine(1)->contents();
    for (float v : contents) {
        ASSERT_EQ(v, 0.0f);
    }
}

TEST(Reverbs, ColouringFiltersAreLive) {
    TimeEffect<reverb_2> full;
    TimeEffect<fx_02> compact;
    for (int k = 0; k < 3; ++k) {
        // The colour records sit 36 bytes apart from colour1 in Reverb2PresetData. The same
        // offsets must reach fx_02's colour filters too, while fx_02's echoLoop record has no live
        // objects.
        const int offset = static_cast<int>(offsetof(Reverb2PresetData, colour1)) + k * 36;
        EXPECT_EQ(full->liveObjects(offset).filters, &full->colourFilter(k)) << offset;
        EXPECT_EQ(compact->liveObjects(offset).filters, &compact->colourFilter(k)) << offset;
    }
    EXPECT_TRUE(compact->liveObjects(offsetof(Fx02PresetData, echoLoop)).empty());

    // Both renders run at amount 100. The colour2 gain edit on full takes effect through
    // unprepare() then prepare(), and must then differ from the untouched reference.
    const std::vector<float> x = noise(6, 8192, 0.5f);
    TimeEffect<reverb_2> reference;
    reference->setParameter(162, 100.0f);
    full->setParameter(162, 100.0f);
    const std::vector<float> before = reference.renderMono(x);
    full->record<GenfilterSettings>(offsetof(Reverb2PresetData, colour2))->gain = -12.0f;
    full->unprepare();
    full->prepare();
    EXPECT_NE(full.renderMono(x), before);
}

}  // namespace
}  // namespace tmn::test
