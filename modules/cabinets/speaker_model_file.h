#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "dsp/cabinet/speaker_bands.h"
#include "platform/stored_switch.h"

namespace tmn {

// A speaker model file: an eight-byte module preset header (not checked on reading) and the equaliser's 376-byte
// block: eight band switches, eight second-order switches, eight filter records and 24 unread bytes. The older
// layout has one unread word, the sixteen switches and eight 20-byte band records.
inline constexpr std::size_t kSpeakerModelFileBytes = 384;
inline constexpr std::size_t kOldSpeakerModelFileBytes = 228;
inline constexpr std::size_t kEq8BlockBytes = 376;

// The equaliser's block, the content of a speaker model file after its header: the one layout that eq8, the reader
// and the writer share (little-endian).
struct Eq8PresetData {
    std::int32_t enabled[kSpeakerBands];      // band switches: 2006 on, else off
    std::int32_t secondOrder[kSpeakerBands];  // 2006 biquad, else the first-order section
    GenfilterSettings bands[kSpeakerBands];   // band filters
    std::uint8_t reserved[24];                // zero, kept
};
static_assert(std::is_standard_layout_v<Eq8PresetData> && std::is_trivially_copyable_v<Eq8PresetData>);
static_assert(sizeof(Eq8PresetData) == kEq8BlockBytes);
static_assert(offsetof(Eq8PresetData, enabled) == 0);
static_assert(offsetof(Eq8PresetData, secondOrder) == 32);
static_assert(offsetof(Eq8PresetData, bands) == 64);
static_assert(offsetof(Eq8PresetData, reserved) == 352);

// The block of the bands (switches as 2006 or 0, records whole, reserved bytes zero) and the bands of a block.
Eq8PresetData eq8BlockOf(const SpeakerBands& bands) noexcept;
SpeakerBands bandsOf(const Eq8PresetData& block) noexcept;

// The layout a file was read in.
enum class SpeakerModelLayout { current, old };

struct ParsedSpeakerModel {
    SpeakerBands bands;
    SpeakerModelLayout layout;
};

// Reads a whole file: 384 bytes (current) or 228 bytes (old); any other length is no model. The band records' words
// are limited to the ranges a filter record is read into (a band level of +400 dB plays at +32 dB).
std::optional<ParsedSpeakerModel> parseSpeakerModel(std::span<const std::uint8_t> bytes);

// The 384-byte file of the bands: header words 2006 and 2006, switches as 2006 or 0, the records whole, the rest
// zero.
std::vector<std::uint8_t> encodeSpeakerModel(const SpeakerBands& bands);

// "<data folder>/speakers/model_<n>.eq8".
std::string speakerModelPath(const std::string& dataFolder, std::int32_t modelNumber);

}  // namespace tmn
