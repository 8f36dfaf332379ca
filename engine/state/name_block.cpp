/*
 * Converts between UTF-8 text and fixed-size big-endian UTF-32 blocks. Writing places at most
 * (blockSize − 4) / 4 code points so the final unit stays zero, and reading stops at the first
 * zero unit.
 */
#include "engine/state/name_block.h"

#include <algorithm>
#include <cstring>

#include "engine/files/text_encoding.h"

namespace {

constexpr std::size_t kUnitBytes = 4;
constexpr char32_t kReplacement = 0xFFFD;

bool isScalarValue(uint32_t unit) { return unit <= 0x10FFFF && (unit < 0xD800 || unit > 0xDFFF); }

}  // namespace

void stringToUtf32Block(std::size_t blockSize, std::string_view text, uint8_t* block) {
    std::memset(block, 0, blockSize);
    // A block of 4 bytes or fewer stays all zeros.
    if (text.empty() || blockSize <= kUnitBytes) return;
    const std::u32string codePoints = tmn::utf8ToCodePoints(text);
    // For example, a 512-byte block holds at most 127 code points; longer text is cut at a code
    // point.
    const std::size_t units = std::min(codePoints.size(), (blockSize - kUnitBytes) / kUnitBytes);
    for (std::size_t i = 0; i < units; ++i) {
        const uint32_t unit = codePoints[i];
        uint8_t* at = block + i * kUnitBytes;
        at[0] = static_cast<uint8_t>(unit >> 24);
        at[1] = static_cast<uint8_t>(unit >> 16);
        at[2] = static_cast<uint8_t>(unit >> 8);
        at[3] = static_cast<uint8_t>(unit);
    }
}

std::string utf32BlockToString(const uint8_t* block, std::size_t blockSize) {
    if (!block) return {};
    std::u32string codePoints;
    // Trailing bytes that do not fill a whole 4-byte unit are ignored.
    for (std::size_t offset = 0; offset + kUnitBytes <= blockSize; offset += kUnitBytes) {
        const uint8_t* at = block + offset;
        const uint32_t unit = (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
        // A U+0000 in written text becomes a zero unit, so reading ends the text there.
        if (unit == 0) break;
        codePoints.push_back(isScalarValue(unit) ? static_cast<char32_t>(unit) : kReplacement);
    }
    return tmn::codePointsToUtf8(codePoints);
}
