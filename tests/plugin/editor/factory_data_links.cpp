/*
 * Links the build's speaker and impulse folders into the installation folder while the object
 * lives, and removes the links when it is destroyed.
 */
#include "tests/plugin/editor/factory_data_links.h"

#include <filesystem>

#include "engine/setup/process_folders.h"

namespace tmn::test {
namespace {

constexpr const char* kFolders[] = {"speakers", "impulses"};

}  // namespace

FactoryDataLinks::FactoryDataLinks() {
    for (const char* folder : kFolders) {
        const std::filesystem::path link = std::filesystem::path(installationFolder()) / folder;
        std::error_code ignored;
        // Clears any link left at this path first, since the create call below throws if the path
        // already exists.
        std::filesystem::remove(link, ignored);
        std::filesystem::create_directory_symlink(std::filesystem::path(TMN_BUILD_DATA_DIR) / folder, link);
    }
}

FactoryDataLinks::~FactoryDataLinks() {
    for (const char* folder : kFolders) {
        std::error_code ignored;
        // Removing a symlink removes only the link, never the build's data behind it.
        std::filesystem::remove(std::filesystem::path(installationFolder()) / folder, ignored);
    }
}

}  // namespace tmn::test
