#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tmn::test {
namespace {

// Raster logical functions are only partly supported by cairo device contexts: GUI code inverts pixels in its own
// buffers or draws dotted frames with a plain pen instead.
TEST(GuiLint, NoRasterLogicalFunctionsInGuiCode) {
    const char* source = std::getenv("TMN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path gui = std::filesystem::path(source) / "gui";
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(gui)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        ++files;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        for (const char* name : {"wxINVERT", "wxXOR", "SetLogicalFunction"})
            EXPECT_EQ(text.str().find(name), std::string::npos) << entry.path() << " uses " << name;
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace tmn::test
