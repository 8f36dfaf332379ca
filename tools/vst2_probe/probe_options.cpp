/*
 * Parses key=value command-line words into a map and reads them back with fallbacks, as text or as
 * numbers.
 */
#include "tools/vst2_probe/probe_options.h"

#include <cstdlib>

namespace tmn::probe {

Options parseOptions(int argc, char** argv, int first) {
    Options options;
    for (int i = first; i < argc; ++i) {
        const std::string text = argv[i];
        const std::size_t equals = text.find('=');
        // Splits at the first '=', so "save=a=b" gives key save and value a=b; words without '='
        // are ignored.
        if (equals != std::string::npos) options[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return options;
}

std::string option(const Options& options, const std::string& key, const std::string& fallback) {
    auto found = options.find(key);
    return found == options.end() ? fallback : found->second;
}

double numberOption(const Options& options, const std::string& key, double fallback) {
    return std::atof(option(options, key, std::to_string(fallback)).c_str());
}

}  // namespace tmn::probe
