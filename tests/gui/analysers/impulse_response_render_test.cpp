/*
 * Tests two functions. renderImpulseResponse renders a module's response to an impulse, trims the
 * quiet frames and normalises it. saveImpulseResponse writes that result as a 32-bit float stereo
 * WAVE file. The save tests run in ImpulseSaveFolder, a folder made by mkdtemp and deleted after
 * each test, and read the file back with small little-endian readers; one test also checks the
 * file with the sox tools. Other tests cover cancelled and invalid paths, a write cut short by a
 * file size limit, and the remembered folder.
 */
#include "gui/models/impulse_response_render.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/gui/analysers/analyser_fixture.h"
#include "tests/support/analyser_test_modules.h"
#include "tests/support/shell_command.h"
#include "tests/support/test_modules.h"

namespace tmn {
namespace {

using test::AnalysedModule;
namespace fs = std::filesystem;

// A fresh folder removed with the fixture.
class ImpulseSaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern holds the name of
        // the folder it created.
        std::string pattern = (fs::temp_directory_path() / "tmn-ir-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

std::vector<std::uint8_t> irFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t irU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Reads four bytes as a little-endian value. The top byte is widened to 32 bits before the
    // 24-bit shift; as an int, a byte of 128 or more would overflow.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t irU16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::string irTag(const std::vector<std::uint8_t>& b, std::size_t at) { return {b.begin() + at, b.begin() + at + 4}; }

TEST(ImpulseResponseRender, PassThroughAndDelayGiveOneFrameAtTheImpulse) {
    AnalysedModule<test::StereoPassThrough> passing(44100.0f);
    // The pass-through gives the impulse back as one stereo frame of 1.0 once the quiet frames
    // around it are trimmed.
    const ImpulseResponse pass = renderImpulseResponse(*passing.module);
    EXPECT_EQ(pass.sampleRate, 44100);
    ASSERT_EQ(pass.frames, 1);
    EXPECT_EQ(pass.samples, (std::vector<float>{1.0f, 1.0f}));

    AnalysedModule<test::DelayModule> delayed(44100.0f, 37);
    // Trimming also drops the 37 leading frames of delay, so the delayed result matches the
    // undelayed one.
    const ImpulseResponse delay = renderImpulseResponse(*delayed.module);
    ASSERT_EQ(delay.frames, 1);
    EXPECT_EQ(delay.samples, (std::vector<float>{1.0f, 1.0f}));
}

TEST(ImpulseResponseRender, SilenceAndAnImpulseDelayedOutOfTheRenderGiveNoFrames) {
    AnalysedModule<test::GainModule> muted(44100.0f, 0.0f);
    EXPECT_EQ(renderImpulseResponse(*muted.module).frames, 0);
    // 44 blocks of 1024 frames end at 45056: the impulse at frame 100 delayed by 44956 lies just beyond.
    AnalysedModule<test::DelayModule> late(44100.0f, 44956);
    const ImpulseResponse response = renderImpulseResponse(*late.module);
    EXPECT_EQ(response.frames, 0);
    EXPECT_TRUE(response.samples.empty());
}

TEST(ImpulseResponseRender, QuietFramesAtBothEndsAreTrimmedAndTheResultNormalised) {
    // y = x + 0.5 x^2 - 0.6 x^3 turns the impulse into 0.9: one frame of 1 after normalising.
    AnalysedModule<test::PolynomialModule> fixture(48000.0f, 0.5f, -0.6f);
    const ImpulseResponse response = renderImpulseResponse(*fixture.module);
    EXPECT_EQ(response.sampleRate, 48000);
    ASSERT_EQ(response.frames, 1);
    EXPECT_FLOAT_EQ(response.samples[0], 1.0f);
}

TEST_F(ImpulseSaveFolder, SavedFileIsAFloatWaveByteForByteAndForSox) {
    AnalysedModule<test::GainModule> fixture(44100.0f, 0.5f);
    // Asking for ir.txt writes ir.wav instead and leaves no .txt file behind.
    const ImpulseSaveResult result = saveImpulseResponse(*fixture.module, (folder / "ir.txt").string());
    ASSERT_EQ(result.outcome, ImpulseSaveOutcome::saved);
    EXPECT_EQ(result.path, (folder / "ir.wav").string());
    EXPECT_FALSE(fs::exists(folder / "ir.txt"));

    const std::vector<std::uint8_t> b = irFileBytes(result.path);
    // 44 header bytes plus one frame of two 4-byte floats.
    ASSERT_EQ(b.size(), 44u + 8u);
    EXPECT_EQ(irTag(b, 0), "RIFF");
    // The RIFF size counts everything after its own 8-byte header: 52 - 8 = 44.
    EXPECT_EQ(irU32(b, 4), b.size() - 8);
    EXPECT_EQ(irTag(b, 8), "WAVE");
    EXPECT_EQ(irTag(b, 12), "fmt ");
    EXPECT_EQ(irU32(b, 16), 16u);
    // Format tag 3 is IEEE float. Then come 2 channels and a byte rate of 44100 × 2 channels × 4
    // bytes = 352800, with 8-byte frames.
    EXPECT_EQ(irU16(b, 20), 3);
    EXPECT_EQ(irU16(b, 22), 2);
    EXPECT_EQ(irU32(b, 24), 44100u);
    EXPECT_EQ(irU32(b, 28), 352800u);
    EXPECT_EQ(irU16(b, 32), 8);
    EXPECT_EQ(irU16(b, 34), 32);
    EXPECT_EQ(irTag(b, 36), "data");
    EXPECT_EQ(irU32(b, 40), 8u);
    float samples[2];
    std::memcpy(samples, b.data() + 44, sizeof samples);
    // Normalising removes the gain of 0.5, so both channels read exactly 1.
    EXPECT_EQ(samples[0], 1.0f);
    EXPECT_EQ(samples[1], 1.0f);

    const fs::path raw = folder / "decoded.raw";
    const std::string quoted = test::shellQuote(result.path);
    // soxi prints channels, bits and encoding on separate lines, and sox converts the file to raw
    // 32-bit floats. The raw bytes must equal the file's data chunk.
    const test::CommandRun info =
        test::runCommand("soxi -V1 -c " + quoted + " && soxi -V1 -b " + quoted + " && soxi -V1 -e " + quoted +
                         " && sox -V1 " + quoted + " -t raw -e floating-point -b 32 " + test::shellQuote(raw.string()));
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("2\n32\nFloating Point PCM"), std::string::npos) << info.output;
    const std::vector<std::uint8_t> decoded = irFileBytes(raw);
    EXPECT_EQ(decoded, std::vector<std::uint8_t>(b.begin() + 44, b.end()));
}

TEST_F(ImpulseSaveFolder, SilentModuleWritesAnEmptyDataChunk) {
    AnalysedModule<test::GainModule> muted(44100.0f, 0.0f);
    const ImpulseSaveResult result = saveImpulseResponse(*muted.module, (folder / "silent.wav").string());
    ASSERT_EQ(result.outcome, ImpulseSaveOutcome::saved);
    const std::vector<std::uint8_t> b = irFileBytes(result.path);
    // Only the header is written, with a data size of zero.
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(irTag(b, 36), "data");
    EXPECT_EQ(irU32(b, 40), 0u);
}

TEST_F(ImpulseSaveFolder, OutcomesOfTheChosenPath) {
    struct SaveCase {
        std::string name;
        std::optional<std::string> path;
        ImpulseSaveOutcome outcome;
        std::string message;
    };
    // A missing folder gives the same outcome and message as an empty name. A name with no
    // extension is saved with .wav appended, which is checked after the loop.
    const SaveCase cases[] = {
        {"cancelled", std::nullopt, ImpulseSaveOutcome::cancelled, ""},
        {"empty", std::string(), ImpulseSaveOutcome::noFileName, "Please provide a filename."},
        {"missing folder", (folder / "missing" / "ir.wav").string(), ImpulseSaveOutcome::noFileName,
         "Please provide a filename."},
        {"no extension", (folder / "plain").string(), ImpulseSaveOutcome::saved, ""},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        AnalysedModule<test::StereoPassThrough> fixture(44100.0f);
        const ImpulseSaveResult result = saveImpulseResponse(*fixture.module, c.path);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(impulseSaveMessage(result.outcome), c.message);
    }
    EXPECT_TRUE(fs::exists(folder / "plain.wav"));

    AnalysedModule<test::StereoPassThrough> fixture(44100.0f);
    const std::string missing = (folder / "missing" / "ir.wav").string();
    const ImpulseSaveResult result = saveImpulseResponse(*fixture.module, missing);
    // The error line names both the path and the system's text for a missing file.
    EXPECT_NE(result.errorLine.find(missing), std::string::npos) << result.errorLine;
    EXPECT_NE(result.errorLine.find(std::strerror(ENOENT)), std::string::npos) << result.errorLine;
    EXPECT_EQ(fixture.module->callCount(), 88) << "the render runs before the file is opened";
}

TEST_F(ImpulseSaveFolder, ShortWriteKeepsThePartialFileAndSaysSo) {
    const std::string path = (folder / "short.wav").string();
    // The file size limit and the ignored signal are set in a forked child, so they leave the test
    // process untouched.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The 44 header bytes fit, the one 8-byte frame does not.
        const rlimit limit{48, 48};
        setrlimit(RLIMIT_FSIZE, &limit);
        AnalysedModule<test::StereoPassThrough> fixture(44100.0f);
        const ImpulseSaveResult result = saveImpulseResponse(*fixture.module, path);
        // _exit skips the child's exit handlers, and the outcome reaches the parent as the exit
        // status.
        _exit(static_cast<int>(result.outcome));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The parent sees couldNotSave, and the partial file is kept.
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(ImpulseSaveOutcome::couldNotSave));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(impulseSaveMessage(ImpulseSaveOutcome::couldNotSave), "Could not save file.");
}

TEST_F(ImpulseSaveFolder, SavingRemembersTheFolderAndLeavesTheWorkingFolder) {
    const fs::path working = fs::current_path();
    AnalysedModule<test::StereoPassThrough> fixture(44100.0f);
    ASSERT_EQ(saveImpulseResponse(*fixture.module, (folder / "kept.wav").string()).outcome, ImpulseSaveOutcome::saved);
    // Saving leaves the working folder unchanged and records the chosen folder.
    EXPECT_EQ(fs::current_path(), working);
    EXPECT_EQ(lastImpulseFolder(), folder.string());
}

}  // namespace
}  // namespace tmn
