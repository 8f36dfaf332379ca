/*
 * Finds the installation folder from an environment variable, then from the InstallationDir value
 * of a per-user configuration file, taking a candidate as found only when it is an existing
 * directory.
 */
#include "engine/setup/installation_folder.h"

#include <cstdlib>
#include <filesystem>

#include "engine/files/text_file.h"

namespace tmn {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool namesExistingFolder(const std::string& path) {
    std::error_code error;
    // The error_code overload does not throw; a path that cannot be checked counts as no folder.
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

std::string installationConfigPath() {
    std::string base = environment("XDG_CONFIG_HOME");
    if (base.empty()) {
        std::string home = environment("HOME");
        if (home.empty()) return {};
        base = home + "/.config";
    }
    return base + "/Brightwater Sound/TormalinII.conf";
}

std::string installationDirFromConfig(const std::string& configPath) {
    qwxTextFile config(configPath);
    if (configPath.empty() || !config.exists() || !config.open()) return {};
    return config.getValue("InstallationDir", "");
}

InstallationFolderLookup lookUpInstallationFolder() {
    std::string fromEnvironment = environment("TORMALINII_INSTALLATION_DIR");
    if (namesExistingFolder(fromEnvironment)) return {fromEnvironment, true};
    std::string fromConfig = installationDirFromConfig(installationConfigPath());
    if (namesExistingFolder(fromConfig)) return {fromConfig, true};
    // When neither exists, the environment text wins if set, else the config text; environment
    // empty and config "/gone" give {"/gone", false}.
    return {fromEnvironment.empty() ? fromConfig : fromEnvironment, false};
}

}  // namespace tmn
