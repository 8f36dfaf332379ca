/*
 * Runs shell commands for tests: runCommand captures a command's combined output and exit code.
 * shellQuote turns an argument into one literal shell word. installedFile uses both to search a
 * Debian package's file list.
 */
#include "tests/support/shell_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace tmn::test {

std::string shellQuote(const std::string& word) {
    // Each single quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string installedFile(const std::string& package, const std::string& ending) {
    const CommandRun listing = runCommand("dpkg -L " + shellQuote(package));
    std::string found;
    std::size_t start = 0;
    while (start < listing.output.size()) {
        std::size_t end = listing.output.find('\n', start);
        if (end == std::string::npos) end = listing.output.size();
        const std::string path = listing.output.substr(start, end - start);
        // Later matches overwrite found, so the last listed path with the ending wins; a failed
        // command or an empty listing gives empty.
        if (path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
            found = path;
        start = end + 1;
    }
    return found;
}

CommandRun runCommand(const std::string& command) {
    CommandRun run;
    // Appending 2>&1 merges standard error into the captured output; if popen fails, the run keeps
    // exitCode -1 and empty output.
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
        const int status = pclose(pipe);
        // A command ended by a signal has no exit status, so it is reported as -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

}  // namespace tmn::test
