/*
 * Implements the vibrato module. A modulation record in the block is exposed through views as four
 * stored parameters, and an unstored fifth switch maps onto the module's channel mode. Setters
 * forward each value to the single ModulatedDelayStage, and prepareBlocks hands the stage the
 * record's address. OnProcess resets the stage, runs each channel through it in place and flushes
 * the stage's state at the end of the block.
 */
#include "modules/effects/vibrato.h"

#include <array>

#include "platform/stored_switch.h"

namespace {

using namespace tmn;
using VibratoData = VibratoPresetData;

// A switch parameter on a word inside a record, whose record carries the default.
constexpr LayoutField switchView(FieldAt<std::int32_t> at, int id) {
    // NoDefault is used because the enclosing record's entry already supplies the default for this
    // word.
    return layoutField<FieldType::Switch>(at, id, NoDefault{}, {});
}

// The record entry carries the defaults for the whole modulation record; the four views after it
// expose single fields of that record as parameter ids.
constexpr std::array<LayoutField, 6> kVibratoLayout{
    modulationRecord(TMN_FIELD(VibratoData, modulation), {3.0f, 3.0f, 0.0f, kSwitchOn}),
    floatView(TMN_SUBFIELD(VibratoData, modulation, rate), vibrato::kSpeedId),
    floatView(TMN_SUBFIELD(VibratoData, modulation, depth), vibrato::kDepthId),
    floatView(TMN_SUBFIELD(VibratoData, modulation, wear), vibrato::kSmoothingId),
    switchView(TMN_SUBFIELD(VibratoData, modulation, tapeMode), vibrato::kTubeId),
    unstoredParameter(vibrato::kStereoId, FieldType::Switch),
};
static_assert(fitsBlock(kVibratoLayout, sizeof(VibratoData)));

// The stereo position of the per-block reset: channel 1's oscillator starts half a period away.
constexpr float kStereoPosition = 1.0f;

}  // namespace

vibrato::vibrato(tmn::ModuleHost* host) : LayoutModule(host, "vibrato", kVibratoLayout, {}, blockBytes(data), {}) {
    finishConstruction();
}

void vibrato::applyFloat(int id, float value) {
    switch (id) {
    case kSpeedId:
        delayStage.setRate(value);
        break;
    case kDepthId:
        delayStage.setDepth(value);
        break;
    case kSmoothingId:
        delayStage.setSmoothing(value);
        break;
    default:
        break;
    }
}

void vibrato::applySwitch(int id, bool on) {
    if (id == kTubeId) {
        delayStage.setTapeMode(on);
    } else if (id == kStereoId) {
        // Stereo is not stored in the block; it exists only as the channel mode, 2 when on and 1
        // when off.
        setChannelMode(on ? 2 : 1);
    }
}

// The stereo switch is read back from the channel mode; every other id answers false here.
bool vibrato::readSwitch(int id) { return id == kStereoId && getChannelMode() == 2; }

// The stage receives the rate and the address of the block's modulation record.
void vibrato::prepareBlocks(float rate) { delayStage.prepare(rate, &data.modulation); }

void vibrato::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // This runs at the start of each block, before any sample, with that block's channel count.
    delayStage.reset(channelCount, kStereoPosition);
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = delayStage.processSampleVibrato(samples[i], c);
        }
    }
    // This runs once per block, after every channel has been processed.
    delayStage.flushState();
}
