/*
 * Measures a module's harmonic distortion. measureThd feeds a test sine through the module, turns
 * the spectrum into dB levels, and lowers the bins outside the harmonics' band. It then normalises
 * every level to the strongest bin and marks the fundamental and each harmonic that stands above
 * the floor. The settings live in one function-local static shared by every caller. Markers are
 * searched after normalisation, so their levels are relative to the peak.
 */
#include "gui/models/thd_measurement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/module/module_core.h"
#include "gui/models/measurement_spectrum.h"
#include "gui/models/module_measurement_run.h"

namespace tmn {

namespace {

// Bins outside the band of the marked harmonics are lowered by this much.
constexpr float kOutOfBandDb = 400.0f;
// The floor of the peak and of a harmonic's level; a harmonic at or below kThdMarkerFloor gets no marker.
constexpr float kThdLevelFloor = -200.0f;
constexpr float kThdMarkerFloor = -199.0f;

void limitToBand(std::vector<float>& levels, float fundamentalBin, int harmonics) {
    // For example, with a fundamental bin of 27.9 and 6 harmonics, upper is 181.35, so bins up to
    // 13.95 and bins above 181.35 are lowered.
    const float upper = (harmonics + 0.5f) * fundamentalBin;
    for (int j = 0; j < static_cast<int>(levels.size()); ++j) {
        // Out-of-band bins are lowered rather than removed, so the peak found next comes from the
        // band and the vector keeps one entry per bin.
        if (j <= fundamentalBin * 0.5f || j > upper) levels[j] -= kOutOfBandDb;
    }
}

void normaliseLevelsToPeak(std::vector<float>& levels) {
    // Starting from the floor means that if every level lies below -200 dB, the levels are shifted
    // by the floor instead of by their true maximum.
    float peak = kThdLevelFloor;
    for (float level : levels) peak = std::max(peak, level);
    for (float& level : levels) level -= peak;
}

// The largest of bins c - 3 to c + 2 that exist, from the floor.
float harmonicLevel(const std::vector<float>& levels, double centre) {
    float largest = kThdLevelFloor;
    // A centre far outside the bins reads the floor. Near the edges, the window is cut to the bins
    // that exist.
    if (!(centre > -4.0 && centre < static_cast<double>(levels.size()) + 3.0)) return largest;
    // Truncation toward zero, so the window c - 3 to c + 2 spans six bins and extends further
    // below the centre than above.
    const int c = static_cast<int>(centre);
    for (int j = std::max(0, c - 3); j <= std::min(static_cast<int>(levels.size()) - 1, c + 2); ++j) {
        largest = std::max(largest, levels[j]);
    }
    return largest;
}

std::vector<SpectrumMarker> findMarkers(const std::vector<float>& levels, const ThdSettings& settings,
                                        float fundamentalBin, int harmonics) {
    std::vector<SpectrumMarker> markers;
    for (int h = 1; h <= harmonics; ++h) {
        // For example, a fundamental bin of 27.9 at h = 2 gives a centre of 55.8, truncated to 55,
        // which searches bins 52 through 57.
        const float level = harmonicLevel(levels, std::trunc(static_cast<double>(fundamentalBin) * h));
        // A harmonic at or below -199 dB, including one lying entirely in lowered bins, gets no
        // marker.
        if (level <= kThdMarkerFloor) continue;
        // The marker's frequency is h times the test frequency, not the frequency of the bin where
        // the level was found.
        const float frequency = h * settings.frequency;
        markers.push_back({frequency, level, harmonicMarkerText(h, static_cast<int>(frequency), level)});
    }
    return markers;
}

}  // namespace

ThdSettings& thdSettings() {
    // A function-local static: it is built on the first call, and every caller then shares it for
    // the rest of the process.
    static ThdSettings settings;
    return settings;
}

std::string harmonicMarkerText(int harmonic, int frequency, float level) {
    // The parity word is used only from the 2nd harmonic onward; the fundamental's text leaves it
    // out.
    const char* word = harmonic % 2 == 1 ? "odd" : "even";
    char text[96];
    if (harmonic == 1) {
        // snprintf into 96 bytes cuts off any longer text instead of overflowing.
        std::snprintf(text, sizeof text, "Fundamental (%d Hz) %.1f dB", frequency, level);
    } else if (harmonic == 2) {
        std::snprintf(text, sizeof text, "2nd, %s, (%d Hz) %.1f dB", word, frequency, level);
    } else if (harmonic == 3) {
        std::snprintf(text, sizeof text, "3rd, %s,  (%d Hz) %.1f dB", word, frequency, level);
    } else {
        std::snprintf(text, sizeof text, "%dth, %s, (%d Hz) %.1f dB", harmonic, word, frequency, level);
    }
    return text;
}

ThdResult measureThd(qwxModuleCore& module, const ThdSettings& settings) {
    const double rate = processingRate(*module.getEngine());
    ThdResult result;
    result.endHz = rate * 0.5;
    // taper is ln(Nyquist / f0), at least 2. For example, 44100 Hz and 150 Hz give ln(147), about
    // 4.99. A zero or negative f0 makes the value non-finite, and the next line then falls back to
    // 2.
    result.taper = std::max(std::log(rate * 0.5) - std::log(static_cast<double>(settings.frequency)), 2.0);
    if (!std::isfinite(result.taper)) result.taper = 2.0;

    std::vector<float> left(kMeasurementFftLength);
    std::vector<float> right(kMeasurementFftLength);
    fillTestSine(left, right, settings.frequency, testAmplitude(settings.levelDb), rate);
    runModuleMeasurement(module, {.preRollFrames = kMeasurementSliceFrames,
                                  .left = left,
                                  .right = right,
                                  .postRollFrames = kMeasurementSliceFrames});

    // The spectrum is taken from left after the module run.
    const std::vector<ComplexBin> bins = windowedSpectrum(left);
    result.levels.resize(bins.size());
    for (std::size_t i = 0; i < bins.size(); ++i) {
        // Each bin's magnitude, sqrt(re² + im²), is converted to a level.
        result.levels[i] = levelOfMagnitude(std::sqrt(bins[i].re * bins[i].re + bins[i].im * bins[i].im));
    }
    // Clamped to 1 through 12 so the markers fit the graph's slots.
    const int harmonics = std::clamp(settings.harmonics, 1, kThdMaxHarmonics);
    // For example, 150 Hz with an 8192-point FFT at 44100 Hz gives a fundamental bin of about
    // 27.86.
    const float fundamentalBin = static_cast<float>(settings.frequency * kMeasurementFftLength / rate);
    // A zero or non-finite fundamental bin skips both the band limit and the markers, but the
    // levels are still normalised.
    const bool bandKnown = std::isfinite(fundamentalBin) && fundamentalBin > 0.0f;
    if (bandKnown) limitToBand(result.levels, fundamentalBin, harmonics);
    normaliseLevelsToPeak(result.levels);
    if (bandKnown) result.markers = findMarkers(result.levels, settings, fundamentalBin, harmonics);
    return result;
}

}  // namespace tmn
