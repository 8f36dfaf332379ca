/*
 * Implements the treble booster: three stored knob fields drive four biquads in series. They are a
 * high pass that carries the boost as its output level, two identical high shelves, and a low
 * pass. prepareBlocks first fixes each filter's type and starting settings at the rate, then
 * resends the three stored values, so applyFloat overwrites frequency, level and gain from the
 * knobs. OnProcess runs every sample of each channel through the chain in place.
 */
#include "modules/effects/treblebooster.h"

#include <array>
#include <cmath>

#include "modules/effects/fixed_filter.h"

namespace {

using namespace tmn;
using TrebleboosterData = TrebleboosterPresetData;

// Gain and cool are limited to kKnobRange; noise control is not. Cool's field also resends gain,
// because the high-pass level depends on data.cool as well as on gain.
constexpr std::array<LayoutField, 3> kTrebleboosterLayout{
    floatField(TMN_FIELD(TrebleboosterData, gain), treblebooster::kGainId, 5.0f).limitedTo(kKnobRange),
    floatField(TMN_FIELD(TrebleboosterData, cool), treblebooster::kCoolId, 5.0f, Resend{treblebooster::kGainId})
        .limitedTo(kKnobRange),
    floatField(TMN_FIELD(TrebleboosterData, noiseControl), treblebooster::kNoiseControlId, 5.0f),
};
static_assert(fitsBlock(kTrebleboosterLayout, sizeof(TrebleboosterData)));

// These are the ids whose stored values prepareBlocks replays after the fixed filter setup.
constexpr std::array<int, 3> kTrebleboosterResends{treblebooster::kGainId, treblebooster::kCoolId,
                                                   treblebooster::kNoiseControlId};

}  // namespace

treblebooster::treblebooster(tmn::ModuleHost* host)
    : LayoutModule(host, "treblebooster", kTrebleboosterLayout, {}, blockBytes(data), {}) {
    finishConstruction();
}

// Each setter recomputes its filter only when the value changes.
void treblebooster::applyFloat(int id, float value) {
    switch (id) {
    case kGainId:
        // The level reads cool from the block. For example, gain 5 with cool 5 gives 5 + 10 + 16 =
        // 31 dB.
        boostHighPass.setLevelDb(data.cool + 2.0f * value + 16.0f);
        break;
    case kCoolId:
        // Cool raises the high-pass corner linearly and cuts both shelves equally: cool 0 gives
        // 300 Hz and 0 dB, and cool 10 gives 700 Hz and -7.5 dB on each shelf.
        boostHighPass.setFrequency(40.0f * value + 300.0f);
        trebleShelf1.setGainDb(-0.75f * value);
        trebleShelf2.setGainDb(-0.75f * value);
        break;
    case kNoiseControlId:
        // The mapping is exponential: knob 10 gives 400 Hz, knob 5 about 1793 Hz, and knob 0 about
        // 8034 Hz.
        noiseLowPass.setFrequency(400.0f * std::exp(3.0f * (1.0f - 0.1f * value)));
        break;
    default:
        break;
    }
}

void treblebooster::prepareBlocks(float rate) {
    setFixedFilter(boostHighPass, rate, qwxGenfilter::kHighPass, 1000.0f, 0.0f, 0.5f);
    setFixedFilter(trebleShelf1, rate, qwxGenfilter::kHighShelf, 10000.0f, -8.0f, 0.7f);
    setFixedFilter(trebleShelf2, rate, qwxGenfilter::kHighShelf, 10000.0f, -8.0f, 0.7f);
    setFixedFilter(noiseLowPass, rate, qwxGenfilter::kLowPass, 1000.0f, 0.0f, 0.7f);
    resendStored(kTrebleboosterResends);
}

void treblebooster::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            // Only the high pass, first in the chain, uses the flushed call; the other three use
            // processSample.
            const float a = boostHighPass.processSampleFlushed(c, samples[i]);
            const float b = trebleShelf1.processSample(c, a);
            const float shelved = trebleShelf2.processSample(c, b);
            samples[i] = noiseLowPass.processSample(c, shelved);
        }
    }
}
