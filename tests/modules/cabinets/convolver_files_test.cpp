/*
 * Tests qwxConvolver on WAV impulse files written into a temporary installation. The cases cover
 * rate conversion, mono and stereo sources, integer files made by sox, hostile contents, missing
 * files, the 100000-frame cap and low file rates. Each convolver reads its file in the constructor
 * and reports failures two ways: a message posted to the RecordingGuiBridge, and log rows seen
 * through LogCapture. Tests then read the stored impulses, which are kept reversed, or run
 * processBlock on test buffers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/bridge/gui_bridge.h"
#include "modules/cabinets/impulse_convolver.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/temp_installation.h"
#include "tests/support/wave_bytes.h"

namespace tmn::test {
namespace {

// A decaying two-tone burst: a plausible impulse with a loud body and a quiet tail.
std::vector<float> decayingBurst(std::size_t frames, int channels, float rate) {
    // Interleaved frames, channel 0 first; every later channel gets half of channel 0's sample.
    std::vector<float> out(frames * std::size_t(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = float(i) / rate;
        // A 900 Hz sine at 0.8 decaying as e^(-200 t): after 5 ms, about 220 frames at 44100 Hz,
        // it is down to e^-1, about 0.37.
        const float v = 0.8f * std::exp(-t * 200.0f) * std::sin(6.2831853f * 900.0f * t + 0.3f);
        for (int c = 0; c < channels; ++c) {
            out[i * std::size_t(channels) + std::size_t(c)] = c == 0 ? v : 0.5f * v;
        }
    }
    return out;
}

class ConvolverFile : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return installation.file(name); }

    bool loggedText(const std::string& text) const { return log.containsText(text); }

    TempInstallation installation;
    LogCapture log;
    RecordingGuiBridge bridge;
};

// Loading at 22050 Hz halves the length. A mono file gives identical channel 0 and 1 impulses, and
// the log reports 2000 frames and the trimmed length.
TEST_F(ConvolverFile, MonoFileAtHalfRateGivesEqualChannelImpulses) {
    writeFloatWav(path("mono.wav"), 1, 44100, decayingBurst(2000, 1, 44100.0f));
    qwxConvolver full(path("mono.wav"), 44100.0f, -48.0f, bridge);
    qwxConvolver half(path("mono.wav"), 22050.0f, -48.0f, bridge);
    EXPECT_TRUE(bridge.postedMessages().empty());
    ASSERT_GT(full.length(), 100);
    EXPECT_EQ(half.length(), full.length() / 2);
    for (int k = 0; k < half.length(); ++k) {
        ASSERT_EQ(half.impulse(0)[k], half.impulse(1)[k]) << k;
    }
    EXPECT_TRUE(loggedText("Loading impulse file with 2000 impulses."));
    EXPECT_TRUE(loggedText("Triming impulse file to " + std::to_string(full.length()) + " samples"));
}

TEST_F(ConvolverFile, StereoFileInAMonoModuleUsesTheLeftImpulse) {
    writeFloatWav(path("stereo.wav"), 2, 48000, decayingBurst(1000, 2, 48000.0f));
    qwxConvolver convolver(path("stereo.wav"), 48000.0f, -48.0f, bridge);
    ASSERT_GT(convolver.length(), 0);
    // A unit impulse at frame 0 with 8 spare frames. Output frame m must equal stored tap length -
    // 1 - m, which shows the taps are kept reversed.
    std::vector<float> block(convolver.length() + 8, 0.0f);
    block[0] = 1.0f;
    float* buffers[] = {block.data()};
    convolver.processBlock(buffers, int(block.size()), 1);
    const int32_t length = convolver.length();
    for (int32_t m = 0; m < length; ++m) {
        ASSERT_NEAR(block[std::size_t(m)], convolver.impulse(0)[std::size_t(length - 1 - m)], 1e-6f) << m;
    }
}

// Files written by sox: the same impulse at 24-bit mono and 16-bit stereo loads close to the float original.
TEST_F(ConvolverFile, SoxWrittenIntegerFiles) {
    // The test skips when no sox is on the path.
    if (std::system("command -v sox >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "sox is not installed";
    }
    writeFloatWav(path("mono.wav"), 1, 44100, decayingBurst(3000, 1, 44100.0f));
    writeFloatWav(path("stereo.wav"), 2, 44100, decayingBurst(3000, 2, 44100.0f));
    // -q and -V1 quieten sox, and -D turns dithering off so the integer samples follow the float
    // ones.
    const std::string sox = "sox -q -V1 -D ";
    ASSERT_EQ(
        std::system((sox + path("mono.wav") + " -b 24 -e signed-integer -t wavpcm " + path("mono24.wav")).c_str()), 0);
    ASSERT_EQ(
        std::system((sox + path("stereo.wav") + " -b 16 -e signed-integer -t wavpcm " + path("stereo16.wav")).c_str()),
        0);
    struct Pair {
        const char* original;
        const char* converted;
        float tolerance;
    };
    // The 24-bit copy must match within 1e-5 and the 16-bit copy within 2e-3.
    for (const Pair& p : {Pair{"mono.wav", "mono24.wav", 1e-5f}, Pair{"stereo.wav", "stereo16.wav", 2e-3f}}) {
        qwxConvolver reference(path(p.original), 44100.0f, -32.0f, bridge);
        qwxConvolver converted(path(p.converted), 44100.0f, -32.0f, bridge);
        ASSERT_GT(reference.length(), 0) << p.converted;
        // Trimming may cut the converted impulse up to 2 taps apart from the original, so taps are
        // compared over the shorter length only.
        ASSERT_NEAR(converted.length(), reference.length(), 2) << p.converted;
        const int32_t shortest = std::min(converted.length(), reference.length());
        for (int c = 0; c < 2; ++c) {
            // The impulses are stored reversed: compare from their starts, the ends of the arrays.
            for (int32_t k = 1; k <= shortest; ++k) {
                ASSERT_NEAR(converted.impulse(c)[std::size_t(converted.length() - k)],
                            reference.impulse(c)[std::size_t(reference.length() - k)], p.tolerance)
                    << p.converted << " channel " << c << " tap " << k;
            }
        }
    }
    EXPECT_TRUE(bridge.postedMessages().empty());
}

// One hostile file and the outcome the test expects from loading it.
struct HostileFile {
    const char* name;
    int channels;
    int rate;
    std::vector<float> samples;
    bool box;           // the failure box is posted
    bool noSamples;     // "No impulse file loaded." is logged
    std::string why{};  // when set, a log row holds "File <path>" and this text
};

class ConvolverHostileFile : public ConvolverFile, public ::testing::WithParamInterface<HostileFile> {};

// When a box is expected there must be exactly one, with style 4, the exact load-failure text and
// length 0. Either way every stored tap and every processed sample must be finite.
TEST_P(ConvolverHostileFile, NoCrashFiniteOutputAndAFailureBoxOrLogLine) {
    const HostileFile& f = GetParam();
    writeFloatWav(path("hostile.wav"), f.channels, f.rate, f.samples);
    qwxConvolver convolver(path("hostile.wav"), 44100.0f, -48.0f, bridge);
    const auto messages = bridge.postedMessages();
    if (f.box) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].style, 4);
        EXPECT_EQ(messages[0].text, "Could not load file " + path("hostile.wav"));
        EXPECT_EQ(convolver.length(), 0);
    } else {
        EXPECT_TRUE(messages.empty());
    }
    EXPECT_EQ(loggedText("No impulse file loaded."), f.noSamples);
    if (!f.why.empty()) {
        EXPECT_TRUE(loggedText("File " + path("hostile.wav") + f.why));
    }
    for (int c = 0; c < 2; ++c) {
        for (float tap : convolver.impulse(c)) {
            ASSERT_TRUE(std::isfinite(tap));
        }
    }
    std::vector<float> left(256, 0.25f);
    std::vector<float> right(256, -0.25f);
    float* buffers[] = {left.data(), right.data()};
    convolver.processBlock(buffers, 256, 2);
    for (int i = 0; i < 256; ++i) {
        ASSERT_TRUE(std::isfinite(left[std::size_t(i)]) && std::isfinite(right[std::size_t(i)]));
    }
}

// A valid burst with a NaN at frame 10 and an infinity at frame 20.
std::vector<float> withNaN() {
    std::vector<float> v = decayingBurst(500, 1, 44100.0f);
    v[10] = std::numeric_limits<float>::quiet_NaN();
    v[20] = std::numeric_limits<float>::infinity();
    return v;
}

// Three channels and rate 0 post the box. Zero frames also logs that no impulse is loaded. One
// frame, non-finite samples and a flat 0.001 stereo file of 200 frames load without a box.
INSTANTIATE_TEST_SUITE_P(
    Files, ConvolverHostileFile,
    ::testing::Values(HostileFile{"threeChannels", 3, 44100, decayingBurst(300, 3, 44100.0f), true, false,
                                  " has 3 channels; at most 2 are read"},
                      HostileFile{"zeroFrames", 1, 44100, {}, true, true, " holds no sample frames"},
                      HostileFile{"oneFrame", 1, 44100, {0.9f}, false, false},
                      HostileFile{"rateZero", 1, 0, decayingBurst(300, 1, 44100.0f), true, false},
                      HostileFile{"notFinite", 1, 44100, withNaN(), false, false},
                      HostileFile{"belowThreshold", 2, 44100, std::vector<float>(400, 0.001f), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file posts the box, yet "No impulse file loaded." must not be logged.
TEST_F(ConvolverFile, MissingFilePostsTheBoxOnly) {
    qwxConvolver convolver(path("absent.wav"), 44100.0f, -32.0f, bridge);
    ASSERT_EQ(bridge.postedMessages().size(), 1u);
    EXPECT_EQ(bridge.postedMessages()[0].text, "Could not load file " + path("absent.wav"));
    EXPECT_FALSE(loggedText("No impulse file loaded."));
}

TEST_F(ConvolverFile, LongFilesAreCutToTheirFirst100000Frames) {
    // Nonzero frames at 0, 99999 and 100000 make the file 100001 frames long. The length must be
    // exactly 100000, so the last frame is dropped while frame 99999 is kept.
    std::vector<float> samples(100001, 0.0f);
    samples[0] = 0.5f;
    samples[99999] = 0.5f;
    samples[100000] = 0.5f;
    writeFloatWav(path("long.wav"), 1, 44100, samples);
    qwxConvolver convolver(path("long.wav"), 44100.0f, -48.0f, bridge);
    EXPECT_TRUE(loggedText("Loading impulse file with 100000 impulses."));
    EXPECT_EQ(convolver.length(), 100000);
    EXPECT_TRUE(bridge.postedMessages().empty());
}

// Low file rates: below 8000 Hz the file is refused with a log row and the box; above it the resampled impulse is
// cut to the frame limit, as a long file is.
TEST_F(ConvolverFile, LowRatesAreRefusedAndResampledImpulsesKeepTheFrameLimit) {
    // 4000 one-byte samples for an 8-bit file at 44 Hz, built by waveFile rather than
    // writeFloatWav.
    Bytes eightBit(4000);
    for (std::size_t i = 0; i < eightBit.size(); ++i) {
        eightBit[i] = i % 2 == 0 ? 0xF0 : 0x10;
    }
    // 20000 frames at 8000 Hz resample to 120000 frames at 48000 Hz and 480000 at 192000 Hz, and
    // both are cut to 100000. Rates of 44 and 7999 Hz are refused.
    const struct {
        const char* what;
        Bytes file;
        int rate;  // of the file
        float processingRate;
        int32_t length;  // 0: refused
    } rows[] = {
        {"44 Hz, 8 bits, 4000 frames", waveFile(1, 1, 44, 8, eightBit), 44, 44100.0f, 0},
        {"7999 Hz", {}, 7999, 44100.0f, 0},
        {"8000 Hz, 20000 frames to 48000 Hz", {}, 8000, 48000.0f, 100000},
        {"8000 Hz, 20000 frames to 192000 Hz", {}, 8000, 192000.0f, 100000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string file = path("low.wav");
        // Rows without bytes get a 20000-frame float file at 0.5 at the row's rate.
        if (row.file.empty()) {
            writeFloatWav(file, 1, row.rate, std::vector<float>(20000, 0.5f));
        } else {
            writeBytes(file, row.file);
        }
        // A fresh bridge per row keeps each row's message count to one load. The log is shared, so
        // only the presence of a row's text is checked.
        RecordingGuiBridge rowBridge;
        qwxConvolver convolver(file, row.processingRate, -48.0f, rowBridge);
        EXPECT_EQ(convolver.length(), row.length);
        if (row.length == 0) {
            ASSERT_EQ(rowBridge.postedMessages().size(), 1u);
            EXPECT_EQ(rowBridge.postedMessages()[0].text, "Could not load file " + file);
            EXPECT_TRUE(loggedText("Impulse sample rate " + std::to_string(row.rate) +
                                   " Hz is below 8000 Hz; the impulse is not loaded"));
        } else {
            EXPECT_TRUE(rowBridge.postedMessages().empty());
        }
    }
}

}  // namespace
}  // namespace tmn::test
