/*
 * Tests the speaker model file codec. encodeSpeakerModel writes the current layout, and
 * parseSpeakerModel reads both that layout and the old one built by the fixture into the same band
 * settings, tagging each result with its layout. Parsed band words out of range are read at the
 * filter range ends, and only two file lengths are accepted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "modules/cabinets/speaker_model_file.h"
#include "tests/modules/cabinets/speaker_model_fixture.h"

namespace tmn::test {
namespace {

TEST(SpeakerModelFile, EncodesTheCurrentLayout) {
    const SpeakerBands bands = SpeakerModelFixture::sampleBands();
    const std::vector<uint8_t> bytes = encodeSpeakerModel(bands);
    ASSERT_EQ(bytes.size(), kSpeakerModelFileBytes);
    auto word = [&](std::size_t at) {
        int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    // Words 0 and 4 hold 2006. The per-band enable words start at 8, the order words start at 40,
    // and the 36-byte band records start at 72. So record 1's frequency is read at byte 108, and
    // record 7's type at 72 + 252 + 16 = 340.
    EXPECT_EQ(word(0), 2006);
    EXPECT_EQ(word(4), 2006);
    EXPECT_EQ(word(8), 2006);        // band 0 on
    EXPECT_EQ(word(8 + 2 * 4), 0);   // band 2 off
    EXPECT_EQ(word(40 + 4 * 4), 0);  // band 4 first order
    float frequency;
    std::memcpy(&frequency, bytes.data() + 72 + 36, 4);
    EXPECT_FLOAT_EQ(frequency, 200.0f);
    EXPECT_EQ(word(72 + 36 * 7 + 16), bands.records[7].type);
    // Bytes 360 to 383 must be zero.
    for (std::size_t i = 360; i < 384; ++i) {
        EXPECT_EQ(bytes[i], 0) << i;
    }
}

TEST(SpeakerModelFile, BothLayoutsParseToTheSameBands) {
    const SpeakerBands bands = SpeakerModelFixture::sampleBands();
    const auto current = parseSpeakerModel(encodeSpeakerModel(bands));
    const auto old = parseSpeakerModel(SpeakerModelFixture::oldLayout(bands));
    ASSERT_TRUE(current && old);
    EXPECT_EQ(current->layout, SpeakerModelLayout::current);
    EXPECT_EQ(old->layout, SpeakerModelLayout::old);
    EXPECT_EQ(current->bands.enabled, bands.enabled);
    EXPECT_EQ(old->bands.enabled, bands.enabled);
    EXPECT_EQ(old->bands.secondOrder, bands.secondOrder);
    for (int k = 0; k < kSpeakerBands; ++k) {
        // memcmp compares every byte of each record, so both parses must reproduce the records
        // exactly.
        EXPECT_EQ(std::memcmp(&current->bands.records[k], &bands.records[k], sizeof(GenfilterSettings)), 0);
        EXPECT_EQ(std::memcmp(&old->bands.records[k], &bands.records[k], sizeof(GenfilterSettings)), 0);
    }
}

// A band word out of its range is read at the range's end, in both layouts; a non-finite word is left to the filter,
// which takes its default for it.
TEST(SpeakerModelFile, BandWordsAreReadIntoTheFilterRanges) {
    const struct {
        std::size_t word;  // byte offset inside the record
        float stored;
        float read;
    } rows[] = {
        {offsetof(GenfilterSettings, level), 400.0f, 32.0f},   {offsetof(GenfilterSettings, level), -1e30f, -1e30f},
        {offsetof(GenfilterSettings, gain), 1e6f, 32.0f},      {offsetof(GenfilterSettings, gain), -1e6f, -32.0f},
        {offsetof(GenfilterSettings, q), 1.4e-39f, 0.05f},     {offsetof(GenfilterSettings, q), 1e30f, 20.0f},
        {offsetof(GenfilterSettings, frequency), -5.0f, 0.0f}, {offsetof(GenfilterSettings, frequency), 1e9f, 1e5f},
        {offsetof(GenfilterSettings, level), -12.5f, -12.5f},  {offsetof(GenfilterSettings, gain), INFINITY, INFINITY},
    };
    for (const auto& row : rows) {
        SpeakerBands bands = SpeakerModelFixture::sampleBands();
        // Patches one word of band 3 before encoding, then parses both layouts and reads the same
        // word back from each.
        std::memcpy(reinterpret_cast<std::uint8_t*>(&bands.records[3]) + row.word, &row.stored, sizeof row.stored);
        for (const auto& parsed :
             {parseSpeakerModel(encodeSpeakerModel(bands)), parseSpeakerModel(SpeakerModelFixture::oldLayout(bands))}) {
            ASSERT_TRUE(parsed);
            float read;
            std::memcpy(&read, reinterpret_cast<const std::uint8_t*>(&parsed->bands.records[3]) + row.word,
                        sizeof read);
            EXPECT_EQ(read, row.read) << "word " << row.word << " stored " << row.stored;
        }
    }
}

TEST(SpeakerModelFile, OnlyTheTwoLengthsParse) {
    // Sizes one either side of 228 and 384, plus 0 and 1000, must all be rejected.
    for (std::size_t size : {0u, 1u, 227u, 229u, 383u, 385u, 1000u}) {
        const std::vector<uint8_t> bytes(size, 0x7f);
        EXPECT_FALSE(parseSpeakerModel(bytes)) << size;
    }
}

}  // namespace
}  // namespace tmn::test
