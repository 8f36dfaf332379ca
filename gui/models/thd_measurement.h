#pragma once

#include <string>
#include <vector>

class qwxModuleCore;

namespace tmn {

// The distortion view's test settings, kept for the rest of the process and shared by every distortion view. GUI
// thread.
struct ThdSettings {
    float frequency = 150.0f;  // test frequency f0, Hz
    float levelDb = 0.0f;      // test level, dB
    int harmonics = 6;         // harmonics marked, the fundamental included (1..12)
};
ThdSettings& thdSettings();

// A labelled point on the spectrum, on axis pair 0.
struct SpectrumMarker {
    float frequency = 0.0f;  // x, Hz
    float level = 0.0f;      // y, dB relative to the peak
    std::string text;        // the label
};

// One distortion measurement.
struct ThdResult {
    std::vector<float> levels;            // dB relative to the strongest bin, bins 0..4095
    double endHz = 0.0;                   // the x range runs from 0 to half the processing rate
    double taper = 2.0;                   // x taper: ln(end) - ln(f0), at least 2
    std::vector<SpectrumMarker> markers;  // the fundamental and each harmonic found
};

// The fixed y range of the spectrum.
inline constexpr float kThdLowestDb = -124.0f;
// The most harmonics the view marks: the graph's marker slots.
inline constexpr int kThdMaxHarmonics = 12;

// The label of harmonic h (1 = the fundamental) at F Hz with level L dB.
std::string harmonicMarkerText(int harmonic, int frequency, float level);

// Runs 8192 samples of the test sine through the module (a zero block before and after, the audio skipped), averages
// the channels and turns the Hann-windowed spectrum into levels, band-limited and normalised, with markers. GUI
// thread.
ThdResult measureThd(qwxModuleCore& module, const ThdSettings& settings);

}  // namespace tmn
