/*
 * Estimates how far channel 0 sits from each of six target notes. prepareBlocks sets the filters,
 * the decimation D and the hop H from the rate. measure filters every input sample, keeps one in D
 * and slides a window; each full window goes to analyse, which takes one magnitude spectrum and
 * lets measureString find each string's centroid, cents and clarity for readFloat.
 */
#include "modules/tools/utl_multi_tuner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/foundation/integer_conversions.h"

namespace {

using namespace tmn;
using UtlMultiTunerData = UtlMultiTunerPresetData;
using Tuner = utl_multi_tuner;

constexpr LayoutField stringNote(FieldAt<std::int32_t> at, int string, std::int32_t note) {
    return int32Field(at, Tuner::kFirstNoteId + 2 * string, note).answering(false, false);
}
constexpr LayoutField stringCents(int string) {
    return unstoredParameter(Tuner::kFirstCentsId + 2 * string, FieldType::Float).answering(false, false);
}
constexpr LayoutField stringClarity(int string) {
    return unstoredParameter(Tuner::kFirstClarityId + string, FieldType::Float).answering(false, false);
}

// The default notes 19, 24, 29, 34, 38 and 43 are named "E 1", "A 2", "D 2", "G 2", "B 3" and "E
// 3" in the note table.
constexpr std::array kUtlMultiTunerLayout{
    float64Field(TMN_FIELD(UtlMultiTunerData, referencePitch), Tuner::kReferenceId, 440.0)
        .answering(true, false)
        .limitedTo(NoteTable::kLowestReference, NoteTable::kHighestReference),
    switchField(TMN_FIELD(UtlMultiTunerData, mute), Tuner::kMuteId, false),
    unstoredParameter(Tuner::kUnhandledSwitchId, FieldType::Switch).answering(false, true),
    stringNote(TMN_FIELD(UtlMultiTunerData, string1Note), 0, 19),
    stringNote(TMN_FIELD(UtlMultiTunerData, string2Note), 1, 24),
    stringNote(TMN_FIELD(UtlMultiTunerData, string3Note), 2, 29),
    stringNote(TMN_FIELD(UtlMultiTunerData, string4Note), 3, 34),
    stringNote(TMN_FIELD(UtlMultiTunerData, string5Note), 4, 38),
    stringNote(TMN_FIELD(UtlMultiTunerData, string6Note), 5, 43),
    stringCents(0),
    stringCents(1),
    stringCents(2),
    stringCents(3),
    stringCents(4),
    stringCents(5),
    stringClarity(0),
    stringClarity(1),
    stringClarity(2),
    stringClarity(3),
    stringClarity(4),
    stringClarity(5),
};
static_assert(fitsBlock(kUtlMultiTunerLayout, sizeof(UtlMultiTunerData)));
constexpr std::array<int, 1> kUtlMultiTunerMuteResend{Tuner::kMuteId};

// 4095 is the highest bin used, one below half of the 8192-point length.
constexpr int kLastBin = Tuner::kAnalysisLength / 2 - 1;
// 0.0002 as the float constant that sets the decimation (slightly below 0.0002).
constexpr float kDecimationPerHz = 0.0002f;
// The band of a string: from the note / 1.02 to the note x 1.02.
constexpr double kBandBelow = 0.98039216;
constexpr double kBandAbove = 1.02;
// Where the clarity compares the string's peak: below and above it.
constexpr double kClarityBelow = 0.66;
constexpr double kClarityAbove = 1.5151515;

}  // namespace

utl_multi_tuner::utl_multi_tuner(tmn::ModuleHost* host)
    : LayoutModule(host, "utl_multi_tuner", kUtlMultiTunerLayout, {}, blockBytes(data), {}),
      spectrum(kAnalysisLength),
      window(kAnalysisLength, 0.0f),
      magnitudes(kLastBin + 1, 0.0f) {
    finishConstruction();
}

void utl_multi_tuner::applyFloat(int id, float) {
    if (id == kReferenceId) {
        // The reference is read from the stored double, not from the float argument, so the table
        // gets the full stored value.
        notes.rebuild(data.referencePitch);
    }
}

void utl_multi_tuner::applySwitch(int id, bool on) {
    if (id == kMuteId) {
        muted = on;
    }
}

void utl_multi_tuner::applyInt(int id, std::int32_t value) {
    const int string = (id - kFirstNoteId) / 2;
    // The id >= kFirstNoteId test is needed because integer division rounds toward zero: id 211
    // would give string 0. Odd offsets such as 213 belong to cents ids and are skipped.
    if (id >= kFirstNoteId && string < kStrings && (id - kFirstNoteId) % 2 == 0) {
        targets[std::size_t(string)] = value;
    }
}

float utl_multi_tuner::readFloat(int id) {
    // Ids 223 and up index clarity; every lower id is taken as a cents id 211 + 2k, so 213 reads
    // cents[1].
    if (id >= kFirstClarityId) {
        return clarity[std::size_t(id - kFirstClarityId)];
    }
    return cents[std::size_t((id - kFirstCentsId) / 2)];
}

void utl_multi_tuner::prepareBlocks(float processingRate) {
    rate = processingRate;
    notes.rebuild(data.referencePitch);
    cents.fill(0.0f);
    clarity.fill(0.0f);
    filled = 0;
    const std::int32_t stored[kStrings] = {data.string1Note, data.string2Note, data.string3Note,
                                           data.string4Note, data.string5Note, data.string6Note};
    std::copy(std::begin(stored), std::end(stored), targets.begin());
    lowPass.setLowPass(rate, 600.0f, 0.7f);
    highPass.setHighPass(rate, 80.0f, 0.7f);
    // At 44100 Hz, 44100 x 0.0002 = 8.82 gives D = 8 and H = 8192 / 8 / 4 = 256. A window then
    // spans about 1.49 s, and an analysis follows every 2048 input samples.
    decimationFactor = floorToInt(static_cast<double>(rate) * static_cast<double>(kDecimationPerHz), 1, kInt32Highest);
    antiAlias.setLowPass(rate, 2500.0f, 0.7f);
    countdown = decimationFactor;
    hopSamples = std::max(kAnalysisLength / decimationFactor / 4, 1);
    for (qwxGenfilter* filter : {&lowPass, &highPass, &antiAlias}) {
        filter->clearState();
    }
    resendStored(kUtlMultiTunerMuteResend);
}

void utl_multi_tuner::OnProcess(float** channels, int frames, int channelCount) noexcept {
    if (!getPanel() || channelCount < 1) {
        return;
    }
    // Only channel 0 is measured; the mute then zeroes every channel after the measurement has
    // seen the input.
    measure(channels[0], frames);
    if (muted) {
        for (int c = 0; c < channelCount; ++c) {
            std::fill(channels[c], channels[c] + frames, 0.0f);
        }
    }
}

void utl_multi_tuner::measure(const float* samples, int frames) noexcept {
    for (int i = 0; i < frames; ++i) {
        // Every input sample runs through all three filters, whether it is kept or not, so their
        // state stays continuous across the decimation.
        const float y = highPass.processSampleFlushed(0, lowPass.processSample(0, samples[i]));
        const float z = antiAlias.processSampleFlushed(0, y);
        if (--countdown > 0) {
            continue;
        }
        countdown = decimationFactor;
        window[std::size_t(filled++)] = z;
        if (filled == kAnalysisLength) {
            analyse();
            // Sliding by H keeps the newest 8192 - H samples at the front, so the next analysis
            // comes after H more kept samples rather than a whole new window.
            std::memmove(window.data(), window.data() + hopSamples,
                         sizeof(float) * std::size_t(kAnalysisLength - hopSamples));
            filled -= hopSamples;
        }
    }
}

void utl_multi_tuner::analyse() noexcept {
    const FftBins bins = spectrum.transform(window.data());
    magnitudes[0] = bins.re(0);
    for (int k = 1; k <= kLastBin; ++k) {
        magnitudes[std::size_t(k)] = bins.magnitude(k);
    }
    // Bin k stands for k x decimatedRate / 8192 Hz, about 0.673 Hz per bin at 5512.5 Hz.
    const double decimatedRate = static_cast<double>(rate) / decimationFactor;
    for (int string = 0; string < kStrings; ++string) {
        measureString(string, decimatedRate);
    }
}

// The centroid of the magnitudes inside the string's band gives its frequency. A target outside the 96 notes, a note
// at or below 0 Hz and a band above the last bin are not measured: cents and clarity 0.
void utl_multi_tuner::measureString(int string, double decimatedRate) noexcept {
    const std::size_t s = std::size_t(string);
    cents[s] = 0.0f;
    clarity[s] = 0.0f;
    const double target = notes.frequency(targets[s]);
    // A target index of 96 or outside the table gives 0 Hz, and the negated test also returns on
    // NaN.
    if (!(target > 0.0)) {
        return;
    }
    const double whole = std::trunc(target);
    // At 5512.5 Hz with a target of 82.4 Hz, whole = 82, lowEdge = floor(119.47) = 119 and hi =
    // ceil(124.30) = 125, so bins 119..125 are summed.
    const double lowEdge = std::floor(whole * kBandBelow * kAnalysisLength / decimatedRate);
    if (lowEdge > kLastBin) {
        return;
    }
    const int lo = floorToInt(lowEdge, 1, kLastBin);
    const int hi = floorToInt(std::ceil(whole * kBandAbove * kAnalysisLength / decimatedRate), 1, kLastBin);
    double sum = 0.0;
    double weighted = 0.0;
    for (int j = lo; j <= hi; ++j) {
        sum += magnitudes[std::size_t(j)];
        weighted += j * double(magnitudes[std::size_t(j)]);
    }
    const double centroid = sum > 0.0 ? weighted / sum : hi;
    const double deviation = NoteTable::cents(decimatedRate * centroid / kAnalysisLength, target);
    if (!std::isfinite(deviation)) {
        return;
    }
    cents[s] = static_cast<float>(deviation);
    // With a centroid of 122.3, the peak is bin 122 and the sides are bins 80 and 185, so a clean
    // tone with little energy there gives a large clarity.
    const float peak = magnitudes[std::size_t(integerPart(centroid, 1, kLastBin))];
    const float sides = magnitudes[std::size_t(floorToInt(kClarityBelow * centroid, 1, kLastBin))] +
                        magnitudes[std::size_t(floorToInt(kClarityAbove * centroid, 1, kLastBin))];
    // Silent sides would divide by zero, so they give the fixed clarity 1000.
    clarity[s] = sides == 0.0f ? 1000.0f : peak / sides;
}
