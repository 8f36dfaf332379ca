/*
 * Checks that the engine-side layers build without wxWidgets. The test binary calls into each
 * layer, and it must neither list nor load any libwx_ library. No header or source under those
 * layers' folders may include a wx/ header.
 */
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log/trace_log.h"
#include "gui/models/control_value.h"
#include "gui/panels/tables/panel_spec.h"
#include "gui/pixels/bitmap.h"
#include "live/core/splash_lines.h"
#include "platform/locks.h"

extern ElfW(Dyn) _DYNAMIC[];

namespace tmn::test {
namespace {

// The DT_NEEDED entries of this executable's own dynamic section.
std::vector<std::string> neededLibraries() {
    const char* strings = nullptr;
    // The string table's address is found in a first pass because DT_STRTAB may come after the
    // DT_NEEDED entries whose offsets point into it.
    for (const ElfW(Dyn)* entry = _DYNAMIC; entry->d_tag != DT_NULL; ++entry) {
        if (entry->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(entry->d_un.d_ptr);
    }
    std::vector<std::string> needed;
    for (const ElfW(Dyn)* entry = _DYNAMIC; strings && entry->d_tag != DT_NULL; ++entry) {
        if (entry->d_tag == DT_NEEDED) needed.emplace_back(strings + entry->d_un.d_val);
    }
    return needed;
}

// Whether a line is an include directive of a header under wx/.
bool includesWxHeader(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    // Example: "  #  include \"wx/defs.h\"" matches by skipping blanks before the '#', after it
    // and after "include", then finding a quote followed by wx/.
    if (at == std::string::npos || line[at] != '#') return false;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return false;
    at = line.find_first_not_of(" \t", at + 7);
    return at != std::string::npos && (line[at] == '<' || line[at] == '"') && line.compare(at + 1, 3, "wx/") == 0;
}

int collectLoaded(dl_phdr_info* info, std::size_t, void* data) {
    // An object without a name is recorded as an empty string; returning 0 keeps dl_iterate_phdr
    // going through every loaded object.
    static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name ? info->dlpi_name : "");
    return 0;
}

TEST(NoWxWidgets, TheEngineLayersLinkNoWxLibrary) {
    // Use the layers, so that the linker cannot drop them.
    LockGuard guard(messageBoxLock());
    pbLog(LogLevel::Verbose, "linked");
    ControlValue value;
    value.setValue(1.0);
    qwxBitmap bitmap(1, 1);
    EXPECT_TRUE(bitmap.hasPixelData());
    EXPECT_FALSE(panels::allPanelSpecs().empty());
    EXPECT_EQ(wrapSplashLine("linked", 10).size(), 1u);

    std::vector<std::string> needed = neededLibraries();
    ASSERT_FALSE(needed.empty());
    for (const std::string& library : needed) EXPECT_EQ(library.find("libwx_"), std::string::npos) << library;

    std::vector<std::string> loaded;
    // Loaded objects also include libraries pulled in indirectly, which the executable's own
    // DT_NEEDED list does not show.
    dl_iterate_phdr(collectLoaded, &loaded);
    for (const std::string& object : loaded) EXPECT_EQ(object.find("libwx_"), std::string::npos) << object;
}

TEST(NoWxWidgets, NoEngineLayerSourceIncludesAWxHeader) {
    const char* sourceDir = std::getenv("TMN_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    // The matcher is checked on known lines first, so a broken matcher cannot make the scan pass.
    EXPECT_TRUE(includesWxHeader("#include <wx/log.h>"));
    EXPECT_TRUE(includesWxHeader("  #  include \"wx/defs.h\""));
    EXPECT_FALSE(includesWxHeader("#include \"engine/wx_free.h\""));
    std::size_t checked = 0;
    for (const char* layer :
         {"platform", "engine", "dsp", "modules", "gui/pixels", "gui/models", "gui/panels/tables", "live/core"}) {
        std::filesystem::path folder = std::filesystem::path(sourceDir) / layer;
        // The iterator throws if a layer folder is missing, which fails the test.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) EXPECT_FALSE(includesWxHeader(line)) << entry.path();
            ++checked;
        }
    }
    // At least one file must have been read, so an empty tree cannot pass.
    EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace tmn::test
