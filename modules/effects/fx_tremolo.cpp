#include "modules/effects/fx_tremolo.h"

#include <array>

#include "platform/stored_switch.h"

namespace {

using namespace tmn;
using Data = FxTremoloPresetData;

// A switch parameter on a word inside a record, whose record carries the default.
constexpr LayoutField tremoloSwitchView(FieldAt<std::int32_t> at, int id) {
    return layoutField<FieldType::Switch>(at, id, NoDefault{}, {});
}

constexpr std::array<LayoutField, 6> kLayout{
    tremoloRecord(TMN_FIELD(Data, tremolo), {6.0f, 7.0f, 0.0f, 0.0f, 0, kSwitchOn}),
    floatView(TMN_SUBFIELD(Data, tremolo, rate), fx_tremolo::kSpeedId),
    floatView(TMN_SUBFIELD(Data, tremolo, depth), fx_tremolo::kDepthId),
    floatView(TMN_SUBFIELD(Data, tremolo, speedA), fx_tremolo::kSpeedUpId),
    floatView(TMN_SUBFIELD(Data, tremolo, speedB), fx_tremolo::kSpeedDownId),
    tremoloSwitchView(TMN_SUBFIELD(Data, tremolo, valveMode), fx_tremolo::kTubeId),
};
static_assert(fitsBlock(kLayout, sizeof(Data)));

}  // namespace

fx_tremolo::fx_tremolo(qwxGenericNative* engine)
    : LayoutModule(engine, "fx_tremolo", kLayout, {}, blockBytes(data), {}) {
    finishConstruction();
}

void fx_tremolo::applyFloat(int id, float value) {
    switch (id) {
    case kSpeedId:
        tremolo.setRate(value);
        break;
    case kDepthId:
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
