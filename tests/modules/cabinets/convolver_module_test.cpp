/*
 * Tests the cabinet convolver module through a fixture that installs factory data and writes a
 * 600-frame mono user.wav before each module is built and inserted into the engine. The tests read
 * and edit the preset block as a ConvolverPresetData, flip the factory, half-rate and
 * high-resolution switches, set the impulse text, and render audio to check loading, sample rates,
 * trim, channel isolation, shelves, stress and failure reporting. Loads are checked to start only
 * on a text set, a rate or resolution switch, or a preparation, and never from a preset applied
 * alone. A file-open hook parks a read on another thread to show that audio blocks never wait on a
 * load. Allocation guards check that processing and mapped stress sets never allocate.
 */
#include "modules/cabinets/convolver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/file.h"
#include "engine/state/name_block.h"
#include "platform/locks.h"
#include "tests/modules/cabinets/cabinet_fixture.h"
#include "tests/support/allocation_guard.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/render_measure.h"
#include "tests/support/wave_bytes.h"
#include "tools/datagen/factory_data.h"

namespace tmn::test {
namespace {

// Expected trim threshold for the -48 setting passed to qwxConvolver below, compared against
// trimThreshold() with a 1e-6 tolerance.
const float kTrim48 = std::exp(-48.0f * 0.1155268f);

// A decaying burst: a plausible impulse with a loud body and a quiet tail.
std::vector<float> decayingBurstLoudestFirst(std::size_t frames, int channels, float scale1 = 0.5f) {
    std::vector<float> out(frames * std::size_t(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = float(i) / 44100.0f;
        // A 900 Hz sine with a 0.3 phase offset under an envelope that decays by e every 1/300 s,
        // so the tail is far below the body within a few hundred frames.
        const float v = 0.8f * std::exp(-t * 300.0f) * std::sin(6.2831853f * 900.0f * t + 0.3f);
        for (int c = 0; c < channels; ++c) {
            // Channels after 0 are scaled by scale1 and have their sign flipped on every third
            // frame, so they differ from channel 0 and not only in level.
            out[i * std::size_t(channels) + std::size_t(c)] = c == 0 ? v : scale1 * v * (i % 3 == 0 ? -1.0f : 1.0f);
            // Later channels stay quieter than channel 0, so channel 0 alone decides the trimmed range.
        }
    }
    return out;
}

// Each test gets a fresh mono module at 44100 Hz, and the installation already holds the factory
// data and user.wav.
class Convolver : public CabinetModuleFixture {
protected:
    Convolver() {
        // The factory data and user.wav are written in the constructor, before SetUp builds the
        // module that loads the default impulse.
        EXPECT_TRUE(datagen::writeFactoryData(installation.path()));
        writeFloatWav(installation.file("user.wav"), 1, 44100, decayingBurstLoudestFirst(600, 1));
    }

    void SetUp() override {
        module = new convolver(&engine);
        engine.insertModule(module);  // mono, prepared at 44100 Hz
    }

    // Takes the current preset, edits only the leading sizeof(ConvolverPresetData) bytes, and
    // keeps any bytes past the struct as they were.
    std::vector<std::uint8_t> blockWith(const std::function<void(ConvolverPresetData&)>& edit) {
        std::vector<std::uint8_t> block = module->OnGetPreset();
        ConvolverPresetData d;
        std::memcpy(&d, block.data(), sizeof d);
        edit(d);
        std::memcpy(block.data(), &d, sizeof d);
        return block;
    }

    // Unprepare, set and prepare follow this order because a preset applied alone does not reload
    // the impulse; the load happens at prepare (see PresetTakesEffectAtPreparation).
    void applyAndPrepare(const std::vector<std::uint8_t>& block) {
        module->unprepare();
        module->OnSetPreset(block.data(), static_cast<int>(block.size()));
        module->prepare();
    }

    // The switch goes off first, since flipping it alone does not reload; the following text set
    // is what starts the load.
    void useUserFile(const std::string& path) {
        module->setSwitchParameter(convolver::kFactoryId, false);
        module->setStringParameter(path);
    }

    convolver* module = nullptr;
};

TEST_F(Convolver, RegistryFactsAndCodedDefaults) {
    EXPECT_EQ(module->OnGetName(), "convolver");
    EXPECT_EQ(module->OnGetDefaultChannels(), 1);
    EXPECT_EQ(module->getChannelMode(), 1);
    EXPECT_EQ(module->OnGetPresetSize(), 1132);
    const std::vector<std::uint8_t> block = module->OnGetPreset();
    ConvolverPresetData d;
    std::memcpy(&d, block.data(), sizeof d);
    EXPECT_EQ(utf32BlockToString(d.impulseName, 1024), "Default 4x12.ewav");
    EXPECT_EQ(d.factoryImpulse, 2006);
    EXPECT_EQ(d.halfRate, 2006);
    EXPECT_EQ(d.highResolution, 2006);
    EXPECT_EQ(d.bass, 0.0f);
    EXPECT_EQ(d.treble, 0.0f);
    EXPECT_EQ(d.stress.stressA, 1.2f);
    EXPECT_EQ(d.stress.stressB, 2.4f);
    // Every byte from offset 1052 up to the end of the 1132-byte block must be zero.
    for (int i = 1052; i < 1132; ++i) {
        EXPECT_EQ(block[i], 0) << i;
    }
    std::string name;
    EXPECT_TRUE(module->getStringParameter(name)) << "the string operations answer true for 116";
    EXPECT_EQ(name, "Default 4x12.ewav");
    // Parameter 115 has no string operations, so both the set and the get report false.
    EXPECT_FALSE(module->OnSetStringParameter(115, "x"));
    EXPECT_FALSE(module->OnGetStringParameter(115, name));
}

// A new module at 44100 Hz loads the factory impulse at 22050 Hz, trim -48 dB, stress curves from 1.2 and 2.4.
TEST_F(Convolver, FreshModuleLoadsTheDefaultImpulseAtHalfRate) {
    // With the module at 44100 Hz and half rate on, the held convolver reports the file at 44100
    // and runs at 22050.
    const qwxConvolver* held = module->heldConvolver();
    ASSERT_NE(held, nullptr);
    EXPECT_GT(held->length(), 0);
    EXPECT_EQ(held->fileRate(), 44100.0f);
    EXPECT_EQ(held->sampleRate(), 22050.0f);
    EXPECT_NEAR(held->trimThreshold(), kTrim48, 1e-6f);
    EXPECT_TRUE(module->halfRateActive());
    // The expected drives of the two stress curves for the default stressA of 1.2 and stressB of
    // 2.4.
    EXPECT_FLOAT_EQ(module->cone().logCurve().drive, 3.6f);
    EXPECT_FLOAT_EQ(module->cone().atanCurve().drive, 0.012f);
    // A successful load posts no message and shows no modal box.
    EXPECT_TRUE(bridge().postedMessages().empty());
    EXPECT_TRUE(modalBoxes.shown.empty());
}

TEST_F(Convolver, FactorySwitchAloneDoesNotReload) {
    const int32_t factoryLength = module->heldConvolver()->length();
    module->setSwitchParameter(convolver::kFactoryId, false);
    // The log line counts the 600 frames of user.wav, so its absence shows no load started.
    EXPECT_FALSE(log.containsText("Loading impulse file with 600 impulses.")) << "no load";
    EXPECT_EQ(module->heldConvolver()->length(), factoryLength);
    module->setStringParameter(installation.file("user.wav"));
    EXPECT_TRUE(log.containsText("Loading impulse file with 600 impulses."));
    // A convolver built directly from the same file, rate and trim gives the length the module
    // should now hold.
    qwxConvolver direct(installation.file("user.wav"), 22050.0f, -48.0f, bridge());
    EXPECT_EQ(module->heldConvolver()->length(), direct.length());
    EXPECT_TRUE(bridge().postedMessages().empty());
}

TEST_F(Convolver, HalfRateSwitchReloadsAtTheOtherRate) {
    const std::vector<float> tone = sine(1000.0f, 44100.0f, 1024, 0.5f);
    // Renders before and between the switches so each reload happens on a module that has already
    // processed audio.
    renderModuleMono(*module, tone, 64);
    module->setSwitchParameter(convolver::kHalfRateId, false);
    EXPECT_FALSE(module->halfRateActive());
    EXPECT_EQ(module->heldConvolver()->sampleRate(), 44100.0f);
    renderModuleMono(*module, tone, 64);
    module->setSwitchParameter(convolver::kHalfRateId, true);
    EXPECT_EQ(module->heldConvolver()->sampleRate(), 22050.0f);
    module->setSwitchParameter(convolver::kHighResolutionId, false);
    // Turning high resolution off changes the trim threshold to about 0.0248, while the rate stays
    // at 22050 from the switch above.
    EXPECT_NEAR(module->heldConvolver()->trimThreshold(), 0.0248f, 1e-4f);
}

// A preset with another file and 118 off loads that path once prepared; applied alone the old impulse plays on.
TEST_F(Convolver, PresetTakesEffectAtPreparation) {
    const std::string user = installation.file("user.wav");
    const auto block = blockWith([&](ConvolverPresetData& d) {
        stringToUtf32Block(1024, user, d.impulseName);
        d.factoryImpulse = 0;
    });
    const qwxConvolver* before = module->heldConvolver();
    const int32_t factoryLength = before->length();
    // Applying the preset without a preparation keeps the same convolver object and its
    // factory-length impulse.
    module->OnSetPreset(block.data(), static_cast<int>(block.size()));
    EXPECT_EQ(module->heldConvolver(), before);
    EXPECT_EQ(module->heldConvolver()->length(), factoryLength);
    module->unprepare();
    module->prepare();
    qwxConvolver direct(user, 22050.0f, -48.0f, bridge());
    EXPECT_EQ(module->heldConvolver()->length(), direct.length());
    // The user file's length differs from the factory impulse, so this tells the two loads apart.
    EXPECT_NE(module->heldConvolver()->length(), factoryLength);
}

TEST_F(Convolver, ChannelsKeepSeparateState) {
    const std::vector<float> tone = sine(500.0f, 44100.0f, 2048, 0.5f);
    Channels mono{tone, tone};
    float* pointers[2] = {mono[0].data(), mono[1].data()};
    // With a channel count of 1, only channel 0 is processed even though two pointers are passed.
    module->OnProcess(pointers, 2048, 1);
    EXPECT_EQ(mono[1], tone) << "one channel touches channel 0 only";
    EXPECT_NE(mono[0], tone);

    // A separate engine is used for the stereo case, so the mono fixture module keeps its own
    // state.
    TestEngine stereoEngine;
    auto* stereoModule = new convolver(&stereoEngine);
    stereoEngine.insertModule(stereoModule);
    // A silent right input must stay silent, so nothing leaks from the left channel into the
    // right.
    const Channels stereo = renderModule(*stereoModule, {tone, std::vector<float>(tone.size(), 0.0f)}, 256);
    EXPECT_GT(rms(stereo[0]), 0.0);
    EXPECT_EQ(rms(stereo[1]), 0.0);
}

// 300 characters are stored and read back as the first 255; the cut path is not loaded.
TEST_F(Convolver, OverlongTextIsStoredCutAndNotLoaded) {
    const std::string text(300, 'a');
    module->setSwitchParameter(convolver::kFactoryId, false);
    // A 300-character text is cut to its first 255 characters, and the load of that cut path
    // fails.
    module->setStringParameter(text);
    std::string stored;
    module->getStringParameter(stored);
    EXPECT_EQ(stored, text.substr(0, 255));
    EXPECT_EQ(module->heldConvolver()->length(), 0);
    ASSERT_EQ(bridge().postedMessages().size(), 1u);
    EXPECT_EQ(bridge().postedMessages()[0].text, "Could not load file " + text.substr(0, 255));
    // Failure messages are posted with style 4, the style every failure check in these tests
    // expects.
    EXPECT_EQ(bridge().postedMessages()[0].style, 4);
}

// A stereo impulse in a mono module: the output is that of its left channel alone.
TEST_F(Convolver, StereoFileInAMonoModuleUsesTheLeftImpulse) {
    // With scale1 at 0.9, the right channel is still quieter than the left, so the left channel
    // sets the trimmed range for both files.
    const std::vector<float> stereo = decayingBurstLoudestFirst(600, 2, 0.9f);
    std::vector<float> left(600);
    for (std::size_t i = 0; i < 600; ++i) {
        // Picks the even interleaved indices, which hold channel 0 of the stereo data.
        left[i] = stereo[2 * i];
    }
    writeFloatWav(installation.file("stereo.wav"), 2, 44100, stereo);
    writeFloatWav(installation.file("left.wav"), 1, 44100, left);
    const std::vector<float> input = noise(3, 4096, 0.5f);

    // Each render builds its own engine and module, so no convolver state carries from one file to
    // the other.
    auto render = [&](const std::string& file) {
        TestEngine own;
        auto* m = new convolver(&own);
        own.insertModule(m);
        m->setSwitchParameter(convolver::kFactoryId, false);
        m->setStringParameter(installation.file(file));
        EXPECT_GT(m->heldConvolver()->length(), 0);
        return renderModuleMono(*m, input, 256);
    };
    const std::vector<float> fromStereo = render("stereo.wav");
    const std::vector<float> fromLeft = render("left.wav");
    // The comparison is exact, so the mono module must use the left impulse and nothing from the
    // right.
    EXPECT_EQ(fromStereo, fromLeft);
}

// After mono blocks of odd sizes, stereo blocks of odd and even sizes: once settled both channels agree.
TEST_F(Convolver, ChannelsAlignAfterGoingStereo) {
    useUserFile(installation.file("user.wav"));  // a mono impulse: the same on both channels
    const int total = 44100;
    const std::vector<float> tone = sine(440.0f, 44100.0f, total, 0.5f);
    Channels buffers{tone, tone};
    // 7 + 63 + 1 = 71 frames, so stereo processing begins at frame 71.
    const int monoBlocks[] = {7, 63, 1};  // an odd total: channel 0 ends with a sample pending
    const int stereoBlocks[] = {7, 64, 33, 256, 1, 100};
    int at = 0;
    for (int frames : monoBlocks) {
        float* p[2] = {buffers[0].data() + at, buffers[1].data() + at};
        module->OnProcess(p, frames, 1);
        at += frames;
    }
    const int stereoStart = at;
    for (int k = 0; at < total; ++k) {
        // Cycles through the six stereo sizes and clips the last block to the frames left before
        // total.
        const int frames = std::min(stereoBlocks[k % 6], total - at);
        float* p[2] = {buffers[0].data() + at, buffers[1].data() + at};
        module->OnProcess(p, frames, 2);
        at += frames;
    }
    // Samples are compared only from twice the held length plus 8820 frames (a fifth of a second
    // at 44100 Hz) after the stereo start; the ASSERT_LT keeps this window inside the buffer.
    const int settled = stereoStart + 2 * module->heldConvolver()->length() + 8820;
    ASSERT_LT(settled, total);
    for (int i = settled; i < total; ++i) {
        ASSERT_NEAR(buffers[0][i], buffers[1][i], 1e-5f) << "sample " << i;
    }
}

// With an impulse that passes high frequencies, a sine above a quarter of the module rate passes at full rate and
// is strongly cut at half rate; a low sine passes in both modes.
TEST_F(Convolver, HalfRateCutsTheTopOctave) {
    // An impulse of 1.0 followed by 0.05 and zeros is close to flat, so any top-octave loss comes
    // from the half-rate path.
    std::vector<float> shortImpulse(64, 0.0f);
    shortImpulse[0] = 1.0f;
    shortImpulse[1] = 0.05f;
    writeFloatWav(installation.file("short.wav"), 1, 44100, shortImpulse);
    useUserFile(installation.file("short.wav"));
    // Both stress amounts are zeroed so distortion does not add energy at the measured
    // frequencies.
    module->setParameter(convolver::kStressAId, 0.0f);
    module->setParameter(convolver::kStressBId, 0.0f);
    auto level = [&](bool half, float hz) {
        module->setSwitchParameter(convolver::kHalfRateId, half);
        const std::vector<float> tone = sine(hz, 44100.0f, 8820, 0.25f);
        const std::vector<float> out = renderModuleMono(*module, tone, 256);
        // Skips the first 4410 frames (a tenth of a second) to measure after settling, and divides
        // by the 0.25 input amplitude to get a relative gain.
        return measureToneWindowed(std::span(out).subspan(4410), hz, 44100.0f).magnitude / 0.25;
    };
    // 16000 Hz lies above 44100 / 4 = 11025 Hz, and 1000 Hz lies well below it.
    const double highFull = level(false, 16000.0f);
    const double highHalf = level(true, 16000.0f);
    const double lowFull = level(false, 1000.0f);
    const double lowHalf = level(true, 1000.0f);
    EXPECT_GT(highFull, 0.3);
    EXPECT_LT(highHalf, 0.1 * highFull);
    EXPECT_GT(lowFull, 0.3);
    EXPECT_NEAR(lowHalf / lowFull, 1.0, 0.2);
}

TEST_F(Convolver, ShelvesAndStressProperties) {
    module->setSwitchParameter(convolver::kHalfRateId, false);
    auto gain = [&](float hz) {
        const std::vector<float> tone = sine(hz, 44100.0f, 22050, 0.05f);
        const std::vector<float> out = renderModuleMono(*module, tone, 256);
        return measureToneWindowed(std::span(out).subspan(4410), hz, 44100.0f).magnitude;
    };
    for (int id : {convolver::kBassId, convolver::kTrebleId}) {
        module->setParameter(id, 0.0f);
        const double low0 = gain(60.0f);
        const double high0 = gain(9000.0f);
        module->setParameter(id, 16.0f);
        // Each gain is taken relative to the same frequency with the control at 0, so the
        // impulse's own response cancels out.
        const double lowRise = gain(60.0f) / low0;
        const double highRise = gain(9000.0f) / high0;
        // Bass must raise 60 Hz more than 9000 Hz, and treble the reverse, each by more than 0.5
        // in relative gain.
        const double sign = id == convolver::kBassId ? 1.0 : -1.0;
        EXPECT_GT(sign * (lowRise - highRise), 0.5) << "id " << id;
        module->setParameter(id, 0.0f);
    }
    for (int id : {convolver::kStressAId, convolver::kStressBId}) {
        // Both amounts are zeroed on every pass, so only the control under test adds distortion.
        module->setParameter(convolver::kStressAId, 0.0f);
        module->setParameter(convolver::kStressBId, 0.0f);
        auto thd = [&](float stress) {
            module->setParameter(id, stress);
            const std::vector<float> tone = sine(200.0f, 44100.0f, 22050, 0.8f);
            const std::vector<float> out = renderModuleMono(*module, tone, 256);
            // Harmonic distortion of the 200 Hz tone over 8 harmonics, measured after the first
            // 4410 frames.
            return totalHarmonicDistortion(std::span(out).subspan(4410), 200.0f, 44100.0f, 8);
        };
        const double clean = thd(0.0f);
        EXPECT_GT(thd(10.0f), clean * 1.5) << "id " << id;
    }
}

// Hostile impulses through the text of 116 and through preset blocks: every case returns promptly; a failed load
// holds no impulse, posts the deferred message (no modal box under the lock), logs, and audio still passes the
// distortion and the shelves.
TEST_F(Convolver, HostileImpulses) {
    const std::string fifo = installation.file("pipe.wav");
    // The FIFO gets no writer, and opening a FIFO for reading blocks until one appears, so this
    // row catches a load that hangs on open.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    writeFloatWav(installation.file("three.wav"), 3, 44100, decayingBurstLoudestFirst(600, 3));
    writeFloatWav(installation.file("long.wav"), 1, 44100, std::vector<float>(120000, 0.5f));
    std::filesystem::create_directory(installation.file("impulses/sub"));
    writeFloatWav(installation.file("impulses/sub/user.wav"), 1, 44100, decayingBurstLoudestFirst(600, 1));
    {
        writeFloatWav(installation.file("whole.wav"), 1, 44100, decayingBurstLoudestFirst(4000, 1));
        std::ifstream in(installation.file("whole.wav"), std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Keeping only the first half of a valid 4000-frame file's bytes gives a RIFF file whose
        // data ends early; the row accepts either outcome.
        bytes.resize(bytes.size() / 2);
        std::ofstream(installation.file("truncated.wav"), std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }
    // These two marker texts stand for name blocks that can be built only by writing raw preset
    // bytes, so the text path skips their rows.
    const std::string invalidMarker = "invalid code points";
    const std::string unterminatedMarker = "no terminator";
    enum class Expect { fails, loads, either };
    struct Row {
        std::string what;
        std::string text;
        bool factory;
        Expect expect;
        // Factory-name rows that step outside the folder expect a different error text, given in
        // their fifth field.
        std::string logText = "convolver: no impulse";  // held by the failure's error row
    };
    const std::vector<Row> rows = {
        {"missing file", installation.file("missing.wav"), false, Expect::fails},
        {"folder", installation.path(), false, Expect::fails},
        {"FIFO without a writer", fifo, false, Expect::fails},
        {"character device", "/dev/zero", false, Expect::fails},
        {"three channels", installation.file("three.wav"), false, Expect::fails},
        {"truncated RIFF", installation.file("truncated.wav"), false, Expect::either},
        {"longer than 100000 frames", installation.file("long.wav"), false, Expect::loads},
        {"300 characters", std::string(300, 'b'), false, Expect::fails},
        {"full path with the factory switch on", installation.file("user.wav"), true, Expect::fails},
        {"factory name leading out of the folder", "../../../../etc/passwd", true, Expect::fails,
         "a factory impulse name holds a path separator"},
        {"factory name stepping up to a real file", "../user.wav", true, Expect::fails,
         "a factory impulse name holds a path separator"},
        {"factory name in a subfolder", "sub/user.wav", true, Expect::fails,
         "a factory impulse name holds a path separator"},
        {"invalid code points", invalidMarker, false, Expect::fails},
        {"no terminator", unterminatedMarker, false, Expect::fails},
    };

    TestEngine referenceEngine;
    // A module whose load of a missing file failed gives the output every failed row must match
    // exactly.
    auto* reference = new convolver(&referenceEngine);
    referenceEngine.insertModule(reference);
    reference->setSwitchParameter(convolver::kFactoryId, false);
    reference->setStringParameter(installation.file("missing.wav"));
    const std::vector<float> input = noise(11, 2048, 0.5f);
    const std::vector<float> passed = renderModuleMono(*reference, input, 128);

    for (const bool throughPreset : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what + (throughPreset ? " (preset)" : " (text)"));
            if (!throughPreset && (row.text == invalidMarker || row.text == unterminatedMarker)) {
                continue;
            }
            // Each row uses a fresh engine, bridge and log capture, so messages and log rows from
            // one case cannot count for another.
            TestEngine fresh;
            auto* m = new convolver(&fresh);
            fresh.insertModule(m);
            auto& freshBridge = static_cast<RecordingGuiBridge&>(fresh.getGuiBridge());
            freshBridge.clear();
            LogCapture rowLog;
            // The load runs on another thread so a blocking open cannot hang the test past the
            // 20-second wait below.
            auto load = std::async(std::launch::async, [&] {
                if (throughPreset) {
                    std::vector<std::uint8_t> block = m->OnGetPreset();
                    ConvolverPresetData d;
                    std::memcpy(&d, block.data(), sizeof d);
                    stringToUtf32Block(1024, row.text, d.impulseName);
                    // 2006 turns the factory switch on and 0 turns it off.
                    d.factoryImpulse = row.factory ? 2006 : 0;
                    if (row.text == invalidMarker) {
                        const std::uint8_t surrogate[4] = {0, 0, 0xD8, 0x01};
                        // Replaces the third 4-byte unit of the name with these four bytes, so the
                        // name holds a unit that the row expects to fail.
                        std::memcpy(d.impulseName + 8, surrogate, 4);
                    } else if (row.text == unterminatedMarker) {
                        // Fills every 4-byte unit with zeros in its first three bytes and 0x41 in
                        // its last, so no unit is all zero and the name has no terminator.
                        std::memset(d.impulseName, 0x41, sizeof d.impulseName);
                        for (std::size_t i = 0; i < sizeof d.impulseName; i += 4) {
                            d.impulseName[i] = 0;
                            d.impulseName[i + 1] = 0;
                            d.impulseName[i + 2] = 0;
                        }
                    }
                    std::memcpy(block.data(), &d, sizeof d);
                    m->unprepare();
                    m->OnSetPreset(block.data(), static_cast<int>(block.size()));
                    m->prepare();
                } else {
                    m->setSwitchParameter(convolver::kFactoryId, row.factory);
                    m->setStringParameter(row.text);
                }
            });
            ASSERT_EQ(load.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the load hangs";
            load.get();
            // Even a failed load leaves a held convolver, with a length of 0.
            ASSERT_NE(m->heldConvolver(), nullptr);
            const int32_t length = m->heldConvolver()->length();
            EXPECT_TRUE(modalBoxes.shown.empty()) << "no modal box under the engine lock";
            if (row.expect == Expect::loads) {
                EXPECT_GT(length, 0);
                // The 120000-frame file is logged as 100000 frames, and the held length must be at
                // most half of that at the 22050 Hz rate.
                EXPECT_LE(length, 100000 / 2);
                EXPECT_TRUE(rowLog.containsText("Loading impulse file with 100000 impulses."));
            }
            if (row.expect == Expect::fails) {
                EXPECT_EQ(length, 0);
                const auto messages = freshBridge.postedMessages();
                ASSERT_EQ(messages.size(), 1u);
                EXPECT_EQ(messages[0].style, 4);
                // The text is checked only for its "Could not load file " prefix, since the path
                // varies by row.
                EXPECT_EQ(messages[0].text.rfind("Could not load file ", 0), 0u) << messages[0].text;
                bool loggedFailure = false;
                for (const auto& r : rowLog.rows()) {
                    loggedFailure |= r.level == LogLevel::Error && r.text.find(row.logText) != std::string::npos;
                }
                EXPECT_TRUE(loggedFailure);
            }
            // Applies to every row that ends with no impulse, including "either" rows whose load
            // failed.
            if (length == 0) {
                EXPECT_EQ(renderModuleMono(*m, input, 128), passed);
            }
        }
    }
}

// The audio thread never waits on a load: with the impulse read parked in the file layer, a block through each of
// the engine's entries (live host, block, plug-in) on another thread completes, with the old impulse, before the
// read is released.
std::mutex parkLock;
// parkLock, parkSignal, parked and released hand control between the parked file read and the test
// thread, which waits for parked and later sets released.
std::condition_variable parkSignal;
bool parked = false;
bool released = false;
// userFileOpens counts user.wav opens seen by the hook, and opensUnderLock counts those made while
// another thread held the engine lock.
std::atomic<int> userFileOpens{0};
std::atomic<int> opensUnderLock{0};
std::recursive_mutex* loadingEngineLock = nullptr;  // the lock of the engine whose module reads the file

// Open hook for qwxFile: ignores every path without user.wav, and for user.wav records whether the
// engine lock was held, then blocks the read until released or 20 seconds pass.
void parkImpulseRead(const std::string& path) {
    if (path.find("user.wav") == std::string::npos) {
        return;
    }
    ++userFileOpens;
    // The lock is tried from a new thread because a recursive_mutex try_lock on the thread that
    // already holds it succeeds, which would hide a read under the lock.
    auto lockIsFree = std::async(std::launch::async, [] {
        if (!loadingEngineLock->try_lock()) {
            return false;
        }
        loadingEngineLock->unlock();
        return true;
    });
    if (!lockIsFree.get()) {
        ++opensUnderLock;
    }
    std::unique_lock lock(parkLock);
    parked = true;
    parkSignal.notify_all();
    // The 20-second limit keeps a failed test from leaving the load thread blocked forever.
    parkSignal.wait_for(lock, std::chrono::seconds(20), [] { return released; });
}

TEST_F(Convolver, AudioNeverWaitsOnALoad) {
    // The switch is turned off before the hook is set so this step starts no load, and the text
    // set below is the load that gets parked.
    module->setSwitchParameter(convolver::kFactoryId, false);
    const int32_t factoryLength = module->heldConvolver()->length();
    loadingEngineLock = &engine.engineLock();
    qwxFile::setOpenHook(parkImpulseRead);
    auto load = std::async(std::launch::async, [&] { module->setStringParameter(installation.file("user.wav")); });
    {
        std::unique_lock lock(parkLock);
        // Waits until the read is actually parked inside the file layer before any audio runs.
        ASSERT_TRUE(parkSignal.wait_for(lock, std::chrono::seconds(20), [] { return parked; }));
    }
    // The interleaved buffer holds 2 * 256 samples, that is 256 stereo frames.
    std::vector<float> interleaved = sine(300.0f, 44100.0f, 2 * 256, 0.25f);
    Channels planar{sine(300.0f, 44100.0f, 256, 0.25f), sine(300.0f, 44100.0f, 256, 0.25f)};
    Channels pluginIn = planar;
    Channels pluginOut(2, std::vector<float>(256, 0.0f));
    // All three engine entries run on one other thread, and each must return while the read stays
    // parked.
    auto audio = std::async(std::launch::async, [&] {
        engine.processInterleaved(interleaved.data(), 256, 2);
        float* pointers[2] = {planar[0].data(), planar[1].data()};
        engine.OnProcessBlock(pointers, 256, 2);
        float* inputs[2] = {pluginIn[0].data(), pluginIn[1].data()};
        float* outputs[2] = {pluginOut[0].data(), pluginOut[1].data()};
        engine.processPlugin(inputs, outputs, 256);
    });
    const bool finished = audio.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // The length is read only while the read is still parked; -1 marks a block that did not finish
    // in time.
    const int32_t lengthWhileParked = finished ? module->heldConvolver()->length() : -1;
    {
        std::lock_guard lock(parkLock);
        // Released is set before load.get(), so the parked read can finish and the load thread can
        // return.
        released = true;
    }
    parkSignal.notify_all();
    load.get();
    audio.get();
    // The hook is cleared before the direct convolver below opens user.wav again.
    qwxFile::setOpenHook(nullptr);
    ASSERT_TRUE(finished) << "the audio block waited for the load";
    EXPECT_EQ(lengthWhileParked, factoryLength) << "the old impulse plays while the file is read";
    EXPECT_GT(rms(planar[0]), 0.0);
    EXPECT_GT(userFileOpens.load(), 0);
    EXPECT_EQ(opensUnderLock.load(), 0) << "the file is read outside the lock, and only there";
    qwxConvolver direct(installation.file("user.wav"), 22050.0f, -48.0f, bridge());
    EXPECT_EQ(module->heldConvolver()->length(), direct.length());
}

// A failed load started by each of 116, 117 and 119, and one inside a preparation, posts the deferred message and
// shows no modal box.
TEST_F(Convolver, FailedLoadsPostDeferredMessagesOnly) {
    const std::string missing = installation.file("missing.wav");
    module->setSwitchParameter(convolver::kFactoryId, false);
    // Each of the four steps reloads the missing file and so posts its own message: the text set,
    // the two switches and the preparation.
    module->setStringParameter(missing);
    module->setSwitchParameter(convolver::kHalfRateId, false);
    module->setSwitchParameter(convolver::kHighResolutionId, false);
    module->unprepare();
    module->prepare();
    const auto messages = bridge().postedMessages();
    ASSERT_EQ(messages.size(), 4u);
    for (const auto& message : messages) {
        EXPECT_EQ(message.text, "Could not load file " + missing);
        EXPECT_EQ(message.style, 4);
    }
    EXPECT_TRUE(modalBoxes.shown.empty());
    EXPECT_EQ(module->heldConvolver()->length(), 0);
    std::string stored;
    module->getStringParameter(stored);
    // The stored name is the full missing path, so a later switch or preparation tries the same
    // file again.
    EXPECT_EQ(stored, missing) << "a failed load keeps the name for the next try";
}

TEST_F(Convolver, ProcessingNeverAllocatesAndSurvivesUnprepare) {
    for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
        // Every rate is checked against the frame sizes from 1 to 4096, including odd sizes.
        prepareAt(engine, *module, rate);
        for (int frames : {1, 7, 64, 256, 4096}) {
            std::vector<float> left = sine(300.0f, rate, frames, 0.5f);
            std::vector<float> right = left;
            float* p[2] = {left.data(), right.data()};
            {
                // The guard covers only the OnProcess call, so building test buffers does not
                // count as a violation.
                AllocationGuard guard;
                module->OnProcess(p, frames, 2);
                EXPECT_EQ(guard.violations(), 0u) << rate << " " << frames;
            }
            for (float v : left) {
                ASSERT_TRUE(std::isfinite(v));
            }
        }
    }
    module->unprepare();
    // After unprepare the module holds no convolver, and a one-channel block must still process
    // without one.
    EXPECT_EQ(module->heldConvolver(), nullptr);
    std::vector<float> left(64, 0.1f);
    float* p[1] = {left.data()};
    module->OnProcess(p, 64, 1);
}

TEST_F(Convolver, NoOffsetHasLiveObjects) {
    // Checks every 4-byte offset across the whole preset block.
    for (int offset = 0; offset < module->OnGetPresetSize(); offset += 4) {
        ASSERT_TRUE(module->liveObjects(offset).empty()) << offset;
    }
}

// A MIDI-mapped set arrives on the plug-in host's audio thread: rebuilding the stress curves writes into their rows.
TEST_F(Convolver, MappedStressSetsAllocateNothing) {
    for (float value : {0.0f, 5.0f, 10.0f}) {
        // Values 0, 5 and 10 cover zero and nonzero amounts for both stress controls.
        ASSERT_NO_ALLOCATION(module->setParameter(convolver::kStressAId, value));
        ASSERT_NO_ALLOCATION(module->setParameter(convolver::kStressBId, value));
    }
}

}  // namespace
}  // namespace tmn::test
