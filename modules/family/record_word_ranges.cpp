#include "modules/family/record_word_ranges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "dsp/valve/tube_word_limits.h"

namespace tmn {
namespace {

constexpr int at(std::size_t offset) { return static_cast<int>(offset); }

// Filter words: any frequency is computed inside the filter's band (0 and below count as the lowest); gains and
// levels within the level range, where a biquad's peak stays below +32 dB; Q from the filter's own floor of 0.05 up to
// a resonance of +26 dB.
constexpr RecordWordRange kFilterFrequency{at(offsetof(GenfilterSettings, frequency)), {0.0, 100000.0}};
constexpr RecordWordRange kFilterGain{at(offsetof(GenfilterSettings, gain)), {-32.0, 32.0}};
constexpr RecordWordRange kFilterQ{at(offsetof(GenfilterSettings, q)), {0.05, 20.0}};
constexpr RecordWordRange kFilterLevel{at(offsetof(GenfilterSettings, level)), kLevelRangeDb};
constexpr std::array<RecordWordRange, 4> kGenfilterRanges{kFilterFrequency, kFilterGain, kFilterQ, kFilterLevel};

// Tone-stack knobs turn pots between their ends.
constexpr std::array<RecordWordRange, 3> kTonestackRanges{{{at(offsetof(TonestackSettings, bass)), {0.0, 10.0}},
                                                           {at(offsetof(TonestackSettings, middle)), {0.0, 10.0}},
                                                           {at(offsetof(TonestackSettings, treble)), {0.0, 10.0}}}};

// A diode's knee inside the table's span, and a steepness from hard (0) to far beyond every type's.
constexpr std::array<RecordWordRange, 2> kDiodeRanges{
    {{at(offsetof(DiodeSettings, threshold)), {0.0, 10.0}}, {at(offsetof(DiodeSettings, k)), {0.0, 1000.0}}}};

// Supply coefficients are per-sample shares of the charge; a capacitor below 1 uF counts as 15.
constexpr std::array<RecordWordRange, 3> kPowerSupplyRanges{
    {{at(offsetof(PowerSupplySettings, drain)), {0.0, 1.0}},
     {at(offsetof(PowerSupplySettings, charge)), {0.0, 1.0}},
     {at(offsetof(PowerSupplySettings, capacitor)), {0.0, 1000.0}}}};

// A transformer size from "No output transformer" to "Overmatched".
constexpr std::array<RecordWordRange, 1> kTransformerRanges{{{at(offsetof(TransformerSettings, size)), {0.0, 5.0}}}};

// The compressor's threshold in dB (the silence level means 0), its knee steepness a positive normal factor, its
// smoothing a share per sample.
constexpr std::array<RecordWordRange, 3> kSimpleCompressorRanges{
    {{at(offsetof(SimpleCompressorSettings, threshold)), kLevelRangeDb},
     {at(offsetof(SimpleCompressorSettings, curveFactor)), {0.001, 100000.0}},
     {at(offsetof(SimpleCompressorSettings, smoothing)), {0.0, 1.0}}}};

// Oscillator rates up to 50 Hz, depths and warp speeds on their knobs.
constexpr std::array<RecordWordRange, 4> kTremoloRanges{{{at(offsetof(TremoloSettings, rate)), {0.0, 50.0}},
                                                         {at(offsetof(TremoloSettings, depth)), {0.0, 10.0}},
                                                         {at(offsetof(TremoloSettings, speedA)), {0.0, 10.0}},
                                                         {at(offsetof(TremoloSettings, speedB)), {0.0, 10.0}}}};

constexpr std::array<RecordWordRange, 3> kModulationRanges{{{at(offsetof(ModulationSettings, rate)), {0.0, 50.0}},
                                                            {at(offsetof(ModulationSettings, depth)), {0.0, 100.0}},
                                                            {at(offsetof(ModulationSettings, wear)), {0.0, 11.0}}}};

// Every range of a nested record, moved to the record's offset inside its owner.
template <std::size_t N>
void addNested(std::vector<RecordWordRange>& out, int base, const std::array<RecordWordRange, N>& ranges) {
    for (const RecordWordRange& range : ranges) {
        out.push_back({base + range.offset, range.range});
    }
}

// Chorus knobs: a feedback factor below 1 (knob x 0.095), delays inside a buffer of at most a second.
std::vector<RecordWordRange> makeChorusRanges() {
    std::vector<RecordWordRange> ranges{{at(offsetof(ChorusSettings, rate)), {0.0, 50.0}},
                                        {at(offsetof(ChorusSettings, depth)), {0.0, 100.0}},
                                        {at(offsetof(ChorusSettings, feedback)), {-10.0, 10.0}},
                                        {at(offsetof(ChorusSettings, delay)), {0.0, 1000.0}},
                                        {at(offsetof(ChorusSettings, maximumDelay)), {0.0, 1000.0}},
                                        {at(offsetof(ChorusSettings, stereoPhase)), {-100.0, 100.0}},
                                        {at(offsetof(ChorusSettings, mix)), {0.0, 200.0}},
                                        {at(offsetof(ChorusSettings, colour)), {0.0, 10.0}}};
    for (std::size_t n = 0; n < 3; ++n) {
        addNested(ranges, at(offsetof(ChorusSettings, colourFilters) + n * sizeof(GenfilterSettings)),
                  kGenfilterRanges);
    }
    addNested(ranges, at(offsetof(ChorusSettings, toneStack)), kTonestackRanges);
    return ranges;
}

// Phaser knobs: sweep ends inside the audio band, a feedback factor below 1 (knob x 0.1, capped at 9.5).
std::vector<RecordWordRange> makePhaserRanges() {
    std::vector<RecordWordRange> ranges{{at(offsetof(PhaserSettings, minimumFrequency)), {0.0, 100000.0}},
                                        {at(offsetof(PhaserSettings, maximumFrequency)), {0.0, 100000.0}},
                                        {at(offsetof(PhaserSettings, rate)), {0.0, 50.0}},
                                        {at(offsetof(PhaserSettings, feedback)), {-9.5, 9.5}},
                                        {at(offsetof(PhaserSettings, mix)), {0.0, 10.0}},
                                        {at(offsetof(PhaserSettings, stereoPhase)), {-100.0, 100.0}},
                                        {at(offsetof(PhaserSettings, delay)), {-1000.0, 1000.0}}};
    addNested(ranges, at(offsetof(PhaserSettings, colourFilter)), kGenfilterRanges);
    return ranges;
}

// The valve stage's ranges, as byte offsets.
std::vector<RecordWordRange> makeTubeRanges() {
    std::vector<RecordWordRange> ranges;
    for (const TubeWordRange& range : tubeWordRanges()) {
        ranges.push_back({4 * range.word, {range.minimum, range.maximum}});
    }
    return ranges;
}

}  // namespace

std::span<const RecordWordRange> recordWordRanges(FieldType kind) {
    static const std::vector<RecordWordRange> chorus = makeChorusRanges();
    static const std::vector<RecordWordRange> phaser = makePhaserRanges();
    static const std::vector<RecordWordRange> tube = makeTubeRanges();
    switch (kind) {
    case FieldType::Genfilter:
        return kGenfilterRanges;
    case FieldType::Tonestack:
        return kTonestackRanges;
    case FieldType::Diode:
        return kDiodeRanges;
    case FieldType::PowerSupply:
        return kPowerSupplyRanges;
    case FieldType::Transformer:
        return kTransformerRanges;
    case FieldType::SimpleCompressor:
        return kSimpleCompressorRanges;
    case FieldType::Tremolo:
        return kTremoloRanges;
    case FieldType::Modulation:
        return kModulationRanges;
    case FieldType::Chorus:
        return chorus;
    case FieldType::Phaser:
        return phaser;
    case FieldType::Tube:
        return tube;
    default:
        return {};
    }
}

void limitGenfilterRecord(GenfilterSettings& record) noexcept {
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (const RecordWordRange& word : kGenfilterRanges) {
        float value;
        std::memcpy(&value, bytes + word.offset, sizeof value);
        if (std::isfinite(value)) {
            value = std::clamp(value, static_cast<float>(word.range.minimum), static_cast<float>(word.range.maximum));
            std::memcpy(bytes + word.offset, &value, sizeof value);
        }
    }
}

}  // namespace tmn
