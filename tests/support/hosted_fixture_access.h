#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/shared_library.h"

namespace tmn::test {

// The test plug-ins' files in the build tree: one exporting VSTPluginMain, one exporting only main.
extern const std::string kHostedFixturePath;
extern const std::string kHostedMainFixturePath;

// Shapes the hosted test plug-in through its TMN_HOSTED_* variables for the life of the object; the variables it
// set are removed afterwards. Test thread.
class HostedFixtureSettings {
public:
    HostedFixtureSettings(std::initializer_list<std::pair<const char*, std::string>> settings);
    ~HostedFixtureSettings();
    HostedFixtureSettings(const HostedFixtureSettings&) = delete;
    HostedFixtureSettings& operator=(const HostedFixtureSettings&) = delete;

private:
    std::vector<std::string> names;  // the variables set
};

// Keeps the test plug-in's library loaded (so its call log outlives a host's unload) and reads the log. Starts with
// an empty log. Test thread.
class HostedFixtureLog {
public:
    explicit HostedFixtureLog(const std::string& path = kHostedFixturePath);
    // The calls since the start or the last clear, one per line.
    std::vector<std::string> lines();
    // How many lines begin with the prefix.
    int count(const std::string& prefix);
    void clear();
    // effEditIdle calls since the plug-in's entry last ran.
    long idleCount();
    // The window its editor was opened in, 0 while closed.
    std::intptr_t editorWindow();

private:
    SharedLibrary library;  // the plug-in's library, held open
};

}  // namespace tmn::test
