#include "dsp/foundation/signal_split.h"

#include <cmath>

#include "dsp/foundation/tapers.h"

namespace {

constexpr float kSplitTwoPi = 6.283f;  // the network's spelling of 2 pi

// A value that came out non-finite counts as 0.
float finiteSplitValue(float v) noexcept { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void qwxSignalSplit::setup(std::int32_t mode, bool taperOn, float sampleRate, float potOhms, float capacitanceFarads,
                           float position, float loadOhms) noexcept {
    rate = sampleRate;
    networkMode = mode;
    pot = potOhms;
    taper = taperOn;
    load = loadOhms;
    capacitance = capacitanceFarads;
    dividerRatio = std::isfinite(position) ? position : 0.0f;
    filter.clearState();
    if (mode == 0) {
        filter.setHighPass(sampleRate, 1000.0f, 0.5f);
    } else if (mode == 1) {
        filter.setLowPass(sampleRate, 1000.0f, 0.5f);
    }
    setPosition(position);
}

void qwxSignalSplit::setPosition(float position) noexcept {
    float p = std::isfinite(position) ? position : 0.0f;
    muted = p <= 0.001f;
    if (taper) {
        p = reverseLogTaperSoft(p);
    }
    const float rLow = p * pot;
    const float rUp = pot - rLow;
    if (networkMode == 0) {
        computeHighPassForm(rLow, rUp);
    } else if (networkMode == 1) {
        computeLowPassForm(rLow, rUp);
    }
}

// A divider Rup, bridged by C, over Rlow: ratio + (1 - ratio) x a first-order high pass at fc.
void qwxSignalSplit::computeHighPassForm(float rLow, float rUp) noexcept {
    if (load > 0.0f) {
        rUp = rUp > 0.0f ? 1.0f / (1.0f / load + 1.0f / rUp) : 1.0f;
    }
    float rParallel = (rUp > 0.0f && rLow > 0.0f) ? 1.0f / (1.0f / rUp + 1.0f / rLow) : 1.0f;
    if (!(rParallel >= 1.0f)) {
        rParallel = 1.0f;
    }
    const float corner = 1.0f / (rParallel * capacitance * kSplitTwoPi);
    if (corner != filter.frequency()) {
        filter.setFrequency(corner);
    }
    // Above the biquad's corner limit the level stands in for the attenuation.
    const float level = corner > 0.45f * rate ? 0.9f / (corner / (0.5f * rate)) : 1.0f;
    if (level != filter.level()) {
        filter.setLevel(level);
    }
    const float r = finiteSplitValue(rLow / (rUp + rLow));
    dividerRatio = r >= 0.0f ? (r <= 1.0f ? r : 1.0f) : 0.0f;
}

// The load in series with the upper leg (used unchanged, so no load, -1, gives H = Rup - 1), a first-order low pass
// at the corner of H parallel to Rlow.
void qwxSignalSplit::computeLowPassForm(float rLow, float rUp) noexcept {
    const float h = rUp + load;
    const float rParallel = (h > 0.0f && rLow > 0.0f) ? 1.0f / (1.0f / h + 1.0f / rLow) : 1.0f;
    const float corner = 1.0f / (rParallel * capacitance * kSplitTwoPi);
    if (corner != filter.frequency()) {
        filter.setFrequency(corner);
    }
    const float total = h + rLow;
    lowPassWeight = total != 0.0f ? finiteSplitValue(rLow / total) : 0.0f;
    directWeight = h != 0.0f ? finiteSplitValue(rUp / h) : 0.0f;
}
