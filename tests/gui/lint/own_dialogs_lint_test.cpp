#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tmn::test {
namespace {

// In a host's wx application the modal guard counts only the dialogs the plug-in marks as its own: every modal show
// of the GUI and the plug-in goes through showOwnModal, which alone calls ShowModal.
TEST(GuiLint, EveryModalShowIsMarkedAsThePluginsOwn) {
    const char* source = std::getenv("TMN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path root(source);
    const std::filesystem::path marker = root / "gui" / "controls" / "modal_guard.cpp";
    size_t files = 0;
    for (const char* layer : {"gui", "plugin"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / layer)) {
            const std::string extension = entry.path().extension().string();
            if ((extension != ".cpp" && extension != ".h") || entry.path() == marker) continue;
            ++files;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(text.str().find("ShowModal("), std::string::npos)
                << entry.path() << " shows a dialog without showOwnModal";
        }
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace tmn::test
