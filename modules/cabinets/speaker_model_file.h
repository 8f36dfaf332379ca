#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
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

// The layout a file was read in.
enum class SpeakerModelLayout { current, old };

struct ParsedSpeakerModel {
    SpeakerBands bands;
    SpeakerModelLayout layout;
};

// Reads a whole file: 384 bytes (current) or 228 bytes (old); any other length is no model.
std::optional<ParsedSpeakerModel> parseSpeakerModel(std::span<const std::uint8_t> bytes);

// The 384-byte file of the bands: header words 2006 and 2006, switches as 2006 or 0, the records whole, the rest
// zero.
std::vector<std::uint8_t> encodeSpeakerModel(const SpeakerBands& bands);

// "<data folder>/speakers/model_<n>.eq8".
std::string speakerModelPath(const std::string& dataFolder, std::int32_t modelNumber);

}  // namespace tmn
