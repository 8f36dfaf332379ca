/*
 * Checks ped_guvnor through the PreparedPedal fixture, with one prepared module per test or row. A
 * table reads the figures the module derives after at most one parameter set. The other tests
 * render signals and judge the output, or reach preset records by byte offset together with the
 * live filters built from them. A record edit counts only once the module is unprepared and
 * prepared again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "modules/effects/ped_guvnor.h"
#include "platform/decibels.h"
#include "tests/modules/effects/stomp_fixture.h"

namespace tmn::test {
namespace {

using GuvnorPedal = PreparedPedal<ped_guvnor>;

// The reference figures: each row acts on a freshly prepared module and reads one figure.
TEST(PedGuvnor, WorkedExamples) {
    // One worked example holds an action, a reading taken after it, the expected figure and the
    // allowed distance. A tolerance of 0 passes only an exact float match.
    struct Row {
        const char* what;
        std::function<void(ped_guvnor&)> act;
        std::function<float(ped_guvnor&)> measure;
        float expected;
        float tolerance;
    };
    // The gain rows at 20 and -1 read 3500 and 1300 Hz on the low pass, so settings past the row
    // ends are held at the end values. The type row packs both filter type codes into one number,
    // high pass in the tens, so 54 expects codes 5 and 4.
    const Row rows[] = {
        {"gain 3 right after preparation: drive gain", [](ped_guvnor&) {},
         [](ped_guvnor& m) { return m.driveGainFactor(); }, 19.2f, 1e-5f},
        {"gain 3 right after preparation: gain high pass", [](ped_guvnor&) {},
         [](ped_guvnor& m) { return m.gainHighPassFilter().frequency(); }, 180.0f, 1e-3f},
        {"gain 3 right after preparation: gain low pass", [](ped_guvnor&) {},
         [](ped_guvnor& m) { return m.gainLowPassFilter().frequency(); }, 1480.0f, 1e-3f},
        {"the gain filters keep their records' types", [](ped_guvnor&) {},
         [](ped_guvnor& m) { return float(m.gainHighPassFilter().type() * 10 + m.gainLowPassFilter().type()); }, 54.0f,
         0.0f},
        {"gain 10: high pass at 570 Hz", [](ped_guvnor& m) { m.setParameter(149, 10.0f); },
         [](ped_guvnor& m) { return m.gainHighPassFilter().frequency(); }, 570.0f, 0.0f},
        {"gain 20 takes the end value", [](ped_guvnor& m) { m.setParameter(149, 20.0f); },
         [](ped_guvnor& m) { return m.gainLowPassFilter().frequency(); }, 3500.0f, 0.0f},
        {"gain -1 takes the end value", [](ped_guvnor& m) { m.setParameter(149, -1.0f); },
         [](ped_guvnor& m) { return m.gainLowPassFilter().frequency(); }, 1300.0f, 0.0f},
        {"level 19 dB: output gain 1", [](ped_guvnor& m) { m.setParameter(28, 19.0f); },
         [](ped_guvnor& m) { return m.outputGainFactor(); }, 1.0f, 0.0f},
        {"default level: -19 dB", [](ped_guvnor&) {}, [](ped_guvnor& m) { return m.outputGainFactor(); },
         gainFromDb(-19.0f), 0.0f},
        {"DC blocker at 15 Hz", [](ped_guvnor&) {}, [](ped_guvnor& m) { return m.dcBlockerFilter().frequency(); },
         15.0f, 0.0f},
        {"mix 25: wet", [](ped_guvnor& m) { m.setParameter(141, 25.0f); },
         [](ped_guvnor& m) { return m.wetGainFactor(); }, 0.25f, 0.0f},
    };
    // A fresh pedal per row keeps one row's parameter set out of the next, and the row's text
    // names any failure.
    for (const Row& row : rows) {
        GuvnorPedal pedal;
        row.act(*pedal);
        EXPECT_NEAR(row.measure(*pedal), row.expected, row.tolerance) << row.what;
    }
}

// Id 141 is the mix, as the table's mix row shows. At 0, every output sample must equal 10 × input
// × outputGainFactor() exactly. ASSERT_EQ stops at the first index that differs.
TEST(PedGuvnor, MixZeroIsTenTimesTheInputAtTheOutputGain) {
    GuvnorPedal pedal;
    pedal->setParameter(141, 0.0f);
    const std::vector<float> input = noise(5, 4096, 0.5f);
    const std::vector<float> output = pedal.render(input);
    for (std::size_t i = 0; i < input.size(); ++i) {
        ASSERT_EQ(output[i], 10.0f * input[i] * pedal->outputGainFactor()) << i;
    }
}

// Both stages are held between the rails: however loud the input, the processed peak stays under a bound.
TEST(PedGuvnor, LoudInputsSaturateAtTheRails) {
    std::vector<double> peaks;
    // A one-second 220 Hz sine at amplitudes 1, 10 and 100, each on a fresh pedal set to the
    // table's gain 10 and 19 dB level. Only the second half-second is searched, so the onset stays
    // out of the peak.
    for (const float scale : {1.0f, 10.0f, 100.0f}) {
        GuvnorPedal pedal;
        pedal->setParameter(149, 10.0f);
        pedal->setParameter(28, 19.0f);
        const std::vector<float> out = pedal.render(sine(220.0f, 44100.0f, 44100, scale));
        double peak = 0.0;
        for (std::size_t i = 22050; i < out.size(); ++i) {
            peak = std::max(peak, double(std::fabs(out[i])));
        }
        peaks.push_back(peak);
    }
    // Peaks are judged against the amplitude-1 peak. A hundredfold louder sine may raise it less
    // than threefold, and no peak may reach 50.
    for (const double peak : peaks) {
        EXPECT_LT(peak, 3.0 * peaks.front());
        EXPECT_LT(peak, 50.0);
    }
}

TEST(PedGuvnor, DistortionRisesWithGain) {
    // -1 lets the first gain pass with any higher reading. Each later gain must read strictly more
    // distortion at 440 Hz, amplitude 0.01.
    double previous = -1.0;
    for (const float gain : {0.5f, 2.0f, 5.0f, 10.0f}) {
        GuvnorPedal pedal;
        pedal->setParameter(149, gain);
        const double thd = pedal.distortion(440.0f, 0.01f);
        EXPECT_GT(thd, previous) << "gain " << gain;
        previous = thd;
    }
}

TEST(PedGuvnor, SilenceGivesSilenceOnceTheDcBlockerSettled) {
    GuvnorPedal pedal;
    // Four seconds of zeros are rendered, but only the last second is judged. This gives the 15 Hz
    // DC blocker three seconds to settle.
    const std::vector<float> out = pedal.render(std::vector<float>(4 * 44100, 0.0f));
    const std::span<const float> last(out.data() + 3 * 44100, 44100);
    EXPECT_LT(rms(last), 1e-5);
}

// Offsets 0 to 148 hold filter records and 184 holds a tonestack record; asking 184 for a filter
// record gives null. Offsets 0 and 112 each have one live filter tuned to its record's frequency,
// while 148 and 184 have none.
TEST(PedGuvnor, RecordsAndLiveFiltersByOffset) {
    GuvnorPedal pedal;
    for (const int offset : {0, 40, 76, 112, 148}) {
        EXPECT_NE(pedal->record<GenfilterSettings>(offset), nullptr) << offset;
    }
    EXPECT_NE(pedal->record<TonestackSettings>(184), nullptr);
    EXPECT_EQ(pedal->record<GenfilterSettings>(184), nullptr);
    for (const int offset : {0, 112}) {
        const LiveObjects objects = pedal->liveObjects(offset);
        ASSERT_NE(objects.filters, nullptr) << offset;
        EXPECT_EQ(objects.filterCount, 1) << offset;
        EXPECT_EQ(objects.filters->frequency(), pedal->record<GenfilterSettings>(offset)->frequency) << offset;
    }
    EXPECT_TRUE(pedal->liveObjects(148).empty());
    EXPECT_TRUE(pedal->liveObjects(184).empty());
}

// Filter records at 0 and 112 get a new frequency and gain, and then the tonestack's treble is
// zeroed. After unprepare() then prepare(), the same 8192-sample sine must render differently.
TEST(PedGuvnor, ARecordEditActsAfterTheNextPreparation) {
    const std::vector<float> input = sine(220.0f, 44100.0f, 8192, 0.2f);
    for (const int offset : {0, 112}) {
        GuvnorPedal pedal;
        const std::vector<float> before = pedal.render(input);
        pedal->record<GenfilterSettings>(offset)->frequency = 3000.0f;
        pedal->record<GenfilterSettings>(offset)->gain = 12.0f;
        pedal->unprepare();
        pedal->prepare();
        EXPECT_NE(pedal.render(input), before) << offset;
    }
    GuvnorPedal pedal;
    const std::vector<float> before = pedal.render(input);
    pedal->record<TonestackSettings>(184)->treble = 0.0f;
    pedal->unprepare();
    pedal->prepare();
    EXPECT_NE(pedal.render(input), before);
}

}  // namespace
}  // namespace tmn::test
