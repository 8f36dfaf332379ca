#include <gtest/gtest.h>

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
    EXPECT_EQ(word(0), 2006);
    EXPECT_EQ(word(4), 2006);
    EXPECT_EQ(word(8), 2006);        // band 0 on
    EXPECT_EQ(word(8 + 2 * 4), 0);   // band 2 off
    EXPECT_EQ(word(40 + 4 * 4), 0);  // band 4 first order
    float frequency;
    std::memcpy(&frequency, bytes.data() + 72 + 36, 4);
    EXPECT_FLOAT_EQ(frequency, 200.0f);
    EXPECT_EQ(word(72 + 36 * 7 + 16), bands.records[7].type);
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
        EXPECT_EQ(std::memcmp(&current->bands.records[k], &bands.records[k], sizeof(GenfilterSettings)), 0);
        EXPECT_EQ(std::memcmp(&old->bands.records[k], &bands.records[k], sizeof(GenfilterSettings)), 0);
    }
}

TEST(SpeakerModelFile, OnlyTheTwoLengthsParse) {
    for (std::size_t size : {0u, 1u, 227u, 229u, 383u, 385u, 1000u}) {
        const std::vector<uint8_t> bytes(size, 0x7f);
        EXPECT_FALSE(parseSpeakerModel(bytes)) << size;
    }
}

}  // namespace
}  // namespace tmn::test
