/*
 * Points HOME at a new folder made by mkdtemp for the object's life, then restores or unsets HOME
 * and deletes the folder.
 */
#include "tests/support/scratch_home.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tmn::test {

ScratchHome::ScratchHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tmn-home-XXXXXX").string();
    if (const char* made = mkdtemp(pattern.data())) folder = made;
    if (const char* home = std::getenv("HOME")) {
        hadHome = true;
        previousHome = home;
    }
    // If mkdtemp failed, folder is empty and HOME is left as it was.
    if (!folder.empty()) setenv("HOME", folder.c_str(), 1);
}

ScratchHome::~ScratchHome() {
    if (hadHome) {
        setenv("HOME", previousHome.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

}  // namespace tmn::test
