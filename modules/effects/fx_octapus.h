#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "dsp/foundation/genfilter.h"
#include "dsp/foundation/windowed_spectrum.h"
#include "modules/family/layout_module.h"

// The 48-byte preset-data block of fx_octapus (little-endian).
struct FxOctapusPresetData {
    float dryLevel;             // id 40, dB
    float octaveLevel;          // id 38, dB
    float lowPassFrequency;     // id 11, output low pass in Hz
    float lowPassQ;             // id 13, output low pass Q
    std::uint8_t reserved[32];  // zero, kept
};
static_assert(std::is_standard_layout_v<FxOctapusPresetData>);
static_assert(sizeof(FxOctapusPresetData) == 48);
static_assert(offsetof(FxOctapusPresetData, dryLevel) == 0);
static_assert(offsetof(FxOctapusPresetData, octaveLevel) == 4);
static_assert(offsetof(FxOctapusPresetData, lowPassFrequency) == 8);
static_assert(offsetof(FxOctapusPresetData, lowPassQ) == 12);
static_assert(offsetof(FxOctapusPresetData, reserved) == 16);

// An octave divider: a flip-flop toggles at every upward zero crossing of the isolated fundamental, giving a square
// wave at half the pitch whose amplitude follows the input's peak; the square wave is low-passed and mixed with the
// dry signal. A band pass isolates the fundamental, centred every 8192 samples by an FFT pitch search; the crossings
// give a finer pitch that steers the output low pass. Mono by default.
class fx_octapus : public tmn::LayoutModule {
public:
    static constexpr int kLowPassFrequencyId = 11;
    static constexpr int kLowPassQId = 13;
    static constexpr int kOctaveLevelId = 38;
    static constexpr int kDryLevelId = 40;

    static constexpr int kAnalysisLength = 8192;

    explicit fx_octapus(tmn::ModuleHost* host);

    void OnProcess(float** channels, int frames, int channelCount) noexcept override;

    // Derived values and live blocks, read-only, for tests (under the lock).
    float octaveGain() const noexcept { return octave; }
    float dryGain() const noexcept { return dry; }
    double fftPitch(int channel) const noexcept { return trackers[channel].fftPitch; }
    double trackedPitch(int channel) const noexcept { return trackers[channel].trackedPitch; }
    const qwxGenfilter& fundamentalBandPass(int channel) const noexcept { return bandPasses[channel]; }
    const qwxGenfilter& outputLowPass(int channel) const noexcept { return outputLowPasses[channel]; }
    // The pitch search on the bins of an 8192-point transform: the bin of the fundamental, or 0. weighted receives
    // W[0..4095] (the real part of bin 0, then |X[j]| / j^2).
    static int searchPitchBin(const tmn::FftBins& bins, float* weighted) noexcept;

protected:
    void applyFloat(int id, float value) override;
    void prepareBlocks(float rate) override;

private:
    // The zero-crossing tracker and flip-flop of a channel.
    struct Tracker {
        std::int64_t count = 0;         // samples since preparation
        double lastCrossing = -1.0;     // position of the last upward crossing, -1 before the first
        float previousBandPass = 1.0f;  // band-pass output of the previous sample
        double trackedPitch = 80.0;     // pitch from the crossings, Hz
        double fftPitch = 10.0;         // pitch from the FFT search, Hz
        float peak = 0.0f;              // peak of |o| since the flip-flop last turned on
        float latched = 0.0f;           // amplitude latched when the flip-flop turned on
        float square = 0.0f;            // square-wave value
        bool flipFlop = false;          // flip-flop state
        int writeIndex = 0;             // next position in the analysis buffer
    };

    void searchPitch(int channel) noexcept;
    void crossZero(int channel, float h) noexcept;
    float processSample(int channel, float x) noexcept;

    FxOctapusPresetData data{};                                    // the preset-data block
    std::array<std::array<float, kAnalysisLength>, 2> analysis{};  // band-limited input per channel
    std::array<float, kAnalysisLength / 2> weights{};              // W[j] of the last search
    tmn::WindowedSpectrum spectrum{kAnalysisLength};               // Hann window and 8192-point transform
    Tracker trackers[2];                                           // per channel
    qwxGenfilter inputLowPass;                                     // 600 Hz, a state slot per channel
    qwxGenfilter inputHighPass;                                    // 80 Hz, a state slot per channel
    qwxGenfilter bandPasses[2];                                    // fundamental band pass per channel (slot 0)
    qwxGenfilter outputLowPasses[2];                               // output low pass per channel (slot 0)
    float octave = 1.0f;                                           // octave gain
    float dry = 1.0f;                                              // dry gain
    float rate = 44100.0f;                                         // processing rate
};
