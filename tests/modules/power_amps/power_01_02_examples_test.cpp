#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modules/power_amps/power_01.h"
#include "modules/power_amps/power_02.h"
#include "platform/decibels.h"
#include "tests/modules/power_amps/power_amp_fixture.h"

// The reference figures of the two power amplifiers with input compressors, and power_02's Clean switch.
namespace tmn::test {
namespace {

constexpr int kCleanId = 121;

void expectInputSilenced(const char* name) {
    const auto output = [name](float amplitude) {
        PowerAmp amp(name, {{kDriveId, 0.0f}});
        return amp.render(sine(440.0f, 44100.0f, 8192, amplitude));
    };
    EXPECT_EQ(output(1.0f), output(0.0f)) << name << ": drive 0 silences the input";
}

TEST(Power01, WorkedExamples) {
    PowerAmp amp("power_01");
    power_01& m = amp.as<power_01>();
    EXPECT_EQ(m.outputGainFactor(), std::exp(-35.0f * 0.1155268f)) << "drive 3, level 0";
    m.setParameter(kLevelId, kSilenceDb);
    EXPECT_EQ(m.outputGainFactor(), 0.0f);
    const struct {
        float drive;
        float taper;
    } tapers[] = {{0.0f, 0.0f}, {10.0f, 1.0f}};
    for (const auto& t : tapers) {
        m.setParameter(kDriveId, t.drive);
        EXPECT_NEAR(m.driveTaperFactor(), t.taper, 1e-6f) << "drive " << t.drive;
    }
    expectInputSilenced("power_01");
}

// An input above 20 enters the compressor's envelope as 20.
TEST(Power01, CompressorEnvelopeTakesAtMostTwenty) {
    const auto envelopeAfter = [](float x) {
        PowerAmp amp("power_01");
        std::vector<float> one{x};
        amp.render(one);
        return amp.as<power_01>().inputCompressor(0).envelope;
    };
    const float c = [] {
        PowerAmp amp("power_01");
        return amp.as<power_01>().inputCompressor(0).smoothingCoefficient();
    }();
    EXPECT_EQ(envelopeAfter(20.0f), c * 20.0f);
    EXPECT_EQ(envelopeAfter(100.0f), envelopeAfter(20.0f));
    EXPECT_EQ(envelopeAfter(-1e6f), envelopeAfter(20.0f));
    EXPECT_LT(envelopeAfter(10.0f), envelopeAfter(20.0f));
}

TEST(Power02, WorkedExamples) {
    PowerAmp amp("power_02");
    power_02& m = amp.as<power_02>();
    EXPECT_EQ(m.outputGainFactor(), std::exp(-35.0f * 0.1155268f)) << "drive 2, level 0";
    EXPECT_TRUE(m.cleanOn());
    m.setSwitchParameter(kCleanId, false);
    EXPECT_FALSE(m.cleanOn());
    EXPECT_EQ(m.outputGainFactor(), std::exp(-35.0f * 0.1155268f)) << "Clean does not change the output level";
    m.setParameter(kLevelId, kSilenceDb);
    EXPECT_EQ(m.outputGainFactor(), 0.0f);
    expectInputSilenced("power_02");
}

// With the Normal filter made equal to the Clean filter, Clean on drives the output stage eight times softer and
// makes it 32 times louder: a small signal comes out four times as loud, and a loud one less distorted.
TEST(Power02, CleanDrivesSofterAndAmplifiesAfterwards) {
    const auto steady = [](bool clean, float amplitude) {
        PowerAmp amp("power_02", {}, [clean](LayoutModule& m) {
            m.setSwitchParameter(kCleanId, clean);
            *m.record<GenfilterSettings>(offsetof(Power02PresetData, normal)) =
                *m.record<GenfilterSettings>(offsetof(Power02PresetData, clean));
        });
        return amp.steadyTone(200.0f, amplitude);
    };
    const double on = measureTone(steady(true, 1e-3f), 200.0f, 44100.0f).magnitude;
    const double off = measureTone(steady(false, 1e-3f), 200.0f, 44100.0f).magnitude;
    EXPECT_NEAR(on / off, 32.0 / 8.0, 0.04 * 4.0);
    EXPECT_LT(totalHarmonicDistortion(steady(true, 1.0f), 200.0f, 44100.0f, 8),
              totalHarmonicDistortion(steady(false, 1.0f), 200.0f, 44100.0f, 8));
}

// A single-ended output stage rests at a DC offset that Clean's x32 scales into the boosted transformer core; the
// combination may mute, and it stays finite.
TEST(Power02, CleanWithASingleEndedStageStaysFinite) {
    PowerAmp amp("power_02", {}, [](LayoutModule& m) {
        m.record<TubeParameters>(offsetof(Power02PresetData, outputStage))->configuration = kTubeConfigSingleEnded;
    });
    const std::vector<float> y = amp.steadyTone(200.0f, 0.1f);
    for (float v : y) {
        ASSERT_TRUE(std::isfinite(v));
    }
}

}  // namespace
}  // namespace tmn::test
