/*
 * Checks the treble booster's filter settings against worked figures. PreparedPedal then measures
 * its response: more treble than bass, two decibels per unit of parameter 149, and a top end
 * lowered by parameter 205.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "modules/effects/treblebooster.h"
#include "platform/decibels.h"
#include "tests/modules/effects/stomp_fixture.h"

namespace tmn::test {
namespace {

using TrebleBoosterPedal = PreparedPedal<treblebooster>;

// The reference figures: each row acts on a freshly prepared module and reads one figure.
TEST(Treblebooster, WorkedExamples) {
    struct Row {
        const char* what;
        std::function<void(treblebooster&)> act;
        std::function<float(treblebooster&)> measure;
        float expected;
    };
    // The rows' labels tie 154 to cool and 205 to noise control. For cool 0, default and 10 the
    // rows give a high pass at 300, 500 and 700 Hz and shelves at 0, -3.75 and -7.5 dB. For noise
    // control 0, default and 10 the low pass sits at 400 e^3, 400 e^1.5 (about 1793 Hz) and 400
    // Hz.
    const auto cool = [](float c) { return [c](treblebooster& m) { m.setParameter(154, c); }; };
    const auto noiseControl = [](float n) { return [n](treblebooster& m) { m.setParameter(205, n); }; };
    const auto none = [](treblebooster&) {};
    const Row rows[] = {
        {"defaults: high pass at 500 Hz", none, [](treblebooster& m) { return m.boostHighPassFilter().frequency(); },
         500.0f},
        {"defaults: boost of +31 dB", none, [](treblebooster& m) { return m.boostHighPassFilter().level(); },
         gainFromDb(31.0f)},
        {"defaults: first shelf -3.75 dB", none, [](treblebooster& m) { return m.trebleShelfFilter(0).gainDb(); },
         -3.75f},
        {"defaults: second shelf -3.75 dB", none, [](treblebooster& m) { return m.trebleShelfFilter(1).gainDb(); },
         -3.75f},
        {"defaults: low pass at 400 e^1.5 Hz", none,
         [](treblebooster& m) { return m.noiseLowPassFilter().frequency(); }, 400.0f * std::exp(1.5f)},
        {"cool 0: high pass at 300 Hz", cool(0.0f),
         [](treblebooster& m) { return m.boostHighPassFilter().frequency(); }, 300.0f},
        {"cool 0: shelves flat", cool(0.0f), [](treblebooster& m) { return m.trebleShelfFilter(1).gainDb(); }, 0.0f},
        {"cool 10: high pass at 700 Hz", cool(10.0f),
         [](treblebooster& m) { return m.boostHighPassFilter().frequency(); }, 700.0f},
        {"cool 10: shelves at -7.5 dB", cool(10.0f), [](treblebooster& m) { return m.trebleShelfFilter(0).gainDb(); },
         -7.5f},
        {"cool 8 raises the boost by 3 dB", cool(8.0f),
         [](treblebooster& m) { return m.boostHighPassFilter().level(); }, gainFromDb(34.0f)},
        {"noise control 10: low pass at 400 Hz", noiseControl(10.0f),
         [](treblebooster& m) { return m.noiseLowPassFilter().frequency(); }, 400.0f},
        {"noise control 0: low pass at about 8.03 kHz", noiseControl(0.0f),
         [](treblebooster& m) { return m.noiseLowPassFilter().frequency(); }, 400.0f * std::exp(3.0f)},
    };
    // A fresh pedal for each row. EXPECT_FLOAT_EQ allows four units in the last place, so each
    // figure must match to float precision.
    for (const Row& row : rows) {
        TrebleBoosterPedal pedal;
        row.act(*pedal);
        EXPECT_FLOAT_EQ(row.measure(*pedal), row.expected) << row.what;
    }
    // Confirms that the label's 8.03 kHz agrees with 400 e^3, about 8034 Hz.
    EXPECT_NEAR(400.0f * std::exp(3.0f), 8034.0f, 1.0f);
}

TEST(Treblebooster, BoostsTheTrebleOverTheBass) {
    TrebleBoosterPedal pedal;
    // Both frequencies use the same small amplitude, so the gap of more than 15 dB comes from the
    // frequency response alone.
    EXPECT_GT(pedal.responseDb(2000.0f, 1e-3f) - pedal.responseDb(100.0f, 1e-3f), 15.0);
}

TEST(Treblebooster, EachUnitOfGainAddsTwoDecibels) {
    // Pairs 0 and 1, 4 and 5, and 9 and 10, each on two fresh pedals. The dB difference is turned
    // back into a ratio, which must lie within 1e-4 of 2 dB, about 1.259.
    for (const float gain : {0.0f, 4.0f, 9.0f}) {
        TrebleBoosterPedal lower;
        TrebleBoosterPedal higher;
        lower->setParameter(149, gain);
        higher->setParameter(149, gain + 1.0f);
        const double ratio =
            std::pow(10.0, (higher.responseDb(2000.0f, 1e-3f) - lower.responseDb(2000.0f, 1e-3f)) / 20.0);
        EXPECT_NEAR(ratio, gainFromDb(2.0f), 1e-4) << "gain " << gain;
    }
}

TEST(Treblebooster, NoiseControlTamesTheTopEnd) {
    TrebleBoosterPedal quiet;
    TrebleBoosterPedal open;
    quiet->setParameter(205, 10.0f);
    open->setParameter(205, 0.0f);
    // The tilt is the 8 kHz level minus the 1 kHz level. At noise control 10 it must lie more than
    // 20 dB below the tilt at 0.
    const double quietTilt = quiet.responseDb(8000.0f, 1e-3f) - quiet.responseDb(1000.0f, 1e-3f);
    const double openTilt = open.responseDb(8000.0f, 1e-3f) - open.responseDb(1000.0f, 1e-3f);
    EXPECT_LT(quietTilt, openTilt - 20.0);
}

}  // namespace
}  // namespace tmn::test
