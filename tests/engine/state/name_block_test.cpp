/*
 * Checks the conversion between UTF-8 text and a fixed-size block of big-endian 32-bit code units.
 * stringToUtf32Block writes the block and utf32BlockToString reads it. The write cases fill each
 * block with 0xCC first, so any byte the writer leaves untouched shows up. They then decode the
 * block with unitsOf and compare both the units and the text read back. The read cases build
 * blocks by hand to show where reading stops and which units become U+FFFD.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/state/name_block.h"

namespace tmn::test {
namespace {

// Decodes each whole 4-byte group as one unit, most significant byte first. A trailing group
// shorter than four bytes is dropped, so a 10-byte block yields two units.
std::u32string unitsOf(const std::vector<uint8_t>& block) {
    std::u32string units;
    for (std::size_t i = 0; i + 4 <= block.size(); i += 4)
        units.push_back(static_cast<char32_t>((uint32_t{block[i]} << 24) | (uint32_t{block[i + 1]} << 16) |
                                              (uint32_t{block[i + 2]} << 8) | block[i + 3]));
    return units;
}

struct WriteCase {
    const char* label;
    std::string text;
    std::size_t blockSize;
    std::u32string expectedUnits;  // the code units before the zero padding
    std::string readBack;
};

std::u32string repeated(char32_t c, std::size_t n) { return std::u32string(n, c); }

TEST(NameBlockTest, WritesCodePointsBigEndianAndReadsThemBack) {
    // A block of n bytes holds at most n / 4 - 1 units, because one slot stays zero as the
    // terminator: 512 bytes give 127, 8 give 1, 4 give 0, and 10 give 10 / 4 - 1 = 1.
    const std::vector<WriteCase> cases = {
        {"empty text", "", 512, U"", ""},
        {"ascii", "Clean", 512, U"Clean", "Clean"},
        {"200 characters keep 127", std::string(200, 'x'), 512, repeated(U'x', 127), std::string(127, 'x')},
        {"two-byte characters", "Grüße", 512, U"Grüße", "Grüße"},
        {"three and four bytes", "♫ 𝄞", 512, U"♫ 𝄞", "♫ 𝄞"},
        {"multi-byte text longer than the block",
         [] {
             // Each "é" is two UTF-8 bytes, so 130 of them are 260 bytes but 130 code points,
             // three more than the block can hold.
             std::string text;
             for (int i = 0; i < 130; ++i) text += "é";
             return text;
         }(),
         512, repeated(U'é', 127),
         [] {
             std::string text;
             for (int i = 0; i < 127; ++i) text += "é";
             return text;
         }()},
        {"eight-byte block holds one", "ab", 8, U"a", "a"},
        {"four-byte block holds none", "ab", 4, U"", ""},
        {"block size not a multiple of four", "abc", 10, U"a", "a"},
        {"invalid UTF-8 becomes U+FFFD",
         "a\xff"
         "b",
         512, U"a\uFFFDb", "a\uFFFDb"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.label);
        // 0xCC is a fill value that the writer must overwrite with units or zeros.
        std::vector<uint8_t> block(c.blockSize, 0xCC);
        stringToUtf32Block(block.size(), c.text, block.data());
        const std::u32string units = unitsOf(block);
        ASSERT_GE(units.size(), c.expectedUnits.size());
        EXPECT_EQ(units.substr(0, c.expectedUnits.size()), c.expectedUnits);
        // Every byte past the written units must be zero, including the two leftover bytes of a
        // 10-byte block, so the reader finds a terminator.
        for (std::size_t i = c.expectedUnits.size() * 4; i < block.size(); ++i) ASSERT_EQ(block[i], 0) << i;
        EXPECT_EQ(utf32BlockToString(block.data(), block.size()), c.readBack);
    }
}

struct ReadCase {
    const char* label;
    std::u32string units;  // written as they are, no terminator added
    std::string expected;
};

TEST(NameBlockTest, ReaderStopsAtZeroOrBlockEndAndReplacesInvalidUnits) {
    const std::vector<ReadCase> cases = {
        {"stops at the first zero unit", {U'a', U'b', 0, U'c'}, "ab"},
        {"no zero unit: reads to the block end", {U'a', U'b'}, "ab"},
        {"surrogate", {U'a', 0xD800, U'b'}, "a\uFFFDb"},
        {"beyond U+10FFFF", {0x110000, U'z'}, "\uFFFDz"},
        {"all bits set", {0xFFFFFFFF}, "\uFFFD"},
        {"highest code point", {0x10FFFF}, "\U0010FFFF"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> block;
        // Each unit is stored most significant byte first, the same order unitsOf decodes.
        for (char32_t unit : c.units)
            for (int shift = 24; shift >= 0; shift -= 8) block.push_back(static_cast<uint8_t>(unit >> shift));
        EXPECT_EQ(utf32BlockToString(block.data(), block.size()), c.expected);
    }
}

TEST(NameBlockTest, NullOrPartialBlockReadsSafely) {
    EXPECT_EQ(utf32BlockToString(nullptr, 512), "");
    // One whole unit 'a' followed by a two-byte tail, which the reader must drop rather than read
    // past the given size.
    const std::vector<uint8_t> partial = {0, 0, 0, 'a', 0, 0};
    EXPECT_EQ(utf32BlockToString(partial.data(), partial.size()), "a");
}

}  // namespace
}  // namespace tmn::test
