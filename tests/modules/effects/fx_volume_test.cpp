/*
 * Checks the volume effect: its catalogue entry, default settings read back from the prepared
 * module, the reverb skip at amount 0, stereo decorrelation, the enhancer delay's effect on a low
 * tone, and the link from preset colour records to live filters. Each test builds a fresh
 * TimeEffect, at 44.1 kHz unless a rate is given, and reads internals through the module's
 * accessors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "modules/effects/fx_volume.h"
#include "modules/product/module_catalogue.h"
#include "tests/modules/effects/time_effect_fixture.h"

namespace tmn::test {
namespace {

// Looks the module up by its catalogue name; the created module, held by a unique_ptr, must report
// 2 channels, a 332-byte preset and no acceptance of older presets.
TEST(FxVolume, RegistryFacts) {
    TestEngine engine;
    const ModuleCreator creator = moduleCreatorFor("fx_volume");
    ASSERT_NE(creator, nullptr);
    std::unique_ptr<qwxModuleCore> made(creator(&engine));
    EXPECT_EQ(made->OnGetDefaultChannels(), 2);
    EXPECT_EQ(made->OnGetPresetSize(), 332);
    EXPECT_FALSE(made->OnAcceptsOlderPresets());
}

// The reference figures at 44.1 kHz.
TEST(FxVolume, WorkedExamples) {
    struct Row {
        const char* what;
        std::function<void(fx_volume&)> act;
        std::function<float(fx_volume&)> measure;
        float expected;
    };
    // Mix is kept inverted: the stored dry share is 100 - mix, so mix 100 gives a dry weight of 0
    // and a wet weight of 1, and mix 30 stores 70.
    const Row rows[] = {
        {"default mix 100: no dry", [](fx_volume&) {}, [](fx_volume& m) { return m.dryWeight(); }, 0.0f},
        {"default mix 100: all wet", [](fx_volume&) {}, [](fx_volume& m) { return m.wetWeight(); }, 1.0f},
        {"mix reads 100", [](fx_volume&) {},
         [](fx_volume& m) {
             float v = 0.0f;
             return m.getParameter(141, &v) ? v : -1.0f;
         },
         100.0f},
        {"mix 30 is stored as 70", [](fx_volume& m) { m.setParameter(141, 30.0f); },
         [](fx_volume& m) {
             FxVolumePresetData d;
             const std::vector<std::uint8_t> bytes = m.OnGetPreset();
             // Copies the preset bytes over the data struct to read the stored field directly; the
             // preset needs at least sizeof d bytes.
             std::memcpy(&d, bytes.data(), sizeof d);
             return d.dryShare;
         },
         70.0f},
        {"low depth 0: the low network is dry", [](fx_volume&) {}, [](fx_volume& m) { return m.lowNetwork().wet(); },
         0.0f},
        {"low depth 0: dry share 1", [](fx_volume&) {}, [](fx_volume& m) { return m.lowNetwork().dry(); }, 1.0f},
        {"high depth 1.5: wet share 0.15", [](fx_volume&) {}, [](fx_volume& m) { return m.highNetwork().wet(); },
         0.15f},
        {"164 sets the high colouring gain", [](fx_volume& m) { m.setParameter(164, -3.0f); },
         [](fx_volume& m) { return m.highNetwork().colourFilter().gainDb(); }, -3.0f},
        {"enhancer delay 0: one sample", [](fx_volume& m) { m.setParameter(128, 0.0f); },
         [](fx_volume& m) {
             const qwxDelayline& l = m.enhancerLine(0);
             // The gap between the write and read positions, with the size added before the modulo
             // so a read position past the write position still gives a positive count; delay 0
             // leaves a one-sample gap.
             return float((l.writePosition() - l.readPosition() + l.size()) % l.size());
         },
         1.0f},
        {"enhancer lines hold 100 ms", [](fx_volume&) {}, [](fx_volume& m) { return float(m.enhancerLine(1).size()); },
         4410.0f},
        {"crossover 2270 Hz", [](fx_volume&) {}, [](fx_volume& m) { return m.enhancerHighPass().frequency(); },
         2270.0f},
        {"reverb amount 7%", [](fx_volume&) {}, [](fx_volume& m) { return m.reverbShare(); }, 0.07f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TimeEffect<fx_volume> effect;
        row.act(*effect);
        // Every row must match within 1e-6; 100 ms at 44100 Hz is 4410 samples, and a high depth
        // of 1.5 shows as a wet share of 0.15.
        EXPECT_NEAR(row.measure(*effect), row.expected, 1e-6f);
    }
}

TEST(FxVolume, AmountZeroSkipsTheReverb) {
    TimeEffect<fx_volume> effect;
    // With id 162 at 0, the first comb's input buffer must stay all zero on both channels through
    // 8192 samples of noise.
    effect->setParameter(162, 0.0f);
    effect.renderStereo({noise(1, 8192, 0.5f), noise(2, 8192, 0.5f)});
    for (int c = 0; c < 2; ++c) {
        for (float v : effect->core(c).comb(0)->inputBuffer()) {
            ASSERT_EQ(v, 0.0f);
        }
    }
}

// An identical left and right input comes out decorrelated in stereo.
TEST(FxVolume, DecorrelatesIdenticalChannels) {
    TimeEffect<fx_volume> effect;
    const std::vector<float> x = noise(8, 44100, 0.5f);
    const Channels y = effect.renderStereo({x, x});
    double lr = 0.0, ll = 0.0, rr = 0.0;
    for (std::size_t i = 4410; i < x.size(); ++i) {
        lr += static_cast<double>(y[0][i]) * y[1][i];
        ll += static_cast<double>(y[0][i]) * y[0][i];
        rr += static_cast<double>(y[1][i]) * y[1][i];
    }
    // Normalised correlation of the two outputs after the first 4410 samples; identical channels
    // would give 1.
    EXPECT_LT(lr / std::sqrt(ll * rr), 0.99);
}

// With both depths 0 and no reverb, the enhancer delay moves a 150 Hz tone by its time.
TEST(FxVolume, EnhancerDelayMovesTheLows) {
    constexpr float rate = 48000.0f;
    const auto phaseAt = [](float ms) {
        TimeEffect<fx_volume> effect(rate);
        // Both depths and the reverb go to 0 so the 150 Hz tone's phase depends only on the
        // enhancer delay.
        effect.editBlock<FxVolumePresetData>([ms](FxVolumePresetData& d) {
            d.lowDepth = 0.0f;
            d.highDepth = 0.0f;
            d.reverbAmount = 0.0f;
            d.enhancerDelay = ms;
        });
        const std::vector<float> y = effect.renderMono(sine(150.0f, rate, 48000, 0.5f));
        return measureTone(std::span(y).subspan(24000), 150.0f, rate).phase;
    };
    const double turn = 2.0 * std::numbers::pi;
    // std::remainder folds the phase difference into [-π, π], and the next line lifts negatives by
    // a turn so the lag is positive. 2 ms at 150 Hz is 0.3 of a turn, about 1.885 rad, well inside
    // one 6.67 ms period, so the fold cannot alias.
    const double difference = std::remainder(phaseAt(0.0f) - phaseAt(2.0f), turn);
    const double lag = (difference < 0.0 ? difference + turn : difference) / (turn * 150.0);
    EXPECT_NEAR(lag, 0.002, 0.0001);
}

TEST(FxVolume, ColouringFiltersAreLive) {
    TimeEffect<fx_volume> effect;
    // Each colour record's offset in the preset data must map to the live filter object it drives.
    EXPECT_EQ(effect->liveObjects(offsetof(FxVolumePresetData, lowColour)).filters,
              &effect->lowNetwork().colourFilter());
    EXPECT_EQ(effect->liveObjects(offsetof(FxVolumePresetData, highColour)).filters,
              &effect->highNetwork().colourFilter());
    EXPECT_EQ(effect->liveObjects(offsetof(FxVolumePresetData, reverbColour1)).filters, &effect->reverbColour(0));
    EXPECT_EQ(effect->liveObjects(offsetof(FxVolumePresetData, reverbColour2)).filters, &effect->reverbColour(1));
    EXPECT_EQ(effect->liveObjects(offsetof(FxVolumePresetData, reverbColour3)).filters, &effect->reverbColour(2));

    const std::vector<float> x = noise(9, 8192, 0.5f);
    TimeEffect<fx_volume> reference;
    const Channels before = reference.renderStereo({x, x});
    // Changes the stored high colour frequency in place; unprepare and prepare then rebuild from
    // it, and the output must differ from the untouched reference.
    effect->record<GenfilterSettings>(offsetof(FxVolumePresetData, highColour))->frequency = 4000.0f;
    effect->unprepare();
    effect->prepare();
    EXPECT_NE(effect.renderStereo({x, x}), before);
}

}  // namespace
}  // namespace tmn::test
