#pragma once

#include "dsp/amp_blocks/tonestack.h"
#include "dsp/amp_blocks/zine.h"
#include "dsp/foundation/genfilter.h"
#include "dsp/time_cores/chorus_settings.h"

#include <cstdint>
#include <vector>

// One mono channel of a modulated fractional delay with negative feedback, swept by a sine: a chorus (three colour
// filters, dry/wet mix) or a flanger (tone stack on the wet signal). prepare() and the setters run on the GUI thread
// under the engine lock; the steps and flushState() (once at the end of each block) on the audio thread.
class qwxChorus {
public:
    qwxChorus();
    virtual ~qwxChorus() = default;

    static void initSettings(ChorusSettings* settings) noexcept;

    // Applies the whole record; restarts the phase and clears the buffer. The buffer holds at most 2 s of samples.
    void prepare(const ChorusSettings* settings, float sampleRate, bool secondChannel);
    // Length := |length|, at least 4 floats allocated, zeroed; write position 0.
    void resize(int32_t length);
    void setDepth(float knob) noexcept;
    void setStereoPhase(float knob) noexcept;
    void setRate(float knob) noexcept;
    void setFeedback(float knob) noexcept;
    void setMix(float knob) noexcept;
    void setColour(float knob) noexcept;
    void setDelaySamples(float samples) noexcept;
    void flushState() noexcept;

    float processSample(float x) noexcept;
    float processFlanger(float x) noexcept;

    int32_t length() const noexcept { return bufferLength; }
    float delay() const noexcept { return delaySamples; }
    float phase() const noexcept { return oscillatorPhase; }
    float phaseStep() const noexcept { return step; }
    float mix() const noexcept { return wet; }
    float feedbackFactor() const noexcept { return feedback; }
    float colourShare() const noexcept { return colour; }
    float sampleRate() const noexcept { return rate; }
    const std::vector<float>& buffer() const noexcept { return line; }
    const std::array<float, 256>& oscillator() const noexcept { return table.entries(); }
    const qwxGenfilter& colourFilter(int k) const noexcept { return colourFilters[k]; }
    // The live colour filter k, for the filter editor. GUI thread.
    qwxGenfilter& colourFilter(int k) noexcept { return colourFilters[k]; }
    const ChorusSettings& settings() const noexcept { return stored; }

private:
    friend class FlangerVoiceLanes;

    // The delayed signal u of the common step; writes x - u x feedback and advances.
    float readAndWrite(float x) noexcept;

    int32_t bufferLength = 0;       // samples; below 2 the steps pass their input
    int32_t write = 0;              // next position written
    std::vector<float> line;        // max(length, 4) samples
    float delaySamples = 0.0f;      // base delay, samples
    float rate = 44100.0f;          // sample rate, Hz
    ChorusSettings stored{};        // copy of the record
    qwxZine<256> table;             // oscillator, 0..10 x depth samples
    float oscillatorPhase = 0.0f;   // table steps
    float step = 0.0f;              // table steps per sample
    float wet = 0.5f;               // mix share of the wet signal
    float feedback = 0.0f;          // factor of the delayed signal subtracted from the input
    float lastStereoOffset = 0.0f;  // stereo phase knob x 0.1 last applied
    bool secondChannel = false;     // stereo phase acts only on the second channel
    float colour = 0.0f;            // share of the coloured wet signal
    qwxGenfilter colourFilters[3];  // chorus colour, in series
    qwxTonestack toneStack;         // flanger colour
};
