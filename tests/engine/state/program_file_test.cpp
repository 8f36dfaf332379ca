/*
 * Checks readProgramFile and writeProgramFile on a program record. The record holds a version
 * word, a 512-byte name block, a size word and that many data bytes. The round trip keeps every
 * byte of the name block. The hostile cases show which status each broken record gets, and that a
 * refused read leaves the caller's ProgramFile as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/byte_writer.h"
#include "engine/state/program_file.h"
#include "tests/engine/state/state_bytes.h"
#include "tests/support/allocation_guard.h"

namespace tmn::test {
namespace {

// Builds a record by hand so the version and size words can disagree with the data; size is
// written as given, not taken from dataBytes.
std::vector<uint8_t> programBytes(int32_t version, int32_t size, std::size_t dataBytes) {
    ByteWriter writer;
    writer.writeI32(version);
    writer.writeBytes(nameBlockOf("Crunch"));
    writer.writeI32(size);
    writer.writeBytes(patternBytes(dataBytes, 1));
    return writer.take();
}

TEST(ProgramFileTest, RoundTripKeepsNameBlockAndData) {
    NameBlock name = nameBlockOf("Crunch ♫");
    name[500] = 0x77;  // carried unchanged
    const std::vector<uint8_t> data = patternBytes(300, 9);
    const std::vector<uint8_t> bytes = writeProgramFile(name, data);
    // The head is the 520 bytes before the data: 4 for the version, 512 for the name and 4 for the
    // size.
    ASSERT_EQ(bytes.size(), kProgramRecordHeadSize + 300);
    ProgramFile read;
    ASSERT_EQ(readProgramFile(bytes, read), ProgramFileStatus::ok);
    EXPECT_EQ(read.name, name);
    EXPECT_EQ(read.data, data);
    storeFuzzSeed("program_file", "crunch", bytes);
}

struct HostileProgramCase {
    const char* label;
    std::vector<uint8_t> bytes;
    ProgramFileStatus status;
};

TEST(ProgramFileTest, HostileFilesAreRefusedWithoutChangingTheOutput) {
    // A record with no data is exactly one head, so removing one byte leaves a 519-byte head that
    // is too short.
    std::vector<uint8_t> shortHead = programBytes(1, 0, 0);
    shortHead.pop_back();
    // A size no larger than the bytes that follow is accepted and any extra bytes are ignored,
    // while a size of 5 over 4 bytes is corrupt.
    const std::vector<HostileProgramCase> cases = {
        {"empty", {}, ProgramFileStatus::shortHead},
        {"519 bytes", shortHead, ProgramFileStatus::shortHead},
        {"version 2", programBytes(2, 4, 4), ProgramFileStatus::wrongVersion},
        {"version 0", programBytes(0, 4, 4), ProgramFileStatus::wrongVersion},
        {"negative size", programBytes(1, -1, 4), ProgramFileStatus::corrupt},
        {"size beyond the file", programBytes(1, 5, 4), ProgramFileStatus::corrupt},
        {"size near 2 GiB", programBytes(1, 0x7FFFFFFF, 4), ProgramFileStatus::corrupt},
        {"empty chunk", programBytes(1, 0, 0), ProgramFileStatus::ok},
        {"bytes after the data", programBytes(1, 2, 10), ProgramFileStatus::ok},
    };
    for (const HostileProgramCase& c : cases) {
        SCOPED_TRACE(c.label);
        ProgramFile out;
        // A marker that a refused read must leave in place.
        out.data = {42};
        const ProgramFileStatus status = readProgramFile(c.bytes, out);
        EXPECT_EQ(status, c.status);
        if (status != ProgramFileStatus::ok) {
            EXPECT_EQ(out.data, std::vector<uint8_t>{42});
        }
        storeFuzzSeed("program_file", std::string("hostile_") + std::to_string(&c - cases.data()), c.bytes);
    }
}

TEST(ProgramFileTest, HugeSizeAllocatesNothing) {
    const std::vector<uint8_t> bytes = programBytes(1, 0x7FFFFFFF, 4);
    ProgramFile out;
    // The size word is checked against the bytes present before any buffer is made, so a size near
    // 2 GiB allocates nothing.
    ASSERT_NO_ALLOCATION(EXPECT_EQ(readProgramFile(bytes, out), ProgramFileStatus::corrupt));
}

}  // namespace
}  // namespace tmn::test
