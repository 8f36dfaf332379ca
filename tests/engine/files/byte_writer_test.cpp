/*
 * Writes one field of each kind and patches the size field in place. It then reads the bytes back
 * with ByteReader to show that writer and reader agree on widths and byte order.
 */
#include "engine/files/byte_writer.h"
#include "engine/files/byte_reader.h"

#include <gtest/gtest.h>

namespace tmn::test {
namespace {

TEST(ByteWriter, WritesWhatTheReaderReadsBack) {
    ByteWriter writer;
    writer.writeText("RIFF");
    writer.writeU32(0);
    writer.writeI16(-3);
    writer.writeF32(0.25f);
    writer.writeF64(1e-300);
    writer.writeU32BigEndian(0x00000041);
    writer.writeZeros(2);
    // The size counts every byte after the tag and the size field itself: 28 - 8 = 20.
    ASSERT_TRUE(writer.patchU32(4, static_cast<uint32_t>(writer.size() - 8)));
    // Four bytes starting at size - 3 would run past the end, so the patch is refused.
    EXPECT_FALSE(writer.patchU32(writer.size() - 3, 1));

    const std::vector<uint8_t>& bytes = writer.bytes();
    ASSERT_EQ(bytes.size(), 4u + 4 + 2 + 4 + 8 + 4 + 2);
    EXPECT_EQ(bytes[4], bytes.size() - 8);
    // Offset 22 = 4 + 4 + 2 + 4 + 8; the big-endian order puts 0x41 in the last byte.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 22, bytes.begin() + 26)), (std::vector<uint8_t>{0, 0, 0, 0x41}));

    ByteReader reader(bytes);
    uint32_t tag = 0, size = 0, name = 0;
    int16_t small = 0;
    float quarter = 0;
    double tiny = 0;
    ASSERT_TRUE(reader.readU32BigEndian(tag) && reader.readU32(size) && reader.readI16(small) &&
                reader.readF32(quarter) && reader.readF64(tiny) && reader.readU32BigEndian(name));
    EXPECT_EQ(tag, 0x52494646u);
    EXPECT_EQ(size, bytes.size() - 8);
    EXPECT_EQ(small, -3);
    EXPECT_EQ(quarter, 0.25f);
    EXPECT_EQ(tiny, 1e-300);
    EXPECT_EQ(name, 0x41u);
}

}  // namespace
}  // namespace tmn::test
