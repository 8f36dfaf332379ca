#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/generic_native.h"
#include "engine/module/module_core.h"

// Offline rendering through modules and chains, test-signal generators and measurements (tone magnitude and phase,
// harmonic distortion, windowed RMS). Test thread only.
namespace tmn::test {

using Channels = std::vector<std::vector<float>>;

// Sets the engine's sample rate and (re)prepares the module at it.
void prepareAt(qwxGenericNative& engine, qwxModuleCore& module, float sampleRate);

// Runs the channels (one or two, equally long) through the module's OnProcess in blocks of blockFrames; the module
// sees as many channels as given. Answers the output.
Channels renderModule(qwxModuleCore& module, const Channels& input, int blockFrames);
std::vector<float> renderModuleMono(qwxModuleCore& module, std::span<const float> input, int blockFrames);
// The same through the engine's block entry (OnProcessBlock), so through its chain and levels.
Channels renderEngine(qwxGenericNative& engine, const Channels& input, int blockFrames);

// Generators. Phases in radians; a sine is amplitude x sin(2 pi f n / rate + phase).
std::vector<float> sine(float frequency, float sampleRate, int count, float amplitude, float phase = 0.0f);
struct Partial {
    float frequency;
    float amplitude;
    float phase;
};
std::vector<float> sumOfSines(std::span<const Partial> partials, float sampleRate, int count);
// Uniform noise in [-amplitude, amplitude] from a seeded generator.
std::vector<float> noise(std::uint32_t seed, int count, float amplitude);
std::vector<float> impulse(int count, int position, float amplitude);
// A sine that is on only for the length samples from start (zero elsewhere).
std::vector<float> burst(float frequency, float sampleRate, int count, int start, int length, float amplitude);

// A tone measured in a signal: x ~ magnitude x cos(2 pi f n / rate + phase).
struct Tone {
    double magnitude;
    double phase;  // radians, (-pi, pi]
};
// Over the largest whole number of periods that fits (from the start of the signal).
Tone measureTone(std::span<const float> signal, float frequency, float sampleRate);
// Over the whole signal with a Hann window, amplitude-corrected.
Tone measureToneWindowed(std::span<const float> signal, float frequency, float sampleRate);
// Total harmonic distortion: sqrt(sum of the magnitudes of harmonics 2..maxHarmonic squared) / fundamental; harmonics
// at or above half the sample rate are left out. Windowed measurement.
double totalHarmonicDistortion(std::span<const float> signal, float fundamental, float sampleRate, int maxHarmonic);
// RMS of consecutive windows of the given length (a last partial window is dropped).
std::vector<double> rmsWindows(std::span<const float> signal, int windowLength);
double rms(std::span<const float> signal);

}  // namespace tmn::test
