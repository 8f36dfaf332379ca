/*
 * Builds one reverb channel from eight comb and four all-pass elements. prepare() scales tunings
 * given for 44100 Hz to the sample rate and allocates each element slightly longer than its
 * length. setDecay() then sets every element's delay, offset by plus or minus the spread, and its
 * feedback. Processing low-passes the input, optionally modulates it, sums a subset of combs in
 * parallel and runs the sum through all-passes in series.
 */
#include "dsp/time_cores/reverbchannel.h"

#include <cmath>

namespace {

constexpr float kCombTunings[qwxReverbchannel::kCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr float kAllpassTunings[qwxReverbchannel::kAllpasses] = {556, 441, 341, 225};
constexpr float kElementHeadroom = 30.0f;
constexpr float kLongestElement = 1e8f;

int32_t elementLength(float length) noexcept {
    // The 30 extra samples leave room for the spread, which is 20 samples for a factor of 1.
    const float n = std::trunc(length + kElementHeadroom);
    return n > 0.0f ? static_cast<int32_t>(n < kLongestElement ? n : kLongestElement) : 0;
}

}  // namespace

qwxReverbchannel::qwxReverbchannel() = default;

void qwxReverbchannel::prepare(float sampleRate, float decayKnob, float spreadFactor) {
    rate = sampleRate;
    input.setLowPass(sampleRate, 15000.0f, 0.7f);
    input.clearState();
    if (pre.isPrepared()) {
        pre.clearState();
    }
    // The factor is 1 / 44100: at 48000 Hz comb 0 becomes 1116 x 1.0884, about 1214.7 samples.
    const float scale = sampleRate * 0.000022675737f;
    for (int k = 0; k < kCombs; ++k) {
        combLengths[static_cast<size_t>(k)] = kCombTunings[k] * scale;
        combs[static_cast<size_t>(k)] =
            std::make_unique<qwxAllpass>(elementLength(combLengths[static_cast<size_t>(k)]));
    }
    for (int k = 0; k < kAllpasses; ++k) {
        allpassLengths[static_cast<size_t>(k)] = kAllpassTunings[k] * scale;
        allpasses[static_cast<size_t>(k)] =
            std::make_unique<qwxAllpass>(elementLength(allpassLengths[static_cast<size_t>(k)]));
    }
    spreadSamples = spreadFactor * 20.0f;
    setDecay(decayKnob);
}

void qwxReverbchannel::tune(qwxAllpass& element, float length, float sign) noexcept {
    const float c = std::trunc(sign * spreadSamples + length);
    const float last = static_cast<float>(element.size() - 1);
    // Clamped to [0, size - 1]: length 1214.7, spread 20 and sign -1 give 1194.
    element.setDelay(c > 0.0f ? static_cast<int32_t>(c < last ? c : last) : 0);
    element.setFeedback(decayValue);
}

void qwxReverbchannel::setDecay(float knob) noexcept {
    const float d = knob * 0.3f;
    // Knob 2 gives 0.6.
    decayValue = d > 0.95f ? 0.95f : (d >= 0.05f ? d : 0.05f);
    // Before prepare only the value is kept; prepare calls this again once the elements exist.
    if (!combs[0]) return;
    float sign = 1.0f;
    // The sign alternates across all twelve elements; after eight combs it is back to +1 for
    // all-pass 0.
    for (int k = 0; k < kCombs; ++k, sign = -sign)
        tune(*combs[static_cast<size_t>(k)], combLengths[static_cast<size_t>(k)], sign);
    for (int k = 0; k < kAllpasses; ++k, sign = -sign)
        tune(*allpasses[static_cast<size_t>(k)], allpassLengths[static_cast<size_t>(k)], sign);
}

void qwxReverbchannel::setModulation(float knob) {
    const float depth = knob * 0.5f;
    if (pre.isPrepared()) {
        pre.setDepth(depth);
        return;
    }
    ModulationSettings settings{};
    settings.rate = 1.2f;
    settings.depth = depth;
    // Uses the rate from the last prepare, or 44100 before any.
    pre.prepare(rate, &settings);
}

void qwxReverbchannel::flushState() noexcept {
    input.flushState();
    pre.flushState();
}

float qwxReverbchannel::processCompact(float x) noexcept {
    // Unprepared channels give silence.
    if (!combs[0]) return 0.0f;
    const float a = input.processSample(0, x);
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) sum += combs[static_cast<size_t>(k)]->processComb(a);
    return allpasses[1]->processAllpass(allpasses[0]->processAllpass(sum));
}

float qwxReverbchannel::processFull(float x) noexcept {
    if (!combs[0]) return 0.0f;
    const float a = pre.processSample(input.processSample(0, x), 0);
    float sum = 0.0f;
    for (int k = 0; k < 6; ++k) sum += combs[static_cast<size_t>(k)]->processComb(a);
    return allpasses[2]->processAllpass(allpasses[1]->processAllpass(allpasses[0]->processAllpass(sum)));
}
