#pragma once

#include <functional>

namespace tmn::test {

// Runs a sine of the frequency through the step for a settling time, then returns the output amplitude at that
// frequency (projected on sine and cosine over about ten whole periods; exact when the period is a whole number of
// samples) divided by the input amplitude.
double measuredGain(const std::function<float(float)>& step, double frequency, double sampleRate,
                    double amplitude = 0.1);

// The sample rates and block sizes every block is swept over.
inline constexpr float kSampleRates[] = {44100.0f, 48000.0f, 96000.0f};
inline constexpr int kBlockSizes[] = {1, 7, 64, 256, 4096};

}  // namespace tmn::test
