#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/chunk_output_level.h"

// A real host's GUI run by a session script under its own X server: the script's key=value answers, the plug-in's
// chunk as the host saved it, and what an edit in the plug-in's editor must change.
namespace tmn::test {

using HostAnswers = std::map<std::string, std::string>;

// The key=value lines of a script's output (a later key overrides an earlier one).
HostAnswers parseHostAnswers(const std::string& output);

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
