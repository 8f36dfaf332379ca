#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The six encodings of text files and their conversions. Invalid sequences decode as U+FFFD; nothing reads past the
// bytes given.

namespace tmn {

namespace TextEncoding {
inline constexpr int Ansi = 0;     // ISO-8859-1, no mark
inline constexpr int Utf8 = 1;     // EF BB BF
inline constexpr int Utf16BE = 2;  // FE FF
inline constexpr int Utf16LE = 3;  // FF FE
inline constexpr int Utf32BE = 4;  // 00 00 FE FF
inline constexpr int Utf32LE = 5;  // FF FE 00 00
}  // namespace TextEncoding

struct DetectedEncoding {
    int kind;             // one of TextEncoding
    std::size_t skip;     // bytes of the mark to skip
    const char* logText;  // what the reader logs for the decision
};

// Decides the encoding from the first four bytes of a file (missing bytes count as 0); first matching rule wins.
DetectedEncoding detectTextEncoding(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
DetectedEncoding detectTextEncoding(std::span<const uint8_t> bytes);

// Decodes all of the bytes at once, so that no sequence is split.
std::u32string decodeText(std::span<const uint8_t> bytes, int kind);
// Appends the code points in the encoding (ANSI: code points above 0xFF become '?').
void encodeText(std::u32string_view text, int kind, std::vector<uint8_t>& out);
// The byte-order mark written for the encoding (none for ANSI).
std::span<const uint8_t> byteOrderMark(int kind);

std::u32string utf8ToCodePoints(std::string_view text);
std::string codePointsToUtf8(std::u32string_view text);

}  // namespace tmn
