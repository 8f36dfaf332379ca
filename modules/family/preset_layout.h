#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/stored_switch.h"

// The field table of a module's preset-data block: where each stored value lies, of which type, which parameter id
// reads and writes it, and the coded default that OnSetPreset(null) writes. The module's coded defaults, its
// parameter dispatch, the check of loaded floats and the tests all read the same table. Plain data; any thread.

namespace tmn {

enum class FieldType : int32_t {
    Float,        // a 32-bit float
    Int32,        // a 32-bit choice
    Switch,       // an int32 that is on only when it holds kSwitchOn
    Genfilter,    // GenfilterSettings (36 bytes)
    Tonestack,    // TonestackSettings (148 bytes)
    Diode,        // DiodeSettings (80 bytes)
    Tube,         // TubeParameters (180 bytes)
    PowerSupply,  // PowerSupplySettings in its 80-byte slot
    Transformer,  // TransformerSettings in its 68-byte slot
    Name,         // a zero-terminated UTF-32 big-endian name in its 1024-byte field
};

// Bytes of a Name field.
inline constexpr int kNameFieldBytes = 1024;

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

// Table-building helpers, so that a layout reads as one line per field.
LayoutField floatField(int offset, int id, float codedDefault, bool resendsLevel = false);
LayoutField floatView(int offset, int id, bool resendsLevel = false);
LayoutField switchField(int offset, int id, bool on, bool resendsLevel = false);
LayoutField int32Field(int offset, int id, int32_t codedDefault);
LayoutField genfilterRecord(int offset, GenfilterDefaults defaults);
LayoutField tonestackRecord(int offset, TonestackDefaults defaults);
LayoutField diodeRecord(int offset, DiodeDefaults defaults);
LayoutField tubeRecord(int offset, TubeDefaults defaults);
LayoutField powerSupplyRecord(int offset, PowerSupplyDefaults defaults);
LayoutField transformerRecord(int offset, TransformerDefaults defaults);
LayoutField nameField(int offset, int id, const char* codedDefault);

// Bytes a field of the type takes (a record's whole slot).
int fieldBytes(FieldType type) noexcept;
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
// Copies a stored block in: min(size, block size) bytes, nothing for a size of 0 or less; then replaces non-finite
// floats by the default image's and logs one line naming the module and the offsets. GUI thread.
void applyStoredBlock(const std::string& moduleName, PresetLayout layout, std::span<std::uint8_t> block,
                      std::span<const std::uint8_t> defaultImage, const void* data, int size);

// A module that describes its preset-data block with a layout table. Any thread; the table never changes.
class PresetLayoutOwner {
public:
    virtual ~PresetLayoutOwner() = default;
    virtual PresetLayout presetLayout() const = 0;
};

}  // namespace tmn
