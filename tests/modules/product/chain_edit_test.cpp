/*
 * Drives the product engine's chain edits through short scripts and checks the resulting chain,
 * the answer of a move, refresh requests to the bridge, the merge log message and the MIDI map.
 * Each EditCase clears the chain, builds a start chain with its setup commands, and gives every
 * map entry its own status and data byte. It then runs one edit under a LogCapture and compares
 * chain letters and map entries keyed by module serial. Further tests cover a bad registry index,
 * indexOfModule, clearing the chain, and saveSnapshots with a bridge that builds panels on a
 * synchronous refresh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "tests/modules/product/chain_edit_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

// Counted in the captured log: inserting a merge also inserts markers A and B ahead of it and logs
// this once.
constexpr const char* kMergeMessage = "User inserts Splitter merge module. Inserting chain A & B as well";

// Chains are written one letter per module in chain order; positions in commands count from 0.
struct EditCase {
    const char* name;
    const char* setup;     // commands that build the starting chain
    const char* start;     // the chain they build
    const char* edit;      // the command checked
    const char* expected;  // the chain afterwards
    bool answer;           // what a move answers
    int mergeInserts;      // merge messages the edit logs
};

// Trace of the common setup: "last X" gives X, "last M" gives XABM, Y before position 2 (B) gives
// XAYBM, and Z before position 4 (M) gives XAYBZM. Deleting B or M, or replacing A, B or M,
// removes all three splitter parts and keeps the modules between them. A move outside 0 to
// length-1 answers false and changes nothing, while moving M alone leaves A and B in place.
const EditCase kCases[] = {
    {"merge into empty chain", "", "", "last M", "ABM", true, 1},
    {"merge after a module", "last X", "X", "after 0 M", "XABM", true, 1},
    {"merge before a module", "last X", "X", "before 0 M", "ABMX", true, 1},
    {"insert before", "last X; last Y", "XY", "before 1 Z", "XZY", true, 0},
    {"insert after", "last X; last Y", "XY", "after 1 Z", "XYZ", true, 0},
    {"insert last", "last X", "X", "last W", "XW", true, 0},
    {"delete marker B", "last X; last M; before 2 Y; before 4 Z", "XAYBZM", "delete 3", "XYZ", true, 0},
    {"delete merge", "last X; last M; before 2 Y; before 4 Z", "XAYBZM", "delete 5", "XYZ", true, 0},
    {"delete ordinary", "last X; last M; before 2 Y; before 4 Z", "XAYBZM", "delete 2", "XABZM", true, 0},
    {"replace merge", "last X; last M; before 2 Y; before 4 Z", "XAYBZM", "replace 5 N", "XYZN", true, 0},
    {"replace marker B", "last X; last M; before 2 Y; before 4 Z", "XAYBZM", "replace 3 N", "XYNZ", true, 0},
    {"replace marker A", "last X; last M; before 2 Y; before 4 Z", "XAYBZM", "replace 1 N", "XNYZ", true, 0},
    {"replace by merge", "last X; last Y", "XY", "replace 1 M", "XABM", true, 1},
    {"replace by failing row", "last X; last M; before 2 Y", "XAYBM", "replace 4 0", "XAYBM", true, 0},
    {"replace by row past registry", "last X; last Y", "XY", "replace 0 ?", "XY", true, 0},
    {"replace by negative row", "last X; last Y", "XY", "replace 0 -", "XY", true, 0},
    {"insert failing row", "last X", "X", "last 0", "X", true, 0},
    {"insert row past registry", "last X", "X", "after 0 ?", "X", true, 0},
    {"insert negative row", "last X", "X", "before 0 -", "X", true, 0},
    {"insert before null", "last X", "X", "before -1 Y", "X", true, 0},
    {"insert after stray module", "last X", "X", "after 99 Y", "X", true, 0},
    {"replace stray module", "last X", "X", "replace 99 Y", "X", true, 0},
    {"delete null", "last X", "X", "delete -1", "X", true, 0},
    {"delete stray module", "last X", "X", "delete 99", "X", true, 0},
    {"move first to third", "last X; last Y; last Z; last N", "XYZN", "move 0 2", "YZXN", true, 0},
    {"move last to first", "last X; last Y; last Z", "XYZ", "move 2 0", "ZXY", true, 0},
    {"move to itself", "last X; last Y; last Z", "XYZ", "move 2 2", "XYZ", true, 0},
    {"move from -1", "last X; last Y; last Z", "XYZ", "move -1 0", "XYZ", false, 0},
    {"move to -1", "last X; last Y; last Z", "XYZ", "move 0 -1", "XYZ", false, 0},
    {"move to length", "last X; last Y; last Z", "XYZ", "move 0 3", "XYZ", false, 0},
    {"move from length", "last X; last Y; last Z", "XYZ", "move 3 0", "XYZ", false, 0},
    {"move far out", "last X; last Y; last Z", "XYZ", "move 1 -7", "XYZ", false, 0},
    {"move splitter", "last X; last M", "XABM", "move 3 0", "MXAB", true, 0},
    {"merge-first: replace merge", "place 0 M; place 1 X; place 2 A; place 3 Y; place 4 B", "MXAYB", "replace 0 N",
     "NXY", true, 0},
    {"merge-first: replace marker B", "place 0 M; place 1 X; place 2 A; place 3 Y; place 4 B", "MXAYB", "replace 4 N",
     "XYN", true, 0},
    {"merge-first: replace marker A", "place 0 M; place 1 X; place 2 A; place 3 Y; place 4 B", "MXAYB", "replace 2 N",
     "XNY", true, 0},
    {"merge-first: delete merge", "place 0 M; place 1 X; place 2 A; place 3 Y; place 4 B", "MXAYB", "delete 0", "XY",
     true, 0},
    {"merge-first: delete marker B", "place 0 M; place 1 X; place 2 A; place 3 Y; place 4 B", "MXAYB", "delete 4", "XY",
     true, 0},
};

// Members are initialised in declaration order, so the temporary installation and the bridge
// factory exist before the engine is made; the factory makes the engine's bridge a
// RecordingGuiBridge, which the static_cast relies on.
struct ChainEditFixture : ::testing::Test {
    TempInstallation installation;
    ScopedGuiBridgeFactory bridges{[] { return std::make_unique<RecordingGuiBridge>(); }};
    std::unique_ptr<TestProductEngine> engine = TestProductEngine::make();
    RecordingGuiBridge& bridge = static_cast<RecordingGuiBridge&>(engine->getGuiBridge());
};

TEST_F(ChainEditFixture, EditScripts) {
    // The main panel is created once, before the cases, so every case runs with it present.
    ASSERT_NE(engine->createGUI(nullptr), nullptr);
    for (const EditCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The engine and bridge live across cases, so refresh counts are taken as differences from
        // this point.
        engine->deleteCurrentModules();
        runCommands(*engine, c.setup);
        ASSERT_EQ(chainLetters(*engine), c.start);
        // Distinct bytes per entry make an entry moved to another module show as a changed value.
        assignEveryEntry(*engine);
        const MapByObject before = mapByObject(*engine);
        const std::vector<qwxModuleCore*> chainBefore = engine->chainModules();
        const std::size_t refreshesBefore = bridge.count(GuiCallKind::refreshModuleConfiguration);

        std::vector<std::string> texts;
        bool answer = false;
        {
            // The capture covers only the edit, so messages from the setup commands are not
            // counted.
            LogCapture log;
            answer = runCommand(*engine, c.edit);
            texts = log.texts();
        }

        EXPECT_EQ(chainLetters(*engine), c.expected);
        EXPECT_EQ(answer, c.answer);
        const std::vector<qwxModuleCore*> chainAfter = engine->chainModules();
        // Every module left in the chain must be prepared after the edit.
        for (qwxModuleCore* module : chainAfter) EXPECT_TRUE(module->isPrepared()) << letterOfModule(module);
        // Compares module pointers in order: an insert, delete, replace or real move changes the
        // vector, while a failed edit or a move to itself leaves it equal and must ask no refresh.
        const bool changed = chainAfter != chainBefore;
        EXPECT_EQ(bridge.count(GuiCallKind::refreshModuleConfiguration) - refreshesBefore, changed ? 1u : 0u);
        for (std::size_t i = 0; i < bridge.callCount(); ++i)
            if (bridge.call(i).kind == GuiCallKind::refreshModuleConfiguration) {
                // Covers every call recorded so far, earlier cases included: no refresh from a
                // chain edit is synchronous.
                EXPECT_FALSE(bridge.call(i).flag);
            }
        EXPECT_EQ(std::count(texts.begin(), texts.end(), kMergeMessage), c.mergeInserts);

        const MapByObject after = mapByObject(*engine);
        const std::set<std::uint64_t> survivors = serialsOf(chainAfter);
        // Entries of deleted modules may vanish; entries of the engine (serial 0) and of surviving
        // modules must keep their key and value, which catches entries still tied to a position
        // that has shifted.
        for (const auto& [key, value] : before) {
            if (key.first && !survivors.count(key.first)) continue;
            auto found = after.find(key);
            ASSERT_NE(found, after.end()) << "lost entry of id " << key.second;
            EXPECT_EQ(found->second, value) << "entry of id " << key.second << " names another module";
        }
        for (const auto& [key, value] : after)
            if (!before.count(key)) {
                EXPECT_EQ(value, std::pair(-1, -1)) << "new entry of id " << key.second;
            }
    }
}

// Exactly two error rows: one for 999 and one for -1, each also answering null.
TEST_F(ChainEditFixture, AnOutOfRangeRegistryIndexLogsAnErrorAndCreatesNothing) {
    LogCapture log;
    EXPECT_EQ(engine->createNewModule(999), nullptr);
    EXPECT_EQ(engine->createNewModule(-1), nullptr);
    const std::vector<LogCapture::Row> rows = log.rows();
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const LogCapture::Row& row) { return row.level == LogLevel::Error; }),
              2);
}

// -2 for null, -1 for a module the chain does not hold, otherwise its position.
TEST_F(ChainEditFixture, IndexOfModuleAnswersMinusTwoForNullAndMinusOneForAStrayModule) {
    runCommands(*engine, "last X; last Y");
    EXPECT_EQ(engine->indexOfModule(nullptr), -2);
    auto other = TestProductEngine::make();
    // The module is never inserted, so the unique_ptr owns and deletes it.
    std::unique_ptr<qwxModuleCore> stray(other->createNewModule(TestProductEngine::kStereoRow));
    EXPECT_EQ(engine->indexOfModule(stray.get()), -1);
    EXPECT_EQ(engine->indexOfModule(engine->getModuleAt(1)), 1);
}

// The entry set on the engine itself (-2) goes too, and clearing the chain asks no refresh.
TEST_F(ChainEditFixture, DeletingTheWholeChainEmptiesTheMapAndAsksNoRefresh) {
    ASSERT_NE(engine->createGUI(nullptr), nullptr);
    runCommands(*engine, "last X; last M");
    engine->setMidiMapping(-2, 28, 176, 7);
    const std::size_t refreshes = bridge.count(GuiCallKind::refreshModuleConfiguration);
    engine->deleteCurrentModules();
    EXPECT_EQ(engine->getModuleCount(), 0);
    EXPECT_EQ(engine->getMidiMapSize(), 0);
    EXPECT_EQ(bridge.count(GuiCallKind::refreshModuleConfiguration), refreshes);
}

// A bridge that, like the real GUI, builds every module's panel on a synchronous rebuild.
class PanelBuildingBridge : public RecordingGuiBridge {
public:
    // Records the call first so it is counted, then builds panels only for a synchronous request
    // and only while theEngine is set.
    void refreshModuleConfiguration(bool synchronous) override {
        RecordingGuiBridge::refreshModuleConfiguration(synchronous);
        qwxGenericNative* const engine = theEngine.load();
        if (!synchronous || !engine) return;
        for (int i = 0; i < engine->getModuleCount(); ++i) engine->getModuleAt(i)->getGUI(mainPanel(), {0, 0});
    }
    void destroyPanel(ModulePanel* panel) override {
        RecordingGuiBridge::destroyPanel(panel);
        // The bridge owns panels passed to it, so it deletes each after recording the call.
        delete panel;
    }
};

// An empty panel, registered below so that the two test module names have a panel creator.
class FakeModulePanel : public ModulePanel {};

// saveSnapshots does nothing without a main panel, or without a log capture; with both, it saves
// one screenshot per registry module that has a panel creator and leaves the chain and MIDI map
// empty.
TEST(SaveSnapshots, ShowsEveryRegistryModuleAndLeavesTheChainEmpty) {
    TempInstallation installation;
    ScopedGuiBridgeFactory bridges{[] { return std::make_unique<PanelBuildingBridge>(); }};
    auto engine = TestProductEngine::make();
    // theEngine is a global read by the bridge; it is reset at the end of the test.
    theEngine = engine.get();
    auto& bridge = static_cast<PanelBuildingBridge&>(engine->getGuiBridge());
    for (const char* name : {"test_stereo", "utl_splitter_merge"})
        PanelFactory::instance().registerCreator(
            name, [](qwxModuleCore*, MainPanel*, PanelPosition) -> ModulePanel* { return new FakeModulePanel; });

    runCommands(*engine, "last X; last Y");
    engine->saveSnapshots();
    EXPECT_EQ(engine->getModuleCount(), 2) << "without a main panel nothing happens";
    EXPECT_EQ(bridge.count(GuiCallKind::saveScreenshot), 0u);

    ASSERT_NE(engine->createGUI(nullptr), nullptr);
    engine->saveSnapshots();
    EXPECT_EQ(engine->getModuleCount(), 2) << "without logging nothing happens";

    {
        LogCapture log;
        engine->saveSnapshots();
    }
    EXPECT_EQ(engine->getModuleCount(), 0);
    EXPECT_EQ(engine->getMidiMapSize(), 0);
    std::size_t withPanel = 0;
    // Counts registry rows whose creator succeeds and whose module has a panel creator; this must
    // equal the screenshots saved.
    for (int index = 0; index < static_cast<int>(engine->getModuleRegistry().size()); ++index) {
        std::unique_ptr<qwxModuleCore> module(engine->createNewModule(index));
        if (module && PanelFactory::instance().hasCreator(module->OnGetName())) ++withPanel;
    }
    EXPECT_GE(withPanel, 2u);
    EXPECT_EQ(bridge.count(GuiCallKind::saveScreenshot), withPanel);

    // The panel factory is a singleton, so the test creators are removed before other tests run.
    for (const char* name : {"test_stereo", "utl_splitter_merge"}) PanelFactory::instance().unregisterCreator(name);
    theEngine = nullptr;
}

}  // namespace
}  // namespace tmn::test
