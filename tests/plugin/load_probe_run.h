#pragma once

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/shell_command.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {

// The answers of one plugin_load_probe run (its key=value lines), with "exit" holding its status and "output" all
// it printed.
using LoadProbeAnswers = std::map<std::string, std::string>;

// Links the build's speaker models, impulses and skins into the installation, so that a chain's files load without a
// message box; then writes the amp_01 -> speaker_01 chunk there with tmn_chunk and answers its path.
inline std::string writeAmpSpeakerChunk(const TempInstallation& installation) {
    for (const char* part : {"speakers", "impulses", "skins"})
        std::filesystem::create_directory_symlink(std::string(TMN_BUILD_DATA_DIR) + "/" + part,
                                                  installation.file(part));
    const std::string chunk = installation.file("amp_speaker.chunk");
    const CommandRun run = runCommand(shellQuote(TMN_CHUNK_TOOL_FILE) + " " + shellQuote(chunk) + " amp-speaker");
    return run.exitCode == 0 ? chunk : std::string();
}

// Loads the plug-in to its first block in a fresh process (and opens its editor with open), the environment prefixed
// by env ("env -u DISPLAY" for a load without a display).
inline LoadProbeAnswers runLoadProbe(const std::string& plugin, const std::string& chunk, bool open,
                                     const std::string& env = "") {
    const std::string command = env + " timeout -k 5 30 " + shellQuote(TMN_LOAD_PROBE_FILE) + " " + shellQuote(plugin) +
                                " " + shellQuote(chunk) + (open ? " open" : "") + " 2>&1";
    const CommandRun run = runCommand(command);
    LoadProbeAnswers answers;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) answers[line.substr(0, equals)] = line.substr(equals + 1);
    }
    answers["exit"] = std::to_string(run.exitCode);
    answers["output"] = run.output;
    return answers;
}

}  // namespace tmn::test
