/*
 * Turns 1024 fetched samples into 512 decibel levels per tick, optionally averaged over ticks, and
 * sets the analyser graph's axis ranges. analyse runs the transform, copies the bin magnitudes and
 * hands them to stepAnalyserLevels, which updates the mean and the shown levels.
 */
#include "gui/models/analyser_spectrum.h"

#include <algorithm>
#include <cmath>

#include "platform/decibels.h"

namespace tmn {
namespace {

// The shown range spans this many dB below its top.
constexpr float kAnalyserLevelSpan = 96.0f;

}  // namespace

void stepAnalyserLevels(std::span<const float> magnitudes, bool buildMean, AnalyserMean& mean, std::span<float> shown) {
    if (buildMean) ++mean.count;
    // The share is taken after the count grows. With one tick summed at -20 dB and a new level of
    // -40, the count becomes 2, the share 0.5, and shown is -60 x 0.5 = -30.
    const float share = buildMean ? 1.0f / static_cast<float>(mean.count) : 0.0f;
    // The loop always runs kAnalyserBins times, whatever the spans' sizes.
    for (int i = 0; i < kAnalyserBins; ++i) {
        const float level = dbFromGain(magnitudes[static_cast<size_t>(i)]);
        if (!buildMean) {
            shown[static_cast<size_t>(i)] = level;
            continue;
        }
        float& sum = mean.sums[static_cast<size_t>(i)];
        sum += level;
        shown[static_cast<size_t>(i)] = sum * share;
    }
}

AnalyserSpectrum::AnalyserSpectrum()
    : spectrum(kAnalyserLength),
      sampleBuffer(kAnalyserLength, 0.0f),
      magnitudes(kAnalyserBins, 0.0f),
      shownLevels(kAnalyserBins, 0.0f) {}

std::span<const float> AnalyserSpectrum::analyse(bool buildMean) noexcept {
    const FftBins bins = spectrum.transform(sampleBuffer.data());
    for (int i = 0; i < kAnalyserBins; ++i) magnitudes[static_cast<size_t>(i)] = bins.magnitude(i);
    stepAnalyserLevels(magnitudes, buildMean, mean, shownLevels);
    analysed = true;
    return shownLevels;
}

void AnalyserSpectrum::resetMean() noexcept {
    // Only the mean is cleared; the shown levels keep the last analysis.
    mean.count = 0;
    std::fill(mean.sums.begin(), mean.sums.end(), 0.0f);
}

std::span<const float> AnalyserSpectrum::shown() const noexcept {
    if (!analysed) return {};
    return shownLevels;
}

bool applyAnalyserFrequencyRange(GraphAxisPair& pair, float sampleRate, int oversampling) {
    // 48000 Hz with oversampling 2 gives a top of 48000. A rate of 0 gives 0, which leaves the
    // range as it was.
    const double top = static_cast<double>(sampleRate) * oversampling * 0.5;
    if (!std::isfinite(top) || !(top > 1.0)) return false;
    pair.xMinimum = 1.0f;
    pair.xMaximum = static_cast<float>(top);
    return true;
}

void applyAnalyserLevelRange(GraphAxisPair& pair, float offset) {
    const float v = std::isfinite(offset) ? offset : 0.0f;
    // An offset of 10 gives -106 .. -10 dB.
    pair.yMinimum = -kAnalyserLevelSpan - v;
    pair.yMaximum = -v;
}

}  // namespace tmn
