/*
 * Turns the input into a square wave one octave below its pitch and mixes it, low-passed, with the
 * unprocessed input. Each sample is band-limited by a shared 600 Hz low pass and 80 Hz high pass,
 * and the result fills the channel's 8192-sample analysis buffer. Each full buffer triggers an FFT
 * pitch search that recentres that channel's band pass. Upward zero crossings of the band-pass
 * output drive crossZero, which refines the pitch, steers the output low pass and toggles the
 * flip-flop behind the square wave. prepareBlocks must run before processing, because it resets
 * the trackers and sets every filter for the rate.
 */
#include "modules/effects/fx_octapus.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "modules/effects/fixed_filter.h"
#include "platform/decibels.h"

namespace {

using namespace tmn;
using FxOctapusData = FxOctapusPresetData;

constexpr std::array<LayoutField, 4> kFxOctapusLayout{
    floatField(TMN_FIELD(FxOctapusData, dryLevel), fx_octapus::kDryLevelId, -3.0f).limitedTo(kLevelRangeDb),
    floatField(TMN_FIELD(FxOctapusData, octaveLevel), fx_octapus::kOctaveLevelId, -3.0f).limitedTo(kLevelRangeDb),
    floatField(TMN_FIELD(FxOctapusData, lowPassFrequency), fx_octapus::kLowPassFrequencyId, 1000.0f),
    floatField(TMN_FIELD(FxOctapusData, lowPassQ), fx_octapus::kLowPassQId, 1.0f),
};
static_assert(fitsBlock(kFxOctapusLayout, sizeof(FxOctapusData)));

constexpr std::array<int, 2> kFxOctapusResends{fx_octapus::kOctaveLevelId, fx_octapus::kDryLevelId};

constexpr int kHalfLength = fx_octapus::kAnalysisLength / 2;
constexpr double kStartPitch = 10.0;
constexpr float kBandPassQ = 5.0f;
// A pitch search gives up after this many rejected candidates and takes the first.
constexpr int kSearches = 4;
// A candidate is the fundamental when the bin at half its frequency weighs less than a 16th of it.
constexpr float kSubharmonicFactor = 16.0f;
// FFT pitches at or below this leave the band pass where it is.
constexpr double kLowestFftPitch = 50.0;
// The crossing pitch acts inside this range; the output low pass sits at 4 x it.
constexpr double kLowestOctavePitch = 60.0;
constexpr double kHighestOctavePitch = 600.0;
constexpr double kLowPassPerPitch = 4.0;

// The largest weight below the limit (the first on ties), as its bin and value; bin 0 and 0 when none is above 0.
struct Candidate {
    int bin;
    float weight;
};
Candidate largestWeight(const float* weighted, int limit) noexcept {
    Candidate best{0, 0.0f};
    for (int j = 1; j < limit; ++j) {
        if (weighted[j] > best.weight) {
            best = {j, weighted[j]};
        }
    }
    return best;
}

}  // namespace

fx_octapus::fx_octapus(tmn::ModuleHost* host)
    : LayoutModule(host, "fx_octapus", kFxOctapusLayout, kFxOctapusResends, blockBytes(data), {}) {
    finishConstruction();
}

// Weights favour low bins: magnitude 100 at bin 10 weighs 1, while magnitude 300 at bin 20 weighs
// only 0.75. A harmonic therefore needs four times the magnitude of the fundamental an octave
// below to beat it. When no weight is above 0, the result is 0.
int fx_octapus::searchPitchBin(const FftBins& bins, float* weighted) noexcept {
    // Bin 0 holds the real part rather than a magnitude divided by zero; it is only read as the
    // half of bins 0 and 1.
    weighted[0] = bins.re(0);
    for (int j = 1; j < kHalfLength; ++j) {
        weighted[j] = bins.magnitude(j) / static_cast<float>(j * j);
    }
    int limit = kHalfLength;
    int first = 0;
    for (int search = 0; search < kSearches; ++search) {
        const Candidate c = largestWeight(weighted, limit);
        if (kSubharmonicFactor * weighted[c.bin / 2] < c.weight) {
            return c.bin;
        }
        if (search == 0) {
            first = c.bin;
        }
        // A rejected candidate narrows the next search to bins below three quarters of it; bin 40
        // leaves bins 1 to 29.
        limit = static_cast<int>(0.75 * c.bin);
    }
    return first;
}

void fx_octapus::searchPitch(int channel) noexcept {
    Tracker& t = trackers[channel];
    // Resetting the write index restarts the buffer, so each channel searches once per 8192
    // samples. weights is shared and keeps the last channel's search.
    t.writeIndex = 0;
    const int bin = searchPitchBin(spectrum.transform(analysis[channel].data()), weights.data());
    // Bin to Hz: at 44100 Hz, bin 19 gives 19 x 44100 / 8192 = 102.3 Hz. Bin 9 gives 48.4 Hz,
    // which is at or below kLowestFftPitch and leaves the band pass unchanged.
    t.fftPitch = static_cast<double>(bin) * rate / kAnalysisLength;
    if (t.fftPitch > kLowestFftPitch) {
        bandPasses[channel].setFrequency(static_cast<float>(t.fftPitch));
    }
}

// An upward crossing of the band-passed fundamental, h > 0 after a negative previous value.
void fx_octapus::crossZero(int channel, float h) noexcept {
    Tracker& t = trackers[channel];
    const double previous = t.previousBandPass;
    // Finds where the straight line from previous to h crosses zero: previous -0.3 and h 0.1 put
    // it 0.75 of a sample on. Only differences between positions are used.
    const double position = static_cast<double>(t.count) + (-previous) / (static_cast<double>(h) - previous);
    if (t.lastCrossing >= 0.0) {
        const double period = std::max(position - t.lastCrossing, 1.0);
        // Averaging with the last tracked pitch smooths it: a tracked 100 Hz and a 400-sample
        // period at 44100 Hz give (100 + 110.25) / 2 = 105.1 Hz.
        const double pitch = (t.trackedPitch + rate / period) * 0.5;
        // An out-of-range estimate changes only lastCrossing, so the flip-flop does not toggle for
        // it.
        if (pitch >= kLowestOctavePitch && pitch <= kHighestOctavePitch) {
            outputLowPasses[channel].setFrequency(static_cast<float>(kLowPassPerPitch * pitch));
            t.trackedPitch = pitch;
            // One toggle per accepted crossing makes the square wave's period two input periods,
            // which is one octave down.
            t.flipFlop = !t.flipFlop;
            if (t.flipFlop) {
                // The amplitude is renewed once per square cycle from the peak gathered since the
                // last turn-on, and is negated for this half.
                t.latched = t.peak;
                t.peak = 0.0f;
                t.square = -t.latched;
            } else {
                t.square = t.latched;
            }
        }
    }
    t.lastCrossing = position;
}

float fx_octapus::processSample(int channel, float x) noexcept {
    Tracker& t = trackers[channel];
    const float m = inputLowPass.processSample(channel, x);
    const float o = inputHighPass.processSampleFlushed(channel, m);
    analysis[channel][static_cast<std::size_t>(t.writeIndex)] = o;
    if (++t.writeIndex == kAnalysisLength) {
        searchPitch(channel);
    }
    const float h = bandPasses[channel].processSample(0, o);
    // previousBandPass starts at 1.0, so the first sample after preparation cannot count as a
    // crossing.
    if (h > 0.0f && t.previousBandPass < 0.0f && h - t.previousBandPass > 0.0f) {
        crossZero(channel, h);
    }
    t.peak = std::max(t.peak, std::fabs(o));
    t.previousBandPass = h;
    ++t.count;
    const float s = outputLowPasses[channel].processSample(0, t.square);
    return s * octave + x * dry;
}

void fx_octapus::applyFloat(int id, float value) {
    switch (id) {
    case kDryLevelId:
        dry = gainFromDb(value);
        break;
    case kOctaveLevelId:
        octave = gainFromDb(value);
        break;
    case kLowPassFrequencyId:
        // crossZero resets these frequencies to 4 x the tracked pitch at each accepted crossing,
        // so a set value holds only until then.
        for (qwxGenfilter& lowPass : outputLowPasses) {
            lowPass.setFrequency(value);
        }
        break;
    case kLowPassQId:
        for (qwxGenfilter& lowPass : outputLowPasses) {
            lowPass.setQ(value);
        }
        break;
    default:
        break;
    }
}

void fx_octapus::prepareBlocks(float processingRate) {
    rate = processingRate;
    for (int c = 0; c < 2; ++c) {
        trackers[c] = Tracker{};
        setFixedFilter(bandPasses[c], rate, qwxGenfilter::kBandPass, static_cast<float>(kStartPitch), 0.0f, kBandPassQ);
        setFixedFilter(outputLowPasses[c], rate, qwxGenfilter::kLowPass, data.lowPassFrequency, 0.0f, data.lowPassQ);
        bandPasses[c].clearState();
        outputLowPasses[c].clearState();
    }
    setFixedFilter(inputLowPass, rate, qwxGenfilter::kLowPass, 600.0f, 0.0f, 0.5f);
    setFixedFilter(inputHighPass, rate, qwxGenfilter::kHighPass, 80.0f, 0.0f, 0.5f);
    inputLowPass.clearState();
    inputHighPass.clearState();
}

void fx_octapus::OnProcess(float** channels, int frames, int channelCount) noexcept {
    for (int c = 0; c < channelCount; ++c) {
        float* samples = channels[c];
        for (int i = 0; i < frames; ++i) {
            samples[i] = processSample(c, samples[i]);
        }
    }
}
