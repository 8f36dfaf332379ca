#pragma once

#include <map>
#include <string>

namespace tmn::probe {

// The key=value words of a probe command line, by key.
using Options = std::map<std::string, std::string>;

// The words from argv[first] on that hold an '='; a later word overrides an earlier one of the same key.
Options parseOptions(int argc, char** argv, int first);
// The value of key, or fallback when it is not given.
std::string option(const Options& options, const std::string& key, const std::string& fallback);
// The same read as a number (0 for a value that is not one).
double numberOption(const Options& options, const std::string& key, double fallback);

}  // namespace tmn::probe
