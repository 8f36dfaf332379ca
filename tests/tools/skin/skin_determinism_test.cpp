/*
 * Runs the skin generator twice into separate folders under differing environments, then requires
 * every output file, the PNG written alongside and the file count to match byte for byte, and the
 * generated resource file to equal the one in the skin folder. A second test lists each tool
 * binary's shared libraries and fails on any wx or GTK library.
 */
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/support/shell_command.h"
#include "tests/tools/skin/skin_files.h"

namespace tmn::test {
namespace {

namespace fs = std::filesystem;

TEST(SkinGenerator, TwoRunsAreByteIdentical) {
    // The process id keeps concurrent test processes from sharing one scratch folder.
    const fs::path root = fs::temp_directory_path() / ("tmn_skin_runs_" + std::to_string(getpid()));
    fs::create_directories(root);
    const std::string generator = TMN_SKINGEN_PATH;
    ASSERT_EQ(std::system(("env -u DISPLAY TZ=UTC '" + generator + "' '" + (root / "a").string() + "' '" +
                           (root / "a.png").string() + "'")
                              .c_str()),
              0);
    // The second run changes the working directory, DISPLAY and time zone, so output that depends
    // on any of them shows up as a difference.
    ASSERT_EQ(std::system(("cd / && DISPLAY=:99 TZ=Pacific/Auckland '" + generator + "' '" + (root / "b").string() +
                           "' '" + (root / "b.png").string() + "'")
                              .c_str()),
              0);
    size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(root / "a")) {
        const fs::path other = root / "b" / entry.path().filename();
        EXPECT_EQ(fileBytes(entry.path().string()), fileBytes(other.string())) << entry.path().filename();
        ++compared;
    }
    // Counting b's entries catches files that only the second run wrote, which the loop over a
    // cannot see.
    EXPECT_EQ(compared, static_cast<size_t>(std::distance(fs::directory_iterator(root / "b"), {})));
    EXPECT_EQ(fileBytes((root / "a.png").string()), fileBytes((root / "b.png").string()));
    EXPECT_EQ(fileBytes(skinFolder() + "/TormalinII.xrc"), fileBytes((root / "a" / "TormalinII.xrc").string()));
    fs::remove_all(root);
}

TEST(SkinGenerator, GeneratorAndPixelLayerLinkNoWx) {
    for (const std::string& binary : {std::string(TMN_SKINGEN_PATH), std::string(TMN_PIXELS_TEST_PATH)}) {
        ASSERT_TRUE(fs::exists(binary)) << binary;
        const std::string libraries = runCommand("ldd " + shellQuote(binary)).output;
        EXPECT_FALSE(libraries.empty()) << binary;
        EXPECT_EQ(libraries.find("libwx"), std::string::npos) << binary;
        EXPECT_EQ(libraries.find("libgtk"), std::string::npos) << binary;
    }
}

}  // namespace
}  // namespace tmn::test
