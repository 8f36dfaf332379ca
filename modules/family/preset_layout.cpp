#include "modules/family/preset_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "dsp/amp_blocks/diode_settings.h"
#include "dsp/foundation/genfilter_settings.h"
#include "dsp/amp_blocks/power_supply_settings.h"
#include "dsp/amp_blocks/tonestack_settings.h"
#include "dsp/amp_blocks/transformer_settings.h"
#include "dsp/valve/tube.h"
#include "engine/state/name_block.h"
#include "engine/log/trace_log.h"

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
// TubeParameters words 1-6, 8-10, 13, 14, 16-29 and 32.
constexpr std::array<int, 26> kTubeFloatWords{1,  2,  3,  4,  5,  6,  8,  9,  10, 13, 14, 16, 17,
                                              18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 32};

void putFloat(std::uint8_t* at, float value) { std::memcpy(at, &value, sizeof value); }
void putInt(std::uint8_t* at, int32_t value) { std::memcpy(at, &value, sizeof value); }
float getFloat(const std::uint8_t* at)
{
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Bytes of a record that its coded defaults write.
int defaultBytes(const LayoutField& field)
{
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
    default:
        return 4;
    }
}

template <std::size_t N>
void addOffsets(std::vector<int>& out, int base, const std::array<int, N>& offsets)
{
    for (int offset : offsets) {
        out.push_back(base + offset);
    }
}

struct DefaultWriter {
    std::uint8_t* at;
    void operator()(NoDefault) const {}
    void operator()(float value) const { putFloat(at, value); }
    void operator()(int32_t value) const { putInt(at, value); }
    void operator()(const GenfilterDefaults& d) const
    {
        putFloat(at + offsetof(GenfilterSettings, frequency), d.frequency);
        putFloat(at + offsetof(GenfilterSettings, gain), d.gain);
        putFloat(at + offsetof(GenfilterSettings, q), d.q);
        putFloat(at + offsetof(GenfilterSettings, level), d.level);
        putInt(at + offsetof(GenfilterSettings, type), d.type);
    }
    void operator()(const TonestackDefaults& d) const
    {
        putFloat(at + offsetof(TonestackSettings, bass), d.bass);
        putFloat(at + offsetof(TonestackSettings, middle), d.middle);
        putFloat(at + offsetof(TonestackSettings, treble), d.treble);
        putFloat(at + offsetof(TonestackSettings, ownerWord), d.ownerWord);
        putInt(at + offsetof(TonestackSettings, model), d.model);
    }
    void operator()(const DiodeDefaults& d) const
    {
        putFloat(at + offsetof(DiodeSettings, threshold), d.threshold);
        putFloat(at + offsetof(DiodeSettings, k), d.k);
        putInt(at + offsetof(DiodeSettings, normalise), d.normalise);
        putInt(at + offsetof(DiodeSettings, type), d.type);
    }
    void operator()(const TubeDefaults& d) const
    {
        TubeParameters record;
        qwxTube::loadTypeDefaults(&record, d.type);
        std::memcpy(at, &record, sizeof record);
        for (int k = 0; k < d.wordCount; ++k) {
            putFloat(at + 4 * d.words[static_cast<std::size_t>(k)].word, d.words[static_cast<std::size_t>(k)].value);
        }
    }
    void operator()(const PowerSupplyDefaults& d) const
    {
        putInt(at + offsetof(PowerSupplySettings, templateNumber), d.templateNumber);
        putInt(at + offsetof(PowerSupplySettings, switchWord), d.switchWord);
        putFloat(at + offsetof(PowerSupplySettings, drain), d.drain);
        putFloat(at + offsetof(PowerSupplySettings, charge), d.charge);
        putFloat(at + offsetof(PowerSupplySettings, capacitor), d.capacitor);
    }
    void operator()(const TransformerDefaults& d) const { putInt(at, d.size); }
    void operator()(const NameDefault& d) const { stringToUtf32Block(kNameFieldBytes, d.text, at); }
};

// Logs one warning naming the module and the offsets, when there are any.
void logOffsets(const std::string& moduleName, const char* what, const char* done, const std::vector<int>& offsets)
{
    if (offsets.empty()) {
        return;
    }
    std::string list;
    for (int offset : offsets) {
        list += (list.empty() ? "" : ", ") + std::to_string(offset);
    }
    pbLog(LogLevel::Warning, "%s: %s at offsets %s %s", moduleName.c_str(), what, list.c_str(), done);
}

}  // namespace

bool isRecord(FieldType type) noexcept
{
    return type != FieldType::Float && type != FieldType::Int32 && type != FieldType::Switch && type != FieldType::Name;
}

const LayoutField* findParameter(PresetLayout layout, int id) noexcept
{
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

const LayoutField* findRecord(PresetLayout layout, int offset, FieldType type) noexcept
{
    for (const LayoutField& field : layout) {
        if (field.offset == offset && field.type == type) {
            return &field;
        }
    }
    return nullptr;
}

void writeCodedDefaults(PresetLayout layout, std::span<std::uint8_t> block)
{
    for (const LayoutField& field : layout) {
        if (field.offset >= 0 && field.offset + defaultBytes(field) <= static_cast<int>(block.size())) {
            std::visit(DefaultWriter{block.data() + field.offset}, field.codedDefault);
        }
    }
}

std::vector<std::uint8_t> makeDefaultImage(PresetLayout layout, int blockBytes)
{
    std::vector<std::uint8_t> image(static_cast<std::size_t>(std::max(blockBytes, 0)), 0);
    writeCodedDefaults(layout, image);
    return image;
}

std::vector<std::array<int, 2>> codedDefaultRanges(PresetLayout layout)
{
    std::vector<std::array<int, 2>> ranges;
    for (const LayoutField& field : layout) {
        if (!std::holds_alternative<NoDefault>(field.codedDefault)) {
            ranges.push_back({field.offset, defaultBytes(field)});
        }
    }
    return ranges;
}

std::vector<int> floatWordOffsets(PresetLayout layout)
{
    std::vector<int> offsets;
    for (const LayoutField& field : layout) {
        switch (field.type) {
        case FieldType::Float:
            offsets.push_back(field.offset);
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

std::vector<int> replaceNonFiniteFloats(PresetLayout layout, std::span<std::uint8_t> block,
                                        std::span<const std::uint8_t> defaultImage)
{
    std::vector<int> replaced;
    const int usable = static_cast<int>(std::min(block.size(), defaultImage.size()));
    for (int offset : floatWordOffsets(layout)) {
        if (offset < 0 || offset + 4 > usable) {
            continue;
        }
        if (!std::isfinite(getFloat(block.data() + offset))) {
            std::memcpy(block.data() + offset, defaultImage.data() + offset, 4);
            replaced.push_back(offset);
        }
    }
    return replaced;
}

std::vector<int> limitToParameterRanges(PresetLayout layout, std::span<std::uint8_t> block,
                                        const ParameterRowLookup& rowOf)
{
    std::vector<int> limited;
    for (const LayoutField& field : layout) {
        if (field.type != FieldType::Float || field.parameterId < 0 || field.offset < 0 ||
            field.offset + 4 > static_cast<int>(block.size())) {
            continue;
        }
        const mappableParameter& row = rowOf(field.parameterId);
        if (row.kind != kParameterContinuous || !(row.minimum <= row.maximum)) {
            continue;
        }
        const float value = getFloat(block.data() + field.offset);
        const float inRange = std::clamp(value, row.minimum, row.maximum);
        if (inRange != value) {
            putFloat(block.data() + field.offset, inRange);
            limited.push_back(field.offset);
        }
    }
    return limited;
}

void applyStoredBlock(const std::string& moduleName, PresetLayout layout, const ParameterRowLookup& rowOf,
                      std::span<std::uint8_t> block, std::span<const std::uint8_t> defaultImage, const void* data,
                      int size)
{
    if (size <= 0) {
        return;
    }
    const std::size_t bytes = std::min(static_cast<std::size_t>(size), block.size());
    std::memcpy(block.data(), data, bytes);
    logOffsets(moduleName, "non-finite values", "replaced by their defaults",
               replaceNonFiniteFloats(layout, block, defaultImage));
    logOffsets(moduleName, "values outside their ranges", "limited to them",
               limitToParameterRanges(layout, block, rowOf));
}

}  // namespace tmn
