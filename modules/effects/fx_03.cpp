/*
 * Binds fx_03's 120-byte preset block to its parameter ids through a layout table and drives one
 * qwxPhaser from it. Float sets go to the phaser by id, and a change to either frequency end
 * rebuilds the sweep tables. The sine switch is not stored itself; it writes the block's waveform
 * field, which readSwitch reads back. prepareBlocks hands the block to the phaser and copies the
 * waveform into sweepMode. OnProcess uses sweepMode per sample to pick the phaser's stereo or
 * plain path.
 */
#include "modules/effects/fx_03.h"

#include <array>

#include "platform/stored_switch.h"

namespace {

using namespace tmn;
using Fx03Data = Fx03PresetData;

// Sweep-mode values as stored in the waveform field: 0 runs processSampleStereo, 1 runs
// processSample.
constexpr std::int32_t kSineSweep = 0;
constexpr std::int32_t kRampSweep = 1;

// The first entry gives the whole phaser record its defaults, and the later entries view its
// fields under parameter ids. The colour filter entry has id -1, so it has no parameter. The sine
// switch is unstored because its state lives in the waveform field.
constexpr std::array<LayoutField, 10> kFx03Layout{
    phaserRecord(TMN_FIELD(Fx03Data, phaser), {150.0f,
                                               1500.0f,
                                               1.0f,
                                               5.0f,
                                               7.0f,
                                               5.0f,
                                               kSwitchOn,
                                               kSineSweep,
                                               0.0f,
                                               {qwxGenfilter::kHighShelf, 500.0f, 0.0f, 0.35f, 0.0f}}),
    layoutField<FieldType::Genfilter>(TMN_SUBFIELD(Fx03Data, phaser, colourFilter), -1, NoDefault{}, {}),
    floatView(TMN_SUBFIELD(Fx03Data, phaser, minimumFrequency), fx_03::kFromFrequencyId),
    floatView(TMN_SUBFIELD(Fx03Data, phaser, maximumFrequency), fx_03::kToFrequencyId),
    floatView(TMN_SUBFIELD(Fx03Data, phaser, rate), fx_03::kRateId),
    floatView(TMN_SUBFIELD(Fx03Data, phaser, feedback), fx_03::kFeedbackId),
    floatView(TMN_SUBFIELD(Fx03Data, phaser, mix), fx_03::kDepthId),
    floatView(TMN_SUBFIELD(Fx03Data, phaser, stereoPhase), fx_03::kStereoId),
    floatView(TMN_SUBFIELD(Fx03Data, phaser, colourFilter.gain), fx_03::kColourGainId),
    unstoredParameter(fx_03::kSineId, FieldType::Switch),
};
static_assert(fitsBlock(kFx03Layout, sizeof(Fx03Data)));

}  // namespace

fx_03::fx_03(tmn::ModuleHost* host) : LayoutModule(host, "fx_03", kFx03Layout, {}, blockBytes(data), {}) {
    finishConstruction();
    // The sweep tables get their rows here, so that a mapped set before preparation rebuilds without allocating.
    phaser.rebuildTables();
}

int fx_03::OnGetDefaultChannels() { return 2; }

void fx_03::applyFloat(int id, float value) {
    switch (id) {
    case kFromFrequencyId:
    case kToFrequencyId:
        // Both ends come from the preset block rather than from value, so a set of either id
        // applies the pair together.
        phaser.setFrequencyRange(data.phaser.minimumFrequency, data.phaser.maximumFrequency);
        phaser.rebuildTables();
        break;
    case kRateId:
        phaser.setRate(value);
        break;
    case kFeedbackId:
        phaser.setFeedback(value);
        break;
    case kDepthId:
        phaser.setMix(value);
        break;
    case kStereoId:
        phaser.setStereoPhase(value);
        break;
    case kColourGainId:
        phaser.setFilterGain(value);
        break;
    default:
        break;
    }
}

void fx_03::applySwitch(int id, bool on) {
    if (id != kSineId) {
        return;
    }
    // On selects sine (0) and off selects ramp (1); writing the block keeps readSwitch and the
    // next prepareBlocks in step with the live mode.
    sweepMode = on ? kSineSweep : kRampSweep;
    data.phaser.waveform = sweepMode;
    phaser.setWaveform(sweepMode);
    phaser.rebuildTables();
}

bool fx_03::readSwitch(int id) { return id == kSineId && data.phaser.waveform == kSineSweep; }

void fx_03::prepareBlocks(float rate) {
    phaser.prepare(&data.phaser, rate);
    // Zeroing seenChannels makes the first block after preparation differ from any real channel
    // count, so OnProcess reapplies the stereo phase.
    sweepMode = data.phaser.waveform;
    seenChannels = 0;
}

qwxGenfilter* fx_03::liveFilter(int recordOffset) noexcept {
    return recordOffset == static_cast<int>(offsetof(Fx03Data, phaser.colourFilter)) ? &phaser.colourFilter() : nullptr;
}

void fx_03::OnProcess(float** channels, int frames, int channelCount) noexcept {
    if (channelCount != seenChannels) {
        phaser.setStereoPhase(phaser.settings().stereoPhase);
        seenChannels = channelCount;
    }
    // A stored mode other than 0 or 1 skips the loop, so audio passes unchanged while flushState
    // still runs.
    if (sweepMode == kSineSweep || sweepMode == kRampSweep) {
        for (int c = 0; c < channelCount; ++c) {
            float* samples = channels[c];
            for (int i = 0; i < frames; ++i) {
                samples[i] = sweepMode == kSineSweep ? phaser.processSampleStereo(samples[i], c)
                                                     : phaser.processSample(samples[i], c);
            }
        }
    }
    phaser.flushState();
}
