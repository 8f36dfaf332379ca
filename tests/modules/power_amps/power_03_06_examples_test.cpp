/*
 * Pins down the default figures of power_03 to power_06: the drive factor, the output gain in
 * decibels and as a number, whether a drive change re-applies the stored output level, and where
 * the presence network sits, judged against a network freshly set up at the same knob. Each test
 * ends by checking that drive 0 makes a loud input give exactly the output of a silent one.
 * power_04 also checks which supply nodes are written and that preparation clears the feedback on
 * both channels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "modules/power_amps/power_03.h"
#include "modules/power_amps/power_04.h"
#include "modules/power_amps/power_05.h"
#include "modules/power_amps/power_06.h"
#include "platform/decibels.h"
#include "tests/modules/power_amps/power_amp_fixture.h"

// The reference figures of the four power amplifiers built on the power section.
namespace tmn::test {
namespace {

// The presence network is where a fresh set-up at the knob would put it.
void expectPresenceAt(const qwxSignalSplit& network, float knob, float potOhms, bool taper) {
    // Built at the network's own rate with the same constants, so equal knobs must give
    // bit-identical weights and filter frequency; the 0–10 knob becomes 0.1 * knob, so knob 5 is
    // 0.5.
    qwxSignalSplit reference;
    reference.setup(1, taper, network.sampleRate(), potOhms, 1e-7f, 0.1f * knob, 4700.0f);
    EXPECT_EQ(network.lowPassWeightValue(), reference.lowPassWeightValue()) << "presence " << knob;
    EXPECT_EQ(network.directWeightValue(), reference.directWeightValue()) << "presence " << knob;
    EXPECT_EQ(network.networkFilter().frequency(), reference.networkFilter().frequency()) << "presence " << knob;
}

// A loud input gives exactly the output of a silent one.
void expectInputSilenced(const char* name, std::initializer_list<Setting> settings) {
    // Each amplitude gets a fresh amplifier, so both renders start from the same state and can be
    // compared sample for sample.
    const auto output = [&](float amplitude) {
        PowerAmp amp(name, settings);
        return amp.render(sine(440.0f, 44100.0f, 8192, amplitude));
    };
    EXPECT_EQ(output(1.0f), output(0.0f)) << name;
}

TEST(Power03, WorkedExamples) {
    PowerAmp amp("power_03");
    power_03& m = amp.as<power_03>();
    EXPECT_EQ(m.driveFactor(), 1.0f) << "drive 10 gives u = 100 x";
    EXPECT_EQ(m.outputGainFactor(), gainFromDb(-40.0f));
    // Checks the number itself, apart from gainFromDb.
    EXPECT_NEAR(m.outputGainFactor(), 0.0098f, 0.0001f);
    m.setParameter(kDriveId, 3.0f);
    EXPECT_EQ(m.outputGainFactor(), gainFromDb(-40.0f)) << "the drive does not change the output gain";
    *m.record<float>(offsetof(Power03PresetData, outputLevel)) = 6.0f;
    m.setParameter(kDriveId, 4.0f);
    // The drive change re-sends the level, so the gain becomes 6 - 40 = -34 dB.
    EXPECT_EQ(m.outputGainFactor(), gainFromDb(6.0f - 40.0f)) << "the drive re-sends the stored level";
    expectPresenceAt(m.presenceNetwork(), 5.0f, 4700.0f, true);
    expectInputSilenced("power_03", {{kDriveId, 0.0f}});
}

TEST(Power04, WorkedExamples) {
    PowerAmp amp("power_04");
    power_04& m = amp.as<power_04>();
    // Default drive 5 gives a factor of 0.5, and 200 * 0.5 = 100.
    EXPECT_EQ(200.0f * m.driveFactor(), 100.0f) << "drive 5 gives u = 100 x";
    EXPECT_EQ(m.outputGainFactor(), gainFromDb(-36.0f));
    EXPECT_NEAR(m.outputGainFactor(), 0.0156f, 0.0001f);
    m.setParameter(kDriveId, 9.0f);
    EXPECT_EQ(m.outputGainFactor(), gainFromDb(-36.0f));

    // Node 2 is computed and stored, and nothing reads it.
    amp.render(sine(440.0f, 44100.0f, 2048, 0.5f));
    // After rendering, node 1 of channel 0 has moved off 0 while node 2 stays exactly 0.
    EXPECT_NE(m.powerSupply().node(0, 1), 0.0f);
    EXPECT_EQ(m.powerSupply().node(0, 2), 0.0f);

    // After a preparation the feedback starts from 0 on both channels.
    renderModule(m, {sine(440.0f, 44100.0f, 512, 0.5f), sine(440.0f, 44100.0f, 512, 0.5f)}, 64);
    EXPECT_NE(m.powerSection().feedback(0), 0.0f);
    amp.prepare();
    EXPECT_EQ(m.powerSection().feedback(0), 0.0f);
    EXPECT_EQ(m.powerSection().feedback(1), 0.0f);
    expectInputSilenced("power_04", {{kDriveId, 0.0f}});
}

TEST(Power05, WorkedExamples) {
    PowerAmp amp("power_05");
    power_05& m = amp.as<power_05>();
    EXPECT_EQ(4.0f * m.driveFactor(), 20.0f) << "master 5 gives u = 20 x";
    EXPECT_EQ(m.outputGainFactor(), gainFromDb(-39.0f));
    EXPECT_NEAR(m.outputGainFactor(), 0.0110f, 0.0001f);
    // The presence record starts at 0, and the network follows it at 25 kΩ without taper, here at
    // knob 0 and after a set to 10.
    EXPECT_EQ(*m.record<float>(offsetof(Power05PresetData, presence)), 0.0f) << "zero after construction";
    expectPresenceAt(m.presenceNetwork(), 0.0f, 25000.0f, false);
    m.setParameter(kPresenceId, 10.0f);
    expectPresenceAt(m.presenceNetwork(), 10.0f, 25000.0f, false);
    expectInputSilenced("power_05", {{kDriveId, 0.0f}});
}

TEST(Power06, WorkedExamples) {
    PowerAmp amp("power_06");
    power_06& m = amp.as<power_06>();
    EXPECT_EQ(m.outputGainFactor(), gainFromDb(-30.0f));
    EXPECT_NEAR(m.outputGainFactor(), 0.0312f, 0.0001f);
    expectPresenceAt(m.presenceNetwork(), 0.0f, 25000.0f, false);
    // A stored level that was never sent: a drive that re-sent the level would apply it.
    *m.record<float>(offsetof(Power06PresetData, outputLevel)) = 6.0f;
    const struct {
        float drive;
        float ratio;
    } pots[] = {{10.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& pot : pots) {
        m.setParameter(kDriveId, pot.drive);
        // The pot ratio follows drive / 10: drive 10 gives 1, drive 0 gives 0.
        EXPECT_FLOAT_EQ(m.drivePotentiometer().ratio(), pot.ratio) << "drive " << pot.drive;
        EXPECT_EQ(m.outputGainFactor(), gainFromDb(-30.0f)) << "the drive does not re-send the level";
    }
    expectInputSilenced("power_06", {{kDriveId, 0.0f}});
}

}  // namespace
}  // namespace tmn::test
