#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/chunk_output_level.h"

// A real host's GUI run by a session script under its own X server: the script's key=value answers, the plug-in's
// chunk as the host saved it, and what an edit in the plug-in's editor must change.
namespace tmn::test {

using HostAnswers = std::map<std::string, std::string>;

// The key=value lines of a script's output (a later key overrides an earlier one).
HostAnswers parseHostAnswers(const std::string& output);

// The last `lines` lines of a text file that hold none of the `skipped` texts, and how many did; or a note that the
// file cannot be read.
std::string fileTail(const std::string& file, int lines, const std::vector<std::string>& skipped = {});

// What a failed host session leaves to read: the script's own lines, then the last 40 lines of each of the named logs
// in the scratch folder (the host's, jackd's), without JACK's xrun lines, which a starved machine writes by the
// thousand. Read before the scratch folder goes.
std::string hostSessionReport(const std::string& scriptOutput, const std::string& scratch,
                              const std::vector<std::string>& logs);

// Adds its text as one more failure at the end of its scope when the test has failed by then, so that every failure
// of a session, fatal or not, comes with the session's lines and logs.
class FailureReport {
public:
    explicit FailureReport(std::string text) : text(std::move(text)) {}
    ~FailureReport();
    FailureReport(const FailureReport&) = delete;
    FailureReport& operator=(const FailureReport&) = delete;

private:
    std::string text;  // the report
};

// The session's waits as "name ms, ..." (the wait_<name> answers), for the run's summary.
std::string waitTimes(const HostAnswers& answers);

// The first program of `tools` that is not on PATH, or empty.
std::string missingTool(const std::vector<std::string>& tools);

// A fresh scratch folder <temp>/tmn-<name>-XXXXXX.
std::string makeScratchFolder(const std::string& name);

// <build>/test-output/screenshots/<name>.png, its folder made.
std::string hostScreenshotFile(const std::string& name);

// The editor's output level knob centre "x,y" in editor coordinates, read from the generated resource; empty when
// the resource does not name it.
std::string outputKnobCentre();

// The bytes of RFC 4648 base64 text (white space skipped); empty for text that is not base64.
std::vector<uint8_t> base64Bytes(const std::string& text);

// The plug-in's chunk in a saved qtractor session (`<config key="chunk">`, base64 of Qt's compressed form: a 4-byte
// big-endian size, then a zlib stream); empty when missing or damaged.
std::vector<uint8_t> qtractorSessionChunk(const std::string& sessionFile);

// The plug-in's chunk in a saved Ardour session (`<chunk ...>`, plain base64); empty when missing.
std::vector<uint8_t> ardourSessionChunk(const std::string& sessionFile);

// Expects the test tone's RMS levels (dBFS) on the track's output: the tone unchanged before the drag (empty chain,
// levels at 0 dB), then raised by the saved output level up to the output limiter's ceiling.
void expectToneLevels(const HostAnswers& answers, float outputLevelAfter);

}  // namespace tmn::test
