/*
 * Runs the speaker_model cabinet simulation followed by per-channel bass and treble shelves, with
 * its preset block described by a field layout. Stereo blocks are packed into SSE registers, left
 * in lane 0 and right in lane 1, and run in chunks of kStereoChunk frames. Mono blocks go sample
 * by sample through channel 0. prepareBlocks sets up the shelves and prepares the model from the
 * speaker, cabinet, microphone and stress records. applyFloat updates shelf gains or cone curves
 * when a parameter is set.
 */
#include "modules/cabinets/speaker_01.h"

#include <emmintrin.h>

#include <algorithm>

#include "modules/cabinets/cabinet_shelves.h"

namespace {

using namespace tmn;

constexpr float kSpeaker01InputScale = 0.1f;

using Speaker01Data = Speaker01PresetData;

constexpr std::array<LayoutField, 14> kSpeaker01Layout{
    int32Field(TMN_SUBFIELD(Speaker01Data, speaker, modelNumber), -1, 4),
    floatField(TMN_SUBFIELD(Speaker01Data, cabinet, height), -1, 0.55f).limitedTo(0.2, 1.0),
    floatField(TMN_SUBFIELD(Speaker01Data, cabinet, width), -1, 0.4f).limitedTo(0.2, 1.0),
    floatField(TMN_SUBFIELD(Speaker01Data, cabinet, depth), -1, 0.22f).limitedTo(0.1, 0.5),
    int32Field(TMN_SUBFIELD(Speaker01Data, cabinet, speakerCount), -1, 1),
    floatField(TMN_SUBFIELD(Speaker01Data, microphone, distance), -1, 0.15f).limitedTo(0.01, 5.0),
    floatField(TMN_SUBFIELD(Speaker01Data, microphone, radius), -1, 0.05f).limitedTo(0.0, 1.0),
    floatField(TMN_SUBFIELD(Speaker01Data, microphone, angle), -1, 0.0f).limitedTo(0.0, 6.28),
    int32Field(TMN_SUBFIELD(Speaker01Data, microphone, inUse), -1, 1),
    int32Field(TMN_SUBFIELD(Speaker01Data, microphone, model), -1, 1),
    floatField(TMN_FIELD(Speaker01Data, bass), speaker_01::kBassId, 0.0f),
    floatField(TMN_FIELD(Speaker01Data, treble), speaker_01::kTrebleId, 0.0f),
    floatField(TMN_SUBFIELD(Speaker01Data, stress, stressA), speaker_01::kStressAId, 1.2f),
    floatField(TMN_SUBFIELD(Speaker01Data, stress, stressB), speaker_01::kStressBId, 2.4f),
};
static_assert(fitsBlock(kSpeaker01Layout, sizeof(Speaker01Data)));

}  // namespace

speaker_01::speaker_01(tmn::ModuleHost* host)
    : LayoutModule(host, "speaker_01", kSpeaker01Layout, {}, blockBytes(data), {}),
      cabinetModel(host->moduleGuiBridge()) {
    finishConstruction();
}

int speaker_01::OnGetDefaultChannels() { return 2; }

void speaker_01::applyFloat(int id, float value) {
    switch (id) {
    case kBassId:
        // Each channel has its own shelf filter, so both take the same gain.
        for (qwxGenfilter& shelf : bassShelves) {
            shelf.setGainDb(value);
        }
        break;
    case kTrebleId:
        for (qwxGenfilter& shelf : trebleShelves) {
            shelf.setGainDb(value);
        }
        break;
    case kStressAId:
        // The curve setup reads the whole stress record from data rather than the value passed in.
        cabinetModel.cone().setupLogCurve(data.stress, getProcessingRate());
        break;
    case kStressBId:
        cabinetModel.cone().setupAtanCurve(data.stress, getProcessingRate());
        break;
    default:
        break;
    }
}

void speaker_01::prepareBlocks(float rate) {
    for (int k = 0; k < 2; ++k) {
        // Both channels' shelves are set up from the same gains and start from rest.
        setupCabinetShelves(bassShelves[k], trebleShelves[k], rate, data.bass, data.treble);
    }
    cabinetModel.prepare(rate, data.speaker, data.cabinet, data.microphone, data.stress);
}

void speaker_01::processStereoChunk(float* left, float* right, int count) noexcept {
    const __m128 inputScale = _mm_set1_ps(kSpeaker01InputScale);
    for (int i = 0; i < count; ++i) {
        // Each frame is scaled by 0.1 as it is packed, with lanes 2 and 3 zero. The mono path
        // applies the same scale, so both paths feed the model at the same level.
        chunk[i] = _mm_mul_ps(inputScale, _mm_setr_ps(left[i], right[i], 0.0f, 0.0f));
    }
    cabinetModel.processStereoBlock(chunk, count);
    for (int i = 0; i < count; ++i) {
        const __m128 bass = qwxGenfilter::processPairFirstOrderUnflushed(bassShelves[0], bassShelves[1], chunk[i]);
        const __m128 y = qwxGenfilter::processPairFirstOrderUnflushed(trebleShelves[0], trebleShelves[1], bass);
        left[i] = _mm_cvtss_f32(y);
        // The 0x55 shuffle copies lane 1 into lane 0, where _mm_cvtss_f32 reads the right-channel
        // sample.
        right[i] = _mm_cvtss_f32(_mm_shuffle_ps(y, y, 0x55));
    }
}

void speaker_01::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // Only the first two channels are processed and any others are left untouched. With no
    // channels nothing is processed, but the flushes below still run.
    const int count = std::min(channelCount, 2);
    if (count == 2) {
        // Both channels in the lanes of one register, the stages run over chunks of frames.
        for (int start = 0; start < frames; start += kStereoChunk) {
            // Example: 150 frames run as chunks of 64, 64 and 22 frames.
            processStereoChunk(channels[0] + start, channels[1] + start, std::min(kStereoChunk, frames - start));
        }
    } else if (count == 1) {
        float* samples = channels[0];
        for (int i = 0; i < frames; ++i) {
            const float y = cabinetModel.processSample(kSpeaker01InputScale * samples[i], 0);
            samples[i] =
                trebleShelves[0].processFirstOrderUnflushed(0, bassShelves[0].processFirstOrderUnflushed(0, y));
        }
    }
    // The model and all four shelves run unflushed per sample, and flushing once per block covers
    // either path.
    cabinetModel.flushState();
    for (int c = 0; c < 2; ++c) {
        bassShelves[c].flushState();
        trebleShelves[c].flushState();
    }
}
