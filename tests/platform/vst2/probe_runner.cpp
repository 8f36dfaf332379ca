/*
 * Runs the vst2_probe executable through the shell and turns what it prints into a ProbeResult.
 * runProbe builds one command line: an optional cd into the working folder, then env with HOME set
 * to a fresh scratch folder and the caller's assignments, then the probe and its arguments, each
 * shell-quoted, with standard error discarded. It reads standard output through popen, keeps each
 * line holding '=' as a key and value, takes the exit status from pclose and removes the scratch
 * folder. text and number read those values back.
 */
#include "tests/platform/vst2/probe_runner.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace tmn::test {

std::string ProbeResult::text(const std::string& key) const {
    auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

// An absent key gives -1.0. A present value that is not a number gives 0 from strtod.
double ProbeResult::number(const std::string& key) const {
    return has(key) ? std::strtod(text(key).c_str(), nullptr) : -1.0;
}

std::string makeScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tmn-scratch-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so the buffer must be writable. On failure the result
    // is an empty string.
    const char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

ProbeResult runProbe(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                     const std::string& workingFolder) {
    const std::string home = makeScratchFolder();
    std::string command = workingFolder.empty() ? "" : "cd " + shellQuote(workingFolder) + " && ";
    command += "env HOME=" + shellQuote(home);
    for (const std::string& assignment : environment) command += " " + shellQuote(assignment);
    command += " " + shellQuote(TMN_VST2_PROBE);
    for (const std::string& argument : arguments) command += " " + shellQuote(argument);
    command += " 2>/dev/null";

    ProbeResult result;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[4096];
        // fgets reads at most 4095 characters at a time, so a longer line is handled as several
        // pieces.
        while (std::fgets(line, sizeof line, pipe)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c". When a key
            // repeats, its last value wins.
            const std::size_t equals = text.find('=');
            if (equals != std::string::npos) result.values[text.substr(0, equals)] = text.substr(equals + 1);
        }
        const int status = pclose(pipe);
        // exitCode stays -1 when popen fails or when the probe ends without a normal exit, for
        // example by a signal.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}

}  // namespace tmn::test
