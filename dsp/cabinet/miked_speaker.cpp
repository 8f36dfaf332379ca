/*
 * Sets up and runs the loudspeaker chain: bands, output shelf and low pass, cone distortion,
 * cabinet body and microphone. prepare configures every stage. processStereoBlock runs the same
 * chain as processStereoLanes, stage by stage across a block. The owner calls flushState after
 * each block for the filters the stages run unflushed.
 */
#include "dsp/cabinet/miked_speaker.h"

namespace tmn {

void MikedSpeaker::prepare(float sampleRate, const SpeakerBands* response, const CabinetSettings& cabinet,
                           const MikingSettings& mic, const SpeakerDistSettings& dist) {
    setupOutputFilters(sampleRate);
    // Without a response every band is switched off, and its filter keeps its old settings.
    if (response != nullptr) {
        applyBands(sampleRate, *response);
    } else {
        for (Band& band : bands) {
            band.enabled = false;
        }
    }
    cabinetBody.setup(sampleRate, cabinet);
    microphone.setup(sampleRate, mic, cabinet);
    // Both curves are built before reset clears the distortion's state.
    distortion.setupLogCurve(dist, sampleRate);
    distortion.setupAtanCurve(dist, sampleRate);
    distortion.reset();
}

void MikedSpeaker::applyBands(float sampleRate, const SpeakerBands& response) noexcept {
    for (int k = 0; k < kBands; ++k) {
        // The flags and the filter record come from the response band by band; each filter's state
        // is then cleared.
        bands[k].enabled = response.enabled[k];
        bands[k].secondOrder = response.secondOrder[k];
        bands[k].filter.setSampleRate(sampleRate);
        bands[k].filter.applySettings(&response.records[k]);
        bands[k].filter.clearState();
    }
}

void MikedSpeaker::setupOutputFilters(float sampleRate) noexcept {
    configureFilter(outputLowShelf, sampleRate, qwxGenfilter::kLowShelf, 230.0f, 0.5f, 4.0f);
    configureFilter(outputLowPass, sampleRate, qwxGenfilter::kLowPass, 10000.0f, 1.0f, 0.0f);
}

void MikedSpeaker::processStereoBlock(__m128* frames, int count) noexcept {
    // Bands run in two halves, each half over the whole block before the next. Every filter still
    // sees its frames in order, so the results match the per-frame chain.
    runBands(0, kBands / 2, frames, count);
    runBands(kBands / 2, kBands, frames, count);
    // Shelf, low pass and distortion share one pass over the block; the cabinet and the microphone
    // each get their own.
    for (int i = 0; i < count; ++i) {
        const __m128 shelved = outputLowShelf.processStereoLanes(frames[i]);
        frames[i] = distortion.processStereoLanes(outputLowPass.processStereoLanes(shelved));
    }
    for (int i = 0; i < count; ++i) {
        frames[i] = cabinetBody.processStereoLanes(frames[i]);
    }
    for (int i = 0; i < count; ++i) {
        frames[i] = microphone.processStereoLanes(frames[i]);
    }
}

void MikedSpeaker::runBands(int first, int last, __m128* frames, int count) noexcept {
    for (int i = 0; i < count; ++i) {
        __m128 y = frames[i];
        for (int k = first; k < last; ++k) {
            Band& band = bands[k];
            if (band.enabled) {
                // A disabled band passes y through untouched.
                y = band.secondOrder ? band.filter.processStereoLanes(y)
                                     : band.filter.processStereoFirstOrderUnflushed(y);
            }
        }
        frames[i] = y;
    }
}

void MikedSpeaker::flushState() noexcept {
    // Every band is flushed, whether enabled or not.
    for (Band& band : bands) {
        band.filter.flushState();
    }
    outputLowShelf.flushState();
    outputLowPass.flushState();
    cabinetBody.flushState();
    microphone.flushState();
}

}  // namespace tmn
