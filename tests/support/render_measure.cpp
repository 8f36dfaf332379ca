/*
 * Provides signal generators and meters for tests. The generators make sines, sums of sines,
 * seeded noise, impulses and gated bursts. The renderers copy the input and push it through a
 * module or engine block by block, in place. The meters read a tone's magnitude and phase with the
 * Goertzel recurrence, read harmonic distortion from Hann-windowed tones, and take RMS over a
 * whole span or fixed windows.
 */
#include "tests/support/render_measure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

namespace tmn::test {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// X = sum x[n] w[n] e^(-i w0 n), by the Goertzel recurrence in double.
std::complex<double> goertzel(std::span<const float> signal, double omega, const std::vector<double>* window) {
    // Single-bin recurrence s0 = x + 2cos(w0) s1 - s2; at omega 0 the final step reduces to the
    // plain sum of the samples.
    const double coefficient = 2.0 * std::cos(omega);
    double s1 = 0.0;
    double s2 = 0.0;
    for (std::size_t n = 0; n < signal.size(); ++n) {
        // The window is applied on the fly in double; a null window means a rectangular one.
        const double x = signal[n] * (window ? (*window)[n] : 1.0);
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // y[N-1] = s1 - e^(-i w0) s2, and X = e^(-i w0 (N-1)) y[N-1].
    const std::complex<double> y = s1 - std::polar(1.0, -omega) * s2;
    // Rotates y back by (N-1) w0, so the phase is measured from the first sample rather than the
    // last.
    return y * std::polar(1.0, -omega * static_cast<double>(signal.size() - 1));
}

std::vector<double> hann(std::size_t count) {
    std::vector<double> window(count);
    for (std::size_t n = 0; n < count; ++n) {
        // A periodic Hann window, dividing by count and not count-1: for count 4 the weights are
        // 0, 0.5, 1 and 0.5.
        window[n] = 0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(n) / static_cast<double>(count));
    }
    return window;
}

// A sine of amplitude A gives |X| of about A times gainSum over 2, hence the factor 2: without a
// window gainSum is the length, so amplitude 0.5 over 100 samples gives |X| 25 and magnitude 0.5.
Tone toTone(std::complex<double> x, double gainSum) { return {2.0 * std::abs(x) / gainSum, std::arg(x)}; }

// Holds at most two channels, the size of out, all pointed at the same offset.
float** pointers(Channels& channels, int offset, std::array<float*, 2>& out) {
    for (std::size_t c = 0; c < channels.size(); ++c) {
        out[c] = channels[c].data() + offset;
    }
    return out.data();
}

}  // namespace

void prepareAt(qwxGenericNative& engine, qwxModuleCore& module, float sampleRate) {
    // Unprepares first, so a module that is already prepared is prepared again at the new rate.
    engine.setSampleRate(sampleRate);
    module.unprepare();
    module.prepare();
}

Channels renderModule(qwxModuleCore& module, const Channels& input, int blockFrames) {
    // Processes this copy in place; the last block is shorter when the length is not a multiple of
    // blockFrames, so 1000 frames in blocks of 256 run as 256, 256, 256 and 232.
    Channels output = input;
    // The length comes from the first channel, so every channel must be at least that long.
    const int total = output.empty() ? 0 : static_cast<int>(output[0].size());
    std::array<float*, 2> channelPointers{};
    for (int start = 0; start < total; start += blockFrames) {
        const int frames = std::min(blockFrames, total - start);
        module.OnProcess(pointers(output, start, channelPointers), frames, static_cast<int>(output.size()));
    }
    return output;
}

std::vector<float> renderModuleMono(qwxModuleCore& module, std::span<const float> input, int blockFrames) {
    // Wraps the mono input as a one-channel set and returns that channel.
    return renderModule(module, {std::vector<float>(input.begin(), input.end())}, blockFrames)[0];
}

Channels renderEngine(qwxGenericNative& engine, const Channels& input, int blockFrames) {
    Channels output = input;
    const int total = output.empty() ? 0 : static_cast<int>(output[0].size());
    std::array<float*, 2> channelPointers{};
    for (int start = 0; start < total; start += blockFrames) {
        const int frames = std::min(blockFrames, total - start);
        // The same block walk as renderModule, but through the whole engine's chain.
        engine.OnProcessBlock(pointers(output, start, channelPointers), frames, static_cast<int>(output.size()));
    }
    return output;
}

std::vector<float> sine(float frequency, float sampleRate, int count, float amplitude, float phase) {
    const Partial partial{frequency, amplitude, phase};
    return sumOfSines({&partial, 1}, sampleRate, count);
}

std::vector<float> sumOfSines(std::span<const Partial> partials, float sampleRate, int count) {
    std::vector<float> out(static_cast<std::size_t>(count), 0.0f);
    for (int n = 0; n < count; ++n) {
        double value = 0.0;
        for (const Partial& p : partials) {
            // The phase is in radians at sample 0; the partials are summed in double and rounded
            // to float once.
            value += p.amplitude * std::sin(kTwoPi * p.frequency * n / sampleRate + p.phase);
        }
        out[static_cast<std::size_t>(n)] = static_cast<float>(value);
    }
    return out;
}

std::vector<float> noise(std::uint32_t seed, int count, float amplitude) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
    std::vector<float> out(static_cast<std::size_t>(count));
    for (float& value : out) {
        value = distribution(generator);
    }
    return out;
}

std::vector<float> impulse(int count, int position, float amplitude) {
    std::vector<float> out(static_cast<std::size_t>(count), 0.0f);
    // A position outside the buffer leaves the buffer silent.
    if (position >= 0 && position < count) {
        out[static_cast<std::size_t>(position)] = amplitude;
    }
    return out;
}

std::vector<float> burst(float frequency, float sampleRate, int count, int start, int length, float amplitude) {
    std::vector<float> out = sine(frequency, sampleRate, count, amplitude);
    for (int n = 0; n < count; ++n) {
        // Keeps samples start to start+length-1 of a sine that runs from sample 0, so the burst
        // begins at phase 0 only when start falls on a whole number of periods.
        if (n < start || n >= start + length) {
            out[static_cast<std::size_t>(n)] = 0.0f;
        }
    }
    return out;
}

Tone measureTone(std::span<const float> signal, float frequency, float sampleRate) {
    // Trims the signal to a whole number of periods so the unwindowed bin reads the tone's
    // amplitude: 1000 samples of 441 Hz at 44100 Hz hold 10 periods and all 1000 are kept, and
    // 1050 samples also keep 1000.
    const double periods = std::floor(static_cast<double>(signal.size()) * frequency / sampleRate);
    const auto length =
        std::min(signal.size(), static_cast<std::size_t>(std::lround(periods * sampleRate / frequency)));
    const auto part = signal.first(length);
    return toTone(goertzel(part, kTwoPi * frequency / sampleRate, nullptr), static_cast<double>(length));
}

Tone measureToneWindowed(std::span<const float> signal, float frequency, float sampleRate) {
    const std::vector<double> window = hann(signal.size());
    double sum = 0.0;
    for (double w : window) {
        sum += w;
    }
    // Dividing by the window's sum undoes the window's gain, so a sine of amplitude A still reads
    // about A without trimming to whole periods.
    return toTone(goertzel(signal, kTwoPi * frequency / sampleRate, &window), sum);
}

double totalHarmonicDistortion(std::span<const float> signal, float fundamental, float sampleRate, int maxHarmonic) {
    const double base = measureToneWindowed(signal, fundamental, sampleRate).magnitude;
    double sum = 0.0;
    // Stops at maxHarmonic or at the Nyquist limit: at 44100 Hz a 5 kHz fundamental keeps
    // harmonics 2 to 4, since 5 times 5000 Hz is 25000 Hz, above 22050 Hz.
    for (int k = 2; k <= maxHarmonic && k * fundamental < 0.5f * sampleRate; ++k) {
        const double h = measureToneWindowed(signal, k * fundamental, sampleRate).magnitude;
        sum += h * h;
    }
    // The root of the summed harmonic powers over the fundamental's magnitude, as a ratio, not in
    // dB.
    return std::sqrt(sum) / base;
}

double rms(std::span<const float> signal) {
    double sum = 0.0;
    for (float x : signal) {
        sum += double(x) * x;
    }
    // An empty span gives 0 rather than a division by zero.
    return signal.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(signal.size()));
}

std::vector<double> rmsWindows(std::span<const float> signal, int windowLength) {
    std::vector<double> out;
    // The windows do not overlap, and a tail shorter than windowLength is dropped, so 1000 samples
    // in windows of 300 give three values.
    for (std::size_t start = 0; start + static_cast<std::size_t>(windowLength) <= signal.size();
         start += static_cast<std::size_t>(windowLength)) {
        out.push_back(rms(signal.subspan(start, static_cast<std::size_t>(windowLength))));
    }
    return out;
}

}  // namespace tmn::test
