#pragma once

#include <span>

class qwxGenericNative;
class qwxModuleCore;

namespace tmn {

// The longest block a measurement hands to a module's OnProcess, whatever the length of its signal.
inline constexpr int kMeasurementSliceFrames = 1024;
// The level value that means silence in the analysers' dB texts and curves.
inline constexpr float kMeasurementSilenceDb = -3.4028235e38f;

// One measurement run of a module on two channels: zero frames before, the signal in place, zero frames after.
struct MeasurementRun {
    int preRollFrames = 0;        // zero frames run before the signal
    std::span<float> left;        // the signal's left channel, processed in place
    std::span<float> right;       // the right channel, as long as the left
    int postRollFrames = 0;       // zero frames run after the signal
    bool averageChannels = true;  // left becomes (left + right) / 2 after the signal
};

// The engine's processing rate: its sample rate times its oversampling factor. Any thread.
double processingRate(const qwxGenericNative& engine);

// Amplitude of a test level in dB: exp(dB x 0.1155268), 0 for the silence value.
float testAmplitude(float levelDb);

// Fills both channels with amplitude x sin(phase), the phase starting at 0 and growing by frequency x 2 pi / rate
// per sample in single precision.
void fillTestSine(std::span<float> left, std::span<float> right, float frequency, float amplitude, double rate);

// Runs the module through the run with the engine's skip counter raised and then the engine lock held (released in
// the reverse order), every OnProcess call with two channels and at most kMeasurementSliceFrames frames; the zero
// blocks are allocated before the lock is taken. Channels of different lengths run nothing. The module's state is
// changed by the run. GUI thread.
void runModuleMeasurement(qwxModuleCore& module, const MeasurementRun& run);

}  // namespace tmn
