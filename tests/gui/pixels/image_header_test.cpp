/*
 * Tests readImageHeader, which reads the format, width, height and alpha presence from the leading
 * bytes of a PNG or JPEG. pngHeader builds only the signature and the header chunk. The JPEG case
 * puts another segment before the frame header, and the last test lists truncated or malformed
 * inputs that must each give an empty result.
 */
#include <vector>

#include <gtest/gtest.h>

#include "gui/pixels/image_header.h"

namespace tmn::test {
namespace {

std::vector<uint8_t> pngHeader(uint32_t width, uint32_t height, uint8_t colourType) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Both dimensions are appended as four bytes each, most significant byte first.
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
    // colourType follows the 8; the tests use 6 where alpha is expected and 2 where it is not.
    b.insert(b.end(), {8, colourType, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

TEST(ImageHeader, ReadsPngSizeAndAlpha) {
    const auto header = readImageHeader(pngHeader(100000, 100000, 6));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format, ImageHeader::Format::Png);
    // 100000 does not fit in 16 bits, so it shows that all four bytes are read.
    EXPECT_EQ(header->width, 100000);
    EXPECT_EQ(header->height, 100000);
    EXPECT_TRUE(header->hasAlpha);
    EXPECT_FALSE(readImageHeader(pngHeader(3, 4, 2))->hasAlpha);
}

TEST(ImageHeader, ReadsJpegFrameHeaderAfterOtherSegments) {
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4,    'J',  'F',  // application segment
                                       0xFF, 0xC0, 0,    11,   8, 0x01, 0x90, 0x02, 0x00, 3, 0, 0, 0};
    const auto header = readImageHeader(jpeg);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format, ImageHeader::Format::Jpeg);
    EXPECT_EQ(header->width, 512);
    EXPECT_EQ(header->height, 400);
    EXPECT_FALSE(header->hasAlpha);
}

TEST(ImageHeader, HostileContentGivesNothing) {
    std::vector<uint8_t> truncatedPng = pngHeader(1, 1, 6);
    // The signature and chunk header take 16 bytes and the width 4 more, so 20 bytes cut the
    // header off right before the height.
    truncatedPng.resize(20);
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {0x89, 'P', 'N'},
        truncatedPng,
        {0xFF, 0xD8, 0xFF},
        {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF},        // segment length past the end
        {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0xFF, 0xC0},  // length below 2
        {0xFF, 0xD8, 0xFF, 0xDA, 0, 4, 0, 0},        // scan before any frame header
        {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0},       // frame header cut short
        {'G', 'I', 'F', '8', '9', 'a'},
    };
    // The index is streamed so a failing case can be told apart.
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_FALSE(readImageHeader(cases[i])) << i;
}

}  // namespace
}  // namespace tmn::test
