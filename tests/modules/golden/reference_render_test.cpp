#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "modules/amps/amp_01.h"
#include "modules/cabinets/convolver.h"
#include "modules/cabinets/speaker_01.h"
#include "tests/support/fnv1a.h"
#include "tests/support/render_measure.h"
#include "tests/support/temp_installation.h"
#include "tests/support/test_engine.h"
#include "tests/support/wave_bytes.h"
#include "tools/datagen/factory_data.h"

// Renders of amp_01, speaker_01 and convolver (the factory impulse and a long one) held against renders recorded
// before their processing was made faster. Each stored sample must stay within a millionth of the recorded render's
// peak; where the arithmetic was kept, the whole render must be bit-equal to the recorded checksum.
// With TMN_WRITE_REFERENCE_RENDERS=1 in the environment the test records the renders instead of comparing them.
namespace tmn::test {
namespace {

constexpr double kPeakFraction = 1e-6;
// Every kStride-th frame of each channel is stored; the stride shares no factor with any block or partition size.
constexpr std::size_t kStride = 3;
constexpr int kLongTaps = 32768;

enum class Subject { amp01, speaker01, convolverFactory, convolverLong };

struct ReferenceCase {
    Subject subject;
    const char* name;
    float rate;
    int channels;
    bool exactArithmetic;  // the processing keeps its arithmetic: the checksum must hold too
};

// A quiet low sine with two loud bursts, the right channel a fifth higher; long enough for the long impulse to ring
// out completely after the first burst.
Channels testInput(float rate, int channels, int frames) {
    Channels input;
    for (int c = 0; c < channels; ++c) {
        std::vector<float> x = sine(c == 0 ? 110.0f : 165.0f, rate, frames, 0.2f);
        const std::vector<float> first = burst(1500.0f, rate, frames, frames / 20, frames / 40, 0.9f);
        const std::vector<float> second = burst(700.0f, rate, frames, frames / 2, frames / 10, 0.6f);
        for (int i = 0; i < frames; ++i) {
            x[i] += first[i] + second[i];
        }
        input.push_back(std::move(x));
    }
    return input;
}

// A decaying noise impulse of kLongTaps frames in two channels, loud at both ends so that trimming keeps every tap.
std::vector<float> longImpulse() {
    std::mt19937 engine(17);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> out(std::size_t(kLongTaps) * 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float decay = std::exp(-3.0f * float(i / 2) / float(kLongTaps));
        out[i] = 0.5f * decay * noise(engine);
    }
    out[0] = out[1] = 0.9f;
    out[out.size() - 2] = out[out.size() - 1] = 0.5f;
    return out;
}

class ReferenceRender : public ::testing::TestWithParam<ReferenceCase> {
protected:
    // The factory data is written once for every case.
    static void SetUpTestSuite() {
        installation = std::make_unique<TempInstallation>();
        installation->useAsProcessFolders();
        ASSERT_TRUE(datagen::writeFactoryData(installation->path()));
    }
    static void TearDownTestSuite() { installation.reset(); }

    Channels render(const ReferenceCase& c) {
        TestEngine engine;
        int frames = static_cast<int>(c.rate / 4.0f);
        qwxModuleCore* module = nullptr;
        if (c.subject == Subject::amp01) {
            module = new amp_01(&engine);
        } else if (c.subject == Subject::speaker01) {
            module = new speaker_01(&engine);
        } else {
            module = new convolver(&engine);
        }
        engine.insertModule(module);
        prepareAt(engine, *module, c.rate);
        if (c.subject == Subject::convolverLong) {
            const std::string path = installation->file("long.wav");
            writeFloatWav(path, 2, static_cast<int>(c.rate), longImpulse());
            auto* held = static_cast<convolver*>(module);
            held->setSwitchParameter(convolver::kHalfRateId, false);
            held->setSwitchParameter(convolver::kFactoryId, false);
            held->setStringParameter(path);
            EXPECT_EQ(held->heldConvolver()->length(), kLongTaps);
            frames = kLongTaps + kLongTaps / 4;
        }
        return renderModule(*module, testInput(c.rate, c.channels, frames), 64);
    }

    static std::unique_ptr<TempInstallation> installation;
};

std::unique_ptr<TempInstallation> ReferenceRender::installation;

std::string caseName(const ReferenceCase& c) {
    return std::string(c.name) + "_" + std::to_string(static_cast<int>(c.rate)) + "Hz_" + std::to_string(c.channels) +
           "ch";
}

std::string referencePath(const ReferenceCase& c) { return std::string(TMN_REFERENCE_RENDERS) + "/" + caseName(c); }

// The stored form: the checksum of the whole render, then the stored frames of each channel, little-endian.
struct StoredRender {
    std::uint64_t checksum = 0;
    Channels frames;
};

Channels storedFrames(const Channels& render) {
    Channels out;
    for (const std::vector<float>& samples : render) {
        std::vector<float>& kept = out.emplace_back();
        for (std::size_t i = 0; i < samples.size(); i += kStride) {
            kept.push_back(samples[i]);
        }
    }
    return out;
}

void writeStored(const std::string& path, const Channels& render) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::uint64_t checksum = fnv1a(render);
    out.write(reinterpret_cast<const char*>(&checksum), sizeof checksum);
    for (const std::vector<float>& kept : storedFrames(render)) {
        out.write(reinterpret_cast<const char*>(kept.data()), std::streamsize(kept.size() * sizeof(float)));
    }
}

bool readStored(const std::string& path, int channels, std::size_t framesPerChannel, StoredRender& stored) {
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(&stored.checksum), sizeof stored.checksum);
    stored.frames.assign(std::size_t(channels), std::vector<float>(framesPerChannel));
    for (std::vector<float>& kept : stored.frames) {
        in.read(reinterpret_cast<char*>(kept.data()), std::streamsize(kept.size() * sizeof(float)));
    }
    return in.good() && in.peek() == std::char_traits<char>::eof();
}

TEST_P(ReferenceRender, StaysWithinAMillionthOfTheRecordedPeak) {
    const ReferenceCase& c = GetParam();
    const Channels output = render(c);
    for (const std::vector<float>& samples : output) {
        ASSERT_GT(rms(samples), 1e-3) << "a silent render would hide any change";
    }
    if (const char* write = std::getenv("TMN_WRITE_REFERENCE_RENDERS"); write && std::string(write) == "1") {
        writeStored(referencePath(c), output);
        return;
    }
    const Channels kept = storedFrames(output);
    StoredRender stored;
    ASSERT_TRUE(readStored(referencePath(c), c.channels, kept[0].size(), stored)) << referencePath(c);
    if (c.exactArithmetic) {
        EXPECT_EQ(fnv1a(output), stored.checksum) << "the render is no longer bit-equal";
    }
    double peak = 0.0;
    for (const std::vector<float>& samples : stored.frames) {
        for (float x : samples) peak = std::max(peak, double(std::fabs(x)));
    }
    const double tolerance = kPeakFraction * peak;
    for (int ch = 0; ch < c.channels; ++ch) {
        for (std::size_t i = 0; i < kept[ch].size(); ++i) {
            ASSERT_NEAR(kept[ch][i], stored.frames[ch][i], tolerance) << "channel " << ch << " frame " << i * kStride;
        }
    }
}

constexpr ReferenceCase kCases[] = {
    {Subject::amp01, "amp_01", 44100.0f, 1, true},
    {Subject::amp01, "amp_01", 44100.0f, 2, true},
    {Subject::amp01, "amp_01", 48000.0f, 1, true},
    {Subject::amp01, "amp_01", 48000.0f, 2, true},
    {Subject::amp01, "amp_01", 96000.0f, 1, true},
    {Subject::amp01, "amp_01", 96000.0f, 2, true},
    {Subject::speaker01, "speaker_01", 44100.0f, 1, true},
    {Subject::speaker01, "speaker_01", 44100.0f, 2, true},
    {Subject::speaker01, "speaker_01", 48000.0f, 1, true},
    {Subject::speaker01, "speaker_01", 48000.0f, 2, true},
    {Subject::speaker01, "speaker_01", 96000.0f, 1, true},
    {Subject::speaker01, "speaker_01", 96000.0f, 2, true},
    {Subject::convolverFactory, "convolver_factory", 44100.0f, 1, false},
    {Subject::convolverFactory, "convolver_factory", 44100.0f, 2, false},
    {Subject::convolverFactory, "convolver_factory", 48000.0f, 1, false},
    {Subject::convolverFactory, "convolver_factory", 48000.0f, 2, false},
    {Subject::convolverFactory, "convolver_factory", 96000.0f, 1, false},
    {Subject::convolverFactory, "convolver_factory", 96000.0f, 2, false},
    {Subject::convolverLong, "convolver_long", 44100.0f, 1, false},
    {Subject::convolverLong, "convolver_long", 44100.0f, 2, false},
    {Subject::convolverLong, "convolver_long", 48000.0f, 1, false},
    {Subject::convolverLong, "convolver_long", 48000.0f, 2, false},
    {Subject::convolverLong, "convolver_long", 96000.0f, 1, false},
    {Subject::convolverLong, "convolver_long", 96000.0f, 2, false},
};

INSTANTIATE_TEST_SUITE_P(Modules, ReferenceRender, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) { return caseName(info.param); });

}  // namespace
}  // namespace tmn::test
