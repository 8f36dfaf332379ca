/*
 * Works on a module's preset-data block as its layout describes it: writes each field's coded
 * defaults into a block or a fresh default image, derives the byte offsets of the float words and
 * the range each stored word is limited to, and repairs a block read from storage.
 * applyStoredBlock is the path a stored block takes: copy in, replace non-finite floats from the
 * default image, limit ranged words outside valve-stage records, then limit valve-stage records
 * with the valve's own limits, logging each step's offsets. floatWordOffsets feeds both the
 * non-finite check and storedWords, where any word of a record not on the float list counts as an
 * int32.
 */
#include "modules/family/preset_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "dsp/amp_blocks/diode_settings.h"
#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/foundation/genfilter_settings.h"
#include "dsp/valve/tube.h"
#include "dsp/valve/tube_word_limits.h"
#include "engine/log/trace_log.h"
#include "engine/state/name_block.h"
#include "modules/family/record_word_ranges.h"

namespace tmn {
namespace {

// Float words of each record kind, as byte offsets inside the record.
constexpr std::array<int, 4> kGenfilterFloats{offsetof(GenfilterSettings, frequency), offsetof(GenfilterSettings, gain),
                                              offsetof(GenfilterSettings, q), offsetof(GenfilterSettings, level)};
constexpr std::array<int, 4> kTonestackFloats{offsetof(TonestackSettings, bass), offsetof(TonestackSettings, middle),
                                              offsetof(TonestackSettings, treble),
                                              offsetof(TonestackSettings, ownerWord)};
constexpr std::array<int, 2> kDiodeFloats{offsetof(DiodeSettings, threshold), offsetof(DiodeSettings, k)};
constexpr std::array<int, 3> kPowerSupplyFloats{offsetof(PowerSupplySettings, drain),
                                                offsetof(PowerSupplySettings, charge),
                                                offsetof(PowerSupplySettings, capacitor)};
constexpr std::array<int, 3> kSimpleCompressorFloats{offsetof(SimpleCompressorSettings, threshold),
                                                     offsetof(SimpleCompressorSettings, curveFactor),
                                                     offsetof(SimpleCompressorSettings, smoothing)};
constexpr std::array<int, 4> kTremoloFloats{offsetof(TremoloSettings, rate), offsetof(TremoloSettings, depth),
                                            offsetof(TremoloSettings, speedA), offsetof(TremoloSettings, speedB)};
constexpr std::array<int, 3> kModulationFloats{offsetof(ModulationSettings, rate), offsetof(ModulationSettings, depth),
                                               offsetof(ModulationSettings, wear)};
constexpr std::array<int, 8> kChorusFloats{
    offsetof(ChorusSettings, rate),  offsetof(ChorusSettings, depth),        offsetof(ChorusSettings, feedback),
    offsetof(ChorusSettings, delay), offsetof(ChorusSettings, maximumDelay), offsetof(ChorusSettings, stereoPhase),
    offsetof(ChorusSettings, mix),   offsetof(ChorusSettings, colour)};
constexpr std::array<int, 7> kPhaserFloats{offsetof(PhaserSettings, minimumFrequency),
                                           offsetof(PhaserSettings, maximumFrequency),
                                           offsetof(PhaserSettings, rate),
                                           offsetof(PhaserSettings, feedback),
                                           offsetof(PhaserSettings, mix),
                                           offsetof(PhaserSettings, stereoPhase),
                                           offsetof(PhaserSettings, delay)};
// TubeParameters words 1-6, 8-10, 13, 14, 16-29 and 32.
constexpr std::array<int, 26> kTubeFloatWords{1,  2,  3,  4,  5,  6,  8,  9,  10, 13, 14, 16, 17,
                                              18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 32};

// The put and get helpers copy through memcpy, so a word at any byte offset of the block can be
// read or written regardless of alignment, in the host's byte order.
void putFloat(std::uint8_t* at, float value) { std::memcpy(at, &value, sizeof value); }
void putInt(std::uint8_t* at, int32_t value) { std::memcpy(at, &value, sizeof value); }
void putDouble(std::uint8_t* at, double value) { std::memcpy(at, &value, sizeof value); }
float getFloat(const std::uint8_t* at) {
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
double getDouble(const std::uint8_t* at) {
    double value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Offset of the n-th colour filter inside ChorusSettings.
constexpr int chorusFilterOffset(std::size_t n) {
    // Example: n = 1 gives the colour filters' start plus one GenfilterSettings, the second
    // filter.
    return static_cast<int>(offsetof(ChorusSettings, colourFilters) + n * sizeof(GenfilterSettings));
}

// Bytes of a record that its coded defaults write.
int defaultBytes(const LayoutField& field) {
    // Most record kinds stop at their reserved bytes, so those are never written; power supply and
    // valve-stage records count whole. Any kind not listed, such as Float, Int32, Switch or
    // Transformer, counts as one 4-byte word. writeCodedDefaults uses this as its bounds check and
    // codedDefaultRanges as each range's length.
    switch (field.type) {
    case FieldType::Genfilter:
        return static_cast<int>(offsetof(GenfilterSettings, reserved));
    case FieldType::Tonestack:
        return static_cast<int>(offsetof(TonestackSettings, reserved));
    case FieldType::PowerSupply:
        return static_cast<int>(sizeof(PowerSupplySettings));
    case FieldType::Diode:
        return static_cast<int>(offsetof(DiodeSettings, reserved));
    case FieldType::Tube:
        return static_cast<int>(sizeof(TubeParameters));
    case FieldType::Name:
        return kNameFieldBytes;
    case FieldType::Float64:
        return 8;
    case FieldType::SimpleCompressor:
        return static_cast<int>(offsetof(SimpleCompressorSettings, reserved));
    case FieldType::Tremolo:
        return static_cast<int>(offsetof(TremoloSettings, reserved));
    case FieldType::Modulation:
        return static_cast<int>(offsetof(ModulationSettings, reserved));
    case FieldType::Chorus:
        return static_cast<int>(offsetof(ChorusSettings, reserved));
    case FieldType::Phaser:
        return static_cast<int>(offsetof(PhaserSettings, reserved));
    case FieldType::Span:
        return field.spanBytes;
    default:
        return 4;
    }
}

// Turns the record-relative offsets into block offsets by adding the record's base.
template <std::size_t N>
void addOffsets(std::vector<int>& out, int base, const std::array<int, N>& offsets) {
    for (int offset : offsets) {
        out.push_back(base + offset);
    }
}

// Visitor over a field's codedDefault variant: each overload writes only the words it names,
// starting at at, and leaves every other byte as it was. spanBytes matters only to the SpanDefault
// overload; nested writers leave it at 0.
struct DefaultWriter {
    std::uint8_t* at;
    int spanBytes = 0;  // bytes of a Span
    void operator()(NoDefault) const {}
    void operator()(float value) const { putFloat(at, value); }
    void operator()(double value) const { putDouble(at, value); }
    void operator()(int32_t value) const { putInt(at, value); }
    void operator()(const GenfilterDefaults& d) const {
        putFloat(at + offsetof(GenfilterSettings, frequency), d.frequency);
        putFloat(at + offsetof(GenfilterSettings, gain), d.gain);
        putFloat(at + offsetof(GenfilterSettings, q), d.q);
        putFloat(at + offsetof(GenfilterSettings, level), d.level);
        putInt(at + offsetof(GenfilterSettings, type), d.type);
    }
    void operator()(const TonestackDefaults& d) const {
        putFloat(at + offsetof(TonestackSettings, bass), d.bass);
        putFloat(at + offsetof(TonestackSettings, middle), d.middle);
        putFloat(at + offsetof(TonestackSettings, treble), d.treble);
        putFloat(at + offsetof(TonestackSettings, ownerWord), d.ownerWord);
        putInt(at + offsetof(TonestackSettings, model), d.model);
    }
    void operator()(const DiodeDefaults& d) const {
        putFloat(at + offsetof(DiodeSettings, threshold), d.threshold);
        putFloat(at + offsetof(DiodeSettings, k), d.k);
        putInt(at + offsetof(DiodeSettings, normalise), d.normalise);
        putInt(at + offsetof(DiodeSettings, type), d.type);
    }
    void operator()(const TubeDefaults& d) const {
        // Starts from the whole record the valve type's defaults give, then applies at most
        // kMaxTubeWords word edits, each at byte 4 x word of the record.
        TubeParameters record;
        qwxTube::loadTypeDefaults(&record, d.type);
        std::memcpy(at, &record, sizeof record);
        for (int k = 0; k < std::min(d.wordCount, kMaxTubeWords); ++k) {
            const TubeWord& w = d.words[static_cast<std::size_t>(k)];
            std::uint8_t* word = at + 4 * w.word;
            switch (w.kind) {
            case TubeWordKind::Float:
                putFloat(word, w.value);
                break;
            case TubeWordKind::Int32:
                putInt(word, static_cast<int32_t>(w.value));
                break;
            // Adds to the type default written just above; for example, word 5 with value 0.5 adds
            // 0.5 to the float at byte 20.
            case TubeWordKind::AddedToType:
                putFloat(word, getFloat(word) + w.value);
                break;
            }
        }
    }
    void operator()(const PowerSupplyDefaults& d) const {
        putInt(at + offsetof(PowerSupplySettings, templateNumber), d.templateNumber);
        putInt(at + offsetof(PowerSupplySettings, switchWord), d.switchWord);
        putFloat(at + offsetof(PowerSupplySettings, drain), d.drain);
        putFloat(at + offsetof(PowerSupplySettings, charge), d.charge);
        putFloat(at + offsetof(PowerSupplySettings, capacitor), d.capacitor);
    }
    void operator()(const TransformerDefaults& d) const { putInt(at, d.size); }
    void operator()(const NameDefault& d) const { stringToUtf32Block(kNameFieldBytes, d.text, at); }
    void operator()(const SimpleCompressorDefaults& d) const {
        putFloat(at + offsetof(SimpleCompressorSettings, threshold), d.threshold);
        putFloat(at + offsetof(SimpleCompressorSettings, curveFactor), d.curveFactor);
        putFloat(at + offsetof(SimpleCompressorSettings, smoothing), d.smoothing);
    }
    void operator()(const TremoloDefaults& d) const {
        putFloat(at + offsetof(TremoloSettings, rate), d.rate);
        putFloat(at + offsetof(TremoloSettings, depth), d.depth);
        // Without warp speeds the speed words keep their previous bytes, and codedDefaultRanges
        // leaves them out for the same reason.
        if (d.writesWarpSpeeds) {
            putFloat(at + offsetof(TremoloSettings, speedA), d.speedA);
            putFloat(at + offsetof(TremoloSettings, speedB), d.speedB);
        }
        putInt(at + offsetof(TremoloSettings, shape), d.shape);
        putInt(at + offsetof(TremoloSettings, valveMode), d.valveMode);
    }
    void operator()(const ModulationDefaults& d) const {
        putFloat(at + offsetof(ModulationSettings, rate), d.rate);
        putFloat(at + offsetof(ModulationSettings, depth), d.depth);
        putFloat(at + offsetof(ModulationSettings, wear), d.wear);
        putInt(at + offsetof(ModulationSettings, tapeMode), d.tapeMode);
    }
    // The words up to the record's own reserved bytes, the nested records' reserved words as zeros.
    void operator()(const ChorusDefaults& d) const {
        // Zeroes everything up to the chorus record's own reserved bytes first, so the nested
        // records' reserved words end up zero before their writers fill the value words.
        std::memset(at, 0, offsetof(ChorusSettings, reserved));
        putFloat(at + offsetof(ChorusSettings, rate), d.rate);
        putFloat(at + offsetof(ChorusSettings, depth), d.depth);
        putFloat(at + offsetof(ChorusSettings, feedback), d.feedback);
        putFloat(at + offsetof(ChorusSettings, delay), d.delay);
        putFloat(at + offsetof(ChorusSettings, maximumDelay), d.maximumDelay);
        putFloat(at + offsetof(ChorusSettings, stereoPhase), d.stereoPhase);
        putFloat(at + offsetof(ChorusSettings, mix), d.mix);
        putFloat(at + offsetof(ChorusSettings, colour), d.colour);
        for (std::size_t n = 0; n < d.colourFilters.size(); ++n) {
            // Each colour filter is written by a nested writer at its own offset inside the
            // record.
            DefaultWriter{at + chorusFilterOffset(n)}(d.colourFilters[n]);
        }
        DefaultWriter{at + offsetof(ChorusSettings, toneStack)}(d.toneStack);
    }
    void operator()(const PhaserDefaults& d) const {
        // As for the chorus, zeroed first, so the colour filter's reserved words are zero.
        std::memset(at, 0, offsetof(PhaserSettings, reserved));
        putFloat(at + offsetof(PhaserSettings, minimumFrequency), d.minimumFrequency);
        putFloat(at + offsetof(PhaserSettings, maximumFrequency), d.maximumFrequency);
        putFloat(at + offsetof(PhaserSettings, rate), d.rate);
        putFloat(at + offsetof(PhaserSettings, feedback), d.feedback);
        putFloat(at + offsetof(PhaserSettings, mix), d.mix);
        putFloat(at + offsetof(PhaserSettings, stereoPhase), d.stereoPhase);
        putInt(at + offsetof(PhaserSettings, linearSweep), d.linearSweep);
        putInt(at + offsetof(PhaserSettings, waveform), d.waveform);
        putFloat(at + offsetof(PhaserSettings, delay), d.delay);
        DefaultWriter{at + offsetof(PhaserSettings, colourFilter)}(d.colourFilter);
    }
    void operator()(const SpanDefault& d) const {
        // Zeroes the whole span, then writes only the words that fit: with spanBytes 10 and count
        // 5, words 0 and 1 are written, and word 2 would need 12 bytes, so the loop stops.
        std::memset(at, 0, static_cast<std::size_t>(spanBytes));
        for (int k = 0; k < d.count && 4 * (k + 1) <= spanBytes; ++k) {
            putInt(at + 4 * k, d.words[k]);
        }
    }
};

// Logs one warning naming the module and the offsets, when there are any.
void logOffsets(const std::string& moduleName, const char* what, const char* done, const std::vector<int>& offsets) {
    // No offsets, no log line.
    if (offsets.empty()) {
        return;
    }
    std::string list;
    for (int offset : offsets) {
        // Joins the offsets with commas, for example "12, 40, 96".
        list += (list.empty() ? "" : ", ") + std::to_string(offset);
    }
    pbLog(LogLevel::Warning, "%s: %s at offsets %s %s", moduleName.c_str(), what, list.c_str(), done);
}

}  // namespace

// Every kind except the single-word kinds, Name and Span counts as a record; storedWords attaches
// the record kinds' word ranges only to these.
bool isRecord(FieldType type) noexcept {
    return type != FieldType::Float && type != FieldType::Float64 && type != FieldType::Int32 &&
           type != FieldType::Switch && type != FieldType::Name && type != FieldType::Span;
}

// A negative id never matches; where several fields share an id, the first in layout order is
// answered.
const LayoutField* findParameter(PresetLayout layout, int id) noexcept {
    if (id < 0) {
        return nullptr;
    }
    for (const LayoutField& field : layout) {
        if (field.parameterId == id) {
            return &field;
        }
    }
    return nullptr;
}

// Both offset and kind must match, so two fields of different kinds at one offset stay apart.
const LayoutField* findRecord(PresetLayout layout, int offset, FieldType type) noexcept {
    for (const LayoutField& field : layout) {
        if (field.offset == offset && field.type == type) {
            return &field;
        }
    }
    return nullptr;
}

// A field with a negative offset, or whose default bytes would run past the block, is skipped
// whole, never written in part. Fields later in the layout overwrite earlier ones where they
// overlap.
void writeCodedDefaults(PresetLayout layout, std::span<std::uint8_t> block) {
    for (const LayoutField& field : layout) {
        if (field.offset < 0 || field.offset + defaultBytes(field) > static_cast<int>(block.size())) {
            continue;
        }
        std::visit(DefaultWriter{block.data() + field.offset, field.spanBytes}, field.codedDefault);
    }
}

// A negative size gives an empty image; bytes that no field's default writes stay zero.
std::vector<std::uint8_t> makeDefaultImage(PresetLayout layout, int blockBytes) {
    std::vector<std::uint8_t> image(static_cast<std::size_t>(std::max(blockBytes, 0)), 0);
    writeCodedDefaults(layout, image);
    return image;
}

// Each range is {start, length} in the block, covering the bytes a field's coded default writes. A
// tremolo without warp speeds gives two ranges around the speed words; for example, with the
// speeds at bytes 8 to 15 of a record at offset 100, {100, 8} and {116, its default bytes - 16}.
// Fields with NoDefault add nothing.
std::vector<std::array<int, 2>> codedDefaultRanges(PresetLayout layout) {
    std::vector<std::array<int, 2>> ranges;
    for (const LayoutField& field : layout) {
        const auto* tremolo = std::get_if<TremoloDefaults>(&field.codedDefault);
        if (tremolo && !tremolo->writesWarpSpeeds) {
            constexpr int speedsStart = static_cast<int>(offsetof(TremoloSettings, speedA));
            constexpr int speedsEnd = static_cast<int>(offsetof(TremoloSettings, shape));
            ranges.push_back({field.offset, speedsStart});
            ranges.push_back({field.offset + speedsEnd, defaultBytes(field) - speedsEnd});
        } else if (!std::holds_alternative<NoDefault>(field.codedDefault)) {
            ranges.push_back({field.offset, defaultBytes(field)});
        }
    }
    return ranges;
}

// Int32, Switch, Float64, Name, Span and Transformer fields add no offsets here. Sorting and
// removing duplicates leave one entry per offset where fields overlap.
std::vector<int> floatWordOffsets(PresetLayout layout) {
    std::vector<int> offsets;
    for (const LayoutField& field : layout) {
        if (field.offset == kNoBytes) {
            continue;
        }
        switch (field.type) {
        case FieldType::Float:
            offsets.push_back(field.offset);
            break;
        case FieldType::SimpleCompressor:
            addOffsets(offsets, field.offset, kSimpleCompressorFloats);
            break;
        case FieldType::Tremolo:
            addOffsets(offsets, field.offset, kTremoloFloats);
            break;
        case FieldType::Modulation:
            addOffsets(offsets, field.offset, kModulationFloats);
            break;
        case FieldType::Chorus:
            addOffsets(offsets, field.offset, kChorusFloats);
            // Three colour filters' float words are listed for every chorus record.
            for (std::size_t n = 0; n < 3; ++n) {
                addOffsets(offsets, field.offset + chorusFilterOffset(n), kGenfilterFloats);
            }
            addOffsets(offsets, field.offset + static_cast<int>(offsetof(ChorusSettings, toneStack)), kTonestackFloats);
            break;
        case FieldType::Phaser:
            addOffsets(offsets, field.offset, kPhaserFloats);
            addOffsets(offsets, field.offset + static_cast<int>(offsetof(PhaserSettings, colourFilter)),
                       kGenfilterFloats);
            break;
        case FieldType::Genfilter:
            addOffsets(offsets, field.offset, kGenfilterFloats);
            break;
        case FieldType::Tonestack:
            addOffsets(offsets, field.offset, kTonestackFloats);
            break;
        case FieldType::Diode:
            addOffsets(offsets, field.offset, kDiodeFloats);
            break;
        case FieldType::PowerSupply:
            addOffsets(offsets, field.offset, kPowerSupplyFloats);
            break;
        case FieldType::Tube:
            for (int word : kTubeFloatWords) {
                offsets.push_back(field.offset + 4 * word);
            }
            break;
        default:
            break;
        }
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

// Every float word is checked as 4 bytes, every Float64 field as one 8-byte word. A Float field
// that accepts -infinity marks the float entry at its own offset; the result is sorted by offset.
std::vector<CheckedWord> checkedWords(PresetLayout layout) {
    std::vector<CheckedWord> words;
    for (int offset : floatWordOffsets(layout)) {
        words.push_back({offset, 4, false});
    }
    for (const LayoutField& field : layout) {
        if (field.offset == kNoBytes) {
            continue;
        }
        if (field.type == FieldType::Float64) {
            words.push_back({field.offset, 8, field.acceptsNegativeInfinity});
        } else if (field.type == FieldType::Float && field.acceptsNegativeInfinity) {
            for (CheckedWord& word : words) {
                word.acceptsNegativeInfinity = word.acceptsNegativeInfinity || word.offset == field.offset;
            }
        }
    }
    std::sort(words.begin(), words.end(),
              [](const CheckedWord& a, const CheckedWord& b) { return a.offset < b.offset; });
    return words;
}

// Only words lying wholly inside both the block and the default image are checked. Each word is
// read as a double so one test serves both sizes; a float's NaN or infinity stays one when
// widened. Example: a NaN float at offset 40 gets the image's 4 bytes at 40 back and 40 is
// answered. +infinity is always replaced, -infinity only where the word does not accept it.
std::vector<int> replaceNonFiniteFloats(PresetLayout layout, std::span<std::uint8_t> block,
                                        std::span<const std::uint8_t> defaultImage) {
    std::vector<int> replaced;
    const int usable = static_cast<int>(std::min(block.size(), defaultImage.size()));
    for (const CheckedWord& word : checkedWords(layout)) {
        if (word.offset < 0 || word.offset + word.bytes > usable) {
            continue;
        }
        const double value =
            word.bytes == 8 ? getDouble(block.data() + word.offset) : getFloat(block.data() + word.offset);
        if (std::isfinite(value) || (word.acceptsNegativeInfinity && value < 0.0 && std::isinf(value))) {
            continue;
        }
        std::memcpy(block.data() + word.offset, defaultImage.data() + word.offset,
                    static_cast<std::size_t>(word.bytes));
        replaced.push_back(word.offset);
    }
    return replaced;
}

namespace {

// The bytes of a record whose words are values: up to the record's reserved bytes.
int valueBytes(const LayoutField& field) {
    switch (field.type) {
    case FieldType::Tube:
        return static_cast<int>(offsetof(TubeParameters, reserved));
    case FieldType::Transformer:
        return static_cast<int>(sizeof(TransformerSettings));
    default:
        return defaultBytes(field);
    }
}

// The range of a word that a field declares or an id's continuous row gives, if any.
bool fieldRange(const LayoutField& field, const ParameterRowLookup& rowOf, WordRange& range) {
    // A range the field declares wins; otherwise only a Float field with a parameter id whose row
    // is continuous has one. The negated test also rejects NaN bounds, for which <= is false.
    if (field.limitsWord) {
        range = field.wordRange;
        return true;
    }
    if (field.type != FieldType::Float || field.parameterId < 0) {
        return false;
    }
    const mappableParameter& row = rowOf(field.parameterId);
    if (row.kind != kParameterContinuous || !(row.minimum <= row.maximum)) {
        return false;
    }
    range = {row.minimum, row.maximum};
    return true;
}

// The valve-stage record the offset lies in, or null.
const LayoutField* valveRecordAround(PresetLayout layout, int offset) {
    // The first valve-stage field whose sizeof(TubeParameters) bytes contain the offset.
    for (const LayoutField& field : layout) {
        if (field.type == FieldType::Tube && field.offset >= 0 && offset >= field.offset &&
            offset < field.offset + static_cast<int>(sizeof(TubeParameters))) {
            return &field;
        }
    }
    return nullptr;
}

bool insideValveRecord(PresetLayout layout, int offset) { return valveRecordAround(layout, offset) != nullptr; }

// The range of a valve-stage word the stage runs with (the plate load's spanning both classes'), if it has one.
bool valveWordRange(int wordOffset, WordRange& range) {
    // Matched by byte offset inside the record, 4 x the word index.
    for (const TubeWordRange& word : tubeWordRanges()) {
        if (4 * word.word == wordOffset) {
            range = {word.minimum, word.maximum};
            return true;
        }
    }
    return false;
}

}  // namespace

// Lists one entry per 4-byte value word of each field, float where floatWordOffsets has the offset
// and int32 otherwise, and one 8-byte entry per Float64 field. The stable sort keeps layout order
// among equal offsets, so unique keeps the first field's entry. Ranges are attached in two passes,
// fields' own then record kinds', and a word keeps the first range it gets; a Float field with its
// own range lying over a record word keeps the field's range.
std::vector<StoredWord> storedWords(PresetLayout layout, const ParameterRowLookup& rowOf) {
    const std::vector<int> floats = floatWordOffsets(layout);
    std::vector<StoredWord> words;
    for (const LayoutField& field : layout) {
        if (field.offset == kNoBytes || field.type == FieldType::Name || field.type == FieldType::Span) {
            continue;
        }
        if (field.type == FieldType::Float64) {
            words.push_back({field.offset, WordKind::Float64, false, {}});
            continue;
        }
        for (int offset = field.offset; offset < field.offset + valueBytes(field); offset += 4) {
            const bool isFloat = std::binary_search(floats.begin(), floats.end(), offset);
            words.push_back({offset, isFloat ? WordKind::Float : WordKind::Int32, false, {}});
        }
    }
    std::stable_sort(words.begin(), words.end(),
                     [](const StoredWord& a, const StoredWord& b) { return a.offset < b.offset; });
    words.erase(std::unique(words.begin(), words.end(),
                            [](const StoredWord& a, const StoredWord& b) { return a.offset == b.offset; }),
                words.end());
    // A field's own range first, then its record kind's.
    const auto limit = [&words](int offset, const WordRange& range) {
        // The binary search relies on the words being sorted with one entry per offset.
        const auto at = std::lower_bound(words.begin(), words.end(), offset,
                                         [](const StoredWord& word, int value) { return word.offset < value; });
        if (at != words.end() && at->offset == offset && !at->limited) {
            at->limited = true;
            at->range = range;
        }
    };
    WordRange range{};
    for (const LayoutField& field : layout) {
        if (field.offset != kNoBytes && fieldRange(field, rowOf, range)) {
            limit(field.offset, range);
        }
    }
    for (const LayoutField& field : layout) {
        if (field.offset != kNoBytes && isRecord(field.type)) {
            for (const RecordWordRange& word : recordWordRanges(field.type)) {
                limit(field.offset + word.offset, word.range);
            }
        }
    }
    return words;
}

// Words inside valve-stage records are left to limitTubeRecords. Int32 bounds are rounded inward:
// a range of 0.5 to 3.7 gives 1 to 3, so a stored 7 becomes 3.
std::vector<int> limitStoredWords(PresetLayout layout, std::span<std::uint8_t> block, const ParameterRowLookup& rowOf) {
    std::vector<int> limited;
    for (const StoredWord& word : storedWords(layout, rowOf)) {
        const int bytes = word.kind == WordKind::Float64 ? 8 : 4;
        if (!word.limited || word.offset + bytes > static_cast<int>(block.size()) ||
            insideValveRecord(layout, word.offset)) {
            continue;
        }
        std::uint8_t* at = block.data() + word.offset;
        const WordRange& range = word.range;
        bool changed = false;
        if (word.kind == WordKind::Int32) {
            int32_t value;
            std::memcpy(&value, at, sizeof value);
            const auto inRange = static_cast<int32_t>(
                std::clamp(static_cast<double>(value), std::ceil(range.minimum), std::floor(range.maximum)));
            changed = inRange != value;
            putInt(at, inRange);
        } else {
            const double value = word.kind == WordKind::Float64 ? getDouble(at) : getFloat(at);
            if (std::isinf(value) && value < 0.0) {
                continue;  // a -infinity the field accepts; any other non-finite value was replaced before
            }
            // A Float word's bounds are rounded to float first, so a stored value equal to the
            // float bound is not seen as outside it; 0.1f widened exceeds the double 0.1, for
            // example.
            const bool narrow = word.kind == WordKind::Float;
            const double low = narrow ? static_cast<float>(range.minimum) : range.minimum;
            const double high = narrow ? static_cast<float>(range.maximum) : range.maximum;
            const double inRange = std::clamp(value, low, high);
            changed = inRange != value;
            // Only a changed value is written back, in the word's own width.
            if (changed && word.kind == WordKind::Float64) {
                putDouble(at, inRange);
            } else if (changed) {
                putFloat(at, static_cast<float>(inRange));
            }
        }
        if (changed) {
            limited.push_back(word.offset);
        }
    }
    return limited;
}

// An offset inside a valve-stage record takes the valve's own word range, even where storedWords
// would give another; any other offset takes its stored word's range. False when neither has one.
bool storedWordRange(PresetLayout layout, int offset, const ParameterRowLookup& rowOf, WordRange& range) {
    if (const LayoutField* valve = valveRecordAround(layout, offset)) {
        return valveWordRange(offset - valve->offset, range);
    }
    for (const StoredWord& word : storedWords(layout, rowOf)) {
        if (word.offset == offset && word.limited) {
            range = word.range;
            return true;
        }
    }
    return false;
}

// A continuous row's range comes first; otherwise the range of the field's stored word, except for
// a field marked convertsStoredWord or one with no bytes.
bool parameterValueRange(PresetLayout layout, int id, const ParameterRowLookup& rowOf, WordRange& range) {
    const mappableParameter& row = rowOf(id);
    if (row.kind == kParameterContinuous && row.minimum <= row.maximum) {
        range = {row.minimum, row.maximum};
        return true;
    }
    const LayoutField* field = findParameter(layout, id);
    if (!field || field->offset == kNoBytes || field->convertsStoredWord) {
        return false;
    }
    return storedWordRange(layout, field->offset, rowOf, range);
}

// Each record that fits in the block is copied into a local TubeParameters for limitTubeWords and
// written back only when it changed something. The answered offsets are the record's base plus the
// offsets limitTubeWords answers.
std::vector<int> limitTubeRecords(PresetLayout layout, std::span<std::uint8_t> block) {
    std::vector<int> limited;
    for (const LayoutField& field : layout) {
        if (field.type != FieldType::Tube || field.offset < 0 ||
            field.offset + static_cast<int>(sizeof(TubeParameters)) > static_cast<int>(block.size())) {
            continue;
        }
        TubeParameters record;
        std::memcpy(&record, block.data() + field.offset, sizeof record);
        const std::vector<int> words = limitTubeWords(record);
        if (words.empty()) {
            continue;
        }
        std::memcpy(block.data() + field.offset, &record, sizeof record);
        for (int word : words) {
            limited.push_back(field.offset + word);
        }
    }
    return limited;
}

// A size of 0 or less leaves the block as it was. Shorter data leaves the block's tail untouched;
// longer data is cut at the block's size. Non-finite floats are replaced before range limiting, so
// the clamps there never see a NaN, and each step logs its own offsets.
void applyStoredBlock(const std::string& moduleName, PresetLayout layout, const ParameterRowLookup& rowOf,
                      std::span<std::uint8_t> block, std::span<const std::uint8_t> defaultImage, const void* data,
                      int size) {
    if (size <= 0) {
        return;
    }
    const std::size_t bytes = std::min(static_cast<std::size_t>(size), block.size());
    std::memcpy(block.data(), data, bytes);
    logOffsets(moduleName, "non-finite values", "replaced by their defaults",
               replaceNonFiniteFloats(layout, block, defaultImage));
    logOffsets(moduleName, "values outside their ranges", "limited to them", limitStoredWords(layout, block, rowOf));
    logOffsets(moduleName, "valve values outside what the stage runs with", "limited to it",
               limitTubeRecords(layout, block));
}

}  // namespace tmn
