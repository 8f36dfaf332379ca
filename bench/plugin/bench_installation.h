#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace tmn::bench {

// A writable scratch installation named by TORMALINII_INSTALLATION_DIR, with a "banks" folder and links to the given
// parts of the build's data folder (TMN_BUILD_DIR, else the build folder the benchmark was configured in); removed
// at exit. One per process.
class BenchInstallation {
public:
    BenchInstallation(std::initializer_list<const char*> linkedDataParts, const std::string& defaultBuildFolder) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tmn-plugin-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        const char* build = std::getenv("TMN_BUILD_DIR");
        const std::string data = (build ? std::string(build) : defaultBuildFolder) + "/data";
        std::error_code ignored;
        for (const char* part : linkedDataParts)
            std::filesystem::create_directory_symlink(data + "/" + part, folder + "/" + part, ignored);
        std::filesystem::create_directory(folder + "/banks", ignored);
        setenv("TORMALINII_INSTALLATION_DIR", folder.c_str(), 1);
    }
    ~BenchInstallation() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    BenchInstallation(const BenchInstallation&) = delete;
    BenchInstallation& operator=(const BenchInstallation&) = delete;

    const std::string& path() const { return folder; }

private:
    std::string folder;  // the scratch folder
};

}  // namespace tmn::bench
