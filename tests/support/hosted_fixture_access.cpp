/*
 * Defines the fixture paths from build-time macros and sets and unsets the fixture's environment
 * variables around a test. It also reads the plug-in's log through functions the loaded library
 * exports, looking each one up by name on every call. A missing export gives an empty log, no
 * clear, an idle count of -1 or a window of 0.
 */
#include "tests/support/hosted_fixture_access.h"

#include <cstdlib>
#include <sstream>

namespace tmn::test {

const std::string kHostedFixturePath = TMN_HOSTED_FIXTURE;
const std::string kHostedMainFixturePath = TMN_HOSTED_MAIN_FIXTURE;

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
    // Clearing here makes lines report only calls made after this object was built.
    clear();
}

std::vector<std::string> HostedFixtureLog::lines() {
    using LogText = const char* (*)();
    auto text = reinterpret_cast<LogText>(library.symbol("hostedFixtureLog"));
    std::vector<std::string> result;
    if (!text) return result;
    std::istringstream stream(text());
    // Splits on newlines; a trailing newline adds no empty line.
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

int HostedFixtureLog::count(const std::string& prefix) {
    int found = 0;
    for (const std::string& line : lines()) found += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return found;
}

void HostedFixtureLog::clear() {
    using Clear = void (*)();
    if (auto clearLog = reinterpret_cast<Clear>(library.symbol("hostedFixtureClearLog"))) clearLog();
}

long HostedFixtureLog::idleCount() {
    using Count = long (*)();
    auto count = reinterpret_cast<Count>(library.symbol("hostedFixtureIdleCount"));
    return count ? count() : -1;
}

std::intptr_t HostedFixtureLog::editorWindow() {
    using Window = std::intptr_t (*)();
    auto window = reinterpret_cast<Window>(library.symbol("hostedFixtureEditorWindow"));
    return window ? window() : 0;
}

}  // namespace tmn::test
