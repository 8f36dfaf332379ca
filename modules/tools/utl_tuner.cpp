/*
 * A chromatic tuner on channel 0. Each sample is low-passed at 600 Hz and high-passed at 80 Hz,
 * stored into an 8192-sample capture and fed to a band pass. Each full capture is transformed, and
 * its strongest weighted bin sets both the band pass centre and the clarity figure. The band
 * pass's upward zero crossings, interpolated, give periods whose smoothed frequency picks the note
 * and its cents. prepareBlocks resets all of this state and must run before OnProcess.
 */
#include "modules/tools/utl_tuner.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace tmn;
using UtlTunerData = UtlTunerPresetData;

// The reference pitch is clamped to the note table's range; the ignored switch, cents, note and
// clarity have ids but no stored bytes.
constexpr std::array kUtlTunerLayout{
    float64Field(TMN_FIELD(UtlTunerData, referencePitch), utl_tuner::kReferenceId, 440.0)
        .answering(true, false)
        .limitedTo(NoteTable::kLowestReference, NoteTable::kHighestReference),
    switchField(TMN_FIELD(UtlTunerData, mute), utl_tuner::kMuteId, false),
    unstoredParameter(utl_tuner::kIgnoredSwitchId, FieldType::Switch),
    unstoredParameter(utl_tuner::kCentsId, FieldType::Float).answering(false, false),
    unstoredParameter(utl_tuner::kNoteId, FieldType::Int32).answering(false, false),
    unstoredParameter(utl_tuner::kClarityId, FieldType::Float).answering(false, false),
};
static_assert(fitsBlock(kUtlTunerLayout, sizeof(UtlTunerData)));
constexpr std::array<int, 1> kUtlTunerMuteResend{utl_tuner::kMuteId};

// Bins 0 to 4096 of an 8192-point transform, so searchValues holds 4097 entries.
constexpr int kBins = utl_tuner::kAnalysisLength / 2;
constexpr int kSearchPasses = 4;
constexpr float kLowestCoarseFrequency = 40.0f;
constexpr double kLowestNoteFrequency = 30.0;
constexpr double kHighestNoteFrequency = 800.0;

}  // namespace

utl_tuner::utl_tuner(tmn::ModuleHost* host)
    : LayoutModule(host, "utl_tuner", kUtlTunerLayout, {}, blockBytes(data), {}),
      spectrum(kAnalysisLength),
      capture(kAnalysisLength, 0.0f),
      searchValues(kBins + 1, 0.0f) {
    finishConstruction();
}

void utl_tuner::applyFloat(int id, float) {
    if (id == kReferenceId) {
        // Rebuilds from the record, not from the argument, so the stored pitch must already be in
        // place.
        notes.rebuild(data.referencePitch);
    }
}

void utl_tuner::applySwitch(int id, bool on) {
    if (id == kMuteId) {
        muted = on;
    }
}

// Any id other than cents reads clarity.
float utl_tuner::readFloat(int id) { return id == kCentsId ? cents : clarity; }

std::int32_t utl_tuner::readInt(int) { return note; }

void utl_tuner::prepareBlocks(float processingRate) {
    rate = processingRate;
    notes.rebuild(data.referencePitch);
    // 10 Hz lies below the 40 Hz floor in analyseSpectrum, so the band pass stays there until a
    // spectrum finds a higher component.
    coarseFrequency = 10.0f;
    captured = 0;
    sampleCount = 0;
    note = -1;
    cents = 0.0f;
    lastCrossing = -1.0;
    // Starting positive means the first sample can never count as an upward crossing.
    previousBandPassed = 1.0f;
    smoothedFrequency = 80.0;
    bandPass.setBandPass(rate, coarseFrequency, 5.0f);
    lowPass.setLowPass(rate, 600.0f, 0.7f);
    highPass.setHighPass(rate, 80.0f, 0.7f);
    for (qwxGenfilter* filter : {&bandPass, &lowPass, &highPass}) {
        filter->clearState();
    }
    resendStored(kUtlTunerMuteResend);
}

void utl_tuner::OnProcess(float** channels, int frames, int channelCount) noexcept {
    // Without a panel the audio passes through unmeasured and unmuted.
    if (!getPanel() || channelCount < 1) {
        return;
    }
    // Measuring comes before the mute, so the tuner still hears the input while the output is
    // silenced.
    measure(channels[0], frames);
    if (muted) {
        for (int c = 0; c < channelCount; ++c) {
            std::fill(channels[c], channels[c] + frames, 0.0f);
        }
    }
}

void utl_tuner::measure(const float* samples, int frames) noexcept {
    for (int i = 0; i < frames; ++i) {
        const float y = highPass.processSampleFlushed(0, lowPass.processSample(0, samples[i]));
        capture[std::size_t(captured++)] = y;
        if (captured == kAnalysisLength) {
            // The analysis runs before this sample reaches the band pass, so a retuned band pass
            // applies from this same sample.
            analyseSpectrum();
            captured = 0;
        }
        detectCrossing(bandPass.processSampleFlushed(0, y));
    }
}

void utl_tuner::analyseSpectrum() noexcept {
    const FftBins bins = spectrum.transform(capture.data());
    for (int j = 0; j <= kBins; ++j) {
        searchValues[std::size_t(j)] = bins.re(j);
    }
    const int component = strongestComponent();
    // For example, bin 10 at 44100 Hz gives 10 * 44100 / 8192 ≈ 53.8 Hz.
    coarseFrequency = static_cast<float>(component) * rate / static_cast<float>(kAnalysisLength);

    // The level measure reads the working values the search left in place of the real parts.
    const auto magnitude = [&](int j) {
        const float v = searchValues[std::size_t(j)];
        const float w = bins.im(j);
        return std::sqrt(v * v + w * w);
    };
    const float below = magnitude(component / 2);
    // A zero magnitude at half the frequency caps the ratio at 1000, which gives a clarity of
    // ln(1001) ≈ 6.9.
    const float ratio = below == 0.0f ? 1000.0f : magnitude(component) / below;
    clarity = std::log(1.0f + ratio);

    // A coarse estimate at or below 40 Hz, including bin 0 from silence, leaves the band pass
    // where it was.
    if (coarseFrequency > kLowestCoarseFrequency && coarseFrequency != bandPass.frequency()) {
        bandPass.setFrequency(coarseFrequency);
    }
}

// The bin of the strongest component weighted by 1/bin whose half frequency holds no component a sixteenth as strong;
// up to four passes, each below three quarters of the last one's bin, and the first pass's bin when all fail. Each
// pass overwrites the working values it scans.
int utl_tuner::strongestComponent() noexcept {
    const FftBins bins = spectrum.bins();
    int limit = kBins;
    int first = -1;
    for (int pass = 0; pass < kSearchPasses; ++pass) {
        float strongest = 0.0f;
        int component = 0;
        // Bin 0 is skipped, so an all-zero spectrum leaves component at 0.
        for (int j = 1; j < limit; ++j) {
            const float v = searchValues[std::size_t(j)];
            const float w = bins.im(j);
            const float m = std::sqrt(v * v + w * w) / static_cast<float>(j);
            searchValues[std::size_t(j)] = m;
            if (m > strongest) {
                strongest = m;
                component = j;
            }
        }
        // The bin at component/2 already holds its weighted magnitude from this pass. With
        // component 200, bin 100 times 16 is compared with the peak; if the test fails, the next
        // pass scans only bins below 150.
        if (16.0f * searchValues[std::size_t(component / 2)] < strongest) {
            return component;
        }
        if (pass == 0) {
            first = component;
        }
        limit = static_cast<int>(0.75f * static_cast<float>(component));
    }
    return first;
}

void utl_tuner::detectCrossing(float bandPassed) noexcept {
    const float previous = previousBandPassed;
    if (bandPassed > 0.0f && previous < 0.0f) {
        const double position =
            static_cast<double>(sampleCount) + double(-previous) / (double(bandPassed) - double(previous));
        if (lastCrossing >= 0.0) {
            // A period is never taken as shorter than one sample.
            const double period = std::max(position - lastCrossing, 1.0);
            // Moves a tenth of the way to the new estimate: at 44100 Hz a period of 400 gives
            // 110.25 Hz, and from 80 Hz this yields 11.025 + 72 = 83.025 Hz.
            const double f = 0.1 * rate / period + 0.9 * smoothedFrequency;
            // An estimate outside 30 to 800 Hz leaves frequency, note and cents unchanged, but the
            // crossing still becomes the new reference below.
            if (f >= kLowestNoteFrequency && f <= kHighestNoteFrequency) {
                smoothedFrequency = f;
                note = notes.nearestNote(f);
                cents = note < 0 ? 0.0f : static_cast<float>(NoteTable::cents(f, notes.frequency(note)));
            }
        }
        lastCrossing = position;
    }
    previousBandPassed = bandPassed;
    ++sampleCount;
}
