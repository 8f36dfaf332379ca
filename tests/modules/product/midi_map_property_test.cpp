/*
 * Runs twelve seeded sequences of forty random chain edits and checks after each edit that the
 * MIDI map entries follow their modules. Before each edit every entry is assigned and the map is
 * snapshotted by object with `mapByObject`. After `runCommand` applies the edit, three things must
 * hold. Entries of modules that left the chain must be gone, and entries of surviving modules must
 * still carry their old values. `checkOneEntryPerMappablePair` must find exactly one entry for
 * each mappable pair, and negative module numbers must be -2 or -10. `randomEdit` draws the edits
 * from the current chain, so each seed replays the same sequence.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

#include "tests/modules/product/chain_edit_support.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

// True when any module in the chain reports a splitter type above zero.
bool hasSplitter(const TestProductEngine& engine) {
    for (qwxModuleCore* module : engine.chainModules())
        if (module->OnGetSplitterType() > 0) return true;
    return false;
}

// One random edit as the chain editor could ask it: a splitter group only while the chain holds none.
std::string randomEdit(const TestProductEngine& engine, std::mt19937& random) {
    const int length = engine.getModuleCount();
    // `M` is offered only while `hasSplitter` is false. Case 3 applies the same rule, so every
    // edit path respects it.
    const std::string letters = hasSplitter(engine) ? "XYZNW" : "XYZNWM";
    const char letter = letters[random() % letters.size()];
    // The index is drawn before the switch, so the order of `random()` calls fixes the sequence
    // for a seed. With an empty chain it is `"0"`; with three modules it is `"0"` to `"2"`.
    const std::string any = length > 0 ? std::to_string(random() % length) : "0";
    // Cases 4 and 5 both move, so a move comes up 2 times in 8 and each other edit 1 in 8.
    switch (random() % 8) {
    case 0:
        return std::string("last ") + letter;
    case 1:
        return "before " + any + " " + letter;
    case 2:
        return "after " + any + " " + letter;
    case 3:
        return hasSplitter(engine) ? std::string("last X") : std::string("last M");
    case 4:
    case 5:
        // The target index is drawn independently and may equal the source.
        return "move " + any + " " + (length > 0 ? std::to_string(random() % length) : "0");
    case 6:
        return "delete " + any;
    default:
        return "replace " + any + " " + letter;
    }
}

void checkOneEntryPerMappablePair(const TestProductEngine& engine) {
    const int length = engine.getModuleCount();
    std::set<std::pair<int, int>> entries;
    for (const midiMapEntry& entry : engine.copyMidiMap()) {
        if (entry.module < 0) continue;
        EXPECT_LT(entry.module, length);
        // `insert` returns false in `.second` for a pair already seen, which flags a duplicate
        // entry.
        EXPECT_TRUE(entries.insert({entry.module, entry.parameterId}).second)
            << "two entries for module " << entry.module << " id " << entry.parameterId;
    }
    // Ids 0 to 255 are scanned: a pair must have an entry exactly when `isMappable` says so, in
    // both directions.
    for (int module = 0; module < length; ++module)
        for (int id = 0; id < 256; ++id)
            EXPECT_EQ(entries.count({module, id}) == 1, engine.isMappable(module, id)) << module << "/" << id;
}

TEST(MidiMapProperty, EntriesFollowTheirModulesThroughRandomEdits) {
    TempInstallation installation;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto engine = TestProductEngine::make();
        std::mt19937 random(seed);
        for (int step = 0; step < 40; ++step) {
            assignEveryEntry(*engine);
            const MapByObject before = mapByObject(*engine);
            const std::string edit = randomEdit(*engine, random);
            runCommand(*engine, edit);
            // The trace is added after the edit so that a failure shows the chain letters the edit
            // produced.
            SCOPED_TRACE("step " + std::to_string(step) + ": " + edit + " -> " + chainLetters(*engine));

            const MapByObject after = mapByObject(*engine);
            const std::vector<qwxModuleCore*> chain = engine->chainModules();
            const std::set<std::uint64_t> survivors = serialsOf(chain);
            for (const auto& [key, value] : before) {
                auto found = after.find(key);
                // A nonzero object serial that is no longer in the chain means the module was
                // removed, so its entry must be gone. Keys with a zero first part are never
                // treated as removed.
                if (key.first && !survivors.count(key.first)) {
                    EXPECT_EQ(found, after.end());
                    continue;
                }
                // `ASSERT_NE` leaves the whole test, since a missing entry would make the next
                // lines dereference `end()`.
                ASSERT_NE(found, after.end()) << "lost the entry of id " << key.second;
                EXPECT_EQ(found->second, value) << "the entry of id " << key.second << " names another module";
            }
            checkOneEntryPerMappablePair(*engine);
            for (const midiMapEntry& entry : engine->copyMidiMap())
                if (entry.module < 0) {
                    EXPECT_TRUE(entry.module == -2 || entry.module == -10) << entry.module;
                }
            // Stops at the first failing step, because later steps would only repeat the same
            // fault.
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace tmn::test
