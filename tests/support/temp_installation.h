#pragma once

#include <string>

namespace tmn::test {

// A fresh temporary installation folder with a "banks" sub-folder, named by TORMALINII_INSTALLATION_DIR while the
// object lives. The process-wide folders are reset on construction and on destruction; the folder is removed
// afterwards and the variable restored. One at a time, on the test's thread.
class TempInstallation {
public:
    TempInstallation();
    ~TempInstallation();
    TempInstallation(const TempInstallation&) = delete;
    TempInstallation& operator=(const TempInstallation&) = delete;

    // The folder, without a trailing separator.
    const std::string& path() const { return folder; }
    // path() + "/" + relative.
    std::string file(const std::string& relative) const;
    // Stores the folder as the process's installation and data folder (what the product-engine factory does).
    void useAsProcessFolders() const;

private:
    std::string folder;            // the temporary installation folder
    std::string previousVariable;  // the variable's value before
    bool hadVariable = false;      // the variable was set before
};

}  // namespace tmn::test
