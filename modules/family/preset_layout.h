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
#include "dsp/foundation/genfilter_settings.h"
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
    Float,        // a 32-bit float
    Int32,        // a 32-bit choice
    Switch,       // an int32 that is on only when it holds kSwitchOn
    Genfilter,    // GenfilterSettings
    Tonestack,    // TonestackSettings
    Diode,        // DiodeSettings
    Tube,         // TubeParameters
    PowerSupply,  // PowerSupplySettings in its PowerSupplySlot
    Transformer,  // TransformerSettings in its TransformerSlot
    Name,         // a zero-terminated UTF-32 big-endian name in its fixed field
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

// The record type a panel asks for at a record field of the kind (the record at the start of its slot).
template <class Record>
constexpr FieldType recordFieldType();
template <>
constexpr FieldType recordFieldType<GenfilterSettings>() { return FieldType::Genfilter; }
template <>
constexpr FieldType recordFieldType<TonestackSettings>() { return FieldType::Tonestack; }
template <>
constexpr FieldType recordFieldType<DiodeSettings>() { return FieldType::Diode; }
template <>
constexpr FieldType recordFieldType<TubeParameters>() { return FieldType::Tube; }
template <>
constexpr FieldType recordFieldType<PowerSupplySettings>() { return FieldType::PowerSupply; }
template <>
constexpr FieldType recordFieldType<TransformerSettings>() { return FieldType::Transformer; }

// A member of a preset-data struct: its type and its offset from the start of the block.
template <class Member>
struct FieldAt {
    int offset;
};

}  // namespace tmn

// The member of a preset-data struct, e.g. TMN_FIELD(Amp01PresetData, preamp1).
#define TMN_FIELD(Struct, member)                                                 \
    ::tmn::FieldAt<decltype(std::declval<Struct&>().member)> {                    \
        static_cast<int>(offsetof(Struct, member))                                \
    }
// A member of a record inside a preset-data struct, e.g. TMN_SUBFIELD(Amp01PresetData, tonestack, bass).
#define TMN_SUBFIELD(Struct, record, member)                                                                  \
    ::tmn::FieldAt<decltype(std::declval<Struct&>().record.member)> {                                         \
        static_cast<int>(offsetof(Struct, record) + offsetof(decltype(std::declval<Struct&>().record), member)) \
    }

namespace tmn {

// Coded defaults of the records: the words that OnSetPreset(null) writes.
struct GenfilterDefaults {
    int32_t type;
    float frequency;  // Hz
    float gain;       // dB
    float q;
    float level;      // dB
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
// One float word of a TubeParameters record written after the type defaults.
struct TubeWord {
    int word;
    float value;
};
struct TubeDefaults {
    int32_t type;                   // written through qwxTube::loadTypeDefaults
    std::array<TubeWord, 2> words;  // then these words, the first wordCount of them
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

struct NameDefault {
    const char* text;  // written through stringToUtf32Block, the rest of the field zero
};

// No coded default: a parameter view of a value inside a record, whose record carries the default.
struct NoDefault {};

using CodedDefault = std::variant<NoDefault, float, int32_t, GenfilterDefaults, TonestackDefaults, DiodeDefaults,
                                  TubeDefaults, PowerSupplyDefaults, TransformerDefaults, NameDefault>;

struct LayoutField {
    int offset;                 // bytes from the start of the block
    FieldType type;
    int parameterId;            // -1 when no parameter reads or writes it
    CodedDefault codedDefault;  // what OnSetPreset(null) writes
    bool resendsLevel;          // the parameter's handler ends by re-sending the output level
};

using PresetLayout = std::span<const LayoutField>;

// A field of the kind at the member; the member's type must be the kind's stored type, and that type must fill the
// kind's slot exactly.
template <FieldType Kind>
constexpr LayoutField layoutField(FieldAt<typename StoredField<Kind>::Type> at, int id, CodedDefault codedDefault,
                                  bool resendsLevel)
{
    static_assert(sizeof(typename StoredField<Kind>::Type) == StoredField<Kind>::bytes);
    return {at.offset, Kind, id, codedDefault, resendsLevel};
}

// Table-building helpers, so that a layout reads as one line per member.
constexpr LayoutField floatField(FieldAt<float> at, int id, float codedDefault, bool resendsLevel = false)
{
    return layoutField<FieldType::Float>(at, id, codedDefault, resendsLevel);
}
constexpr LayoutField floatView(FieldAt<float> at, int id, bool resendsLevel = false)
{
    return layoutField<FieldType::Float>(at, id, NoDefault{}, resendsLevel);
}
constexpr LayoutField switchField(FieldAt<std::int32_t> at, int id, bool on, bool resendsLevel = false)
{
    return layoutField<FieldType::Switch>(at, id, std::int32_t{on ? kSwitchOn : 0}, resendsLevel);
}
constexpr LayoutField int32Field(FieldAt<std::int32_t> at, int id, std::int32_t codedDefault)
{
    return layoutField<FieldType::Int32>(at, id, codedDefault, false);
}
constexpr LayoutField genfilterRecord(FieldAt<GenfilterSettings> at, GenfilterDefaults defaults)
{
    return layoutField<FieldType::Genfilter>(at, -1, defaults, false);
}
constexpr LayoutField tonestackRecord(FieldAt<TonestackSettings> at, TonestackDefaults defaults)
{
    return layoutField<FieldType::Tonestack>(at, -1, defaults, false);
}
constexpr LayoutField diodeRecord(FieldAt<DiodeSettings> at, DiodeDefaults defaults)
{
    return layoutField<FieldType::Diode>(at, -1, defaults, false);
}
constexpr LayoutField tubeRecord(FieldAt<TubeParameters> at, TubeDefaults defaults)
{
    return layoutField<FieldType::Tube>(at, -1, defaults, false);
}
constexpr LayoutField powerSupplyRecord(FieldAt<PowerSupplySlot> at, PowerSupplyDefaults defaults)
{
    return layoutField<FieldType::PowerSupply>(at, -1, defaults, false);
}
constexpr LayoutField transformerRecord(FieldAt<TransformerSlot> at, TransformerDefaults defaults)
{
    return layoutField<FieldType::Transformer>(at, -1, defaults, false);
}
constexpr LayoutField nameField(FieldAt<std::uint8_t[kNameFieldBytes]> at, int id, const char* codedDefault)
{
    return layoutField<FieldType::Name>(at, id, NameDefault{codedDefault}, false);
}

// Bytes a field of the type takes (a record's whole slot).
constexpr int fieldBytes(FieldType type) noexcept
{
    switch (type) {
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

// Every field lies inside a block of the given bytes, on a four-byte boundary. For a static_assert next to a table.
constexpr bool fitsBlock(PresetLayout layout, std::size_t blockBytes) noexcept
{
    for (const LayoutField& field : layout) {
        if (field.offset < 0 || field.offset % 4 != 0 ||
            static_cast<std::size_t>(field.offset + fieldBytes(field.type)) > blockBytes) {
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
// Offsets of every float word the module or its building blocks read (records included), ascending, no repeats.
std::vector<int> floatWordOffsets(PresetLayout layout);
// Replaces each non-finite float word by the same word of the default image and answers the offsets replaced.
std::vector<int> replaceNonFiniteFloats(PresetLayout layout, std::span<std::uint8_t> block,
                                        std::span<const std::uint8_t> defaultImage);
// The parameter-table row of an id; an empty row when the table has none.
using ParameterRowLookup = std::function<const mappableParameter&(int id)>;
// Limits each float field of an id with a continuous row to that row's range and answers the offsets changed. Words
// of records that no id names stay as they are.
std::vector<int> limitToParameterRanges(PresetLayout layout, std::span<std::uint8_t> block,
                                        const ParameterRowLookup& rowOf);
// Copies a stored block in: min(size, block size) bytes, nothing for a size of 0 or less; then replaces non-finite
// floats by the default image's, limits the values of ids to their rows' ranges, and logs one line for each that
// changed something, naming the module and the offsets. GUI thread.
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
