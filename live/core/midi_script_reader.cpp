/*
 * Reads a line-based text script of MIDI devices, a default input, an open error and timed input
 * events into a MidiScript. readMidiScript reads the file line by line, strips a trailing carriage
 * return and passes each line to readScriptLine, which picks a reader by the line's first word.
 * Each reader parses its fields strictly, refuses extra words, and sets or appends to the script
 * being built. The caller's script is replaced only after every line has been read, so after a
 * failure it is unchanged and error names the file, the line number and the start of the line.
 */
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include "live/core/scripted_midi_system.h"

namespace tmn {

namespace {

// Caps the bytes of one sysex line; one more byte makes the line malformed.
constexpr std::size_t kMaxSysexBytes = 65536;
constexpr std::size_t kQuotedScriptLine = 80;

// The whole token must be a number: from_chars takes no leading blanks, plus sign or base prefix,
// so "12x", "+5" and "0x10" fail, as does an empty token.
template <typename Number>
bool parseScriptNumber(const std::string& token, Number& value, int base = 10) {
    const char* end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value, base);
    return !token.empty() && error == std::errc() && stop == end;
}

// At most two hex digits, so the value lies in 0 to 0xFF: "F0" gives 240, while "100" is refused
// by its length.
bool parseScriptByte(const std::string& token, uint32_t& byte) {
    return token.size() <= 2 && parseScriptNumber(token, byte, 16);
}

bool parseScriptFlag(const std::string& token, bool& flag) {
    if (token != "0" && token != "1") return false;
    flag = token == "1";
    return true;
}

bool parseScriptTime(const std::string& token, int32_t& milliseconds) {
    return parseScriptNumber(token, milliseconds) && milliseconds >= 0;
}

// Accepts no error or a code from pmHostError to pmBufferMaxSize, so the cast in
// readScriptOpenError stays inside that span.
bool isPortMidiError(long code) { return code == pmNoError || (code >= pmHostError && code <= pmBufferMaxSize); }

// What is left of the line after the words read so far, without its leading blanks.
std::string restOfScriptLine(std::istringstream& words) {
    std::string rest;
    // Skipping blanks first lets a device name hold inner spaces; at the end of the line getline
    // reads nothing and rest stays empty.
    std::getline(words >> std::ws, rest);
    return rest;
}

bool atScriptLineEnd(std::istringstream& words) { return restOfScriptLine(words).empty(); }

bool readScriptDevice(std::istringstream& words, MidiScript& script) {
    std::string in, out;
    ScriptedMidiDevice device;
    // Form: device <in flag> <out flag> <interf word> <name>; for example "device 1 0 host
    // Keyboard A" gives an input named "Keyboard A".
    if (!(words >> in >> out >> device.interf)) return false;
    if (!parseScriptFlag(in, device.input) || !parseScriptFlag(out, device.output)) return false;
    device.name = restOfScriptLine(words);
    if (device.name.empty()) return false;
    script.devices.push_back(std::move(device));
    return true;
}

bool readScriptDefault(std::istringstream& words, MidiScript& script) {
    std::string id;
    // -1 (pmNoDevice) is the least id accepted, meaning no default input.
    if (!(words >> id) || !parseScriptNumber(id, script.defaultInput) || script.defaultInput < pmNoDevice) return false;
    return atScriptLineEnd(words);
}

bool readScriptOpenError(std::istringstream& words, MidiScript& script) {
    std::string token;
    long code = 0;
    if (!(words >> token) || !parseScriptNumber(token, code) || !isPortMidiError(code)) return false;
    script.openError = static_cast<PmError>(code);
    return atScriptLineEnd(words);
}

bool readScriptEvent(std::istringstream& words, MidiScript& script) {
    std::string time, status, data1, data2;
    ScriptedMidiEvent event;
    uint32_t bytes[3] = {};
    if (!(words >> time >> status >> data1 >> data2) || !parseScriptTime(time, event.afterOpenMs)) return false;
    if (!parseScriptByte(status, bytes[0]) || !parseScriptByte(data1, bytes[1]) || !parseScriptByte(data2, bytes[2]))
        return false;
    // Status lowest, then the two data bytes: "event 10 90 3C 7F" packs to 0x007F3C90.
    event.message = static_cast<PmMessage>(bytes[0] | bytes[1] << 8 | bytes[2] << 16);
    script.events.push_back(event);
    return atScriptLineEnd(words);
}

// A system-exclusive message from 0xF0 to 0xF7, as 4-byte chunks with the first byte lowest.
bool readScriptSysex(std::istringstream& words, MidiScript& script) {
    std::string time, token;
    int32_t afterOpenMs = 0;
    if (!(words >> time) || !parseScriptTime(time, afterOpenMs)) return false;
    std::vector<uint32_t> bytes;
    while (words >> token) {
        uint32_t byte = 0;
        if (!parseScriptByte(token, byte) || bytes.size() >= kMaxSysexBytes) return false;
        bytes.push_back(byte);
    }
    // Only the bytes between the framing bytes must be data bytes below 0x80.
    if (bytes.size() < 2 || bytes.front() != 0xF0 || bytes.back() != 0xF7) return false;
    for (std::size_t i = 1; i + 1 < bytes.size(); ++i)
        if (bytes[i] >= 0x80) return false;
    // Packs four bytes per event, the earliest lowest, all with the same time: F0 7E 7F 09 01 F7
    // gives 0x097F7EF0, then 0x0000F701.
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t message = 0;
        for (std::size_t k = 0; k < 4 && i + k < bytes.size(); ++k) message |= bytes[i + k] << (8 * k);
        script.events.push_back({afterOpenMs, static_cast<PmMessage>(message)});
    }
    return true;
}

bool readScriptLine(const std::string& line, MidiScript& script) {
    std::istringstream words(line);
    std::string keyword;
    // A word read by >> is never empty, so front() has a character; blank lines and lines whose
    // first word starts with '#' are skipped.
    if (!(words >> keyword) || keyword.front() == '#') return true;
    if (keyword == "device") return readScriptDevice(words, script);
    if (keyword == "default") return readScriptDefault(words, script);
    if (keyword == "open_error") return readScriptOpenError(words, script);
    if (keyword == "event") return readScriptEvent(words, script);
    if (keyword == "sysex") return readScriptSysex(words, script);
    return false;
}

}  // namespace

bool readMidiScript(const std::string& path, MidiScript& script, std::string& error) {
    // Binary mode keeps the carriage return of CRLF lines, which the loop strips itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    MidiScript read;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!readScriptLine(line, read)) {
            error = path + ":" + std::to_string(number) + ": malformed line: " + line.substr(0, kQuotedScriptLine);
            return false;
        }
    }
    script = std::move(read);
    return true;
}

}  // namespace tmn
