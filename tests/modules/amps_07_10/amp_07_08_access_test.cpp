/*
 * For amp_07 and amp_08 in turn, a table of offsetof values into each preset-data struct is
 * checked against a freshly made module. Each valve record k must map, through the layout module's
 * liveObjects, to exactly one tube at the same address as the module's valveStage(k). The
 * tone-stack, supply, transformer and feedback offsets only have to resolve to a non-null typed
 * record. The order of valveRecords is therefore the stage-index order that valveStage expects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "modules/amps/amp_07.h"
#include "modules/amps/amp_08.h"
#include "tests/modules/amps_07_10/amp_07_08_fixture.h"

// Record access for panels and tweak dialogs: every valve record reaches its own live stage, and the supply,
// transformer, tone-stack and feedback records are where the panels look for them.
namespace tmn::test {
namespace {

// One module's record offsets, each taken with offsetof from that module's preset-data struct.
struct RecordAccess {
    const char* name;
    std::vector<int> valveRecords;  // in stage order
    std::vector<int> toneStacks;
    int supply;
    int transformer;
    int feedback;
};

// amp_07 lists ten valve records and amp_08 seven. In both, the positive and negative inputs come
// just before the output stage, so those indices must line up with each module's valveStage
// numbering.
const RecordAccess kModules[] = {
    {"amp_07",
     {offsetof(Amp07PresetData, firstStage), offsetof(Amp07PresetData, firstStageClean),
      offsetof(Amp07PresetData, secondStage), offsetof(Amp07PresetData, secondStageClean),
      offsetof(Amp07PresetData, thirdStage), offsetof(Amp07PresetData, fourthStage),
      offsetof(Amp07PresetData, fourthStageClean), offsetof(Amp07PresetData, positiveInput),
      offsetof(Amp07PresetData, negativeInput), offsetof(Amp07PresetData, outputStage)},
     {offsetof(Amp07PresetData, orangeTonestack), offsetof(Amp07PresetData, redTonestack)},
     offsetof(Amp07PresetData, supply),
     offsetof(Amp07PresetData, transformer),
     offsetof(Amp07PresetData, feedbackCoefficient)},
    {"amp_08",
     {offsetof(Amp08PresetData, normalFirstStage), offsetof(Amp08PresetData, normalSecondStage),
      offsetof(Amp08PresetData, cleanFirstStage), offsetof(Amp08PresetData, cleanSecondStage),
      offsetof(Amp08PresetData, positiveInput), offsetof(Amp08PresetData, negativeInput),
      offsetof(Amp08PresetData, outputStage)},
     {offsetof(Amp08PresetData, cleanTonestack), offsetof(Amp08PresetData, normalTonestack)},
     offsetof(Amp08PresetData, supply),
     offsetof(Amp08PresetData, transformer),
     offsetof(Amp08PresetData, feedbackCoefficient)},
};

// The pointer dynamic_cast yields null for anything but amp_07, which then falls through to
// moduleOf<amp_08>. That reference cast throws std::bad_cast for any other module type.
const qwxTube& stageOf(ModuleUnderTest& m, int index) {
    if (auto* amp = dynamic_cast<amp_07*>(m.module)) {
        return amp->valveStage(index);
    }
    return moduleOf<amp_08>(m).valveStage(index);
}

TEST(Amp07Amp08Access, RecordsReachTheirLiveBlocks) {
    for (const RecordAccess& r : kModules) {
        // A fresh module with no settings is made for each table entry, so one entry's checks
        // cannot affect the next.
        ModuleUnderTest m(r.name, {});
        LayoutModule& module = layoutOf(m);
        for (std::size_t k = 0; k < r.valveRecords.size(); ++k) {
            const LiveObjects live = module.liveObjects(r.valveRecords[k]);
            // This compares addresses, not values: the record must point at the very stage object
            // the module runs, not a copy of it.
            EXPECT_EQ(live.tubes, &stageOf(m, static_cast<int>(k))) << r.name << " stage " << k;
            // A count of 1 means each valve record drives a single stage, not a run of several.
            EXPECT_EQ(live.tubeCount, 1) << r.name << " stage " << k;
        }
        for (int offset : r.toneStacks) {
            // Tone stacks are only checked for presence, read as TonestackSettings; their contents
            // are not examined here.
            EXPECT_NE(module.record<TonestackSettings>(offset), nullptr) << r.name << " " << offset;
        }
        EXPECT_NE(module.record<PowerSupplySettings>(r.supply), nullptr) << r.name;
        EXPECT_NE(module.record<TransformerSettings>(r.transformer), nullptr) << r.name;
        // The feedback record is a single float coefficient rather than a settings struct.
        EXPECT_NE(module.record<float>(r.feedback), nullptr) << r.name;
    }
}

}  // namespace
}  // namespace tmn::test
