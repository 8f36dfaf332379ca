/*
 * Generates tremolo gains from a table indexed by a phase that gains 256 per cycle of the rate.
 * The gains are applied either as a plain multiplier or as an input shift into a triode stage in
 * valve mode. In multiplier mode the warped phase runs at speed A or speed B times the step,
 * depending on whether the main phase lies in 64..192. prepare sets the rate and copies the record
 * before building the valve and calling the setters, since prepareValve and setRate read the rate
 * and setDepth reads the stored shape.
 */
#include "dsp/amp_blocks/tremolo.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/decibels.h"
#include "platform/stored_switch.h"

namespace {

constexpr int32_t kValveType = 1;  // "12AX7 / ECC83 Triode (Syl)"
constexpr float kValveShift = 4.0f;

// A record value that is not finite counts as 0 for the computation.
float finiteTremoloValue(float value) noexcept { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

void qwxTremolo::prepare(const TremoloSettings* settings, float sampleRate) {
    rate = sampleRate;
    warped[0] = warped[1] = 0.0f;
    mainPhases[0] = mainPhases[1] = 0.0f;
    stored = *settings;
    lowerBound = 64.0f;
    upperBound = 192.0f;
    // Key 0 makes any later syncChannels with another key copy channel 0's phases to channel 1.
    key = 0;
    prepareValve();
    setRate(stored.rate);
    setDepth(stored.depth);
    setSpeedA(stored.speedA);
    setSpeedB(stored.speedB);
    valveModeOn = stored.valveMode == tmn::kSwitchOn;
}

void qwxTremolo::prepareValve() {
    TubeParameters parameters{};
    qwxTube::loadTypeDefaults(&parameters, kValveType);
    parameters.outputLevelDb = dbFromGain(1.0f / parameters.mu);
    parameters.headroom = 10.0f;
    parameters.outputHighPassHz = 80.0f;
    parameters.ck = 25.0f;
    parameters.rk = 1.0f;
    parameters.rg = 5.0f;
    valve.prepare(rate, &parameters);
}

void qwxTremolo::setDepth(float depth) {
    const float swing = finiteTremoloValue(depth) * 0.1f;
    gains.fill(1.0f, 0.0f);
    for (float& entry : gains.entries()) {
        float g = (entry + 1.0f) / 2.0f;
        // Table entry e maps to g = (e + 1) / 2, so at depth 10 an entry of -1 gives gain 0 and an
        // entry of 1 gives gain 1. Shape 1 bends g upward: e = 0 gives 0.75 instead of 0.5.
        if (stored.shape == 1) {
            g = 1.0f - (1.0f - g) * (1.0f - g);
        }
        entry = 1.0f - swing * (1.0f - g);
    }
}

void qwxTremolo::setRate(float hz) noexcept {
    // 5 Hz at 44100 Hz gives a step of about 0.029; a non-finite result, as from a zero rate,
    // gives 0.
    const float next = finiteTremoloValue(hz) / rate * 256.0f;
    step = std::isfinite(next) ? next : 0.0f;
}

// Speed 0 gives a factor of 1.1.
void qwxTremolo::setSpeedA(float value) noexcept { factorA = finiteTremoloValue(value) + 1.1f; }

void qwxTremolo::setSpeedB(float value) noexcept { factorB = finiteTremoloValue(value) + 1.1f; }

void qwxTremolo::syncChannels(int32_t newKey) noexcept {
    if (newKey != key) {
        key = newKey;
        mainPhases[1] = mainPhases[0];
        warped[1] = warped[0];
    }
}

float qwxTremolo::nextGain(int channel) noexcept {
    float& main = mainPhases[channel];
    float& phase = warped[channel];
    main += step;
    qwxZine<256>::wrapPhase(main);
    // Inside the window the warped phase runs at speed B until it passes 192. Outside it, the
    // phase runs at speed A only while it is itself outside 64..192, so it waits in the window
    // until the main phase leaves.
    if (main >= lowerBound && main <= upperBound) {
        if (phase <= upperBound) {
            phase += factorB * step;
        }
    } else if (phase <= lowerBound || phase >= upperBound) {
        phase += factorA * step;
    }
    return gains.lookup(phase);
}

float qwxTremolo::plainGain(int channel) noexcept {
    warped[channel] += step;
    return gains.lookup(warped[channel]);
}

float qwxTremolo::processSample(float x, int channel) noexcept {
    // Before the first preparation the valve stage has no table: valve mode then multiplies.
    if (valveModeOn && valve.table().isBuilt()) {
        // Valve mode steps the phase plainly, without the speed window; gain 1 adds no shift and
        // gain 0 shifts the input by -4.
        const float g = plainGain(channel);
        return valve.processTriode(x + (g - 1.0f) * kValveShift, channel);
    }
    return nextGain(channel) * x;
}

// Channel 1's step is channel 0's when both phases hold the same bits, as they do in stereo from a syncChannels on:
// it takes channel 0's phases and gain instead of computing them again.
template <class GainStep>
__m128 qwxTremolo::stereoGains(GainStep gainStep) noexcept {
    using tube_lanes::pair;
    const bool together = std::bit_cast<std::uint32_t>(warped[0]) == std::bit_cast<std::uint32_t>(warped[1]) &&
                          std::bit_cast<std::uint32_t>(mainPhases[0]) == std::bit_cast<std::uint32_t>(mainPhases[1]);
    const float g0 = gainStep(0);
    if (together) {
        warped[1] = warped[0];
        mainPhases[1] = mainPhases[0];
        return pair(g0, g0);
    }
    return pair(g0, gainStep(1));
}

__m128 qwxTremolo::processStereoLanes(__m128 x) noexcept {
    if (valveModeOn && valve.table().isBuilt()) {
        const __m128 g = stereoGains([this](int channel) { return plainGain(channel); });
        const __m128 shift = _mm_mul_ps(_mm_sub_ps(g, _mm_set1_ps(1.0f)), _mm_set1_ps(kValveShift));
        return valve.processStereoTriode(_mm_add_ps(x, shift));
    }
    return _mm_mul_ps(stereoGains([this](int channel) { return nextGain(channel); }), x);
}
