#pragma once

#include <emmintrin.h>

#include "dsp/cabinet/cabinet_box.h"
#include "dsp/cabinet/miking.h"
#include "dsp/cabinet/speaker_bands.h"
#include "dsp/cabinet/speaker_dist.h"
#include "dsp/cabinet/speaker_settings.h"
#include "dsp/foundation/genfilter.h"

namespace tmn {

// A miked loudspeaker cabinet: the eight-band response of a loudspeaker, two fixed output filters, the cone
// distortion, the cabinet body and the microphone. prepare runs where allocation is allowed (GUI thread, engine lock
// held, audio skipped); processSample and flushState run on the audio thread.
class MikedSpeaker {
public:
    static constexpr int kBands = kSpeakerBands;

    MikedSpeaker() = default;
    virtual ~MikedSpeaker() = default;
    MikedSpeaker(const MikedSpeaker&) = delete;
    MikedSpeaker& operator=(const MikedSpeaker&) = delete;

    // Sets up every stage at the rate: the bands from the response (null switches every band off and leaves its
    // filter as it was), the output filters, the cabinet, the microphone and both distortion curves; clears the
    // distortion's state.
    void prepare(float sampleRate, const SpeakerBands* bands, const CabinetSettings& cabinet, const MikingSettings& mic,
                 const SpeakerDistSettings& dist);

    // One sample of channel 0 or 1.
    float processSample(float x, int channel) noexcept {
        float y = x;
        for (Band& band : bands) {
            if (band.enabled) {
                y = band.secondOrder ? band.filter.processSample(channel, y)
                                     : band.filter.processFirstOrderUnflushed(channel, y);
            }
        }
        y = outputLowShelf.processSample(channel, y);
        y = outputLowPass.processSample(channel, y);
        y = distortion.processSample(y, channel);
        y = cabinetBody.processSample(y, channel);
        return microphone.processSample(y, channel);
    }

    // One sample of both channels, channel 0 on lane 0 and channel 1 on lane 1, every stage run on both lanes of a
    // register: the same results as processSample for each channel, to the bit.
    __m128 processStereoLanes(__m128 x) noexcept {
        __m128 y = x;
        for (Band& band : bands) {
            if (band.enabled) {
                y = band.secondOrder ? band.filter.processStereoLanes(y)
                                     : band.filter.processStereoFirstOrderUnflushed(y);
            }
        }
        y = outputLowShelf.processStereoLanes(y);
        y = outputLowPass.processStereoLanes(y);
        y = distortion.processStereoLanes(y);
        y = cabinetBody.processStereoLanes(y);
        return microphone.processStereoLanes(y);
    }

    // processStereoLanes over count frames in place (frame i on lanes 0 and 1 of frames[i]), a few stages at a time
    // over the whole block, so that the steps of neighbouring frames overlap in the processor. Each stage sees the
    // same inputs in the same order, so every frame gets the results of processStereoLanes, to the bit.
    void processStereoBlock(__m128* frames, int count) noexcept;

    // Flushes the state of every filter that runs unflushed: bands, output filters, cabinet and microphone. The
    // owner calls it once per block.
    void flushState() noexcept;

    // The distortion, for owners that rebuild one curve when a stress value changes.
    speaker_dist& cone() noexcept { return distortion; }

    // Read-only accessors.
    bool bandEnabled(int k) const noexcept { return bands[k].enabled; }
    bool bandSecondOrder(int k) const noexcept { return bands[k].secondOrder; }
    const qwxGenfilter& band(int k) const noexcept { return bands[k].filter; }
    const qwxGenfilter& lowShelf() const noexcept { return outputLowShelf; }
    const qwxGenfilter& lowPass() const noexcept { return outputLowPass; }
    const speaker_dist& cone() const noexcept { return distortion; }
    const cabinetBox& cabinet() const noexcept { return cabinetBody; }
    const miking& mic() const noexcept { return microphone; }

private:
    struct Band {
        bool enabled = false;      // the band runs
        bool secondOrder = false;  // biquad, else the first-order section
        qwxGenfilter filter;       // the band's response
    };

    void applyBands(float sampleRate, const SpeakerBands& response) noexcept;
    // Bands first to last - 1 over the block.
    void runBands(int first, int last, __m128* frames, int count) noexcept;
    void setupOutputFilters(float sampleRate) noexcept;

    miking microphone;            // the last stage
    cabinetBox cabinetBody;       // reflections and resonances
    speaker_dist distortion;      // cone break-up
    Band bands[kBands];           // the loudspeaker's response
    qwxGenfilter outputLowShelf;  // fixed: 230 Hz, +4 dB
    qwxGenfilter outputLowPass;   // fixed: 10 kHz
};

}  // namespace tmn
