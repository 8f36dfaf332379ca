/*
 * Feeds text scripts through readMidiScript by writing them to a per-process temporary file, then
 * checks the parsed MidiScript: its devices, default input, open error and timed messages. Apart
 * from the missing-file call, the fixture's read helper is the only way the tests reach the
 * parser. Each test then inspects either the script or the error text. Malformed input must leave
 * the script as it was and name the offending line.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "live/core/scripted_midi_system.h"

namespace tmn::test {

namespace {

class MidiScriptFile : public ::testing::Test {
protected:
    // The error_code overload of remove does not throw, so a test that never wrote the file still
    // tears down quietly.
    ~MidiScriptFile() override {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    bool read(const std::string& text, MidiScript& script, std::string& error) {
        // Binary mode keeps the "\r\n" endings exactly as given, so the parser itself must cope
        // with them. The temporary stream is destroyed, and so flushed and closed, before the read
        // starts.
        std::ofstream(path, std::ios::binary) << text;
        return readMidiScript(path, script, error);
    }
    // The process id in the name keeps parallel test processes from sharing one file.
    std::string path =
        (std::filesystem::temp_directory_path() / ("tmn_midi_script_" + std::to_string(::getpid()) + ".txt")).string();
};

TEST_F(MidiScriptFile, EveryEntryKind) {
    MidiScript script;
    std::string error;
    // Covers CRLF endings, blank and indented comment lines, names with double spaces and
    // non-ASCII bytes, and hex bytes in both upper and lower case.
    ASSERT_TRUE(
        read("# three devices\r\n"
             "device 1 0 ALSA Pedal board  one\n"
             "\n"
             "   # indented comment\n"
             "device 0 1 ALSA Synth out\n"
             "device 1 1 JACK Keys \xc3\x84rger\r\n"
             "default 2\n"
             "open_error -9999\n"
             "event 0 b0 07 40\n"
             "sysex 10 f0 7e 7f 09 01 f7\n"
             "event 25 90 3C 64\n",
             script, error))
        << error;
    // The two flags after "device" become input and output, in that order. The interface is the
    // next word, and the rest of the line is the name, with inner spaces kept.
    ASSERT_EQ(script.devices.size(), 3u);
    EXPECT_EQ(script.devices[0].name, "Pedal board  one");
    EXPECT_EQ(script.devices[0].interf, "ALSA");
    EXPECT_TRUE(script.devices[0].input);
    EXPECT_FALSE(script.devices[0].output);
    EXPECT_FALSE(script.devices[1].input);
    EXPECT_TRUE(script.devices[1].output);
    EXPECT_EQ(script.devices[2].name, "Keys \xc3\x84rger");
    EXPECT_EQ(script.devices[2].interf, "JACK");
    EXPECT_EQ(script.defaultInput, 2);
    // The -9999 in the file maps to pmInvalidDeviceId.
    EXPECT_EQ(script.openError, pmInvalidDeviceId);
    // Message bytes are packed with the first byte lowest, so "b0 07 40" gives 0x4007B0. A sysex
    // is cut into four-byte messages that share its time, so its six bytes give 0x097F7EF0 and
    // then 0xF701, both at 10.
    const std::vector<std::pair<int32_t, PmMessage>> expected = {
        {0, 0x4007B0}, {10, static_cast<PmMessage>(0x097F7EF0)}, {10, 0xF701}, {25, 0x643C90}};
    ASSERT_EQ(script.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(script.events[i].afterOpenMs, expected[i].first) << i;
        EXPECT_EQ(script.events[i].message, expected[i].second) << i;
    }
}

TEST_F(MidiScriptFile, MalformedLinesAreRefusedAndNamed) {
    const char* const lines[] = {
        "devices 1 0 ALSA x",
        "device 1 0 ALSA",
        "device 2 0 ALSA x",
        "device 1 yes ALSA x",
        "default",
        "default -2",
        "default 1 2",
        "default 99999999999",
        "open_error 5",
        "open_error -20000",
        "open_error abc",
        "event 0 90 3c",
        "event 0 90 3c 64 00",
        "event -1 90 3c 64",
        "event 0 190 3c 64",
        "event 0 0x90 3c 64",
        "event 0 90 3c zz",
        "event 3000000000 90 3c 64",
        "sysex 0 f0",
        "sysex 0 7e f7",
        "sysex 0 f0 7e",
        "sysex 0 f0 90 f7",
        "sysex x f0 f7",
        "sysex 0 f0 1ff f7",
        "\x80\xff\xfe garbage",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        MidiScript script;
        script.defaultInput = 5;
        std::string error;
        EXPECT_FALSE(read(std::string("device 1 0 ALSA ok\n") + line + "\n", script, error));
        EXPECT_NE(error.find(":2: malformed line"), std::string::npos) << error;
        EXPECT_EQ(script.defaultInput, 5);
        EXPECT_TRUE(script.devices.empty());
    }
}

TEST_F(MidiScriptFile, MissingFileAndEmptyFile) {
    MidiScript script;
    std::string error;
    EXPECT_FALSE(readMidiScript(path + ".missing", script, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    // The same script object is reused, so an empty file must still reset it to no devices,
    // pmNoDevice and pmNoError.
    EXPECT_TRUE(read("", script, error));
    EXPECT_TRUE(script.devices.empty());
    EXPECT_EQ(script.defaultInput, pmNoDevice);
    EXPECT_EQ(script.openError, pmNoError);
}

TEST_F(MidiScriptFile, OverlongSysexIsRefused) {
    std::string line = "sysex 0 f0";
    for (int i = 0; i < 70000; ++i) line += " 01";
    MidiScript script;
    std::string error;
    EXPECT_FALSE(read(line + " f7\n", script, error));
    // Over 70000 bytes fill the line; this bound shows the error message does not copy the whole
    // line.
    EXPECT_LT(error.size(), 400u);
}

}  // namespace

}  // namespace tmn::test
