#pragma once

#include <array>
#include <span>
#include <vector>

#include "dsp/foundation/windowed_spectrum.h"
#include "gui/models/graph_mapping.h"

// The analyser panel's arithmetic: 1024 samples windowed and transformed once per tick, 512 levels in decibels,
// their running mean, and the graph's axis ranges. The levels go to the graph as they are: the silence level, minus
// infinity (a mean over silence) and NaN (non-finite input) included; the graph limits every value itself.
// Display-free; GUI thread.
namespace tmn {

inline constexpr int kAnalyserLength = 1024;
inline constexpr int kAnalyserBins = kAnalyserLength / 2;
// The graph's curves: 0 the shown spectrum, 1 to 3 the holds.
inline constexpr int kAnalyserHolds = 3;
inline constexpr std::array<Rgb, 1 + kAnalyserHolds> kAnalyserCurveColours{Rgb{0, 0, 0}, Rgb{22, 22, 122},
                                                                           Rgb{122, 22, 22}, Rgb{22, 122, 22}};

// The running mean of the levels: the sums per bin and the ticks summed.
struct AnalyserMean {
    std::vector<float> sums = std::vector<float>(kAnalyserBins, 0.0f);
    int count = 0;
};

// One level step over the magnitudes: level = 8.656 ln(magnitude), the silence level for a magnitude not above 0.
// With the mean on, the count grows by one, each sum takes its level and shown is sum x (1 / count); otherwise shown
// is the level. The spans hold kAnalyserBins values each.
void stepAnalyserLevels(std::span<const float> magnitudes, bool buildMean, AnalyserMean& mean, std::span<float> shown);

// The analyser's transform and buffers, all made at construction: a tick allocates nothing.
class AnalyserSpectrum {
public:
    AnalyserSpectrum();

    // The buffer the panel fetches the module's 1024 samples into.
    float* samples() noexcept { return sampleBuffer.data(); }
    // Windows and transforms the samples, then steps the levels (and the mean while it is built); answers the shown
    // levels.
    std::span<const float> analyse(bool buildMean) noexcept;
    // Forgets the mean: count and sums 0.
    void resetMean() noexcept;
    // The levels shown by the last analysis; empty before the first.
    std::span<const float> shown() const noexcept;
    int meanCount() const noexcept { return mean.count; }

private:
    WindowedSpectrum spectrum;        // Hann window and transform of kAnalyserLength points
    std::vector<float> sampleBuffer;  // the fetched samples
    std::vector<float> magnitudes;    // |X(i)| of bins 0..511
    std::vector<float> shownLevels;   // dB per bin, as shown
    AnalyserMean mean;                // the running mean
    bool analysed = false;            // the shown levels hold an analysis
};

// Sets the pair's frequency range to 1 .. rate x oversampling x 0.5 and answers true, unless that top is not finite
// or not above 1 (no rate yet), which leaves the range as it was.
bool applyAnalyserFrequencyRange(GraphAxisPair& pair, float sampleRate, int oversampling);
// Sets the pair's level range to -96 - offset .. -offset dB (an offset that is not finite counts as 0).
void applyAnalyserLevelRange(GraphAxisPair& pair, float offset);

}  // namespace tmn
