/*
 * Exercises the engine's program and bank storage inside a TempInstallation folder. It covers
 * saving programs into bank files, export and import of single programs, program loads, and the
 * guard that refuses a load just after another load. It also covers how banks are created, listed,
 * deleted, adopted from bytes and kept aside when they fail to read. The ProgramsTest fixture
 * gives every engine a RecordingGuiBridge, which supplies chosen file paths and records posted
 * messages. It also provides a ScriptedMessagePresenter that collects shown boxes and a
 * FakeEngineClock that the tests move forward by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/byte_writer.h"
#include "engine/module/module_core.h"
#include "engine/state/bank_file.h"
#include "engine/state/program_file.h"
#include "platform/locks.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/engine/state/state_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

using Engine = TestProductEngine;

class ProgramsTest : public ::testing::Test {
protected:
    // The installation's folders become the process folders before any engine is made, so every
    // engine's banks live inside the temporary installation.
    ProgramsTest() { installation.useAsProcessFolders(); }

    std::unique_ptr<Engine> makeEngine() {
        auto engine = Engine::make();
        // The factory below makes every bridge a RecordingGuiBridge, which both this cast and
        // bridgeOf rely on.
        bridges.push_back(static_cast<RecordingGuiBridge*>(&engine->getGuiBridge()));
        return engine;
    }
    RecordingGuiBridge& bridgeOf(Engine& engine) { return static_cast<RecordingGuiBridge&>(engine.getGuiBridge()); }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.shown) texts.push_back(box.text);
        return texts;
    }
    // Stores the engine's state as a new program and leaves the load window.
    void storeProgram(Engine& engine, const std::string& name) {
        // A new program is made first and then named and saved, so the name lands in the new
        // program.
        ASSERT_TRUE(engine.saveAsNewProgram());
        engine.setCurrentProgramName(name);
        ASSERT_TRUE(engine.saveProgram());
        // 1001 is just over one second, the window after a load within which loadProgram is
        // refused.
        clock.advance(1001);
    }

    TempInstallation installation;
    ScopedGuiBridgeFactory bridgeFactory{[] { return std::make_unique<RecordingGuiBridge>(); }};
    ScriptedMessagePresenter boxes;
    FakeEngineClock clock;
    std::vector<RecordingGuiBridge*> bridges;
};

TEST_F(ProgramsTest, ExportImportLoadGivesTheExportedChunk) {
    auto engine = makeEngine();
    engine->insertModuleLast(Engine::kPresetBlockRow);
    engine->setLevel(-6.5f, true, true);
    storeProgram(*engine, "Crunch");
    const std::string file = installation.file("crunch.TMNprogram");
    // Two file choices: the first answers the export's dialog and the second the import's.
    bridgeOf(*engine).chosenFiles = {file, file};
    ASSERT_TRUE(engine->exportProgram("TMNprogram"));
    std::vector<uint8_t> exported;
    engine->getChunk(exported);

    const int id = engine->importProgram("TMNprogram");
    // Slot 0 already holds the stored program, so the imported one gets id 1 and becomes current
    // under its exported name.
    ASSERT_EQ(id, 1);
    EXPECT_EQ(engine->getCurrentProgramName(), "Crunch");
    // The chain is cleared and the clock moved past the window, so the load must restore
    // everything from the imported program.
    engine->setChunk(nullptr, 0, false);
    clock.advance(1001);
    ASSERT_TRUE(engine->loadProgram(id));
    std::vector<uint8_t> loaded;
    engine->getChunk(loaded);
    EXPECT_EQ(loaded, exported);
    EXPECT_EQ(engine->getCurrentProgram(), 1);
    storeFuzzSeed("program_file", "exported", readFileBytes(file));
}

TEST_F(ProgramsTest, ImportFailuresAnswerMinusOneWithTheirBoxes) {
    auto engine = makeEngine();
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        std::vector<std::string> boxes;
    };
    // Version 2 followed by 516 zeros makes a complete 520-byte head.
    ByteWriter version2;
    version2.writeI32(2);
    version2.writeZeros(516);
    // Version 1, a zero name block, a size near 2 GiB and only 8 data bytes.
    ByteWriter beyond;
    beyond.writeI32(1);
    beyond.writeZeros(512);
    beyond.writeI32(0x7FFFFFFF);
    beyond.writeZeros(8);
    // A short head fails without a box, while a wrong version or a size beyond the file each show
    // one.
    const std::vector<Case> cases = {
        {"version 2", version2.take(), {"Wrong file format version."}},
        {"short head", std::vector<uint8_t>(519, 0), {}},
        {"size beyond the file", beyond.take(), {"File is corrupt."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        boxes.shown.clear();
        const std::string file = installation.file("bad.TMNprogram");
        writeFileBytes(file, c.bytes);
        bridgeOf(*engine).chosenFiles = {file};
        EXPECT_EQ(engine->importProgram("TMNprogram"), -1);
        EXPECT_EQ(boxTexts(), c.boxes);
        // A failed import must not fill slot 0.
        EXPECT_FALSE(engine->getProgramSlot(0).used());
    }
}

TEST_F(ProgramsTest, LoadIsRefusedWithinOneSecondOfAChunkLoad) {
    auto engine = makeEngine();
    engine->insertModuleLast(Engine::kStereoRow);
    storeProgram(*engine, "One");
    std::vector<uint8_t> chunk;
    engine->getChunk(chunk);
    // This chunk load starts the one-second window.
    engine->setChunk(chunk.data(), static_cast<int>(chunk.size()), false);
    clock.advance(500);
    LogCapture log;
    // At 500 the load is refused and no program becomes current; at 1000 the same load goes ahead.
    EXPECT_FALSE(engine->loadProgram(0));
    EXPECT_EQ(engine->getCurrentProgram(), -1);
    EXPECT_TRUE(log.containsText("loadProgram canceled; we just loaded a program with setPreset"));
    clock.advance(500);
    EXPECT_TRUE(engine->loadProgram(0));
    EXPECT_EQ(engine->getCurrentProgram(), 0);
    clock.advance(1000);
    // Id 7 is not in the bank; the call is expected to succeed and leave an empty chain.
    EXPECT_TRUE(engine->loadProgram(7));
    EXPECT_EQ(engine->getModuleCount(), 0);
}

// A load refused within the second after a program's load changes nothing: that program stays current with its name
// and chain, and a save saves over it instead of making a new program.
TEST_F(ProgramsTest, ALoadRefusedAfterAProgramLoadKeepsThatProgram) {
    auto engine = makeEngine();
    storeProgram(*engine, "Zero");
    engine->insertModuleLast(Engine::kStereoRow);
    storeProgram(*engine, "One");
    ASSERT_TRUE(engine->loadProgram(0));
    clock.advance(1001);
    ASSERT_TRUE(engine->loadProgram(1));
    // A program load starts the window as a chunk load does, so 300 after loading program 1 the
    // load of program 0 is refused.
    clock.advance(300);
    LogCapture log;
    EXPECT_FALSE(engine->loadProgram(0));
    EXPECT_TRUE(log.containsText("loadProgram canceled; we just loaded a program with setPreset"));
    EXPECT_EQ(engine->getCurrentProgram(), 1);
    EXPECT_EQ(engine->getCurrentProgramName(), "One");
    EXPECT_EQ(engine->getModuleCount(), 1);

    // Program 1 is still current, so saveProgram writes over it instead of making program 2.
    engine->insertModuleLast(Engine::kStereoRow);
    ASSERT_TRUE(engine->saveProgram());
    EXPECT_EQ(engine->getCurrentProgram(), 1);
    EXPECT_FALSE(engine->getProgramSlot(2).used()) << "no new program";
    clock.advance(1001);
    ASSERT_TRUE(engine->loadProgram(0));
    clock.advance(1001);
    ASSERT_TRUE(engine->loadProgram(1));
    EXPECT_EQ(engine->getModuleCount(), 2) << "program 1 holds the saved chain";
}

// The box of a chunk read is posted, not shown inside the call: the chain is placed, the lock is free and the skip
// counter down when the call returns, and a program load right after it goes ahead.
TEST_F(ProgramsTest, TheBoxOfAChunkReadIsPostedForAfterTheCall) {
    auto engine = makeEngine();
    engine->insertModuleLast(Engine::kStereoRow);
    storeProgram(*engine, "One");
    engine->insertModuleLast(Engine::kPresetBlockRow);
    engine->insertModuleLast(Engine::kPresetBlockRow);
    std::vector<uint8_t> cut;
    engine->getChunk(cut);
    // Cutting the last 4 bytes leaves the third module's block short, so the read ends with
    // kRecordPastEnd and that module on defaults.
    cut.resize(cut.size() - 4);

    ScriptedMessagePresenter boxes;
    EXPECT_TRUE(engine->setChunk(cut.data(), static_cast<int>(cut.size()), false));
    EXPECT_TRUE(boxes.shown.empty());
    // The box text reaches the bridge as a posted message, not the presenter.
    const std::vector<RecordingGuiBridge::Message> posted = bridgeOf(*engine).postedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(
        posted[0].text,
        "Preset information may be corrupt.\nThe settings for module number 3\nhave been reset to default values.");
    EXPECT_EQ(engine->getLastChunkReadStatus(), ChunkRead::kRecordPastEnd);
    EXPECT_EQ(engine->getModuleCount(), 3);
    EXPECT_EQ(engine->getSkipCount(), 0);
    // The lock is tried from another thread, so the answer shows whether any thread still holds it
    // after setChunk returned.
    std::thread other([&] {
        EXPECT_TRUE(engine->engineLock().try_lock());
        engine->engineLock().unlock();
    });
    other.join();
    clock.advance(1001);
    // Once the window has passed, the stored one-module program loads over the three modules.
    EXPECT_TRUE(engine->loadProgram(0));
    EXPECT_EQ(engine->getModuleCount(), 1);
}

TEST_F(ProgramsTest, BanksSaveLoadAndKeepIds) {
    auto engine = makeEngine();
    EXPECT_EQ(engine->getBankId(), 0);
    for (const char* name : {"A", "B", "C"}) storeProgram(*engine, name);
    // Ids are 0, 1 and 2. After id 1 is deleted, reloading the bank keeps ids 0 and 2 in slots 0
    // and 1, and saving it again writes the same bytes.
    engine->loadProgram(1);
    clock.advance(1001);
    ASSERT_TRUE(engine->deleteCurrentProgram());
    const std::vector<uint8_t> saved = readFileBytes(installation.file("banks/0.bank"));
    ASSERT_TRUE(engine->loadBank(0));
    EXPECT_EQ(engine->getProgramSlot(0).id, 0);
    EXPECT_EQ(engine->getProgramSlot(1).id, 2);
    EXPECT_TRUE(engine->saveBank());
    EXPECT_EQ(readFileBytes(installation.file("banks/0.bank")), saved);
    // The new program takes the free id 1 and slots follow id order, so id 2 moves to slot 2.
    storeProgram(*engine, "D");
    EXPECT_EQ(engine->getProgramSlot(1).id, 1) << "a program takes its place by id";
    EXPECT_EQ(engine->getProgramSlot(2).id, 2);
}

TEST_F(ProgramsTest, FailedBankLoadNeverSavesOverAnotherBank) {
    auto engine = makeEngine();
    storeProgram(*engine, "Kept");
    const std::vector<uint8_t> bank0 = readFileBytes(installation.file("banks/0.bank"));
    // Three bytes cannot be read as a bank.
    writeFileBytes(installation.file("banks/5.bank"), {1, 2, 3});
    engine->scanBanks();
    // Bank 5 fails to read and bank 6 has no file. Either way the engine takes that bank id, and
    // storing a program must then leave bank 0's file unchanged.
    for (int id : {5, 6}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(engine->loadBank(id));
        EXPECT_EQ(engine->getBankId(), id);
        storeProgram(*engine, "New");
        EXPECT_EQ(readFileBytes(installation.file("banks/0.bank")), bank0);
    }
}

// A bank file that did not load is kept beside itself, never over an earlier copy, before a save replaces it.
TEST_F(ProgramsTest, BankThatFailedToLoadIsKeptBesideItsReplacement) {
    auto engine = makeEngine();
    for (const char* name : {"A", "B", "C"}) storeProgram(*engine, name);
    std::vector<uint8_t> damaged = readFileBytes(installation.file("banks/0.bank"));
    damaged.pop_back();  // the last record is one byte short
    const std::string path = installation.file("banks/0.bank");
    const std::vector<uint8_t> earlierCopy{7, 7, 7};
    // An earlier kept copy already takes the .damaged name, so each row's copy gets the next free
    // number: .2, .3, then .4.
    writeFileBytes(path + ".damaged", earlierCopy);
    const struct {
        const char* what;
        std::function<bool(Engine&)> save;
        std::string kept;
    } rows[] = {
        {"save as new program", [](Engine& e) { return e.saveAsNewProgram(); }, path + ".damaged.2"},
        {"save bank", [](Engine& e) { return e.saveBank(); }, path + ".damaged.3"},
        {"new bank", [](Engine& e) { return e.newBank(); }, path + ".damaged.4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The damaged bytes are written back before each row, and the scan makes the engine see
        // the file anew.
        writeFileBytes(path, damaged);
        engine->scanBanks();
        ASSERT_FALSE(engine->loadBank(0));
        LogCapture log;
        EXPECT_TRUE(row.save(*engine));
        EXPECT_EQ(readFileBytes(row.kept), damaged);
        EXPECT_TRUE(log.containsText("Bank file " + path + " did not load; its bytes are kept in " + row.kept));
        ProgramBank written;
        // After the save, the bank path holds a bank that reads as ok again.
        EXPECT_EQ(readBankFile(readFileBytes(path), written), BankFileStatus::ok);
        EXPECT_EQ(readFileBytes(path + ".damaged"), earlierCopy);
    }
}

TEST_F(ProgramsTest, FreshInstallationWithoutBanksFolderCreatesIt) {
    std::filesystem::remove_all(installation.file("banks"));
    auto engine = makeEngine();
    storeProgram(*engine, "First");
    // One stored program with an empty chain: 1032 bytes on top of its 520-byte record head and
    // the 76-byte chunk.
    EXPECT_EQ(readFileBytes(installation.file("banks/0.bank")).size(), 1032u + 520u + 76u);
    auto second = makeEngine();
    // An engine made later finds the bank the first one wrote.
    EXPECT_TRUE(second->getProgramSlot(0).used());
}

TEST_F(ProgramsTest, BanksPathThatIsAFileFailsWithoutDamage) {
    std::filesystem::remove_all(installation.file("banks"));
    // A plain file stands where the banks folder belongs.
    writeFileBytes(installation.file("banks"), {1, 2, 3});
    auto engine = makeEngine();
    EXPECT_FALSE(engine->saveBank());
    engine->setCurrentProgramName("Lost");
    EXPECT_FALSE(engine->saveProgram());
    // Across both refused saves only one box is expected. It names the bank file the save was for,
    // and the file in the way keeps its bytes.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(installation.file("banks/0.bank")), std::string::npos);
    EXPECT_EQ(readFileBytes(installation.file("banks")), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(ProgramsTest, BankFullShowsItsBox) {
    auto engine = makeEngine();
    // 128 programs fill the bank, so the next new program is refused.
    for (int i = 0; i < 128; ++i) {
        engine->setCurrentProgramName("p");
        ASSERT_TRUE(engine->saveAsNewProgram()) << i;
    }
    EXPECT_FALSE(engine->saveAsNewProgram());
    // With the chain cleared, saveProgram is refused as well; one box is expected across both
    // refused saves.
    engine->setChunk(nullptr, 0, false);
    EXPECT_FALSE(engine->saveProgram());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Bank is full. Could not save program."});
}

TEST_F(ProgramsTest, NewBankAndDeletingTheLastBank) {
    auto engine = makeEngine();
    ProgramBank bank3;
    // With banks 0 and 3 on disk, newBank takes id 4, one above the highest.
    bank3.setFormatVersion(2);
    writeFileBytes(installation.file("banks/3.bank"), writeBankFile(bank3));
    storeProgram(*engine, "In bank 0");
    ASSERT_TRUE(engine->newBank());
    EXPECT_EQ(engine->getBankId(), 4);
    EXPECT_EQ(engine->getBankName(), "New bank");
    EXPECT_TRUE(std::filesystem::exists(installation.file("banks/4.bank")));

    std::filesystem::remove(installation.file("banks/0.bank"));
    std::filesystem::remove(installation.file("banks/3.bank"));
    // Only bank 4 is left. Deleting it leaves the engine on id 4 under the name "Empty bank" and
    // does not create bank 0 again.
    ASSERT_EQ(engine->scanBanks(), 1);
    engine->deleteBank();
    EXPECT_EQ(engine->getBankId(), 4);
    EXPECT_EQ(engine->getBankName(), "Empty bank");
    EXPECT_FALSE(std::filesystem::exists(installation.file("banks/0.bank")));
}

// A bank name set by the header's save goes into the bank file with the program, non-ASCII text included, and comes
// back when the bank is loaded again.
TEST_F(ProgramsTest, BankNameSetBeforeASaveReachesTheFile) {
    auto engine = makeEngine();
    storeProgram(*engine, "Clean");
    const int bankId = engine->getBankId();
    engine->setBankName("Bühne 2");
    ASSERT_TRUE(engine->saveProgram());
    // This name is set after the save, so it never reaches the file and the reload shows the saved
    // one.
    engine->setBankName("not saved");
    ASSERT_TRUE(engine->loadBank(bankId));
    EXPECT_EQ(engine->getBankName(), "Bühne 2");
    ASSERT_EQ(engine->scanBanks(), 1);
    EXPECT_EQ(engine->getBankList().front().name, "Bühne 2");
}

TEST_F(ProgramsTest, ListedBankInSubfolderLoads) {
    ProgramBank bank;
    bank.setFormatVersion(2);
    bank.setName("Nested");
    // Slot 0 holds a program with empty data and id 9.
    bank.slot(0).data = std::vector<uint8_t>();
    bank.slot(0).id = 9;
    // The file sits in a subfolder and its name only starts with the number, yet the test expects
    // it to load as bank 7.
    writeFileBytes(installation.file("banks/.old/7abc.bank"), writeBankFile(bank));
    auto engine = makeEngine();
    ASSERT_TRUE(engine->loadBank(7));
    EXPECT_EQ(engine->getBankName(), "Nested");
    EXPECT_EQ(engine->getProgramSlot(0).id, 9);
    EXPECT_TRUE(engine->saveBank());
    // Saving it again must not create banks/7.bank at the top level.
    EXPECT_FALSE(std::filesystem::exists(installation.file("banks/7.bank")));
}

// A bank taken from another copy of the engine (an editor in its own process) becomes the current one in memory, as a
// load from its file would make it, and is never written; its programs then load as saved there.
TEST_F(ProgramsTest, AnAdoptedBankIsHeldInMemoryAndItsProgramsLoad) {
    auto editor = makeEngine();
    editor->insertModuleLast(Engine::kPresetBlockRow);
    storeProgram(*editor, "Saved there");
    std::vector<uint8_t> savedChain;
    editor->getChunk(savedChain);
    const std::vector<uint8_t> file = editor->currentBankFile();
    // The bank file is removed, so the second engine can get the bank only from the bytes.
    std::filesystem::remove(installation.file("banks/0.bank"));

    auto plugin = makeEngine();
    const uint32_t revision = plugin->getBankRevision();
    // The editor's basis goes with the bytes, and adopting them must change the plugin's bank
    // revision.
    ASSERT_TRUE(plugin->adoptBank(file, editor->bankBasis()));
    EXPECT_NE(plugin->getBankRevision(), revision);
    EXPECT_EQ(plugin->currentBankFile(), file);
    EXPECT_FALSE(std::filesystem::exists(installation.file("banks/0.bank"))) << "kept in memory only";
    clock.advance(1001);
    ASSERT_TRUE(plugin->loadProgram(0));
    std::vector<uint8_t> loaded;
    plugin->getChunk(loaded);
    EXPECT_EQ(loaded, savedChain);
    EXPECT_EQ(plugin->getCurrentProgramName(), "Saved there");
}

TEST_F(ProgramsTest, ABankThatDoesNotReadIsRefusedAndTheBankHeldStays) {
    auto editor = makeEngine();
    storeProgram(*editor, "Good");
    const std::vector<uint8_t> good = editor->currentBankFile();
    std::vector<uint8_t> wrongVersion = good;
    wrongVersion[0] = 9;
    std::vector<uint8_t> negativeId = good;
    // Bytes 4 to 7 all 0xff make the word after the version -1, a negative bank id.
    negativeId[4] = negativeId[5] = negativeId[6] = negativeId[7] = 0xff;
    std::vector<uint8_t> recordPastTheEnd = good;
    // Dropping the last byte cuts the last program record short.
    recordPastTheEnd.resize(recordPastTheEnd.size() - 1);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"empty", {}},
                 {"a header cut short", {good.begin(), good.begin() + 100}},
                 {"wrong version", wrongVersion},
                 {"negative bank id", negativeId},
                 {"a record past the end", recordPastTheEnd}};
    auto plugin = makeEngine();
    ASSERT_TRUE(plugin->adoptBank(good, editor->bankBasis()));
    // Program 0 is made current so each refused adoption can be seen to leave it.
    plugin->takeProgramNumber(0);
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        LogCapture log;
        // A refused adoption keeps the held bank bytes and the current program, and logs a line
        // saying the held bank stays.
        EXPECT_FALSE(plugin->adoptBank(bad.bytes, {}));
        EXPECT_EQ(plugin->currentBankFile(), good);
        EXPECT_EQ(plugin->getCurrentProgram(), 0);
        const std::vector<std::string> lines = log.texts();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("from the editor is") != std::string::npos &&
                   line.find("the bank held stays") != std::string::npos;
        }));
    }
}

// The program taken as a number: no chain is loaded, even within a second of a chunk load, and the name is the slot's
// (none for an id the bank does not hold); -1 keeps the name.
TEST_F(ProgramsTest, AProgramTakenAsANumberLoadsNoChain) {
    auto engine = makeEngine();
    storeProgram(*engine, "Empty chain");
    engine->insertModuleLast(Engine::kPresetBlockRow);
    std::vector<uint8_t> chain;
    engine->getChunk(chain);
    // This chunk load opens the one-second window, which must not stop a program being taken as a
    // number.
    ASSERT_TRUE(engine->setChunk(chain.data(), static_cast<int>(chain.size()), false));
    const struct {
        int id;
        const char* name;
    } cases[] = {{0, "Empty chain"}, {-1, "Empty chain"}, {7, ""}, {-1, ""}};
    for (const auto& taken : cases) {
        SCOPED_TRACE(taken.id);
        engine->takeProgramNumber(taken.id);
        EXPECT_EQ(engine->getCurrentProgram(), taken.id);
        EXPECT_EQ(engine->getCurrentProgramName(), taken.name);
        std::vector<uint8_t> now;
        engine->getChunk(now);
        EXPECT_EQ(now, chain);
    }
}

}  // namespace
}  // namespace tmn::test
