/*
 * Checks the ped_bwt03 pedal on freshly prepared PreparedPedal instances. Reference rows compare
 * derived figures, with divider ratios computed by a separate qwxSignalSplit. Other tests check
 * the power supply charging from 0 towards 1, the wet signal swelling in after each preparation,
 * sag compressing the sound after a loud burst and then recovering, and each channel having its
 * own supply. The row texts label parameter 106 as gain, 107 turbo, 154 sag and 141 mix.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dsp/foundation/signal_split.h"
#include "modules/effects/ped_bwt03.h"
#include "tests/modules/effects/stomp_fixture.h"

namespace tmn::test {
namespace {

using Bwt03Pedal = PreparedPedal<ped_bwt03>;

// The divider ratio of a high-pass network of the pedal's values at the position.
float dividerRatioAt(float position) {
    // The expected ratio comes from a split class set up with the same arguments, with the
    // position set again, rather than from a number written into the table.
    qwxSignalSplit reference;
    reference.setup(0, true, 44100.0f, 1e6f, 1.2e-10f, position, -1.0f);
    reference.setPosition(position);
    return reference.ratio();
}

// The reference figures: each row acts on a freshly prepared module and reads one figure.
TEST(PedBwt03, WorkedExamples) {
    struct Row {
        const char* what;
        std::function<void(ped_bwt03&)> act;
        std::function<float(ped_bwt03&)> measure;
        float expected;
    };
    // gain(g) returns an act that sets parameter 106 to g.
    const auto gain = [](float g) { return [g](ped_bwt03& m) { m.setParameter(106, g); }; };
    // Worked figures: the low shelf sits at 0.66 of the input high pass, 80 × 0.66 = 52.8 Hz at
    // gain 0 and 780 × 0.66 = 514.8 Hz at gain 10. Meanwhile the shelf gain falls from +6 to +2 dB
    // and the divider positions move from 0.1 and 0.5 to 0.5 and 1. Rows with an empty act read
    // the defaults.
    const Row rows[] = {
        {"gain 0: divider A at 0.1", gain(0.0f), [](ped_bwt03& m) { return m.dividerAStage().ratio(); },
         dividerRatioAt(0.1f)},
        {"gain 0: divider B at 0.5", gain(0.0f), [](ped_bwt03& m) { return m.dividerBStage().ratio(); },
         dividerRatioAt(0.5f)},
        {"gain 0: input high pass at 80 Hz", gain(0.0f),
         [](ped_bwt03& m) { return m.inputHighPassFilter().frequency(); }, 80.0f},
        {"gain 0: low shelf at 52.8 Hz", gain(0.0f), [](ped_bwt03& m) { return m.lowShelfFilter().frequency(); },
         52.8f},
        {"gain 0: low shelf +6 dB", gain(0.0f), [](ped_bwt03& m) { return m.lowShelfFilter().gainDb(); }, 6.0f},
        {"gain 10: divider A at 0.5", gain(10.0f), [](ped_bwt03& m) { return m.dividerAStage().ratio(); },
         dividerRatioAt(0.5f)},
        {"gain 10: divider B at 1", gain(10.0f), [](ped_bwt03& m) { return m.dividerBStage().ratio(); },
         dividerRatioAt(1.0f)},
        {"gain 10: input high pass at 780 Hz", gain(10.0f),
         [](ped_bwt03& m) { return m.inputHighPassFilter().frequency(); }, 780.0f},
        {"gain 10: low shelf at 514.8 Hz", gain(10.0f), [](ped_bwt03& m) { return m.lowShelfFilter().frequency(); },
         514.8f},
        {"gain 10: low shelf +2 dB", gain(10.0f), [](ped_bwt03& m) { return m.lowShelfFilter().gainDb(); }, 2.0f},
        {"gain 10: stage 2 low pass at 1 kHz", gain(10.0f),
         [](ped_bwt03& m) { return m.interStageLowPass(1).frequency(); }, 1000.0f},
        {"tone 5: tone shelf at 1500 Hz", [](ped_bwt03&) {},
         [](ped_bwt03& m) { return m.toneShelfFilter().frequency(); }, 1500.0f},
        {"tone 5: tone shelf flat", [](ped_bwt03&) {}, [](ped_bwt03& m) { return m.toneShelfFilter().gainDb(); }, 0.0f},
        {"sag 0: no sag drive", [](ped_bwt03&) {}, [](ped_bwt03& m) { return m.sagDriveFactor(); }, 0.0f},
        {"turbo 4: peak at +4 dB", [](ped_bwt03& m) { m.setParameter(107, 4.0f); },
         [](ped_bwt03& m) { return m.turboPeakFilter().gainDb(); }, 4.0f},
        {"prepared supply starts at 0", [](ped_bwt03&) {}, [](ped_bwt03& m) { return m.powerSupply().supply(0); },
         0.0f},
    };
    // A new pedal for each row, so every figure is read just after preparation.
    for (const Row& row : rows) {
        Bwt03Pedal pedal;
        row.act(*pedal);
        EXPECT_FLOAT_EQ(row.measure(*pedal), row.expected) << row.what;
    }
}

TEST(PedBwt03, SagZeroLetsTheSupplySettleAtOne) {
    Bwt03Pedal pedal;
    // Five seconds of a 220 Hz tone at the default sag of 0.
    pedal.render(sine(220.0f, 44100.0f, 5 * 44100, 0.5f));
    EXPECT_NEAR(pedal->powerSupply().supply(0), 1.0f, 1e-3f);
}

// The wet signal swells in as the supply charges from 0; the dry half of a 50 % mix is there from the first block.
TEST(PedBwt03, EveryPreparationSwellsIn) {
    Bwt03Pedal pedal;
    // Twenty windows of 2205 samples, 50 ms each, across one second of input.
    const int window = 44100 / 20;
    const std::vector<float> input = sine(220.0f, 44100.0f, 44100, 0.3f);
    const std::vector<double> levels = rmsWindows(pedal.render(input), window);
    ASSERT_EQ(levels.size(), 20u);
    for (std::size_t w = 1; w < levels.size(); ++w) {
        // Each window must be strictly louder than the one before, and the last more than ten
        // times the first.
        EXPECT_GT(levels[w], levels[w - 1]) << "window " << w;
    }
    EXPECT_GT(levels.back(), 10.0 * levels.front());

    Bwt03Pedal half;
    half->setParameter(141, 50.0f);
    const std::vector<float> first = half.render(std::span(input).first(64));
    for (std::size_t i = 0; i < first.size(); ++i) {
        // With the supply at 0 the wet half adds nothing yet, so the first 64 samples must be the
        // input scaled by 5 and the output gain factor.
        EXPECT_NEAR(first[i], 5.0f * input[i] * half->outputGainFactor(), 1e-6f) << i;
    }
}

// The RMS of the first 100 ms of a probe tone after the supply charged, played after a pause that follows a loud
// burst (or silence).
double probeLevel(float sag, bool burst, int pauseSamples) {
    // Three seconds of silence let the supply charge. Then come half a second of a full-scale 220
    // Hz burst (or silence) and the pause, and finally 100 ms of a quiet probe whose RMS is
    // returned.
    Bwt03Pedal pedal;
    pedal->setParameter(154, sag);
    const int second = 44100;
    pedal.render(std::vector<float>(3 * second, 0.0f));
    pedal.render(burst ? sine(220.0f, 44100.0f, second / 2, 1.0f) : std::vector<float>(second / 2, 0.0f));
    pedal.render(std::vector<float>(static_cast<std::size_t>(pauseSamples), 0.0f));
    const std::vector<float> out = pedal.render(sine(220.0f, 44100.0f, second / 10, 0.05f));
    return rms(out);
}

TEST(PedBwt03, SagCompressesAfterALoudBurstThenRecovers) {
    // Each ratio divides the probe level after a burst by the level after silence. With sag 10 it
    // must fall below 0.8 of the sag 0 ratio, and after a three-second pause it must come back to
    // within 5 % of 1.
    const double flatRatio = probeLevel(0.0f, true, 0) / probeLevel(0.0f, false, 0);
    const double saggedRatio = probeLevel(10.0f, true, 0) / probeLevel(10.0f, false, 0);
    const double recoveredRatio = probeLevel(10.0f, true, 3 * 44100) / probeLevel(10.0f, false, 3 * 44100);
    EXPECT_LT(saggedRatio, 0.8 * flatRatio);
    EXPECT_NEAR(recoveredRatio, 1.0, 0.05);
}

TEST(PedBwt03, EachChannelHasItsOwnSupply) {
    const int second = 44100;
    const std::vector<float> quiet(3 * second, 0.0f);
    std::vector<float> burstLeft = sine(220.0f, 44100.0f, 3 * second, 1.0f);
    const std::vector<float> probe = sine(330.0f, 44100.0f, 3 * second, 0.05f);
    Channels outputs[2];
    for (int run = 0; run < 2; ++run) {
        Bwt03Pedal pedal;
        pedal->setParameter(154, 10.0f);
        // The right channel gets the same probe in both runs; only the left differs, silent in run
        // 0 and a loud burst in run 1.
        outputs[run] = renderModule(*pedal, Channels{run == 0 ? quiet : burstLeft, probe}, 64);
    }
    // An identical right channel shows the left burst does not sag the right channel's supply.
    EXPECT_EQ(outputs[0][1], outputs[1][1]);
    EXPECT_NE(outputs[0][0], outputs[1][0]);
}

}  // namespace
}  // namespace tmn::test
