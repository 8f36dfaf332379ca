#pragma once

#include <vector>

class qwxModuleCore;

namespace tmn {

// The x taper of the frequency and impulse-response views, kept for the rest of the process and shared by both.
// GUI thread.
float& responseAlinearity();

// Whose normalisation and level range a response measurement gets.
enum class ResponseView {
    frequency,  // levels as measured; y range largest - 64 .. largest + 1
    impulse,    // levels relative to the largest when it is above 0 dB; y range -64 .. 6
};

// One response measurement.
struct ResponseResult {
    std::vector<float> levels;  // dB per bin 0..4095, the silence value where a bin is 0
    std::vector<float> phases;  // radians per bin, unwrapped
    double endHz = 0.0;         // the x range runs from 0 to half the processing rate
    float levelLow = 0.0f;      // axis pair 0's y range
    float levelHigh = 0.0f;
    float phaseLow = 0.0f;  // axis pair 1's y range: smallest phase - 1 .. largest phase + 1
    float phaseHigh = 0.0f;
};

// Runs an impulse of 0.01 at sample 4096 of 8192 through the module (a zero block before and after, the audio
// skipped), averages the channels and turns the Hann-windowed spectrum into levels (0 dB for a unity module) and
// unwrapped phases. GUI thread.
ResponseResult measureFrequencyResponse(qwxModuleCore& module, ResponseView view);

}  // namespace tmn
