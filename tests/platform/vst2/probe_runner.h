#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/shell_command.h"

namespace tmn::test {

// One run of the vst2_probe tool: its exit status and its key=value lines.
struct ProbeResult {
    int exitCode = -1;                          // the probe's exit status, -1 when it did not run to the end
    std::map<std::string, std::string> values;  // key=value lines of its standard output

    bool has(const std::string& key) const { return values.count(key) != 0; }
    std::string text(const std::string& key) const;
    double number(const std::string& key) const;
};

// Runs the probe with the arguments in a scratch HOME of its own (removed afterwards), with extra environment
// assignments ("NAME=value") in front, in the given working folder (empty: the test's own).
ProbeResult runProbe(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                     const std::string& workingFolder = {});

// A fresh folder under the temporary directory; the caller removes it.
std::string makeScratchFolder();

}  // namespace tmn::test
