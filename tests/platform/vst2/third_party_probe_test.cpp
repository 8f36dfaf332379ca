// The probe hosts plug-ins that we did not write: our header against their binaries.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>

#include "tests/platform/vst2/probe_runner.h"

namespace tmn::test {
namespace {

// Kind picks the output checks a case gets: Synth adds the MIDI capability check and must stay
// quiet under a sine, and Reverb must pass a sine above 0.05.
enum class Kind { Effect, Reverb, Synth };

struct ThirdPartyCase {
    const char* package;
    const char* file;  // the end of the installed path
    // Compared with the probe's numInputs and numOutputs. Kars lists 0 inputs.
    int inputs;
    int outputs;
    const char* effectName;
    Kind kind;
};

const ThirdPartyCase kCases[] = {
    {"dpf-plugins-vst", "/3BandEQ-vst.so", 2, 2, "3 Band EQ", Kind::Effect},
    {"dragonfly-reverb-vst", "/DragonflyRoomReverb-vst.so", 2, 2, "Dragonfly Room Reverb", Kind::Reverb},
    {"lsp-plugins-vst", "/limiter-stereo.so", 2, 2, "Limiter Stereo", Kind::Effect},
    {"lsp-plugins-vst", "/limiter-mono.so", 1, 1, "Limiter Mono", Kind::Effect},
    {"dpf-plugins-vst", "/Kars-vst.so", 0, 1, "Kars", Kind::Synth},
};

// Makes gtest show only the file suffix when it prints a failing parameter.
void PrintTo(const ThirdPartyCase& c, std::ostream* out) { *out << c.file; }

class ThirdPartyPlugin : public ::testing::TestWithParam<ThirdPartyCase> {
protected:
    void SetUp() override {
        // When installedFile gives an empty path, the case is skipped rather than failed.
        path = installedFile(GetParam().package, GetParam().file);
        if (path.empty()) GTEST_SKIP() << GetParam().package << " is not installed";
    }
    std::string path;  // the plug-in's file
};

TEST_P(ThirdPartyPlugin, RecordAndNamesMatchTheInterface) {
    const ThirdPartyCase& c = GetParam();
    ProbeResult info = runProbe({"info", path});
    ASSERT_EQ(info.exitCode, 0) << info.text("error");
    EXPECT_EQ(info.text("magic"), "0x56737450");
    EXPECT_EQ(info.number("numInputs"), c.inputs);
    EXPECT_EQ(info.number("numOutputs"), c.outputs);
    EXPECT_EQ(info.text("effectName"), c.effectName);
    EXPECT_FALSE(info.text("vendor").empty());
    // The probe must report 2400 for vstVersion and 1 for processReplacing, both read back through
    // number.
    EXPECT_EQ(info.number("vstVersion"), 2400);
    EXPECT_EQ(info.number("processReplacing"), 1);
    if (c.kind == Kind::Synth) {
        EXPECT_EQ(info.number("canDo.receiveVstMidiEvent"), 1);
    }
}

TEST_P(ThirdPartyPlugin, ProcessesSilenceAndASineInMixedBlocks) {
    const ThirdPartyCase& c = GetParam();
    for (const char* signal : {"silence", "sine"}) {
        SCOPED_TRACE(signal);
        ProbeResult run = runProbe(
            {"process", path, "rate=48000", std::string("signal=") + signal, "frequency=220", "blocks=64,7,256"});
        ASSERT_EQ(run.exitCode, 0) << run.text("error");
        EXPECT_EQ(run.number("finite"), 1);
        EXPECT_EQ(run.number("frames"), 24000);
        const bool sine = std::string(signal) == "sine";
        // Silence must stay below 1e-3 for every kind, and so must a sine for the synth. A sine
        // through an Effect kind has no peak bound.
        if (c.kind == Kind::Synth || !sine) {
            EXPECT_LT(run.number("peak"), 1e-3);
        }
        if (c.kind == Kind::Reverb && sine) {
            EXPECT_GT(run.number("peak"), 0.05);
        }
    }
}

TEST(ThirdPartySynth, SoundsOnlyAfterANoteOnOfEitherEventSize) {
    const std::string path = installedFile("dpf-plugins-vst", "/Kars-vst.so");
    if (path.empty()) GTEST_SKIP() << "dpf-plugins-vst is not installed";
    // Runs once for each MIDI event byte size. The peak must be exactly 0 before the note-on and
    // above 0.05 after it.
    for (const char* size : {"24", "32"}) {
        SCOPED_TRACE(size);
        ProbeResult run = runProbe({"midi", path, std::string("byte-size=") + size, "rate=48000"});
        ASSERT_EQ(run.exitCode, 0) << run.text("error");
        EXPECT_EQ(run.number("before.peak"), 0.0);
        EXPECT_GT(run.number("after.peak"), 0.05);
        EXPECT_EQ(run.number("after.finite"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Debian, ThirdPartyPlugin, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ThirdPartyCase>& info) {
                             std::string name;
                             for (const char* p = info.param.file; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

TEST(ThirdPartyChunks, ChunkSurvivesARoundTripIntoAFreshInstance) {
    for (const auto& [package, file] : {std::pair{"lsp-plugins-vst", "/limiter-stereo.so"},
                                        std::pair{"dragonfly-reverb-vst", "/DragonflyRoomReverb-vst.so"}}) {
        const std::string path = installedFile(package, file);
        // A missing package is passed over with continue, so this test passes even when neither
        // package is installed.
        if (path.empty()) continue;
        SCOPED_TRACE(path);
        ProbeResult run = runProbe({"chunk", path});
        ASSERT_EQ(run.exitCode, 0) << run.text("error");
        EXPECT_GT(run.number("chunk.size"), 0);
        EXPECT_EQ(run.number("chunk.identical"), 1);
    }
}

TEST(ProbeTool, RefusesAFileWithoutAnEntry) {
    // The zlib shared library has no VST 2 entry, so the probe must exit with 1 and that error
    // text.
    ProbeResult run = runProbe({"info", installedFile("zlib1g", ".so.1")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.text("error"), "no VST 2 entry");
}

}  // namespace
}  // namespace tmn::test
