#pragma once

#include <string>

namespace tmn::test {

// A shell-quoted word.
std::string shellQuote(const std::string& word);

// The last installed file of a Debian package whose path ends in the given text, or empty.
std::string installedFile(const std::string& package, const std::string& ending);

// One finished shell command.
struct CommandRun {
    int exitCode = -1;   // the command's exit status, -1 when it did not exit normally
    std::string output;  // standard output and error
};

// Runs the command through the shell and collects its standard output and error.
CommandRun runCommand(const std::string& command);

}  // namespace tmn::test
