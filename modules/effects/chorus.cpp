#include "modules/effects/chorus.h"

#include "dsp/foundation/genfilter.h"

namespace {

using namespace tmn;
using ChorusData = ChorusPresetData;

// The colouring records inside the block, in filter order.
constexpr std::array<int, 3> kColourOffsets{
    static_cast<int>(offsetof(ChorusData, voice) + offsetof(ChorusSettings, colourFilters)),
    static_cast<int>(offsetof(ChorusData, voice) + offsetof(ChorusSettings, colourFilters) + sizeof(GenfilterSettings)),
    static_cast<int>(offsetof(ChorusData, voice) + offsetof(ChorusSettings, colourFilters) +
                     2 * sizeof(GenfilterSettings)),
};

// The voice record, its parameters, and its three colouring records as fields of their own, so that panels reach
// each by its offset.
constexpr std::array<LayoutField, 11> kChorusLayout{
    chorusRecord(TMN_FIELD(ChorusData, voice), {0.1f,
                                                2.0f,
                                                4.0f,
                                                20.0f,
                                                200.0f,
                                                9.0f,
                                                90.0f,
                                                5.0f,
                                                {{{qwxGenfilter::kLowShelf, 278.0f, 6.0f, 0.5f, 0.0f},
                                                  {qwxGenfilter::kHighShelf, 1678.0f, 16.0f, 0.5f, 0.0f},
                                                  {qwxGenfilter::kLowPass, 5678.0f, 0.0f, 0.7f, 0.0f}}},
                                                {0.0f, 0.0f, 0.0f, 0.0f, 0}}),
    floatView(TMN_SUBFIELD(ChorusData, voice, delay), chorus::kDelayId),
    floatView(TMN_SUBFIELD(ChorusData, voice, mix), chorus::kMixId),
    floatView(TMN_SUBFIELD(ChorusData, voice, feedback), chorus::kFeedbackId),
    floatView(TMN_SUBFIELD(ChorusData, voice, rate), chorus::kSpeedId),
    floatView(TMN_SUBFIELD(ChorusData, voice, depth), chorus::kDepthId),
    floatView(TMN_SUBFIELD(ChorusData, voice, stereoPhase), chorus::kWidthId),
    floatView(TMN_SUBFIELD(ChorusData, voice, colour), chorus::kColourId),
    layoutField<FieldType::Genfilter>(FieldAt<GenfilterSettings>{kColourOffsets[0]}, -1, NoDefault{}, {}),
    layoutField<FieldType::Genfilter>(FieldAt<GenfilterSettings>{kColourOffsets[1]}, -1, NoDefault{}, {}),
    layoutField<FieldType::Genfilter>(FieldAt<GenfilterSettings>{kColourOffsets[2]}, -1, NoDefault{}, {}),
};
// The table is checked against sizeof(ChorusPresetData), 384 bytes, at compile time.
static_assert(fitsBlock(kChorusLayout, sizeof(ChorusData)));

}  // namespace

chorus::chorus(tmn::ModuleHost* host) : LayoutModule(host, "chorus", kChorusLayout, {}, blockBytes(data), {}) {
    finishConstruction();
}

void chorus::applyFloat(int id, float value) {
    // Every parameter goes to both voices, so channel 1 stays in step even while the module runs
    // mono.
    for (qwxChorus& v : voices) {
        switch (id) {
        case kDelayId:
            // The delay is held in milliseconds and the voice takes samples: 4 ms at 48000 Hz is 4
            // × 48000 × 0.001 = 192 samples.
            v.setDelaySamples(value * getProcessingRate() * 0.001f);
            break;
        case kMixId:
            v.setMix(value);
            break;
        case kFeedbackId:
            v.setFeedback(value);
            break;
        case kSpeedId:
            v.setRate(value);
            break;
        case kDepthId:
            v.setDepth(value);
            break;
        case kWidthId:
            v.setStereoPhase(value);
            break;
        case kColourId:
            v.setColour(value);
            break;
        default:
            break;
        }
    }
}

void chorus::prepareBlocks(float rate) {
    for (std::size_t c = 0; c < voices.size(); ++c) {
        // Both voices read the same record, data.voice; the last argument is true only for the
        // second voice.
        voices[c].prepare(&data.voice, rate, c == 1);
    }
}

LiveObjects chorus::liveObjects(int recordOffset) noexcept {
    for (std::size_t k = 0; k < kColourOffsets.size(); ++k) {
        if (recordOffset == kColourOffsets[k]) {
            LiveObjects objects;
            // Only voice 0's filter is handed out, so a panel's live view follows channel 0. The
            // filter index is the position of the matched offset.
            objects.filters = &voices[0].colourFilter(static_cast<int>(k));
            objects.filterCount = 1;
            return objects;
        }
    }
    // Any offset that is not a colouring record is left to the base.
    return LayoutModule::liveObjects(recordOffset);
}

void chorus::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        // Channel c uses voice c; the voices array holds two, one per channel.
        qwxChorus& v = voices[static_cast<std::size_t>(c)];
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = v.processSample(samples[i]);
        }
    }
    // Each channel's voice is flushed in a second pass, after the whole block has been processed.
    for (int c = 0; c < channelCount; ++c) {
        voices[static_cast<std::size_t>(c)].flushState();
    }
}
