/*
 * Exposes the tremolo settings record in the preset block as five parameters and forwards each
 * change to qwxTremolo. prepareBlocks hands that record and the rate to the tremolo. Each block
 * first syncs the tremolo to the channel count, then processes every sample in place.
 */
#include "modules/effects/fx_tremolo.h"

#include <array>

#include "platform/stored_switch.h"

namespace {

using namespace tmn;
using FxTremoloData = FxTremoloPresetData;

// A switch parameter on a word inside a record, whose record carries the default.
constexpr LayoutField tremoloSwitchView(FieldAt<std::int32_t> at, int id) {
    return layoutField<FieldType::Switch>(at, id, NoDefault{}, {});
}

// The record entry carries the defaults of every subfield, which is why the switch view declares
// none of its own.
constexpr std::array<LayoutField, 6> kFxTremoloLayout{
    tremoloRecord(TMN_FIELD(FxTremoloData, tremolo), {6.0f, 7.0f, 0.0f, 0.0f, 0, kSwitchOn}),
    floatView(TMN_SUBFIELD(FxTremoloData, tremolo, rate), fx_tremolo::kSpeedId),
    floatView(TMN_SUBFIELD(FxTremoloData, tremolo, depth), fx_tremolo::kDepthId),
    floatView(TMN_SUBFIELD(FxTremoloData, tremolo, speedA), fx_tremolo::kSpeedUpId),
    floatView(TMN_SUBFIELD(FxTremoloData, tremolo, speedB), fx_tremolo::kSpeedDownId),
    tremoloSwitchView(TMN_SUBFIELD(FxTremoloData, tremolo, valveMode), fx_tremolo::kTubeId),
};
static_assert(fitsBlock(kFxTremoloLayout, sizeof(FxTremoloData)));

}  // namespace

fx_tremolo::fx_tremolo(tmn::ModuleHost* host)
    : LayoutModule(host, "fx_tremolo", kFxTremoloLayout, {}, blockBytes(data), {}) {
    finishConstruction();
}

void fx_tremolo::applyFloat(int id, float value) {
    switch (id) {
    case kSpeedId:
        tremolo.setRate(value);
        break;
    case kDepthId:
        // A depth of 8 reaches the curve as 6.
        tremolo.setDepth(value * kDepthShare);
        break;
    case kSpeedUpId:
        tremolo.setSpeedA(value);
        break;
    case kSpeedDownId:
        tremolo.setSpeedB(value);
        break;
    default:
        break;
    }
}

void fx_tremolo::applySwitch(int id, bool on) {
    if (id == kTubeId) {
        tremolo.setValveMode(on);
    }
}

// The stored record goes to prepare unchanged, so the stored depth is not scaled here.
void fx_tremolo::prepareBlocks(float rate) { tremolo.prepare(&data.tremolo, rate); }

void fx_tremolo::OnProcess(float** channels, int frames, int channelCount) noexcept {
    tremolo.syncChannels(channelCount);
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = tremolo.processSample(samples[i], c);
        }
    }
}
