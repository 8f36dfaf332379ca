/*
 * One mono chorus/flanger channel. prepare copies the record, converts its knobs into internal
 * factors, sizes the line and sets up the colour filters and tone stack. Each step advances the
 * sine phase and reads a linearly interpolated sample at the modulated offset behind the write
 * position. It then writes the input minus that sample times the feedback, and mixes the delayed
 * sample with the dry input.
 */
#include "dsp/time_cores/chorus.h"

#include "dsp/foundation/denormals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Table steps per second per unit of the rate knob; setRate divides by the sample rate to get
// steps per sample.
constexpr double kPhaseStepPerKnob = 198.4499955642968;
constexpr double kLongestBufferSeconds = 2.0;

// trunc(maximum delay x rate x 0.001), at most 2 s of samples; a non-finite or negative result is 0.
int32_t bufferLengthFor(float maximumDelayMs, float sampleRate) noexcept {
    // 20 ms at 48000 Hz gives 960 samples.
    const double samples = std::trunc(static_cast<double>(maximumDelayMs) * sampleRate * 0.001);
    const double longest = std::trunc(kLongestBufferSeconds * std::fabs(static_cast<double>(sampleRate)));
    // The negated tests also catch NaN.
    if (!(samples > 0.0) || !(longest > 0.0)) return 0;
    // The int32 limit keeps the cast defined.
    return static_cast<int32_t>(std::min({samples, longest, double{std::numeric_limits<int32_t>::max()}}));
}

}  // namespace

qwxChorus::qwxChorus() = default;

void qwxChorus::initSettings(ChorusSettings* settings) noexcept { std::memset(settings, 0, sizeof(ChorusSettings)); }

void qwxChorus::prepare(const ChorusSettings* settings, float sampleRate, bool second) {
    rate = sampleRate;
    // Phase and last offset are zeroed before setStereoPhase adds its change. A second channel
    // with stereoPhase 5 then starts exactly 0.5 x 128 = 64 steps ahead.
    lastStereoOffset = 0.0f;
    secondChannel = second;
    oscillatorPhase = 0.0f;
    stored = *settings;
    // This clears any audio left from the previous buffer.
    resize(bufferLengthFor(stored.maximumDelay, sampleRate));
    // 5 ms at 48000 Hz gives 240 samples.
    delaySamples = stored.delay * sampleRate * 0.001f;
    wet = stored.mix * 0.005f;
    feedback = stored.feedback * 0.095f;
    // setRate divides by rate and setStereoPhase tests secondChannel, so both fields are assigned
    // above first.
    setRate(stored.rate);
    setDepth(stored.depth);
    setStereoPhase(stored.stereoPhase);
    colour = stored.colour * 0.1f;
    for (int k = 0; k < 3; ++k) {
        colourFilters[k].setSampleRate(sampleRate);
        colourFilters[k].applySettings(&stored.colourFilters[k]);
        colourFilters[k].clearState();
    }
    toneStack.prepare(&stored.toneStack, sampleRate);
}

void qwxChorus::resize(int32_t length) {
    bufferLength =
        length == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : std::abs(length);
    line.assign(static_cast<size_t>(std::max(bufferLength, int32_t{4})), 0.0f);
    // Releases a larger buffer left from an earlier length.
    line.shrink_to_fit();
    write = 0;
}

void qwxChorus::setDepth(float knob) noexcept { table.fill(5.0f * knob, 5.0f * knob); }

void qwxChorus::setStereoPhase(float knob) noexcept {
    if (!secondChannel) return;
    const float offset = knob * 0.1f;
    // Only the change since the last call is added, so repeating a knob value leaves the phase
    // alone. Moving the knob from 2 to 5 adds (0.5 - 0.2) x 128 = 38.4 steps.
    oscillatorPhase += (offset - lastStereoOffset) * 128.0f;
    qwxZine<256>::wrapPhase(oscillatorPhase);
    lastStereoOffset = offset;
}

void qwxChorus::setRate(float knob) noexcept { step = static_cast<float>(knob * kPhaseStepPerKnob / rate); }

void qwxChorus::setFeedback(float knob) noexcept { feedback = knob * 0.095f; }

void qwxChorus::setMix(float knob) noexcept { wet = knob * 0.005f; }

void qwxChorus::setColour(float knob) noexcept { colour = knob * 0.1f; }

void qwxChorus::setDelaySamples(float samples) noexcept { delaySamples = samples; }

void qwxChorus::flushState() noexcept {
    for (qwxGenfilter& f : colourFilters) f.flushState();
}

float qwxChorus::readAndWrite(float x) noexcept {
    oscillatorPhase += step;
    qwxZine<256>::wrapPhase(oscillatorPhase);
    const float o = table.lookup(oscillatorPhase);
    const float longest = static_cast<float>(bufferLength - 2);
    // The +1 keeps the base delay at least one sample behind the write. Clamping to length - 2
    // keeps both taps i and j from reaching round to the slot about to be overwritten.
    float offset = delaySamples + 1.0f + o;
    offset = offset > 0.0f ? (offset < longest ? offset : longest) : 0.0f;

    const float c = static_cast<float>(write) - offset;
    const float floored = std::floor(c);
    int32_t i = static_cast<int32_t>(floored);
    // c is at least write - (length - 2), so a single wrap suffices.
    if (i < 0) i += bufferLength;
    const int32_t j = i + 1 == bufferLength ? 0 : i + 1;
    // With write 3 and offset 5.25, c = -2.25 and i = length - 3. Then f = 0.75 weights the newer
    // tap j = length - 2.
    const float f = c - floored;
    const float u = f * line[static_cast<size_t>(j)] + (1.0f - f) * line[static_cast<size_t>(i)];

    // Feedback is subtracted, not added.
    line[static_cast<size_t>(write)] = tmn::flushDenormal(x - u * feedback);
    write = write + 1 == bufferLength ? 0 : write + 1;
    return u;
}

float qwxChorus::processSample(float x) noexcept {
    // A line shorter than 2 leaves no valid taps, so the input passes unchanged.
    if (bufferLength < 2) return x;
    const float u = readAndWrite(x);
    // All three colour filters run in series on channel 0.
    const float h =
        colourFilters[2].processSample(0, colourFilters[1].processSample(0, colourFilters[0].processSample(0, u)));
    // colour crossfades the plain and coloured wet signal before the wet/dry mix. With wet 0.5 and
    // colour 0 the output is 0.5u + 0.5x.
    return ((1.0f - colour) * u + colour * h) * wet + x * (1.0f - wet);
}

float qwxChorus::processFlanger(float x) noexcept {
    if (bufferLength < 2) return x;
    const float u = readAndWrite(x);
    return x * (1.0f - wet) + toneStack.processSample(0, u * 10.0f) * wet;
}
