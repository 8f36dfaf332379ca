// The product's launcher asks the system's file-type manager for a viewer: a desktop entry that opens PDF files in a
// scratch data folder makes one known; an extension that no entry opens has none.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "live/desktop_launcher.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/scratch_home.h"

namespace tmn::test {
namespace {

namespace fs = std::filesystem;

TEST(ProductDesktopLauncher, KnowsAViewerOnlyWhereADesktopEntryOpensTheExtension) {
    ScratchHome home;
    const fs::path data = fs::path(home.path()) / ".local" / "share";
    fs::create_directories(data / "applications");
    fs::create_directories(data / "mime");
    std::ofstream(data / "mime" / "globs") << "application/pdf:*.pdf\ntext/x-tmn-unknown:*.tmnnothing\n";
    std::ofstream(data / "applications" / "tmn-test-viewer.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test viewer\nExec=true %f\nMimeType=application/pdf;\n";
    const ScopedVariable dataHome("XDG_DATA_HOME", data.string());
    const ScopedVariable dataDirs("XDG_DATA_DIRS", data.string());
    DesktopLauncher& launcher = desktopLauncher();
    EXPECT_TRUE(launcher.hasViewerFor("/some folder/userguide.pdf"));
    EXPECT_FALSE(launcher.hasViewerFor("/some folder/userguide.tmnnothing"));
    EXPECT_FALSE(launcher.hasViewerFor("/some folder/userguide"));
}

}  // namespace
}  // namespace tmn::test
