/*
 * Checks that programFilePath names the file holding the calling code: the test executable for
 * code linked into it, and the shared library for code loaded from one. It also checks that
 * SharedLibrary reports failures through return values and errorText rather than exceptions.
 */
#include "platform/program_file.h"
#include "platform/shared_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace tmn::test {
namespace {

TEST(ProgramFile, OfCodeInTheTestBinaryIsTheExecutable) {
    std::string expected = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(executablePath(), expected);
    EXPECT_EQ(programFilePath(), expected);
    // This holds only while the build names the test executable platform_test.
    EXPECT_EQ(std::filesystem::path(programFilePath()).filename(), "platform_test");
}

TEST(ProgramFile, OfCodeInASharedLibraryIsThatLibrary) {
    SharedLibrary probe;
    ASSERT_TRUE(probe.open(TMN_PROBE_LIBRARY)) << probe.errorText();
    // The probe computes its answer inside the library, so it shows what code there sees rather
    // than what the executable sees.
    auto programFile = reinterpret_cast<const char* (*)()>(probe.symbol("tmnProbeProgramFile"));
    ASSERT_NE(programFile, nullptr) << probe.errorText();
    std::string expected = std::filesystem::canonical(TMN_PROBE_LIBRARY).string();
    EXPECT_EQ(std::filesystem::canonical(programFile()).string(), expected);
    EXPECT_EQ(std::filesystem::canonical(probe.filePath()).string(), expected);
}

TEST(SharedLibrary, ReportsMissingFileAndSymbolWithoutThrowing) {
    SharedLibrary library;
    EXPECT_FALSE(library.open("/nonexistent/libnothing.so"));
    EXPECT_FALSE(library.isOpen());
    EXPECT_NE(library.errorText().find("libnothing.so"), std::string::npos) << library.errorText();
    EXPECT_EQ(library.symbol("anything"), nullptr);

    // Opening by the name libc.so.6 lets the loader search for it; filePath then reports a path
    // that contains that name.
    ASSERT_TRUE(library.open("libc.so.6")) << library.errorText();
    EXPECT_NE(library.symbol("malloc"), nullptr);
    EXPECT_EQ(library.symbol("tmnNoSuchSymbol"), nullptr);
    EXPECT_NE(library.errorText().find("tmnNoSuchSymbol"), std::string::npos) << library.errorText();
    EXPECT_NE(library.filePath().find("libc.so.6"), std::string::npos);
    library.close();
    EXPECT_FALSE(library.isOpen());
}

}  // namespace
}  // namespace tmn::test
