/*
 * Sizes a 25 ms line per channel and derives a phase step, depth term and oscillator table from
 * the settings. Each sample runs through the input filter, the line, an interpolated read, the
 * tape drop-out and valve when in tape mode, and the output filter. The vibrato variant scales the
 * phase step by a per-channel speed that rampSpeed lowers after detected attacks.
 * ModulatedDelayLanes repeats process's arithmetic on this state directly.
 */
#include "dsp/time_cores/modulated_delay_stage.h"

#include "dsp/foundation/denormals.h"
#include "platform/decibels.h"
#include "platform/stored_switch.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSlowestSpeed = 0.001f;
constexpr int32_t kLongestLine = 1 << 20;

// 44100 Hz gives 1102 samples; a rate giving zero, NaN or more than 2^20 samples yields 0, and
// process then passes the input through.
int32_t lineLengthAt(float sampleRate) noexcept {
    const double samples = std::trunc(static_cast<double>(sampleRate) * 0.025);
    return samples > 0.0 && samples <= kLongestLine ? static_cast<int32_t>(samples) : 0;
}

float finiteDelayValue(float v) noexcept { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void rampSpeed(float& rate, float& speed, bool trigger, float recoveryRate, float attackRate) noexcept {
    // The attack rate shrinks the speed each sample until it falls under 0.001; the recovery rate
    // then grows it until it passes 1, where the rate resets to 1.
    if (trigger) rate = attackRate;
    speed *= rate;
    if (rate < 1.0f && speed < kSlowestSpeed) rate = recoveryRate;
    if (rate > 1.0f && speed > 1.0f) rate = 1.0f;
    speed = speed > kSlowestSpeed ? (speed < 1.0f ? speed : 1.0f) : kSlowestSpeed;
}

ModulatedDelayStage::ModulatedDelayStage() = default;

void ModulatedDelayStage::prepare(float sampleRate, const ModulationSettings* record) {
    // Stored first because setRate and setSmoothing divide by it; setTapeMode runs last so that
    // the term ends doubled in tape mode.
    rateOfSamples = sampleRate;
    lineLength = lineLengthAt(sampleRate);
    for (std::vector<float>& b : buffers) {
        b.assign(static_cast<size_t>(lineLength), 0.0f);
        b.shrink_to_fit();
    }
    settings = *record;
    detector.prepare(sampleRate);
    position = 0.0f;
    setRate(settings.rate);
    setDepth(settings.depth);
    setSmoothing(settings.wear);
    setTapeMode(settings.tapeMode == tmn::kSwitchOn);
    attack = static_cast<float>(std::pow(static_cast<double>(0.9f), 44100.0 / sampleRate));
    input.setAntiAlias(sampleRate);
    output.setAntiAlias(sampleRate);
    diffint.setup(sampleRate, 220.0f, 8000.0f);
    tapeLowPass.setLowPass(sampleRate, 1000.0f, 0.5f);

    TubeParameters tube{};
    qwxTube::loadTypeDefaults(&tube, 1);
    tube.outputLevelDb = dbFromGain(2.0f / tube.mu);
    tube.headroom = 10.0f;
    valve.prepare(sampleRate, &tube);
    clearState();
    prepared = true;
}

void ModulatedDelayStage::clearState() noexcept {
    for (std::vector<float>& b : buffers) std::fill(b.begin(), b.end(), 0.0f);
    phases[0] = phases[1] = 0.0f;
    writes[0] = writes[1] = 0;
    speedRates[0] = speedRates[1] = 1.0f;
    speeds[0] = speeds[1] = kSlowestSpeed;
    for (qwxGenfilter* filter : {&input, &output, &tapeLowPass}) filter->clearState();
    diffint.clearState();
    detector.clearState();
    valve.clearState();
    channels = 0;
}

void ModulatedDelayStage::setRate(float hz) noexcept {
    rateHz = hz;
    // 1 Hz at 44100 Hz gives about 0.0058 table steps per sample; a non-finite step becomes 0.
    step = finiteDelayValue(hz * 256.0f / rateOfSamples);
    updateDepthTerm();
}

void ModulatedDelayStage::setDepth(float knob) noexcept {
    depthValue = knob * 0.03f;
    updateDepthTerm();
}

void ModulatedDelayStage::setSmoothing(float wear) noexcept {
    const double exponent = (11.0 - wear) * 22050.0 / rateOfSamples;
    // Wear 1 at 44100 Hz gives 1.0001^5, about 1.0005; a NaN wear leaves the rate at 1.
    recovery = static_cast<float>(std::pow(1.0001, exponent));
    if (std::isnan(recovery)) recovery = 1.0f;
    wearOffFlag = wear < 0.01f;
}

void ModulatedDelayStage::setTapeMode(bool on) noexcept {
    tape = on;
    rebuildWaveform();
    updateDepthTerm();
}

void ModulatedDelayStage::updateDepthTerm() noexcept {
    // Knob 5 at 2 Hz gives 0.15 x 2 / 2 = 0.15; with w = 1 on a 1102-sample line, tapAt then
    // offsets about 149 samples.
    const float t = depthValue * 2.0f / (rateHz * 0.5f + 1.0f);
    term = finiteDelayValue(tape ? t * 2.0f : t);
}

void ModulatedDelayStage::rebuildWaveform() noexcept {
    if (!tape) {
        wave.fill(1.0f, 0.0f);
        return;
    }
    const qwxZine<512> sine;
    std::array<float, 256>& t = wave.entries();
    // Takes a running sum of the first 256 sine entries, negated and weighted by 0.98^k, then
    // subtracts k x t[255] / 256 and scales the peak magnitude to 1.
    float power = 1.0f;
    float sum = 0.0f;
    for (size_t k = 0; k < t.size(); ++k) {
        sum += -power * sine.entries()[k];
        t[k] = sum;
        power *= 0.98f;
    }
    const float mean = t[255] * 0.00390625f;
    float largest = 0.0f;
    for (size_t k = 0; k < t.size(); ++k) {
        t[k] -= static_cast<float>(k) * mean;
        largest = std::max(largest, std::fabs(t[k]));
    }
    for (float& v : t) v /= largest;
}

void ModulatedDelayStage::reset(int32_t channelCount, float stereoPosition) noexcept {
    if (channelCount == channels) return;
    // Clamped to [0, 1], so the second channel starts up to 128 steps, half a period, ahead.
    position = stereoPosition > 0.0f ? (stereoPosition < 1.0f ? stereoPosition : 1.0f) : 0.0f;
    phases[0] = 0.0f;
    phases[1] = position * 128.0f;
    channels = channelCount;
    writes[0] = writes[1] = 0;
    for (std::vector<float>& b : buffers) std::fill(b.begin(), b.end(), 0.0f);
    rebuildWaveform();
}

void ModulatedDelayStage::flushState() noexcept {
    input.flushState();
    output.flushState();
    tapeLowPass.flushState();
}

float ModulatedDelayStage::process(float x, int ch, bool vibrato) noexcept {
    if (lineLength == 0) return x;
    float* line = buffers[ch].data();
    int32_t& write = writes[ch];

    // The sample is written before the read, so offset 0 reads it back, and write advances only
    // after the read.
    line[write] = tmn::flushDenormal(input.processSample(ch, x));
    phases[ch] += vibrato ? step * speeds[ch] : step;
    const Tap tap = tapAt(wave.lookup(phases[ch]), term, lineLength, write);
    const float u = line[tap.j] * tap.f + line[tap.i] * (1.0f - tap.f);

    // Only tape mode uses dm: dm = 0.1 gives b = 0.5, so y is half v and half the low pass of v.
    const float dm = diffint.differentiate(ch, tap.m);
    float b = 1.0f;
    if (tape) {
        b = 1.0f - std::fabs(dm * 5.0f);
        if (b < 0.0f) b = 0.0f;
    }
    const float v = b * u;
    const float c = tapeLowPass.processSample(ch, v);
    write = write + 1 == lineLength ? 0 : write + 1;
    const float share = std::min(b, 1.0f);
    float y = share * v + (1.0f - share) * c;

    if (vibrato) {
        if (wearOffFlag) {
            speeds[ch] = 1.0f;
        } else {
            // A detector reading above 0.005 of five times the output restarts the slow-down.
            const float d = detector.process(ch, y * 5.0f);
            rampSpeed(speedRates[ch], speeds[ch], d > 0.005f, recovery, attack);
        }
    }
    if (tape) y = valve.processTriode(y, ch);
    return output.processSample(ch, y);
}
