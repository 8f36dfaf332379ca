/*
 * Tests ByteReader over a fixed record. Every field kind reads back little-endian except the
 * big-endian tag. Every truncation fails at or before its end, and oversized skips, views, seeks
 * and wide reads fail. A failed read keeps the position, zeroes its output and sets a failure mark
 * that later good reads do not clear.
 */
#include "engine/files/byte_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tmn::test {
namespace {

// A record of every field kind: u8, u16, i32, f32, f64, u32 big-endian, 3 raw bytes = 26 bytes.
const std::vector<uint8_t> kRecord = {0x7F,                                      // u8
                                      0x34, 0x12,                                // u16 0x1234
                                      0xFE, 0xFF, 0xFF, 0xFF,                    // i32 -2
                                      0x00, 0x00, 0xC0, 0x3F,                    // f32 1.5
                                      0,    0,    0,    0,    0, 0, 0x04, 0xC0,  // f64 -2.5
                                      'R',  'I',  'F',  'F',                     // u32 BE
                                      1,    2,    3};

struct Fields {
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    float f32 = 0;
    double f64 = 0;
    uint32_t tag = 0;
    std::array<uint8_t, 3> raw{};
};

// The && chain stops at the first failed read, so a truncated record is read only up to its break.
bool readRecord(ByteReader& reader, Fields& f) {
    return reader.readU8(f.u8) && reader.readU16(f.u16) && reader.readI32(f.i32) && reader.readF32(f.f32) &&
           reader.readF64(f.f64) && reader.readU32BigEndian(f.tag) && reader.readBytes(f.raw);
}

TEST(ByteReader, ReadsEveryFieldLittleEndian) {
    ByteReader reader(kRecord);
    Fields f;
    ASSERT_TRUE(readRecord(reader, f));
    EXPECT_EQ(f.u8, 0x7F);
    EXPECT_EQ(f.u16, 0x1234);
    EXPECT_EQ(f.i32, -2);
    EXPECT_EQ(f.f32, 1.5f);
    EXPECT_EQ(f.f64, -2.5);
    // The four tag bytes are read big-endian, with the first byte highest.
    EXPECT_EQ(f.tag, 0x52494646u);
    EXPECT_EQ(f.raw, (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_FALSE(reader.failed());
}

// Lengths 0 to 25 cut the record inside every field and just before each one.
TEST(ByteReader, EveryTruncationOfARecordFailsWithoutReadingPastTheEnd) {
    for (std::size_t length = 0; length < kRecord.size(); ++length) {
        // A copy of exactly the truncated bytes, so that ASan catches any read past them.
        std::vector<uint8_t> truncated(kRecord.begin(), kRecord.begin() + length);
        ByteReader reader(truncated);
        Fields f;
        EXPECT_FALSE(readRecord(reader, f)) << length;
        EXPECT_TRUE(reader.failed()) << length;
        // The position never passes the bytes actually given.
        EXPECT_LE(reader.position(), length);
    }
}

TEST(ByteReader, HostileLengthsAndPositionsFail) {
    const std::vector<uint8_t> four = {1, 2, 3, 4};
    // Each case gets a fresh four-byte reader and must both fail and set the failure mark.
    struct Case {
        const char* name;
        bool (*attempt)(ByteReader&);
    };
    const Case cases[] = {
        {"skip beyond", [](ByteReader& r) { return r.skip(5); }},
        {"skip huge", [](ByteReader& r) { return r.skip(SIZE_MAX); }},
        {"view beyond",
         [](ByteReader& r) {
             std::span<const uint8_t> v;
             return r.viewBytes(5, v);
         }},
        {"view huge",
         [](ByteReader& r) {
             std::span<const uint8_t> v;
             // SIZE_MAX, here and in the huge skip, catches a bounds check on position plus length
             // that would wrap around.
             return r.viewBytes(SIZE_MAX, v);
         }},
        {"seek beyond", [](ByteReader& r) { return r.seek(5); }},
        {"u64 from four",
         [](ByteReader& r) {
             uint64_t v;
             return r.readU64(v);
         }},
        {"i64 from four",
         [](ByteReader& r) {
             int64_t v;
             return r.readI64(v);
         }},
        {"after three",
         [](ByteReader& r) {
             uint16_t v;
             // The skip succeeds and leaves one byte, which is too few for the u16.
             return r.skip(3) && r.readU16(v);
         }},
    };
    for (const Case& c : cases) {
        ByteReader reader(four);
        EXPECT_FALSE(c.attempt(reader)) << c.name;
        EXPECT_TRUE(reader.failed()) << c.name;
    }
    // An empty reader fails even a one-byte read and still zeroes the output.
    ByteReader empty(std::span<const uint8_t>{});
    uint8_t byte = 9;
    EXPECT_FALSE(empty.readU8(byte));
    EXPECT_EQ(byte, 0);
    std::span<const uint8_t> none;
    ByteReader emptyView(std::span<const uint8_t>{});
    // A zero-length view fits any reader, an empty one included.
    EXPECT_TRUE(emptyView.viewBytes(0, none));
}

TEST(ByteReader, FailedReadKeepsPositionAndZeroesOutput) {
    const std::vector<uint8_t> three = {1, 2, 3};
    ByteReader reader(three);
    uint32_t value = 77;
    EXPECT_FALSE(reader.readU32(value));
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(reader.position(), 0u);
    uint16_t half = 0;
    EXPECT_TRUE(reader.readU16(half));
    // Bytes 1 then 2 read little-endian give 0x0201, which shows the earlier failed read did not
    // move the position.
    EXPECT_EQ(half, 0x0201);
    EXPECT_TRUE(reader.failed()) << "the failure mark stays";
}

}  // namespace
}  // namespace tmn::test
