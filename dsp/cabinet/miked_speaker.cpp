#include "dsp/cabinet/miked_speaker.h"

namespace tmn {

void MikedSpeaker::prepare(float sampleRate, const SpeakerBands* response, const CabinetSettings& cabinet,
                           const MikingSettings& mic, const SpeakerDistSettings& dist) {
    setupOutputFilters(sampleRate);
    if (response != nullptr) {
        applyBands(sampleRate, *response);
    } else {
        for (Band& band : bands) {
            band.enabled = false;
        }
    }
    cabinetBody.setup(sampleRate, cabinet);
    microphone.setup(sampleRate, mic, cabinet);
    distortion.setupLogCurve(dist, sampleRate);
    distortion.setupAtanCurve(dist, sampleRate);
    distortion.reset();
}

void MikedSpeaker::applyBands(float sampleRate, const SpeakerBands& response) noexcept {
    for (int k = 0; k < kBands; ++k) {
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

void MikedSpeaker::flushState() noexcept {
    for (Band& band : bands) {
        band.filter.flushState();
    }
    outputLowShelf.flushState();
    outputLowPass.flushState();
    cabinetBody.flushState();
    microphone.flushState();
}

}  // namespace tmn
