/*
 * Tests readModulePresetFile, writeModulePresetFile and the preset folder helpers on files made
 * inside a temporary installation. The read table pairs each kind of file (exact length, one byte
 * off, empty, huge sparse, fifo, folder, missing) with the outcome and the file length the read
 * must report, and only an exact-length read returns bytes. Further tests check that a huge
 * wrong-length file is refused without allocating. They also check that a write refused by folder
 * permissions, or by a plain file standing where the folder should be, leaves the earlier content
 * in place.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui/models/module_preset_file.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/temp_installation.h"

namespace tmn {
namespace {

// The one length every read asks for; files of any other length must come back as wrongLength.
constexpr std::size_t kPresetFileLength = 24;

std::vector<std::uint8_t> presetFileBytes(std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    // Byte i is i * 7 + 1, giving 1, 8, 15, ... up to 162 for 24 bytes. All are distinct, so a
    // shifted or reordered read does not compare equal.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

void writePresetFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the file is used.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<std::uint8_t> presetFileContent(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ModulePresetFile, ReadTable) {
    test::TempInstallation installation;
    using Outcome = ModulePresetRead::Outcome;
    struct ReadCase {
        const char* label;
        std::function<void(const std::string&)> make;
        Outcome outcome;
        std::int64_t fileLength;
    };
    const std::vector<ReadCase> cases = {
        {"correct", [](const std::string& p) { writePresetFileBytes(p, presetFileBytes(kPresetFileLength)); },
         Outcome::read, kPresetFileLength},
        {"one byte too long",
         [](const std::string& p) { writePresetFileBytes(p, presetFileBytes(kPresetFileLength + 1)); },
         Outcome::wrongLength, kPresetFileLength + 1},
        {"one byte too short",
         [](const std::string& p) { writePresetFileBytes(p, presetFileBytes(kPresetFileLength - 1)); },
         Outcome::wrongLength, kPresetFileLength - 1},
        {"empty", [](const std::string& p) { writePresetFileBytes(p, {}); }, Outcome::wrongLength, 0},
        {"huge sparse",
         [](const std::string& p) {
             // resize_file makes a sparse file of 2^40 bytes. The read must report that full
             // length as wrongLength without reading it.
             writePresetFileBytes(p, {});
             std::filesystem::resize_file(p, std::uintmax_t{1} << 40);
         },
         Outcome::wrongLength, std::int64_t{1} << 40},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, Outcome::couldNotOpen, 0},
        {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, Outcome::couldNotOpen, 0},
        {"missing", [](const std::string&) {}, Outcome::couldNotOpen, 0},
    };
    int n = 0;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The counter gives every case its own file name, so a fifo or folder made by one case
        // cannot disturb the next.
        const std::string path = installation.file("preset" + std::to_string(n++) + ".test_gain");
        c.make(path);
        const ModulePresetRead read = readModulePresetFile(path, kPresetFileLength);
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.fileLength, c.fileLength);
        // The block is empty for every outcome except read.
        EXPECT_EQ(read.block,
                  c.outcome == Outcome::read ? presetFileBytes(kPresetFileLength) : std::vector<std::uint8_t>{});
    }
}

// A wrong length is refused before anything is allocated from the file's size.
TEST(ModulePresetFile, WrongLengthAllocatesNothing) {
    test::TempInstallation installation;
    const std::string path = installation.file("big.test_gain");
    writePresetFileBytes(path, {});
    std::filesystem::resize_file(path, std::uintmax_t{1} << 40);
    ModulePresetRead read;
    read.block.reserve(1);
    // Only the call and the outcome assignment run under the guard, so any allocation inside
    // readModulePresetFile, such as a buffer sized from the 2^40 length, fails the test.
    ASSERT_NO_ALLOCATION(read.outcome = readModulePresetFile(path, kPresetFileLength).outcome);
    EXPECT_EQ(read.outcome, ModulePresetRead::Outcome::wrongLength);
}

TEST(ModulePresetFile, SaveIntoTheFolderOrFailLeavingThePreviousFile) {
    test::TempInstallation installation;
    // From here modulePresetFolder resolves inside the installation, as the next check shows: its
    // path plus "/moduleparams".
    installation.useAsProcessFolders();
    const std::string folder = modulePresetFolder();
    EXPECT_EQ(folder, installation.path() + "/moduleparams");
    ASSERT_TRUE(makeModulePresetFolder(folder));
    // Making a folder that already exists succeeds again.
    EXPECT_TRUE(makeModulePresetFolder(folder));
    const std::string path = folder + "/a.test_gain";
    ASSERT_TRUE(writeModulePresetFile(path, presetFileBytes(kPresetFileLength)));
    EXPECT_EQ(readModulePresetFile(path, kPresetFileLength).block, presetFileBytes(kPresetFileLength));

    // Mode 0500 takes away write permission. The access check skips the refusal test when the
    // process can write regardless, as root can.
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    const bool refused = ::access(folder.c_str(), W_OK) != 0;  // root writes anyway
    if (refused) {
        EXPECT_FALSE(writeModulePresetFile(path, presetFileBytes(kPresetFileLength - 4)));
    }
    ::chmod(folder.c_str(), 0700);
    // The file still holds its first 24 bytes, whether or not the shorter write was tried.
    EXPECT_EQ(presetFileContent(path), presetFileBytes(kPresetFileLength));

    // A plain file of 3 bytes stands where a folder is expected: making the folder and writing
    // beneath it both fail, and the file is left unchanged.
    const std::string blocked = installation.file("blocked");
    writePresetFileBytes(blocked, presetFileBytes(3));
    EXPECT_FALSE(makeModulePresetFolder(blocked));
    EXPECT_FALSE(writeModulePresetFile(blocked + "/a.test_gain", presetFileBytes(kPresetFileLength)));
    EXPECT_EQ(presetFileContent(blocked), presetFileBytes(3));
}

}  // namespace
}  // namespace tmn
