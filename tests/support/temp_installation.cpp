/*
 * Sets up a throwaway installation folder for a test. It makes the folder with a banks sub-folder,
 * points the installation variable at it while remembering any old value, and resets the process
 * folders. The destructor undoes these steps and deletes the folder.
 */
#include "tests/support/temp_installation.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/setup/process_folders.h"

namespace tmn::test {
namespace {

constexpr const char* kVariable = "TORMALINII_INSTALLATION_DIR";

std::string makeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tormalinii-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // Failure throws, so a TempInstallation never exists without its folder.
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary installation folder");
    return name.data();
}

}  // namespace

TempInstallation::TempInstallation() : folder(makeTemporaryFolder()) {
    std::filesystem::create_directory(folder + "/banks");
    if (const char* value = std::getenv(kVariable)) {
        hadVariable = true;
        previousVariable = value;
    }
    setenv(kVariable, folder.c_str(), 1);
    // Reset only once the variable names the new folder.
    resetProcessFolders();
}

TempInstallation::~TempInstallation() {
    // Reset before the variable is restored, mirroring the constructor.
    resetProcessFolders();
    if (hadVariable) {
        setenv(kVariable, previousVariable.c_str(), 1);
    } else {
        unsetenv(kVariable);
    }
    std::error_code ignored;
    // Removal errors land in ignored instead of being thrown from the destructor.
    std::filesystem::remove_all(folder, ignored);
}

std::string TempInstallation::file(const std::string& relative) const { return folder + "/" + relative; }

void TempInstallation::useAsProcessFolders() const {
    storeInstallationFolder(folder);
    // The same folder serves as both the installation folder and the data folder.
    storeDataFolder(folder);
}

}  // namespace tmn::test
