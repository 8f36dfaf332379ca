/*
 * Checks the engine's MIDI map through single scenarios. Each chain module gets one unassigned
 * entry per mappable id. Chain edits drop or renumber entries, while engine-level entries with a
 * negative module stay put. `setMidiMapping` updates an existing pair or appends a new one, and
 * the getters answer empty outside the map. `verifyParamMap`, which `OnProgramChanged` also
 * triggers, keeps stale entries and appends the missing ones.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/modules/product/chain_edit_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

// Each test gets its own installation and engine. Members are built in declaration order and
// destroyed in reverse, so the installation outlives the engine.
struct MidiMapFixture : ::testing::Test {
    TempInstallation installation;
    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();

    // The module of the entry for (object, id), or -100 when there is none.
    int moduleOfEntry(int id, int status, int data1) const {
        // Returns the module of the first entry matching id, status and data1; the distinct data1
        // values the tests set make that match unique.
        for (const midiMapEntry& entry : engine->copyMidiMap())
            if (entry.parameterId == id && entry.status == status && entry.data1 == data1) return entry.module;
        return -100;
    }
};

TEST_F(MidiMapFixture, EveryModuleGetsOneUnassignedEntryPerMappableId) {
    runCommands(*engine, "last X; last Y");
    const std::vector<midiMapEntry> map = engine->copyMidiMap();
    ASSERT_EQ(map.size(), 5u);  // X: 0 and 114; Y: 14, 19 and 114
    for (const midiMapEntry& entry : map) {
        // An unassigned entry has -1 in both status and data1.
        EXPECT_EQ(entry.status, -1);
        EXPECT_EQ(entry.data1, -1);
    }
}

TEST_F(MidiMapFixture, RemovingTheMiddleOfThreeDropsItsEntriesAndRenumbersTheLast) {
    runCommands(*engine, "last X; last Y; last X");
    // The data1 values 1, 2 and 3 tag each module's entry so it can be found after the edit.
    engine->setMidiMapping(0, 0, 176, 1);
    engine->setMidiMapping(1, 19, 176, 2);
    engine->setMidiMapping(2, 0, 176, 3);
    runCommand(*engine, "delete 1");
    EXPECT_EQ(moduleOfEntry(0, 176, 1), 0);
    EXPECT_EQ(moduleOfEntry(19, 176, 2), -100);
    EXPECT_EQ(moduleOfEntry(0, 176, 3), 1);
    // The map held 2 + 3 + 2 = 7 entries; removing the three of the middle `Y` leaves 4.
    EXPECT_EQ(engine->getMidiMapSize(), 4);
}

TEST_F(MidiMapFixture, MovingModuleZeroToTwoRenumbersAllThree) {
    runCommands(*engine, "last X; last X; last X");
    for (int m = 0; m < 3; ++m) engine->setMidiMapping(m, 0, 176, m);
    // Moving 0 to 2 turns order 0,1,2 into 1,2,0. The tag-0 entry now names module 2, tag 1 names
    // 0 and tag 2 names 1.
    ASSERT_TRUE(engine->moveModule(0, 2));
    EXPECT_EQ(moduleOfEntry(0, 176, 0), 2);
    EXPECT_EQ(moduleOfEntry(0, 176, 1), 0);
    EXPECT_EQ(moduleOfEntry(0, 176, 2), 1);
    ASSERT_TRUE(engine->moveModule(2, 0));
    for (int m = 0; m < 3; ++m) EXPECT_EQ(moduleOfEntry(0, 176, m), m);
}

TEST_F(MidiMapFixture, EngineEntriesStayTheEnginesThroughMovesAndRemovals) {
    runCommands(*engine, "last X; last X; last X");
    // Engine-level entries for modules -10, -2 and -1 must keep their module number through the
    // moves, delete and insert below.
    engine->setMidiMapping(-10, 28, 176, 50);
    engine->setMidiMapping(-2, 202, 176, 51);
    engine->setMidiMapping(-1, 28, 144, 52);
    ASSERT_TRUE(engine->moveModule(1, 2));
    ASSERT_TRUE(engine->moveModule(2, 0));
    runCommand(*engine, "delete 0");
    runCommand(*engine, "before 0 Y");
    EXPECT_EQ(moduleOfEntry(28, 176, 50), -10);
    EXPECT_EQ(moduleOfEntry(202, 176, 51), -2);
    EXPECT_EQ(moduleOfEntry(28, 144, 52), -1);
}

TEST_F(MidiMapFixture, SetMidiMappingUpdatesAnExistingPairAndAppendsANewOne) {
    runCommands(*engine, "last X");
    const int size = engine->getMidiMapSize();
    {
        LogCapture log;
        // The pair (0, 0) already exists, so its entry is updated in place and the size stays the
        // same.
        engine->setMidiMapping(0, 0, 176, 7);
        EXPECT_TRUE(log.containsText("Updating mappable parameter. Module 0, Param 0."));
    }
    EXPECT_EQ(engine->getMidiMapSize(), size);
    {
        LogCapture log;
        // No entry exists yet for (-2, 28), so one is appended at index `size`, with data1 -1
        // stored as given.
        engine->setMidiMapping(-2, 28, 224, -1);
        EXPECT_TRUE(log.containsText("Making parameter mappable. Module -2, Param 28."));
    }
    ASSERT_EQ(engine->getMidiMapSize(), size + 1);
    int status = 0;
    int data1 = 0;
    engine->getMidiMapping(size, status, data1);
    EXPECT_EQ(status, 224);
    EXPECT_EQ(data1, -1);
    EXPECT_EQ(engine->getMappingModule(size), -2);
    EXPECT_EQ(engine->getMappingModuleName(size), "Chain header");
    EXPECT_EQ(engine->getMappingParameterName(size), "Output level");
    // Entry 0 belongs to the first chain module, so its names come from that module.
    EXPECT_EQ(engine->getMappingModuleName(0), "test_gain");
    EXPECT_EQ(engine->getMappingParameterName(0), "Preamp Gain");
}

TEST_F(MidiMapFixture, EntryGettersAnswerEmptyForAnIndexOutOfRange) {
    runCommands(*engine, "last X");
    // Module 7 and id 600 do not exist. The entry is stored anyway and its name getters answer
    // empty strings.
    engine->setMidiMapping(7, 600, 176, 1);
    const int stale = engine->getMidiMapSize() - 1;
    EXPECT_EQ(engine->getMappingModuleName(stale), "");
    EXPECT_EQ(engine->getMappingParameterName(stale), "");
    // -1, the map size and 100000 all lie outside the map. Each getter answers -1 or an empty
    // string.
    for (int entry : {-1, engine->getMidiMapSize(), 100000}) {
        int status = 0;
        int data1 = 0;
        engine->getMidiMapping(entry, status, data1);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(data1, -1);
        EXPECT_EQ(engine->getMappingModule(entry), -1);
        EXPECT_EQ(engine->getMappingParameterName(entry), "");
        EXPECT_EQ(engine->getMappingModuleName(entry), "");
    }
}

TEST_F(MidiMapFixture, VerifyKeepsAStaleEntryLogsItAndAppendsMissingEntriesAfterIt) {
    runCommands(*engine, "last X");
    // As the sizes below show, the map holds none of `X`'s entries after this call.
    engine->clearParamMap(-1);
    engine->setMidiMapping(0, 19, 176, 3);   // the gain module has no switch 19
    engine->setMidiMapping(5, 0, 176, 4);    // no module 5
    engine->setMidiMapping(0, 700, 176, 5);  // no such id
    LogCapture log;
    engine->verifyParamMap();
    EXPECT_TRUE(log.containsText("Mapping 19 in module 0 is no longer mappable. Old preset?"));
    EXPECT_TRUE(log.containsText("Mapping 0 in module 5 is no longer mappable. Old preset?"));
    EXPECT_TRUE(log.containsText("Mapping 700 in module 0 is no longer mappable. Old preset?"));
    const std::vector<midiMapEntry> map = engine->copyMidiMap();
    // The three stale entries keep their places and order. After them come the two entries of `X`
    // that were missing, for ids 0 and 114.
    ASSERT_EQ(map.size(), 5u);
    EXPECT_EQ(map[0].parameterId, 19);
    EXPECT_EQ(map[1].module, 5);
    EXPECT_EQ(map[2].parameterId, 700);
    EXPECT_EQ(map[3].parameterId, 0);
    EXPECT_EQ(map[3].module, 0);
    EXPECT_EQ(map[4].parameterId, 114);
}

TEST_F(MidiMapFixture, TheProgramChangedHookVerifiesTheMap) {
    runCommands(*engine, "last X");
    engine->clearParamMap(-1);
    engine->OnProgramChanged();
    // 2 is `X`'s entries for ids 0 and 114, rebuilt by the verification the hook runs.
    EXPECT_EQ(engine->getMidiMapSize(), 2);
}

}  // namespace
}  // namespace tmn::test
