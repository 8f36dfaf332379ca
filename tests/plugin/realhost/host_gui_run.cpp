/*
 * Helpers that read what a real-host session script leaves behind. The script's stdout becomes a
 * key=value map, and the scratch folder's logs are trimmed into a report that FailureReport adds
 * at scope end. A saved session yields the plug-in's chunk through a regex, a base64 decoder and,
 * for qtractor, a size-prefixed zlib inflate. expectToneLevels checks the level answers against a
 * sine's RMS, raised by the chunk's output level and capped at the limiter's.
 */
#include "tests/plugin/realhost/host_gui_run.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "tests/support/shell_command.h"
#include "tests/support/skin_resource.h"

namespace tmn::test {
namespace {

namespace fs = std::filesystem;

// jack_simple_client's sine peaks at 0.2: an RMS level of 20 log10(0.2 / sqrt 2) dBFS.
const float kToneLevel = static_cast<float>(20.0 * std::log10(0.2 / std::sqrt(2.0)));
// The engine's output limiter holds a sine's peak at 0.75.
const float kLimitedSineLevel = static_cast<float>(20.0 * std::log10(0.75 / std::sqrt(2.0)));
// kToneLevel comes to about -17.0 dBFS and kLimitedSineLevel to about -5.5 dBFS; every level check
// allows this much either way.
constexpr float kLevelTolerance = 0.5f;  // dB, for one second of recorded output

std::string fileText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the first match and its first capture group count; no match, or an unreadable file read as
// empty text, gives an empty string.
std::string firstGroup(const std::string& text, const std::regex& pattern) {
    std::smatch match;
    return std::regex_search(text, match, pattern) ? match[1].str() : std::string();
}

// Only the standard alphabet maps; '=' and every other character give -1, which base64Bytes takes
// as not base64.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

float levelAnswer(const HostAnswers& answers, const std::string& key) {
    const auto found = answers.find(key);
    // A missing, empty or "-inf" answer becomes -1000 dB, far outside any tolerance, so silence
    // fails the check.
    if (found == answers.end() || found->second.empty() || found->second == "-inf") return -1000.0f;
    return std::strtof(found->second.c_str(), nullptr);
}

}  // namespace

HostAnswers parseHostAnswers(const std::string& output) {
    HostAnswers answers;
    std::istringstream lines(output);
    // Splits at the first '=' so values may hold '='; lines without one are dropped.
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) answers[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return answers;
}

std::string fileTail(const std::string& file, int lines, const std::vector<std::string>& skipped) {
    std::ifstream in(file);
    if (!in) return "(" + file + " cannot be read)\n";
    std::deque<std::string> last;
    int skippedLines = 0;
    // Skipped lines are counted over the whole file, not just the tail; the deque keeps at most
    // `lines` entries, so 0 or less leaves only the note.
    for (std::string line; std::getline(in, line);) {
        if (std::any_of(skipped.begin(), skipped.end(),
                        [&line](const std::string& text) { return line.find(text) != std::string::npos; })) {
            ++skippedLines;
            continue;
        }
        last.push_back(line);
        if (static_cast<int>(last.size()) > lines) last.pop_front();
    }
    std::string text = skippedLines > 0 ? "(" + std::to_string(skippedLines) + " lines left out)\n" : std::string();
    for (const std::string& line : last) text += line + "\n";
    return text;
}

std::string hostSessionReport(const std::string& scriptOutput, const std::string& scratch,
                              const std::vector<std::string>& logs) {
    constexpr int kLogLines = 40;
    const std::vector<std::string> xrunLines = {"XRun", "ProcessGraphAsyncMaster: Process error"};
    std::string report = "the session script's lines:\n" + scriptOutput;
    for (const std::string& log : logs)
        report += "\n--- the last " + std::to_string(kLogLines) + " lines of " + log + " but JACK's xruns:\n" +
                  fileTail(scratch + "/" + log, kLogLines, xrunLines);
    return report;
}

std::string waitTimes(const HostAnswers& answers) {
    std::string times;
    // The map is ordered, so waits come out alphabetically: an answer wait_editor=120 reads as
    // "editor 120".
    for (const auto& [key, value] : answers)
        if (key.rfind("wait_", 0) == 0) times += (times.empty() ? "" : ", ") + key.substr(5) + " " + value;
    return times;
}

FailureReport::~FailureReport() {
    // Runs even after a fatal assertion has returned from the test body, so the report follows
    // every failure recorded before this object leaves scope.
    if (::testing::Test::HasFailure()) ADD_FAILURE() << text;
}

std::string missingTool(const std::vector<std::string>& tools) {
    for (const std::string& tool : tools)
        if (runCommand("command -v " + shellQuote(tool)).exitCode != 0) return tool;
    return {};
}

std::string makeScratchFolder(const std::string& name) {
    std::string pattern = (fs::temp_directory_path() / ("tmn-" + name + "-XXXXXX")).string();
    // mkdtemp fills in the XXXXXX in the string's own buffer, so on success pattern names the new
    // folder; failure gives an empty string.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

std::string hostScreenshotFile(const std::string& name) {
    // TMN_BUILD_DIR in the environment overrides the compiled-in build folder; create_directories
    // throws if the folder cannot be made.
    const char* build = std::getenv("TMN_BUILD_DIR");
    const fs::path folder = fs::path(build ? build : TMN_DEFAULT_BUILD_DIR) / "test-output" / "screenshots";
    fs::create_directories(folder);
    return (folder / (name + ".png")).string();
}

std::string outputKnobCentre() {
    const std::vector<int> knob =
        resourceControlRect(std::string(TMN_SKINS_FOLDER) + "/TormalinII.xrc", "IDS_OUTPUT_LEVEL");
    if (knob.size() != 4) return {};
    // The rect is read as x, y, width, height with integer halves: 100,40,33,32 gives "116,56".
    return std::to_string(knob[0] + knob[2] / 2) + "," + std::to_string(knob[1] + knob[3] / 2);
}

std::vector<uint8_t> base64Bytes(const std::string& text) {
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (c == '=') break;
        const int value = base64Value(c);
        if (value < 0) return {};
        bits = (bits << 6) | static_cast<uint32_t>(value);
        // Every four characters carry 24 bits and give three bytes; '=' ends decoding, whatever
        // follows.
        if (++count == 4) {
            bytes.insert(bytes.end(), {static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8),
                                       static_cast<uint8_t>(bits)});
            bits = 0;
            count = 0;
        }
    }
    // One leftover character (6 bits) cannot make a byte, so the text is rejected; two (12 bits)
    // give bits >> 4, three (18 bits) give bits >> 10 and bits >> 2, the casts keeping the low
    // eight bits.
    if (count == 1) return {};
    if (count >= 2) bytes.push_back(static_cast<uint8_t>(bits >> (6 * count - 8)));
    if (count == 3) bytes.push_back(static_cast<uint8_t>(bits >> 2));
    return bytes;
}

std::vector<uint8_t> qtractorSessionChunk(const std::string& sessionFile) {
    const std::vector<uint8_t> packed =
        base64Bytes(firstGroup(fileText(sessionFile), std::regex("<config key=\"chunk\">([^<]*)</config>")));
    // The first four bytes are the big-endian uncompressed size; four or fewer leave no stream to
    // inflate.
    if (packed.size() <= 4) return {};
    const uLongf size = (uLongf{packed[0]} << 24) | (uLongf{packed[1]} << 16) | (uLongf{packed[2]} << 8) | packed[3];
    constexpr uLongf kMostBytes = 64u << 20;
    // A zero size or one above 64 MiB counts as damage, which also bounds the allocation.
    if (size == 0 || size > kMostBytes) return {};
    std::vector<uint8_t> chunk(size);
    uLongf produced = size;
    // The chunk counts only if zlib succeeds and fills exactly the promised size.
    if (uncompress(chunk.data(), &produced, packed.data() + 4, static_cast<uLong>(packed.size() - 4)) != Z_OK ||
        produced != size)
        return {};
    return chunk;
}

std::vector<uint8_t> ardourSessionChunk(const std::string& sessionFile) {
    return base64Bytes(firstGroup(fileText(sessionFile), std::regex("<chunk[^>]*>([^<]*)</chunk>")));
}

void expectToneLevels(const HostAnswers& answers, float outputLevelAfter) {
    EXPECT_NEAR(levelAnswer(answers, "level_before"), kToneLevel, kLevelTolerance) << "the tone through the plug-in";
    // The tone raised by the chunk's output level, but no higher than the limited sine: 6 dB
    // expects about -11.0 dBFS, while 15 dB would give -2.0 and is capped at -5.5.
    EXPECT_NEAR(levelAnswer(answers, "level_after"), std::min(kToneLevel + outputLevelAfter, kLimitedSineLevel),
                kLevelTolerance)
        << "the tone raised by the output level of " << outputLevelAfter << " dB";
}

}  // namespace tmn::test
