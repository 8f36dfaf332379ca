/*
 * Checks the ped_bwt01 pedal, each time on a freshly prepared PreparedPedal. It covers reference
 * figures for filter and gain values derived from one parameter, the mix law, distortion that
 * rises with gain, and the muffler's effect. It also looks up stored records and live objects by
 * byte offset and tests which record edits change the sound once the pedal is prepared again. The
 * row texts label the numeric parameter ids: 149 gain, 153 muffler, 154 cool, 28 level and 141
 * mix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "modules/effects/ped_bwt01.h"
#include "platform/decibels.h"
#include "tests/modules/effects/stomp_fixture.h"

namespace tmn::test {
namespace {

using Bwt01Pedal = PreparedPedal<ped_bwt01>;

// The reference figures: each row acts on a freshly prepared module and reads one figure.
TEST(PedBwt01, WorkedExamples) {
    // act sets one parameter on the pedal and measure reads one derived figure; EXPECT_FLOAT_EQ
    // allows only a few ULPs of difference from expected.
    struct Row {
        const char* what;
        std::function<void(ped_bwt01&)> act;
        std::function<float(ped_bwt01&)> measure;
        float expected;
    };
    // Worked figures: gain 0 puts both low passes at 8500 Hz with drive 0, and gain 10 puts them
    // at 6000 Hz with drive 1. Muffler 0 gives transformer drive 0.1 with compensation 10 and
    // muffler 9 gives 1 and 1, so drive times compensation is 1 at both ends. Cool 4 lifts the
    // peak by 6 dB, sets its level to -4 dB and cuts the treble shelf by 1 dB.
    const Row rows[] = {
        {"gain 0: input low pass at 8500 Hz", [](ped_bwt01& m) { m.setParameter(149, 0.0f); },
         [](ped_bwt01& m) { return m.inputLowPassFilter().frequency(); }, 8500.0f},
        {"gain 0: output low pass at 8500 Hz", [](ped_bwt01& m) { m.setParameter(149, 0.0f); },
         [](ped_bwt01& m) { return m.outputLowPassFilter().frequency(); }, 8500.0f},
        {"gain 0: drive gain 0", [](ped_bwt01& m) { m.setParameter(149, 0.0f); },
         [](ped_bwt01& m) { return m.driveGainFactor(); }, 0.0f},
        {"gain 10: input low pass at 6000 Hz", [](ped_bwt01& m) { m.setParameter(149, 10.0f); },
         [](ped_bwt01& m) { return m.inputLowPassFilter().frequency(); }, 6000.0f},
        {"gain 10: output low pass at 6000 Hz", [](ped_bwt01& m) { m.setParameter(149, 10.0f); },
         [](ped_bwt01& m) { return m.outputLowPassFilter().frequency(); }, 6000.0f},
        {"gain 10: drive gain 1", [](ped_bwt01& m) { m.setParameter(149, 10.0f); },
         [](ped_bwt01& m) { return m.driveGainFactor(); }, 1.0f},
        {"muffler 9: transformer drive 1", [](ped_bwt01& m) { m.setParameter(153, 9.0f); },
         [](ped_bwt01& m) { return m.transformerDriveFactor(); }, 1.0f},
        {"muffler 9: compensation 1", [](ped_bwt01& m) { m.setParameter(153, 9.0f); },
         [](ped_bwt01& m) { return m.compensationFactor(); }, 1.0f},
        {"muffler 0: transformer drive 0.1", [](ped_bwt01& m) { m.setParameter(153, 0.0f); },
         [](ped_bwt01& m) { return m.transformerDriveFactor(); }, 0.1f},
        {"muffler 0: compensation 10", [](ped_bwt01& m) { m.setParameter(153, 0.0f); },
         [](ped_bwt01& m) { return m.compensationFactor(); }, 10.0f},
        {"cool 0: cool peak flat", [](ped_bwt01& m) { m.setParameter(154, 0.0f); },
         [](ped_bwt01& m) { return m.coolPeakFilter().gainDb(); }, 0.0f},
        {"cool 0: cool peak level 0 dB", [](ped_bwt01& m) { m.setParameter(154, 0.0f); },
         [](ped_bwt01& m) { return m.coolPeakFilter().level(); }, 1.0f},
        {"cool 0: cool shelf flat", [](ped_bwt01& m) { m.setParameter(154, 0.0f); },
         [](ped_bwt01& m) { return m.coolShelfFilter().gainDb(); }, 0.0f},
        {"cool 0: treble shelf flat", [](ped_bwt01& m) { m.setParameter(154, 0.0f); },
         [](ped_bwt01& m) { return m.trebleShelfFilter().gainDb(); }, 0.0f},
        {"cool 4: cool peak +6 dB", [](ped_bwt01& m) { m.setParameter(154, 4.0f); },
         [](ped_bwt01& m) { return m.coolPeakFilter().gainDb(); }, 6.0f},
        {"cool 4: cool peak level -4 dB", [](ped_bwt01& m) { m.setParameter(154, 4.0f); },
         [](ped_bwt01& m) { return m.coolPeakFilter().level(); }, gainFromDb(-4.0f)},
        {"cool 4: treble shelf -1 dB", [](ped_bwt01& m) { m.setParameter(154, 4.0f); },
         [](ped_bwt01& m) { return m.trebleShelfFilter().gainDb(); }, -1.0f},
        {"level 20 dB: output gain 1", [](ped_bwt01& m) { m.setParameter(28, 20.0f); },
         [](ped_bwt01& m) { return m.outputGainFactor(); }, 1.0f},
    };
    // Each row gets its own pedal, so no setting from an earlier row is carried over.
    for (const Row& row : rows) {
        Bwt01Pedal pedal;
        row.act(*pedal);
        EXPECT_FLOAT_EQ(row.measure(*pedal), row.expected) << row.what;
    }
}

TEST(PedBwt01, MixFiftySubtractsTheDryHalf) {
    const std::vector<float> input = sine(330.0f, 44100.0f, 8192, 0.3f);
    std::vector<std::vector<float>> outputs;
    // The order fixes the indices: outputs[0] is fully wet, outputs[1] fully dry and outputs[2]
    // the half mix.
    for (const float mix : {100.0f, 0.0f, 50.0f}) {
        Bwt01Pedal pedal;
        pedal->setParameter(141, mix);
        outputs.push_back(pedal.render(input));
    }
    for (std::size_t i = 0; i < input.size(); ++i) {
        // At mix 50 every sample must be the mean of the fully wet and fully dry outputs within
        // 1e-6, so the mix is a plain linear blend.
        ASSERT_NEAR(outputs[2][i], 0.5f * outputs[0][i] + 0.5f * outputs[1][i], 1e-6f) << i;
    }
    // At sample 100 the 330 Hz input is near its negative peak, and a negative product means the
    // dry output has the opposite sign.
    EXPECT_LT(outputs[1][100] * input[100], 0.0f) << "the dry path is inverted";
}

TEST(PedBwt01, DistortionRisesWithGain) {
    double previous = -1.0;
    // Each gain must give strictly more distortion of a quiet 440 Hz tone than the one before;
    // previous starts at -1 so the first gain always passes.
    for (const float gain : {1.0f, 4.0f, 7.0f, 10.0f}) {
        Bwt01Pedal pedal;
        pedal->setParameter(149, gain);
        const double thd = pedal.distortion(440.0f, 0.05f);
        EXPECT_GT(thd, previous) << "gain " << gain;
        previous = thd;
    }
}

TEST(PedBwt01, MufflerKeepsTheSmallSignalLevelAndAddsDistortion) {
    Bwt01Pedal open;
    Bwt01Pedal muffled;
    open->setParameter(153, 0.0f);
    muffled->setParameter(153, 9.0f);
    // At an amplitude of 1e-3 the muffler may move the 440 Hz level by at most 1 dB.
    EXPECT_NEAR(open.responseDb(440.0f, 1e-3f), muffled.responseDb(440.0f, 1e-3f), 1.0);
    // At a low gain the valves stay clean enough for the transformer's core to decide the distortion of a loud
    // low note.
    open->setParameter(149, 1.0f);
    muffled->setParameter(149, 1.0f);
    // At gain 1 a loud 82 Hz note must distort more than one and a half times as much with the
    // muffler at 9 as at 0.
    EXPECT_GT(muffled.distortion(82.0f, 0.5f), 1.5 * open.distortion(82.0f, 0.5f));
}

TEST(PedBwt01, RecordsAndLiveObjectsByOffset) {
    Bwt01Pedal pedal;
    // Byte offsets of four filter records; each must resolve to a record.
    for (const int offset : {0, 40, 76, 112}) {
        EXPECT_NE(pedal->record<GenfilterSettings>(offset), nullptr) << offset;
    }
    EXPECT_NE(pedal->record<TonestackSettings>(148), nullptr);
    // The tone stack record at offset 148 holds model 3.
    EXPECT_EQ(pedal->record<TonestackSettings>(148)->model, 3);
    // The three tube records lie 180 bytes apart. Their live tubes are contiguous: stage s maps to
    // the first stage's live tube plus s, one tube each.
    const int tubeOffsets[] = {460, 640, 820};
    for (int stage = 0; stage < 3; ++stage) {
        const TubeParameters* record = pedal->record<TubeParameters>(tubeOffsets[stage]);
        ASSERT_NE(record, nullptr) << stage;
        EXPECT_EQ(record->supply, 50.0f) << stage;
        const LiveObjects objects = pedal->liveObjects(tubeOffsets[stage]);
        EXPECT_EQ(objects.tubes, pedal->liveTube(tubeOffsets[0]) + stage) << stage;
        EXPECT_EQ(objects.tubeCount, 1) << stage;
    }
    EXPECT_EQ(pedal->record<TubeParameters>(460)->outputLevelDb, -6.0f);
    EXPECT_EQ(pedal->record<TubeParameters>(640)->outputLevelDb, -3.0f);
    EXPECT_EQ(pedal->record<TubeParameters>(820)->type, kTube12AX7Syl);
    const LiveObjects post = pedal->liveObjects(112);
    ASSERT_NE(post.filters, nullptr);
    EXPECT_EQ(post.filters->frequency(), 2340.0f);
    // The filter record at offset 0 has no live object, unlike the post filter at 112, which has
    // one at 2340 Hz.
    EXPECT_TRUE(pedal->liveObjects(0).empty());
}

// The records off the signal road keep the sound; a tube or tone-stack edit changes it after a preparation.
TEST(PedBwt01, RecordEditsAfterTheNextPreparation) {
    const std::vector<float> input = sine(220.0f, 44100.0f, 8192, 0.3f);
    Bwt01Pedal reference;
    const std::vector<float> original = reference.render(input);
    struct Edit {
        const char* what;
        std::function<void(ped_bwt01&)> edit;
        bool changes;
    };
    // Edits to the two filter records leave the sound as it was, while edits to the tube and tone
    // stack records change it once the pedal is unprepared and prepared again.
    const Edit edits[] = {
        {"post filter", [](ped_bwt01& m) { m.record<GenfilterSettings>(112)->gain = 15.0f; }, false},
        {"filter A", [](ped_bwt01& m) { m.record<GenfilterSettings>(0)->frequency = 3000.0f; }, false},
        {"input tube", [](ped_bwt01& m) { m.record<TubeParameters>(460)->outputLevelDb = 0.0f; }, true},
        {"second distortion tube", [](ped_bwt01& m) { m.record<TubeParameters>(820)->supply = 250.0f; }, true},
        {"tone stack", [](ped_bwt01& m) { m.record<TonestackSettings>(148)->treble = 0.0f; }, true},
    };
    for (const Edit& e : edits) {
        Bwt01Pedal pedal;
        e.edit(*pedal);
        pedal->unprepare();
        pedal->prepare();
        // The whole rendered vector is compared exactly with the unedited reference, so any change
        // in any sample counts.
        EXPECT_EQ(pedal.render(input) != original, e.changes) << e.what;
    }
}

}  // namespace
}  // namespace tmn::test
