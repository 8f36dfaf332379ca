#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "dsp/amp_blocks/diode_settings.h"
#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/amp_blocks/tremolo_settings.h"
#include "dsp/foundation/genfilter_settings.h"
#include "dsp/foundation/simple_compressor_settings.h"
#include "dsp/time_cores/chorus_settings.h"
#include "dsp/time_cores/modulation_settings.h"
#include "dsp/time_cores/phaser_settings.h"
#include "dsp/valve/tube_parameters.h"
#include "engine/chain/mappable_parameter.h"
#include "platform/stored_switch.h"

// The field table of a module's preset-data block: where each stored value lies, of which type, which parameter id
// reads and writes it, and the coded default that OnSetPreset(null) writes. The module's coded defaults, its
// parameter dispatch, the check of loaded floats and the tests all read the same table. A table is built from the
// module's preset-data struct: every offset comes from offsetof, and the member's C++ type must be the one of the
// field kind, so a table that disagrees with its struct does not compile. Plain data; any thread.

namespace tmn {

enum class FieldType : int32_t {
    Float,             // a 32-bit float
    Float64,           // a 64-bit float
    Int32,             // a 32-bit integer
    Switch,            // an int32 that is on only when it holds kSwitchOn
    Genfilter,         // GenfilterSettings
    Tonestack,         // TonestackSettings
    Diode,             // DiodeSettings
    Tube,              // TubeParameters
    PowerSupply,       // PowerSupplySettings in its PowerSupplySlot
    Transformer,       // TransformerSettings in its TransformerSlot
    Name,              // a zero-terminated UTF-32 big-endian name in its fixed field
    SimpleCompressor,  // SimpleCompressorSettings
    Tremolo,           // TremoloSettings
    Modulation,        // ModulationSettings
    Chorus,            // ChorusSettings
    Phaser,            // PhaserSettings
    Span,              // bytes the module keeps but never reads as values: never checked, defaults zeros or given words
};

// Bytes of a Name field.
inline constexpr int kNameFieldBytes = 1024;

// The C++ type of the struct member that holds a field of the kind, and the bytes of its slot in the stored format.
template <FieldType Kind>
struct StoredField;
template <>
struct StoredField<FieldType::Float> {
    using Type = float;
    static constexpr int bytes = 4;
};
template <>
struct StoredField<FieldType::Float64> {
    using Type = double;
    static constexpr int bytes = 8;
};
template <>
struct StoredField<FieldType::Int32> {
    using Type = std::int32_t;
    static constexpr int bytes = 4;
};
template <>
struct StoredField<FieldType::Switch> {
    using Type = std::int32_t;
    static constexpr int bytes = 4;
};
template <>
struct StoredField<FieldType::Genfilter> {
    using Type = GenfilterSettings;
    static constexpr int bytes = 36;
};
template <>
struct StoredField<FieldType::Tonestack> {
    using Type = TonestackSettings;
    static constexpr int bytes = 148;
};
template <>
struct StoredField<FieldType::Diode> {
    using Type = DiodeSettings;
    static constexpr int bytes = 80;
};
template <>
struct StoredField<FieldType::Tube> {
    using Type = TubeParameters;
    static constexpr int bytes = 180;
};
template <>
struct StoredField<FieldType::PowerSupply> {
    using Type = PowerSupplySlot;
    static constexpr int bytes = 80;
};
template <>
struct StoredField<FieldType::Transformer> {
    using Type = TransformerSlot;
    static constexpr int bytes = 68;
};
template <>
struct StoredField<FieldType::Name> {
    using Type = std::uint8_t[kNameFieldBytes];
    static constexpr int bytes = kNameFieldBytes;
};

template <>
struct StoredField<FieldType::SimpleCompressor> {
    using Type = SimpleCompressorSettings;
    static constexpr int bytes = 28;
};
template <>
struct StoredField<FieldType::Tremolo> {
    using Type = TremoloSettings;
    static constexpr int bytes = 40;
};
template <>
struct StoredField<FieldType::Modulation> {
    using Type = ModulationSettings;
    static constexpr int bytes = 32;
};
template <>
struct StoredField<FieldType::Chorus> {
    using Type = ChorusSettings;
    static constexpr int bytes = 352;
};
template <>
struct StoredField<FieldType::Phaser> {
    using Type = PhaserSettings;
    static constexpr int bytes = 104;
};

// The record type a panel asks for at a record field of the kind (the record at the start of its slot).
template <class Record>
constexpr FieldType recordFieldType();
template <>
constexpr FieldType recordFieldType<float>() {
    return FieldType::Float;
}
template <>
constexpr FieldType recordFieldType<GenfilterSettings>() {
    return FieldType::Genfilter;
}
template <>
constexpr FieldType recordFieldType<TonestackSettings>() {
    return FieldType::Tonestack;
}
template <>
constexpr FieldType recordFieldType<DiodeSettings>() {
    return FieldType::Diode;
}
template <>
constexpr FieldType recordFieldType<TubeParameters>() {
    return FieldType::Tube;
}
template <>
constexpr FieldType recordFieldType<PowerSupplySettings>() {
    return FieldType::PowerSupply;
}
template <>
constexpr FieldType recordFieldType<TransformerSettings>() {
    return FieldType::Transformer;
}
template <>
constexpr FieldType recordFieldType<SimpleCompressorSettings>() {
    return FieldType::SimpleCompressor;
}
template <>
constexpr FieldType recordFieldType<TremoloSettings>() {
    return FieldType::Tremolo;
}
template <>
constexpr FieldType recordFieldType<ModulationSettings>() {
    return FieldType::Modulation;
}
template <>
constexpr FieldType recordFieldType<ChorusSettings>() {
    return FieldType::Chorus;
}
template <>
constexpr FieldType recordFieldType<PhaserSettings>() {
    return FieldType::Phaser;
}

// A member of a preset-data struct: its type and its offset from the start of the block.
template <class Member>
struct FieldAt {
    int offset;
};

}  // namespace tmn

// The member of a preset-data struct, e.g. TMN_FIELD(Amp01PresetData, preamp1).
#define TMN_FIELD(Struct, member) \
    ::tmn::FieldAt<decltype(std::declval<Struct&>().member)> { static_cast<int>(offsetof(Struct, member)) }
// A member of a record inside a preset-data struct, e.g. TMN_SUBFIELD(Amp01PresetData, tonestack, bass).
#define TMN_SUBFIELD(Struct, record, member)                                                                    \
    ::tmn::FieldAt<decltype(std::declval<Struct&>().record.member)> {                                           \
        static_cast<int>(offsetof(Struct, record) + offsetof(decltype(std::declval<Struct&>().record), member)) \
    }

namespace tmn {

// Coded defaults of the records: the words that OnSetPreset(null) writes.
struct GenfilterDefaults {
    int32_t type;
    float frequency;  // Hz
    float gain;       // dB
    float q;
    float level;  // dB
};
struct TonestackDefaults {
    float bass;
    float middle;
    float treble;
    float ownerWord;  // word 3
    int32_t model;
};
struct DiodeDefaults {
    float threshold;
    float k;
    int32_t normalise;
    int32_t type;
};
// How a TubeWord writes its word.
enum class TubeWordKind {
    Float,        // the value as a float
    Int32,        // the value as an int32
    AddedToType,  // the value added to the type default's float
};
// One word of a TubeParameters record written after the type defaults.
struct TubeWord {
    int word;
    float value;
    TubeWordKind kind = TubeWordKind::Float;
};
inline constexpr int kMaxTubeWords = 12;
struct TubeDefaults {
    int32_t type;                               // written through qwxTube::loadTypeDefaults
    std::array<TubeWord, kMaxTubeWords> words;  // then these words, the first wordCount of them
    int wordCount;
};
struct PowerSupplyDefaults {
    int32_t templateNumber;
    int32_t switchWord;
    float drain;
    float charge;
    float capacitor;
};
struct TransformerDefaults {
    int32_t size;
};

struct SimpleCompressorDefaults {
    float threshold;
    float curveFactor;
    float smoothing;
};
struct TremoloDefaults {
    float rate;
    float depth;
    float speedA;
    float speedB;
    int32_t shape;
    int32_t valveMode;
    bool writesWarpSpeeds = true;  // false: words 2 and 3 (speedA, speedB) keep their bytes
};
// The coded defaults of a tremolo record that leave the warp speeds (words 2 and 3) unwritten.
constexpr TremoloDefaults tremoloWithoutWarpSpeeds(float rate, float depth, int32_t shape, int32_t valveMode) {
    return {rate, depth, 0.0f, 0.0f, shape, valveMode, false};
}
struct ModulationDefaults {
    float rate;
    float depth;
    float wear;
    int32_t tapeMode;
};
struct ChorusDefaults {
    float rate;
    float depth;
    float feedback;
    float delay;
    float maximumDelay;
    float stereoPhase;
    float mix;
    float colour;
    std::array<GenfilterDefaults, 3> colourFilters;
    TonestackDefaults toneStack;
};
struct PhaserDefaults {
    float minimumFrequency;
    float maximumFrequency;
    float rate;
    float feedback;
    float mix;
    float stereoPhase;
    int32_t linearSweep;
    int32_t waveform;
    float delay;
    GenfilterDefaults colourFilter;
};
// The coded default of a Span: zeros, then the first count of the given int32 words from its start.
struct SpanDefault {
    const int32_t* words = nullptr;
    int count = 0;
};

struct NameDefault {
    const char* text;  // written through stringToUtf32Block, the rest of the field zero
};

// No coded default: a parameter view of a value inside a record, whose record carries the default.
struct NoDefault {};

using CodedDefault =
    std::variant<NoDefault, float, double, int32_t, GenfilterDefaults, TonestackDefaults, DiodeDefaults, TubeDefaults,
                 PowerSupplyDefaults, TransformerDefaults, NameDefault, SimpleCompressorDefaults, TremoloDefaults,
                 ModulationDefaults, ChorusDefaults, PhaserDefaults, SpanDefault>;

// The offset of a parameter that has no bytes in the block: a reading (a get goes to the module's read step) or a
// command (a set goes to the module's apply step).
inline constexpr int kNoBytes = -1;

// The parameter a handler re-sends after it ran, from its stored value.
struct Resend {
    int id = -1;  // -1: none
};
// The module's output level (id 28).
inline constexpr Resend kResendsLevel{28};

// The values a stored word is limited to when a block is read, in the word's own unit (an integer word takes the
// integer range between them).
struct WordRange {
    double minimum;
    double maximum;
};

// A stored level in dB: any cut down to the silence level (-3.4028235e38 dB), and at most +32 dB, the end of the level
// dialog and of the engine's level knobs.
inline constexpr WordRange kLevelRangeDb{-3.4028234663852886e38, 32.0};
// A knob turned from 0 to 10.
inline constexpr WordRange kKnobRange{0.0, 10.0};

struct LayoutField {
    int offset;  // bytes from the start of the block, or kNoBytes
    FieldType type;
    int parameterId;                       // -1 when no parameter reads or writes it
    CodedDefault codedDefault;             // what OnSetPreset(null) writes
    Resend resend = {};                    // the parameter the handler re-sends after it ran
    bool setAnswers = true;                // what a set of the parameter answers (a stored field stores either way)
    bool getAnswers = true;                // what a get answers (the output is written either way)
    bool convertsStoredWord = false;       // the stored float is not the value: the module converts both ways
    bool acceptsNegativeInfinity = false;  // a loaded -infinity stays (NaN and +infinity are still replaced)
    int spanBytes = 0;                     // bytes of a Span
    bool limitsWord = false;               // a read limits the stored word to wordRange
    WordRange wordRange = {};              // the range a read limits the stored word to, when limitsWord

    // The same entry with declared answers.
    constexpr LayoutField answering(bool set, bool get) const {
        LayoutField field = *this;
        field.setAnswers = set;
        field.getAnswers = get;
        return field;
    }
    // The same entry whose stored word the module converts (LayoutModule::toStoredWord and fromStoredWord).
    constexpr LayoutField convertingStoredWord() const {
        LayoutField field = *this;
        field.convertsStoredWord = true;
        return field;
    }
    // The same entry whose stored word a read limits to the range: a plain field without a parameter row, or whose
    // stored word is not the knob's value; the range the module's circuit runs with.
    constexpr LayoutField limitedTo(WordRange range) const {
        LayoutField field = *this;
        field.limitsWord = true;
        field.wordRange = range;
        return field;
    }
    constexpr LayoutField limitedTo(double minimum, double maximum) const {
        return limitedTo(WordRange{minimum, maximum});
    }
    // The same entry keeping a loaded -infinity.
    constexpr LayoutField acceptingNegativeInfinity() const {
        LayoutField field = *this;
        field.acceptsNegativeInfinity = true;
        return field;
    }
};

using PresetLayout = std::span<const LayoutField>;

// A field of the kind at the member; the member's type must be the kind's stored type, and that type must fill the
// kind's slot exactly.
template <FieldType Kind>
constexpr LayoutField layoutField(FieldAt<typename StoredField<Kind>::Type> at, int id, CodedDefault codedDefault,
                                  Resend resend) {
    static_assert(sizeof(typename StoredField<Kind>::Type) == StoredField<Kind>::bytes);
    return {at.offset, Kind, id, codedDefault, resend};
}

// Table-building helpers, so that a layout reads as one line per member.
constexpr LayoutField floatField(FieldAt<float> at, int id, float codedDefault, Resend resend = {}) {
    return layoutField<FieldType::Float>(at, id, codedDefault, resend);
}
constexpr LayoutField floatView(FieldAt<float> at, int id, Resend resend = {}) {
    return layoutField<FieldType::Float>(at, id, NoDefault{}, resend);
}
constexpr LayoutField float64Field(FieldAt<double> at, int id, double codedDefault, Resend resend = {}) {
    return layoutField<FieldType::Float64>(at, id, codedDefault, resend);
}
constexpr LayoutField switchField(FieldAt<std::int32_t> at, int id, bool on, Resend resend = {}) {
    return layoutField<FieldType::Switch>(at, id, std::int32_t{on ? kSwitchOn : 0}, resend);
}
constexpr LayoutField int32Field(FieldAt<std::int32_t> at, int id, std::int32_t codedDefault, Resend resend = {}) {
    return layoutField<FieldType::Int32>(at, id, codedDefault, resend);
}
// A parameter without bytes: a reading or a command whose value is a Float, an Int32 or a Switch.
constexpr LayoutField unstoredParameter(int id, FieldType valueType) { return {kNoBytes, valueType, id, NoDefault{}}; }
// Bytes kept as they are: never checked for non-finite values; the coded default writes zeros, then the words.
template <class Member>
constexpr LayoutField uncheckedSpan(FieldAt<Member> at, SpanDefault codedDefault = {}) {
    LayoutField field{at.offset, FieldType::Span, -1, codedDefault};
    field.spanBytes = static_cast<int>(sizeof(Member));
    return field;
}
constexpr LayoutField genfilterRecord(FieldAt<GenfilterSettings> at, GenfilterDefaults defaults) {
    return layoutField<FieldType::Genfilter>(at, -1, defaults, {});
}
constexpr LayoutField tonestackRecord(FieldAt<TonestackSettings> at, TonestackDefaults defaults) {
    return layoutField<FieldType::Tonestack>(at, -1, defaults, {});
}
constexpr LayoutField diodeRecord(FieldAt<DiodeSettings> at, DiodeDefaults defaults) {
    return layoutField<FieldType::Diode>(at, -1, defaults, {});
}
constexpr LayoutField tubeRecord(FieldAt<TubeParameters> at, TubeDefaults defaults) {
    return layoutField<FieldType::Tube>(at, -1, defaults, {});
}
constexpr LayoutField powerSupplyRecord(FieldAt<PowerSupplySlot> at, PowerSupplyDefaults defaults) {
    return layoutField<FieldType::PowerSupply>(at, -1, defaults, {});
}
constexpr LayoutField transformerRecord(FieldAt<TransformerSlot> at, TransformerDefaults defaults) {
    return layoutField<FieldType::Transformer>(at, -1, defaults, {});
}
constexpr LayoutField nameField(FieldAt<std::uint8_t[kNameFieldBytes]> at, int id, const char* codedDefault) {
    return layoutField<FieldType::Name>(at, id, NameDefault{codedDefault}, {});
}
constexpr LayoutField simpleCompressorRecord(FieldAt<SimpleCompressorSettings> at, SimpleCompressorDefaults defaults) {
    return layoutField<FieldType::SimpleCompressor>(at, -1, defaults, {});
}
constexpr LayoutField tremoloRecord(FieldAt<TremoloSettings> at, TremoloDefaults defaults) {
    return layoutField<FieldType::Tremolo>(at, -1, defaults, {});
}
constexpr LayoutField modulationRecord(FieldAt<ModulationSettings> at, ModulationDefaults defaults) {
    return layoutField<FieldType::Modulation>(at, -1, defaults, {});
}
constexpr LayoutField chorusRecord(FieldAt<ChorusSettings> at, ChorusDefaults defaults) {
    return layoutField<FieldType::Chorus>(at, -1, defaults, {});
}
constexpr LayoutField phaserRecord(FieldAt<PhaserSettings> at, PhaserDefaults defaults) {
    return layoutField<FieldType::Phaser>(at, -1, defaults, {});
}

// Bytes the field takes in the block (a record's whole slot; none for a parameter without bytes).
constexpr int fieldBytes(const LayoutField& field) noexcept {
    if (field.offset == kNoBytes) {
        return 0;
    }
    switch (field.type) {
    case FieldType::Span:
        return field.spanBytes;
    case FieldType::Float64:
        return StoredField<FieldType::Float64>::bytes;
    case FieldType::SimpleCompressor:
        return StoredField<FieldType::SimpleCompressor>::bytes;
    case FieldType::Tremolo:
        return StoredField<FieldType::Tremolo>::bytes;
    case FieldType::Modulation:
        return StoredField<FieldType::Modulation>::bytes;
    case FieldType::Chorus:
        return StoredField<FieldType::Chorus>::bytes;
    case FieldType::Phaser:
        return StoredField<FieldType::Phaser>::bytes;
    case FieldType::Genfilter:
        return StoredField<FieldType::Genfilter>::bytes;
    case FieldType::Tonestack:
        return StoredField<FieldType::Tonestack>::bytes;
    case FieldType::Diode:
        return StoredField<FieldType::Diode>::bytes;
    case FieldType::Tube:
        return StoredField<FieldType::Tube>::bytes;
    case FieldType::PowerSupply:
        return StoredField<FieldType::PowerSupply>::bytes;
    case FieldType::Transformer:
        return StoredField<FieldType::Transformer>::bytes;
    case FieldType::Name:
        return StoredField<FieldType::Name>::bytes;
    default:
        return 4;
    }
}

// A parameter without bytes holds a plain value.
constexpr bool isUnstoredValue(const LayoutField& field) noexcept {
    return field.type == FieldType::Float || field.type == FieldType::Int32 || field.type == FieldType::Switch;
}

// Every field lies inside a block of the given bytes, on a four-byte boundary, and every parameter without bytes
// holds a plain value. For a static_assert next to a table.
constexpr bool fitsBlock(PresetLayout layout, std::size_t blockBytes) noexcept {
    for (const LayoutField& field : layout) {
        if (field.offset == kNoBytes) {
            if (field.parameterId < 0 || !isUnstoredValue(field)) {
                return false;
            }
            continue;
        }
        if (field.offset < 0 || field.offset % 4 != 0 ||
            static_cast<std::size_t>(field.offset + fieldBytes(field)) > blockBytes) {
            return false;
        }
    }
    return true;
}

bool isRecord(FieldType type) noexcept;
// The field of a parameter id, or null.
const LayoutField* findParameter(PresetLayout layout, int id) noexcept;
// The record field of the type starting at the offset, or null.
const LayoutField* findRecord(PresetLayout layout, int offset, FieldType type) noexcept;

// Writes every coded default of the layout into the block; bytes no default names keep their value.
void writeCodedDefaults(PresetLayout layout, std::span<std::uint8_t> block);
// The block a module holds after construction: zeros with the coded defaults written.
std::vector<std::uint8_t> makeDefaultImage(PresetLayout layout, int blockBytes);
// Byte ranges {offset, bytes} that the coded defaults write, in table order.
std::vector<std::array<int, 2>> codedDefaultRanges(PresetLayout layout);
// Offsets of every 32-bit float word the module or its building blocks read (records included), ascending, no
// repeats.
std::vector<int> floatWordOffsets(PresetLayout layout);
// A stored floating-point word that a loaded block checks for non-finite values.
struct CheckedWord {
    int offset;
    int bytes;                     // 4 (float) or 8 (double)
    bool acceptsNegativeInfinity;  // a loaded -infinity stays
    bool operator==(const CheckedWord&) const = default;
};
// Every checked word (floats, doubles, records' float words), by ascending offset.
std::vector<CheckedWord> checkedWords(PresetLayout layout);
// Replaces each non-finite checked word by the same word of the default image (a -infinity stays where the field
// accepts it) and answers the offsets replaced.
std::vector<int> replaceNonFiniteFloats(PresetLayout layout, std::span<std::uint8_t> block,
                                        std::span<const std::uint8_t> defaultImage);
// The parameter-table row of an id; an empty row when the table has none.
using ParameterRowLookup = std::function<const mappableParameter&(int id)>;
// How a stored value word is read.
enum class WordKind { Float, Float64, Int32 };
// A value word of a stored block and what a read limits it to.
struct StoredWord {
    int offset;
    WordKind kind;
    bool limited;     // a read limits it to range
    WordRange range;  // the field's declared range, else its id's continuous row, else its record kind's range
};
// Every value word of the block: plain fields and the words of records up to their reserved bytes (names, spans and
// reserved bytes left out), by ascending offset, each with the range a read limits it to.
std::vector<StoredWord> storedWords(PresetLayout layout, const ParameterRowLookup& rowOf);
// Limits each stored word outside a valve-stage record to its range (a -infinity that the field accepts stays) and
// answers the offsets changed.
std::vector<int> limitStoredWords(PresetLayout layout, std::span<std::uint8_t> block, const ParameterRowLookup& rowOf);
// The range a read limits the stored word at the offset to: as storedWords gives it, or inside a valve-stage record
// the range the stage runs with (tubeWordRanges); false for a word without one. Any thread.
bool storedWordRange(PresetLayout layout, int offset, const ParameterRowLookup& rowOf, WordRange& range);
// The range a value set through the id is limited to where it comes from a peer, in the value's own unit: the id's
// continuous row, else the range a read limits its stored word to (where the stored word is the value); false for an id
// without either. Any thread.
bool parameterValueRange(PresetLayout layout, int id, const ParameterRowLookup& rowOf, WordRange& range);
// Limits the words of each valve-stage record to what the stage runs with (limitTubeWords) and answers the offsets
// changed.
std::vector<int> limitTubeRecords(PresetLayout layout, std::span<std::uint8_t> block);
// Copies a stored block in: min(size, block size) bytes, nothing for a size of 0 or less; then replaces non-finite
// floats by the default image's, limits every stored word to its range and the valve-stage records' words to what
// the stage runs with, and logs one line for each that changed something, naming the module and the
// offsets. GUI thread.
void applyStoredBlock(const std::string& moduleName, PresetLayout layout, const ParameterRowLookup& rowOf,
                      std::span<std::uint8_t> block, std::span<const std::uint8_t> defaultImage, const void* data,
                      int size);

// A module that describes its preset-data block with a layout table. Any thread; the table never changes.
class PresetLayoutOwner {
public:
    virtual ~PresetLayoutOwner() = default;
    virtual PresetLayout presetLayout() const = 0;
};

}  // namespace tmn
