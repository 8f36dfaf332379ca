/*
 * Provides two helpers for tests of the hosted fixture: a scope that sets environment variables,
 * and a reader of the log that the fixture library keeps of the calls made to it. The settings
 * scope records each name it sets and unsets all of them when it ends. The log reader opens its
 * own handle to the fixture library, looks up the log and clear entries by name on every call, and
 * starts by clearing the log so that earlier tests leave nothing in it.
 */
#include "tests/modules/hosting/hosted_fixture_access.h"

#include <cstdlib>
#include <sstream>

namespace tmn::test {

HostedFixtureSettings::HostedFixtureSettings(std::initializer_list<std::pair<const char*, std::string>> settings) {
    for (const auto& [name, value] : settings) {
        ::setenv(name, value.c_str(), 1);
        names.emplace_back(name);
    }
}

HostedFixtureSettings::~HostedFixtureSettings() {
    for (const std::string& name : names) ::unsetenv(name.c_str());
}

HostedFixtureLog::HostedFixtureLog(const std::string& path) {
    library.open(path);
    clear();
}

std::vector<std::string> HostedFixtureLog::lines() {
    using LogText = const char* (*)();
    auto text = reinterpret_cast<LogText>(library.symbol("hostedFixtureLog"));
    std::vector<std::string> result;
    // A library without the log entry reads as an empty log, so every count taken from it is zero.
    if (!text) return result;
    std::istringstream stream(text());
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

int HostedFixtureLog::count(const std::string& prefix) {
    int found = 0;
    // rfind with start 0 matches only at the front of a line, so count("close") counts "close @12"
    // but not "dirty close".
    for (const std::string& line : lines()) found += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return found;
}

void HostedFixtureLog::clear() {
    using Clear = void (*)();
    if (auto clearLog = reinterpret_cast<Clear>(library.symbol("hostedFixtureClearLog"))) clearLog();
}

}  // namespace tmn::test
