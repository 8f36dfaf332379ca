#pragma once

#include <cstddef>
#include <cstdint>

// The preset chunk's layout: a 76-byte header (product code, version 10, levels, mono word, oversampling factor at 56,
// map entry count at 72), 16-byte map entries, then per module a 40-byte record head (32-byte name, block size,
// stored size) and its module preset block. Little-endian throughout.
namespace tmn::chunk {
inline constexpr std::size_t kHeaderSize = 76;
inline constexpr std::size_t kMapEntrySize = 16;
inline constexpr std::size_t kRecordHeadSize = 40;
inline constexpr std::size_t kNameFieldSize = 32;
inline constexpr std::size_t kInputLevelOffset = 12;
inline constexpr std::size_t kOutputLevelOffset = 16;
inline constexpr std::size_t kMapCountOffset = 72;
inline constexpr int32_t kFormatVersion = 10;
}  // namespace tmn::chunk
