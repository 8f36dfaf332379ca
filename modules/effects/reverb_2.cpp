/*
 * Builds a stereo studio reverb whose length, amount and pre-delay are handled by StudioReverb's
 * applyShared, while this class adds modulation and a damping low pass. prepareBlocks builds the
 * colouring filters and cores, the damping filter and the pre-delay lines, in that order, then
 * applies the amount and resends the rest. Per sample the signal goes pre-delay, core, colouring,
 * damping, then the dry/wet mix. Core and damping states are flushed once per block.
 */
#include "modules/effects/reverb_2.h"

#include <array>

#include "modules/effects/fixed_filter.h"

namespace {

using namespace tmn;
using Reverb2Data = Reverb2PresetData;

// The three colouring records get their own defaults; their offsets are also handed to the base
// constructor.
constexpr std::array<LayoutField, 8> kReverb2Layout{
    floatField(TMN_FIELD(Reverb2Data, length), StudioReverb::kLengthId, 600.0f),
    floatField(TMN_FIELD(Reverb2Data, amount), StudioReverb::kAmountId, 5.0f),
    floatField(TMN_FIELD(Reverb2Data, preDelay), StudioReverb::kPreDelayId, 70.0f),
    genfilterRecord(TMN_FIELD(Reverb2Data, colour1), {qwxGenfilter::kLowShelf, 170.0f, 7.0f, 0.7f, 0.0f}),
    genfilterRecord(TMN_FIELD(Reverb2Data, colour2), {qwxGenfilter::kEqualizer, 350.0f, 3.0f, 0.5f, 0.0f}),
    genfilterRecord(TMN_FIELD(Reverb2Data, colour3), {qwxGenfilter::kEqualizer, 1500.0f, 6.0f, 0.5f, 0.0f}),
    floatField(TMN_FIELD(Reverb2Data, modulation), reverb_2::kModulationId, 2.0f),
    floatField(TMN_FIELD(Reverb2Data, damping), reverb_2::kDampingId, 5.0f),
};
static_assert(fitsBlock(kReverb2Layout, sizeof(Reverb2Data)));

constexpr std::array<int, 3> kReverb2Resends{StudioReverb::kLengthId, reverb_2::kModulationId, reverb_2::kDampingId};

// The damping corner is 10000 - 950 x knob: knob 0 gives 10000 Hz, 5 gives 5250 Hz, 10 gives 500
// Hz.
constexpr float kDampingOpen = 10000.0f;
constexpr float kDampingPerStep = 950.0f;

}  // namespace

reverb_2::reverb_2(tmn::ModuleHost* host)
    : StudioReverb(host, "reverb_2", kReverb2Layout, blockBytes(data),
                   {offsetof(Reverb2Data, colour1), offsetof(Reverb2Data, colour2), offsetof(Reverb2Data, colour3)}) {
    finishConstruction();
}

void reverb_2::applyFloat(int id, float value) {
    if (applyShared(id, value)) {
        return;
    }
    // Before the cores are prepared, a modulation value stays only in the stored block;
    // prepareBlocks resends it afterwards.
    if (id == kModulationId && coresPrepared) {
        for (qwxReverbchannel& channelCore : cores) {
            channelCore.setModulation(value);
        }
    } else if (id == kDampingId) {
        damping.setFrequency(kDampingOpen - kDampingPerStep * value);
    }
}

void reverb_2::prepareBlocks(float rate) {
    prepareColoursAndCores({&data.colour1, &data.colour2, &data.colour3}, rate, data.length);
    setFixedFilter(damping, rate, qwxGenfilter::kLowPass, 3000.0f, 0.0f, 0.5f);
    // Set before the resends so the stored modulation reaches the cores.
    coresPrepared = true;
    createPreDelayLines(data.preDelay, rate);
    // Goes through applyFloat, so applyShared handles the amount.
    applyFloat(kAmountId, data.amount);
    resendStored(kReverb2Resends);
}

void reverb_2::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        qwxReverbchannel& channelCore = cores[static_cast<std::size_t>(c)];
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            const float x = samples[i];
            const float y = damping.processSample(c, coloured(channelCore.processFull(preDelayed(x, c)), c));
            samples[i] = x * dryGain + y * wetGain;
        }
    }
    // Flushing comes after the whole block, once per core and once for the shared damping filter.
    for (int c = 0; c < channelCount; ++c) {
        cores[static_cast<std::size_t>(c)].flushState();
    }
    damping.flushState();
}
