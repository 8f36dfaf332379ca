/*
 * A per-sample stereo phaser core. prepare() copies a settings record, derives range, rate,
 * feedback and gains from it, clears every state and rebuilds the two lookup tables; the setters
 * later change single values. Each variant subtracts fed-back memory from the input, optionally
 * delays it, runs it through all-pass stages whose shared coefficient comes from the sweep table,
 * and mixes the colour-filtered wet signal with the dry input. A negative rate, the state before
 * prepare(), passes the input through.
 */
#include "dsp/time_cores/phaser.h"

#include <algorithm>
#include <cmath>

#include "platform/stored_switch.h"

namespace {

constexpr float kPhaserTwoPi = 6.283185f;
constexpr float kHalfTurn = 3.1415f;
constexpr float kStereoHalfTurn = 3.1415925f;
constexpr float kLongestDelayMs = 1000.0f;

// Wraps a phase into [0, 2 pi); a non-finite phase becomes 0 and a huge one is reduced with fmod first.
void wrapRadians(float& phase) noexcept {
    if (!std::isfinite(phase))
        phase = 0.0f;
    else if (std::fabs(phase) > 1024.0f)
        phase = std::fmod(phase, kPhaserTwoPi);
    while (phase >= kPhaserTwoPi) phase -= kPhaserTwoPi;
    while (phase < 0.0f) phase += kPhaserTwoPi;
    // Adding 2 pi to a tiny negative phase can round to exactly 2 pi, so this keeps the range half
    // open.
    if (phase >= kPhaserTwoPi) phase = 0.0f;
}

float frequencyOrZero(float hz) noexcept { return hz > 0.0f && std::isfinite(hz) ? hz : 0.0f; }

}  // namespace

qwxPhaser::qwxPhaser() { setDefaults(&stored, 0); }

void qwxPhaser::setDefaults(PhaserSettings* s, int set) noexcept {
    s->minimumFrequency = 100.0f;
    s->maximumFrequency = 1000.0f;
    s->rate = 1.0f;
    s->feedback = 1.0f;
    s->mix = 1.0f;
    s->stereoPhase = 0.5f;
    s->linearSweep = tmn::kSwitchOn;
    s->waveform = 0;
    s->delay = 0.0f;
    s->colourFilter.frequency = 500.0f;
    s->colourFilter.gain = 0.0f;
    s->colourFilter.q = 0.35f;
    s->colourFilter.level = 0.0f;
    s->colourFilter.type = 3;
    // Only set 2 overrides anything; every other set value leaves the base values.
    if (set == 2) {
        s->minimumFrequency = 150.0f;
        s->maximumFrequency = 1500.0f;
        s->feedback = 5.0f;
        s->mix = 7.0f;
        s->stereoPhase = 5.0f;
    }
}

void qwxPhaser::prepare(const PhaserSettings* settings, float sampleRate) {
    // The rate is stored first because setDelay and setFrequencyRange below scale or divide by it.
    rate = sampleRate;
    memory[0] = memory[1] = 0.0f;
    phases[0] = phases[1] = 0.0f;
    for (float(&channel)[kStages] : states) {
        std::fill(std::begin(channel), std::end(channel), 0.0f);
    }
    stored = *settings;
    setDelay(stored.delay);
    for (std::unique_ptr<qwxDelayline>& line : lines) {
        if (line) {
            line->clear();
        }
    }
    setFrequencyRange(stored.minimumFrequency, stored.maximumFrequency);
    setStereoPhase(stored.stereoPhase);
    linear = stored.linearSweep == tmn::kSwitchOn;
    wave = stored.waveform;
    setRate(stored.rate);
    colour.setSampleRate(sampleRate);
    colour.applySettings(&stored.colourFilter);
    colour.clearState();
    setFeedback(stored.feedback);
    setMix(stored.mix);
    // Runs last, so the tables see the range, waveform and linear flag set above.
    rebuildTables();
}

void qwxPhaser::setFrequencyRange(float minimumHz, float maximumHz) noexcept {
    // Normalised by Nyquist: 1000 Hz at 44100 Hz gives 1000 / 22050, about 0.045.
    lowest = frequencyOrZero(minimumHz) / (0.5f * rate);
    highest = frequencyOrZero(maximumHz) / (0.5f * rate);
}

float qwxPhaser::transfer(float x) const {
    if (!tableMode) return std::sin(x / 2.0f);
    float c = x;
    if (wave == 0)
        c = (std::sin(x) + 1.0f) / 2.0f;
    else if (wave == 1)
        c = x * 0.15915495f;
    // A squared sweep dwells near the low end: c = 0.5 gives s = 0.25.
    const float s = linear ? c : c * c;
    const float d = lowest + s * (highest - lowest);
    // A d of 0 gives coefficient 1, and a d of 1 gives 0.
    return (1.0f - d) / (1.0f + d);
}

void qwxPhaser::rebuildTables() {
    tableMode = true;
    // tableMode chooses which curve transfer() returns while each table is built from this object.
    sweep.build(*this);
    tableMode = false;
    blend.build(*this);
}

void qwxPhaser::setDelay(float ms) {
    // The negated test also sends NaN here.
    if (!(ms > 0.0f)) {
        lines[0].reset();
        lines[1].reset();
        return;
    }
    const double size = std::trunc(static_cast<double>(rate));
    // Each line holds one second, trunc(rate) samples; 10 ms at 48000 Hz delays by 480. A line
    // made earlier keeps its size.
    const double samples = std::trunc(static_cast<double>(rate) * std::min(ms, kLongestDelayMs) * 0.001);
    for (std::unique_ptr<qwxDelayline>& line : lines) {
        if (!line) line = std::make_unique<qwxDelayline>(size > 0.0 && size < 1e8 ? static_cast<int32_t>(size) : 0);
        line->setDelay(samples > 0.0 && samples < 1e8 ? static_cast<int32_t>(samples) : 0);
    }
}

void qwxPhaser::setStereoPhase(float knob) noexcept {
    stored.stereoPhase = knob;
    // Offset from channel 0's current phase: knob 5 puts channel 1 about 0.785 rad behind.
    phases[1] = phases[0] - knob * 0.1f * 0.5f * kStereoHalfTurn;
    wrapRadians(phases[1]);
}

// Knob 5 gives 0.5; anything above 9.5 gives 0.95.
void qwxPhaser::setFeedback(float knob) noexcept { feedbackFactor = std::min(knob, 9.5f) * 0.1f; }

void qwxPhaser::setFilterGain(float db) noexcept { colour.setGainDb(db); }

void qwxPhaser::setMix(float knob) noexcept {
    stored.mix = knob;
    wetGain = knob * 0.1f;
    dryGain = 1.0f - knob * 0.1f;
}

// At 48000 Hz, 1 Hz advances about 0.000131 rad per sample.
void qwxPhaser::setRate(float hz) noexcept { step = hz / rate * kPhaserTwoPi; }

void qwxPhaser::flushState() noexcept { colour.flushState(); }

float qwxPhaser::loopInput(float x, int ch) noexcept {
    const float c = tmn::flushDenormal(x - feedbackFactor * memory[ch]);
    return lines[ch] ? lines[ch]->process(c) : c;
}

float qwxPhaser::cascade(float c, float a, int ch) noexcept {
    float u = c;
    for (float& z : states[ch]) u = allpassStage(a, z, u);
    memory[ch] = tmn::flushDenormal(u);
    return colour.processSample(ch, u) * wetGain;
}

float qwxPhaser::processSample(float x, int ch) noexcept {
    if (rate < 0.0f) return x;
    const float c = loopInput(x, ch);
    float outputs[2];
    for (int n = 0; n < 2; ++n) {
        // Two three-stage paths run half a turn apart; path n uses states[ch][3n] to states[ch][3n
        // + 2].
        float phi = phases[ch] - static_cast<float>(n) * kHalfTurn;
        wrapRadians(phi);
        const float a = sweep.lookup(phi);
        const float b = blend.lookup(phi);
        float u = c;
        for (int k = 0; k < 3; ++k) {
            const float t = allpassStage(a, states[ch][n * 3 + k], u);
            // b = sin(phi / 2) cross-fades each stage between passing its input on and giving its
            // all-pass output.
            u = (1.0f - b) * u + b * t;
        }
        outputs[n] = u;
    }
    const float sum = 0.5f * (outputs[0] + outputs[1]);
    phases[ch] += step;
    wrapRadians(phases[ch]);
    // Only the second path's output feeds the loop.
    memory[ch] = tmn::flushDenormal(outputs[1]);
    return colour.processSample(ch, sum) * wetGain + x * dryGain;
}

float qwxPhaser::processSampleStereo(float x, int ch) noexcept {
    if (rate < 0.0f) return x;
    wrapRadians(phases[ch]);
    const float a = sweep.lookup(phases[ch]);
    phases[ch] += step;
    // The coefficient comes from the phase before the step; the next call wraps the advanced
    // phase.
    return cascade(loopInput(x, ch), a, ch) + x * dryGain;
}

float qwxPhaser::processSampleSimple(float x, int ch) noexcept {
    if (rate < 0.0f) return x;
    // Fixed phases and no oscillator advance, so each channel's coefficient stays constant.
    const float a = sweep.lookup(ch == 0 ? 2.35f : 3.95f);
    return cascade(loopInput(x, ch), a, ch) + x * dryGain;
}
