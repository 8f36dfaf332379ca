/*
 * Tests replaceFileAtomically. It creates, overwrites and empties a file and leaves only the
 * target in its folder. It fails without changing anything when the parent folder is missing, when
 * the parent is a regular file, when the path is empty, or when the target is itself a folder.
 */
#include "engine/files/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::span<const uint8_t> viewOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Counts the direct entries of a folder, so any leftover temporary file would show up here.
std::size_t filesIn(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(ReplaceFileAtomically, CreatesAndReplacesLeavingNoTemporaryFile) {
    TempInstallation installation;
    std::string target = installation.file("banks/0.bank");
    ASSERT_TRUE(replaceFileAtomically(target, viewOf("first")));
    EXPECT_EQ(contentsOf(target), "first");
    ASSERT_TRUE(replaceFileAtomically(target, viewOf("second, longer")));
    EXPECT_EQ(contentsOf(target), "second, longer");
    // An empty span writes a file of zero bytes.
    ASSERT_TRUE(replaceFileAtomically(target, {}));
    EXPECT_EQ(contentsOf(target), "");
    EXPECT_EQ(filesIn(installation.file("banks")), 1u);
}

TEST(ReplaceFileAtomically, FailsWithoutTouchingAnythingWhenTheFolderIsMissingOrAFile) {
    TempInstallation installation;
    std::string blocker = installation.file("plain");
    ASSERT_TRUE(replaceFileAtomically(blocker, viewOf("keep")));
    for (const std::string& target : {installation.file("missing/x.bin"), blocker + "/x.bin", std::string()}) {
        EXPECT_FALSE(replaceFileAtomically(target, viewOf("lost"))) << target;
    }
    EXPECT_EQ(contentsOf(blocker), "keep");
    // The installation starts with only the banks folder, so any stray temporary file would raise
    // this count above two.
    EXPECT_EQ(filesIn(installation.path()), 2u) << "banks and plain only";
}

TEST(ReplaceFileAtomically, FailsWhenTheTargetIsAFolderAndKeepsIt) {
    TempInstallation installation;
    EXPECT_FALSE(replaceFileAtomically(installation.file("banks"), viewOf("x")));
    EXPECT_TRUE(std::filesystem::is_directory(installation.file("banks")));
    EXPECT_EQ(filesIn(installation.path()), 1u);
}

}  // namespace
}  // namespace tmn::test
