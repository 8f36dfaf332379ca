#pragma once

#include <string>

namespace tmn {

struct InstallationFolderLookup {
    std::string folder;  // the folder found, or the first non-empty candidate, or empty
    bool found;          // the folder names an existing folder
};

// Finds the installation folder: first the environment variable TORMALINII_INSTALLATION_DIR, then the line
// "InstallationDir=<path>" of "$XDG_CONFIG_HOME/Brightwater Sound/TormalinII.conf" (XDG_CONFIG_HOME defaults to
// "$HOME/.config"). The first candidate naming an existing folder wins. The text is kept as given (no length limit,
// a trailing separator stays). Called by the product-engine factory, on its thread.
InstallationFolderLookup lookUpInstallationFolder();

// The path of the per-user configuration file, or empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string installationConfigPath();

// The InstallationDir value of a configuration file's contents, or empty.
std::string installationDirFromConfig(const std::string& configPath);

}  // namespace tmn
