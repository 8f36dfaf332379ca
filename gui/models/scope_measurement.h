#pragma once

#include <vector>

class qwxModuleCore;
class qwxTube;

namespace tmn {

// The oscilloscope's test settings, kept for the rest of the process and shared by every oscilloscope view. GUI
// thread.
struct ScopeSettings {
    float frequency = 300.0f;  // test frequency, Hz
    float levelDb = 0.0f;      // test level, dB
    float periods = 4.0f;      // periods shown
};
ScopeSettings& scopeSettings();

// One oscilloscope run: the averaged output and the input over time.
struct ScopeResult {
    std::vector<float> output;  // the module's channel average, or the stage's output
    std::vector<float> input;   // the test sine
    double endMs = 0.0;         // the x range runs from 0 to here: the run's length in milliseconds
    float outputPeak = 0.0f;    // largest |output|; the output's y range is +-1.5 times it
    float inputPeak = 0.0f;     // largest |input|; the input's y range is +-1.5 times it
};

// The samples in the chosen periods at the rate: trunc(rate / frequency x periods), 0 for settings that give no
// finite positive count, at most kScopeMaxFrames.
int scopeFrameCount(const ScopeSettings& settings, double rate);
inline constexpr int kScopeMaxFrames = 1 << 22;

// Runs the test sine through the module's OnProcess (a zero block before and after, the audio skipped). GUI thread.
ScopeResult measureScope(qwxModuleCore& module, const ScopeSettings& settings);

// Runs the test sine through the caller's private stage after 44100 samples of silence, at the rate given. Takes
// neither the engine lock nor the skip counter: the stage belongs to the caller and its test block runs on the GUI
// thread only.
ScopeResult measureScopeStage(qwxTube& stage, double rate, const ScopeSettings& settings);

}  // namespace tmn
