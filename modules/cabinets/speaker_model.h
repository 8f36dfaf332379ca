#pragma once

#include <cstdint>
#include <string>

#include "dsp/cabinet/cabinet_box.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/cabinet/miking.h"
#include "dsp/cabinet/speaker_dist.h"
#include "dsp/cabinet/speaker_settings.h"
#include "modules/cabinets/speaker_model_file.h"

class EngineGuiBridge;

// A miked loudspeaker cabinet: the eight-band response of a speaker model file, two fixed output filters, the cone
// distortion, the cabinet body and the microphone. prepare runs on the GUI thread under the engine lock with the
// audio skipped (it reads the speaker model file, allocates, logs and posts its failure box through the bridge);
// processSample and flushState run on the audio thread.
class speaker_model {
public:
    static constexpr int kBands = tmn::kSpeakerBands;

    // The bridge receives the failure box; it must outlive the model.
    explicit speaker_model(EngineGuiBridge& bridge);
    virtual ~speaker_model() = default;
    speaker_model(const speaker_model&) = delete;
    speaker_model& operator=(const speaker_model&) = delete;

    // Loads the speaker model file from the data folder, then sets up the cabinet, the microphone and both
    // distortion curves, and clears every state.
    void prepare(float sampleRate, const SpeakerSettings& speaker, const CabinetSettings& cabinet,
                 const MikingSettings& mic, const SpeakerDistSettings& dist);

    // One sample of channel 0 or 1.
    float processSample(float x, int channel) noexcept
    {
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

    // Sets the bands from the speaker model file; false when it is missing, of a wrong length or short.
    bool loadSpeakerModelFile(float sampleRate, std::int32_t modelNumber);
    void applyBands(float sampleRate, const tmn::SpeakerBands& loaded) noexcept;
    void convertOldFile(const std::string& path, std::int32_t modelNumber, const tmn::SpeakerBands& loaded);
    void setupOutputFilters(float sampleRate) noexcept;

    EngineGuiBridge& bridge;        // where the failure box goes
    miking microphone;              // the last stage
    cabinetBox cabinetBody;         // reflections and resonances
    speaker_dist distortion;        // cone break-up
    Band bands[kBands];             // the loudspeaker's response
    qwxGenfilter outputLowShelf;    // fixed: 230 Hz, +4 dB
    qwxGenfilter outputLowPass;     // fixed: 10 kHz
};
