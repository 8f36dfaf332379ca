#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Fixed-size name blocks: one big-endian UTF-32 code unit per character, zero-padded, the last four bytes always zero.
// Texts are UTF-8.

namespace tmn {
// The block size of bank and program names.
inline constexpr std::size_t kNameBlockSize = 512;
}  // namespace tmn

// Writes text into the blockSize bytes at block: as many whole code points as fit before the last four bytes, then
// zeros. Invalid UTF-8 is written as U+FFFD. Any thread.
void stringToUtf32Block(std::size_t blockSize, std::string_view text, uint8_t* block);

// Reads the code units up to the first zero unit or the block's end; units above U+10FFFF and surrogates read as
// U+FFFD. A null block gives the empty text. Any thread.
std::string utf32BlockToString(const uint8_t* block, std::size_t blockSize);
