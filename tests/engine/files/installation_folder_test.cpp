/*
 * Tests the order lookUpInstallationFolder follows. The installation variable wins when it names
 * an existing folder. Otherwise the InstallationDir key of the config file under XDG_CONFIG_HOME,
 * or under HOME/.config, is used. When neither names a folder, found is false and folder holds the
 * variable's text if the variable is set, else the configured text, else nothing. Paths come back
 * as given, trailing separator included.
 */
#include "engine/setup/installation_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/engine/files/text_file_support.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

TEST(InstallationFolder, CandidatesInOrder) {
    TempInstallation scratch;
    const std::string existing = scratch.file("installed");
    // The trailing slash checks that the configured text is returned unchanged.
    const std::string other = scratch.file("other/");
    std::filesystem::create_directories(existing);
    std::filesystem::create_directories(other);
    const std::string missing = scratch.file("gone");
    const std::string xdg = scratch.file("xdg");
    const std::string home = scratch.file("home");

    enum class Config { Missing, WithKey, WithoutKey, WithBlanks };
    // A nullopt variable means it is unset; folder and found are the expected result.
    struct Case {
        const char* name;
        std::optional<std::string> variable;
        Config config;
        std::string configValue;
        bool xdgSet;
        std::string folder;
        bool found;
    };
    const Case cases[] = {
        {"variable names a folder", existing, Config::WithKey, other, true, existing, true},
        {"variable missing, config wins", missing, Config::WithKey, other, true, other, true},
        {"variable unset, config wins", std::nullopt, Config::WithKey, other, true, other, true},
        {"both missing: the variable's text", missing, Config::WithKey, missing + "2", true, missing, false},
        {"config names a missing folder", std::nullopt, Config::WithKey, missing, true, missing, false},
        {"config file missing", std::nullopt, Config::Missing, "", true, "", false},
        {"config without the key", std::nullopt, Config::WithoutKey, "", true, "", false},
        {"blanks around the equals sign", std::nullopt, Config::WithBlanks, other, true, other, true},
        {"no XDG_CONFIG_HOME: HOME/.config", std::nullopt, Config::WithKey, other, false, other, true},
        {"empty variable counts as unset", std::string(), Config::WithKey, other, true, other, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both config roots are wiped for each case, so a file written by an earlier case cannot
        // answer.
        std::filesystem::remove_all(xdg);
        std::filesystem::remove_all(home);
        // The config folder lies under XDG_CONFIG_HOME when that is set, else under HOME/.config.
        std::string configFolder = (c.xdgSet ? xdg : home + "/.config") + "/Brightwater Sound";
        std::filesystem::create_directories(configFolder);
        std::string configText;
        if (c.config == Config::WithKey) configText = "InstallationDir=" + c.configValue + "\n";
        if (c.config == Config::WithoutKey) configText = "Other=/x\n";
        if (c.config == Config::WithBlanks)
            configText = "# made by hand\n  InstallationDir  =  " + c.configValue + "  \n";
        if (c.config != Config::Missing) writeBytes(configFolder + "/TormalinII.conf", bytesOf(configText));

        // Each case's three variables hold only for its own iteration.
        ScopedVariable variable("TORMALINII_INSTALLATION_DIR", c.variable);
        ScopedVariable xdgVariable("XDG_CONFIG_HOME", c.xdgSet ? std::optional<std::string>(xdg) : std::nullopt);
        // HOME always points at the scratch home, so the case without XDG_CONFIG_HOME reads from
        // it.
        ScopedVariable homeVariable("HOME", home);
        InstallationFolderLookup result = lookUpInstallationFolder();
        EXPECT_EQ(result.folder, c.folder);
        EXPECT_EQ(result.found, c.found);
    }
}

TEST(InstallationFolder, NeitherSource) {
    ScopedVariable variable("TORMALINII_INSTALLATION_DIR", std::nullopt);
    ScopedVariable xdgVariable("XDG_CONFIG_HOME", std::nullopt);
    ScopedVariable homeVariable("HOME", std::nullopt);
    // With neither XDG_CONFIG_HOME nor HOME set there is no config path at all.
    EXPECT_EQ(installationConfigPath(), "");
    InstallationFolderLookup result = lookUpInstallationFolder();
    EXPECT_EQ(result.folder, "");
    EXPECT_FALSE(result.found);
}

TEST(InstallationFolder, KeepsALongPathAndItsTrailingSeparator) {
    TempInstallation scratch;
    std::string deep = scratch.path();
    while (deep.size() < 1200) deep += "/a-rather-long-folder-name";
    // The path grows past 1200 characters and must still come back whole.
    std::filesystem::create_directories(deep);
    ScopedVariable variable("TORMALINII_INSTALLATION_DIR", deep + "/");
    InstallationFolderLookup result = lookUpInstallationFolder();
    EXPECT_EQ(result.folder, deep + "/");
    EXPECT_TRUE(result.found);
}

}  // namespace
}  // namespace tmn::test
