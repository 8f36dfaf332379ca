// Several writers on one installation folder: two engines (two instances of the product), another process, a third
// writer that replaces the file. After any interleaving of their changes the bank file holds every writer's change,
// and each engine's program change and lists give what the file holds.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/state/bank_file.h"
#include "engine/state/program_file.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/engine/state/read_only_folder.h"
#include "tests/engine/state/state_bytes.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

using SharedEngine = TestProductEngine;

// A program as a bank file holds it: id and name.
struct StoredName {
    int id;
    std::string name;

    bool operator==(const StoredName&) const = default;
};

void PrintTo(const StoredName& program, std::ostream* out) { *out << program.id << " " << program.name; }

// A bank file as the row expects it on disk.
struct ExpectedBank {
    int id;
    std::string name;
    std::vector<StoredName> programs;  // in file order
};

std::vector<StoredName> storedNames(const ProgramBank& bank) {
    std::vector<StoredName> names;
    for (int index = 0; index < kProgramSlotCount; ++index) {
        const ProgramSlot& slot = bank.slot(index);
        if (slot.used()) names.push_back({slot.id, utf32BlockToString(slot.name.data(), slot.name.size())});
    }
    return names;
}

ProgramBank bankOfFile(const std::string& path) {
    ProgramBank bank;
    EXPECT_EQ(readBankFile(readFileBytes(path), bank), BankFileStatus::ok) << path;
    return bank;
}

// The folder's lock held, for the object's life, by a writer that is none of the engines: their changes wait out the
// lock's bound and fail.
class LockHeldElsewhere {
public:
    explicit LockHeldElsewhere(const std::string& path)
        : fd(::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666)) {
        EXPECT_GE(fd, 0) << path;
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << path;
    }
    ~LockHeldElsewhere() {
        if (fd >= 0) ::close(fd);
    }
    LockHeldElsewhere(const LockHeldElsewhere&) = delete;
    LockHeldElsewhere& operator=(const LockHeldElsewhere&) = delete;

private:
    int fd;
};

// The installation both engines share, with bank 0 ("Start": 0 Zero, 1 One) and bank 1 ("Second": 0 Other) on disk
// before either is made; each engine starts on bank 0. Every program's chunk differs in its input level.
class SharedBankFile : public ::testing::Test {
public:
    SharedBankFile() {
        installation.useAsProcessFolders();
        writeBank(0, "Start", {{0, "Zero"}, {1, "One"}});
        writeBank(1, "Second", {{0, "Other"}});
        a = SharedEngine::make();
        b = SharedEngine::make();
    }

    std::string bankPath(int id) const { return installation.file("banks/" + std::to_string(id) + ".bank"); }

    // Written whole in place, as a writer that knows no lock (an older build, a copy by hand) would.
    void writeBank(int id, const std::string& name, const std::vector<StoredName>& programs) {
        ProgramBank bank;
        bank.setFormatVersion(kBankFormatVersion);
        bank.setBankId(id);
        bank.setName(name);
        for (std::size_t k = 0; k < programs.size(); ++k) {
            ProgramSlot& slot = bank.slot(static_cast<int>(k));
            slot.id = programs[k].id;
            slot.name = nameBlockOf(programs[k].name);
            slot.data = chunkAtLevel(-1.0f - static_cast<float>(programs[k].id));
        }
        writeFileBytes(bankPath(id), writeBankFile(bank));
    }

    static std::vector<uint8_t> chunkAtLevel(float level) {
        auto engine = SharedEngine::make();
        engine->setLevel(level, true, true);
        std::vector<uint8_t> chunk;
        engine->getChunk(chunk);
        return chunk;
    }

    // The current program of the engine, after the load window of the last chunk load.
    void choose(SharedEngine& engine, int id) {
        clock.advance(1001);
        ASSERT_TRUE(engine.loadProgram(id));
        clock.advance(1001);
    }
    void saveOver(SharedEngine& engine, const std::string& name) {
        engine.setLevel(nextLevel(), true, true);
        engine.setCurrentProgramName(name);
        EXPECT_TRUE(engine.saveProgram()) << name;
    }
    void storeNew(SharedEngine& engine, const std::string& name) {
        ASSERT_TRUE(engine.saveAsNewProgram()) << name;
        saveOver(engine, name);
    }
    // A new program, and a program saved over, whose write fails: the engine keeps them.
    void failToStoreNew(SharedEngine& engine) {
        engine.setLevel(nextLevel(), true, true);
        EXPECT_FALSE(engine.saveAsNewProgram());
    }
    void failToSaveOver(SharedEngine& engine, const std::string& name) {
        engine.setLevel(nextLevel(), true, true);
        engine.setCurrentProgramName(name);
        EXPECT_FALSE(engine.saveProgram()) << name;
    }
    // The steps run while nothing can be written in the banks folder.
    void unwritable(const std::function<void()>& steps) {
        ReadOnlyFolder readOnly(installation.file("banks"));
        steps();
    }
    void lockedElsewhere(const std::function<void()>& steps) {
        LockHeldElsewhere held(installation.file("banks/banks.lock"));
        steps();
    }
    // Bank 0 with all its slots used, written by a writer that knows no lock; its bytes.
    std::vector<uint8_t> writeFullBankZero() {
        ProgramBank full;
        full.setFormatVersion(kBankFormatVersion);
        full.setName("Start");
        for (int index = 0; index < kProgramSlotCount; ++index) {
            full.slot(index).id = index;
            full.slot(index).name = nameBlockOf("Filled");
            full.slot(index).data = std::vector<uint8_t>();
        }
        writeFileBytes(bankPath(0), writeBankFile(full));
        return readFileBytes(bankPath(0));
    }
    // A file in the banks folder that must hold these bytes when the row ends.
    void keepUntouched(const std::string& name, const std::vector<uint8_t>& bytes) {
        writeFileBytes(installation.file("banks/" + name), bytes);
        untouched.emplace_back(name, bytes);
    }
    // A bank file from elsewhere, of one program, imported by the engine.
    void importBank(SharedEngine& engine, const std::string& name, const StoredName& program) {
        ProgramBank bank;
        bank.setFormatVersion(kBankFormatVersion);
        bank.setName(name);
        bank.slot(0).id = program.id;
        bank.slot(0).name = nameBlockOf(program.name);
        bank.slot(0).data = chunkAtLevel(nextLevel());
        const std::string file = installation.file(name + ".bank");
        writeFileBytes(file, writeBankFile(bank));
        static_cast<RecordingGuiBridge&>(engine.getGuiBridge()).chosenFiles = {file};
        EXPECT_TRUE(engine.importBank()) << name;
    }
    void importProgram(SharedEngine& engine, const std::string& name) {
        const std::string file = installation.file(name + ".TMNprogram");
        writeFileBytes(file, writeProgramFile(nameBlockOf(name), chunkAtLevel(nextLevel())));
        static_cast<RecordingGuiBridge&>(engine.getGuiBridge()).chosenFiles = {file};
        EXPECT_GE(engine.importProgram("TMNprogram"), 0) << name;
    }

protected:
    float nextLevel() { return -20.0f - static_cast<float>(++levelsGiven); }

    // The engine's program change of each program its bank file holds loads that program, and its lists, filled as
    // the chain header fills them, show the file's programs in id order and its name.
    void expectTheEngineGivesItsFile(SharedEngine& engine, const char* which) {
        SCOPED_TRACE(which);
        const std::string path = engine.getBankPath(engine.getBankId());
        ASSERT_FALSE(path.empty()) << "bank " << engine.getBankId();
        const ProgramBank file = bankOfFile(path);
        for (int index = 0; index < kProgramSlotCount; ++index) {
            const ProgramSlot& stored = file.slot(index);
            if (!stored.used()) continue;
            clock.advance(1001);
            engine.processMidiMessage(0xC0, stored.id, 0);
            EXPECT_EQ(engine.getCurrentProgram(), stored.id);
            EXPECT_EQ(engine.getCurrentProgramName(), utf32BlockToString(stored.name.data(), stored.name.size()));
            std::vector<uint8_t> loaded;
            engine.getChunk(loaded);
            EXPECT_EQ(loaded, *stored.data) << "program " << stored.id;
        }
        engine.rereadBankIfChanged();
        std::vector<StoredName> listed;
        for (int index = 0; index < kProgramSlotCount; ++index) {
            const ProgramSlot slot = engine.getProgramSlot(index);
            if (slot.used()) listed.push_back({slot.id, utf32BlockToString(slot.name.data(), slot.name.size())});
        }
        std::vector<StoredName> inIdOrder = storedNames(file);
        std::stable_sort(inIdOrder.begin(), inIdOrder.end(),
                         [](const StoredName& left, const StoredName& right) { return left.id < right.id; });
        EXPECT_EQ(listed, inIdOrder);
        EXPECT_EQ(engine.getBankName(), file.name());
    }

    TempInstallation installation;
    ScopedGuiBridgeFactory bridgeFactory{[] { return std::make_unique<RecordingGuiBridge>(); }};
    ScriptedMessagePresenter boxes;
    FakeEngineClock clock;
    std::unique_ptr<SharedEngine> a;
    std::unique_ptr<SharedEngine> b;
    int levelsGiven = 0;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> untouched;  // banks folder file and its bytes
};

struct Interleaving {
    std::string name;
    std::function<void(SharedBankFile&, SharedEngine& a, SharedEngine& b)> steps;
    std::vector<ExpectedBank> banks;  // every bank file on disk afterwards
    int bankOfA = 0;
    int bankOfB = 0;
    std::vector<std::string> shownBoxes = {};   // the boxes shown, "{banks}" standing for the banks folder
    std::vector<std::string> postedBoxes = {};  // the boxes the engines posted, A's first
};

std::vector<std::string> inFolder(std::vector<std::string> texts, const std::string& banks) {
    for (std::string& text : texts)
        for (std::size_t at = text.find("{banks}"); at != std::string::npos; at = text.find("{banks}", at))
            text.replace(at, 7, banks);
    return texts;
}

void PrintTo(const Interleaving& row, std::ostream* out) { *out << row.name; }

const std::vector<StoredName> kSecondBank = {{0, "Other"}};
const std::string kBankZeroNotWritten = "Could not write the file\n{banks}/0.bank";
const std::string kFolderBusy =
    "The bank folder\n{banks}\nis busy with another instance: nothing was written. Try again in a moment.";

const std::string kKeptWithBankZero =
    "Bank 0 could not be saved to\n{banks}/0.bank\nThese changes are kept with bank 0:\nthe program \"New Program\" "
    "saved\nthe bank name \"Typed\"\nMake the folder writable or free space on its disk, then go back to bank 0 and "
    "save there.";

const Interleaving kInterleavings[] = {
    {"new_and_new",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine& b) {
         t.storeNew(a, "A new");
         t.storeNew(b, "B new");
     },
     {{0, "Start", {{0, "Zero"}, {1, "One"}, {2, "A new"}, {3, "B new"}}}, {1, "Second", kSecondBank}}},
    {"save_over_and_delete_another",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine& b) {
         t.choose(a, 0);
         t.choose(b, 1);
         t.saveOver(a, "Zero saved");
         EXPECT_TRUE(b.deleteCurrentProgram());
     },
     {{0, "Start", {{0, "Zero saved"}}}, {1, "Second", kSecondBank}}},
    {"delete_then_save_over_the_deleted_one",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine& b) {
         t.choose(a, 1);
         t.choose(b, 1);
         EXPECT_TRUE(a.deleteCurrentProgram());
         t.choose(a, 0);
         t.saveOver(a, "Zero saved");
         t.saveOver(b, "One again");
     },
     {{0, "Start", {{0, "Zero saved"}, {1, "One again"}}}, {1, "Second", kSecondBank}}},
    // The program saved back takes its place by id, so list positions keep following program numbers.
    {"delete_then_save_back_keeps_the_id_order",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine& b) {
         t.choose(a, 0);
         t.choose(b, 0);
         EXPECT_TRUE(a.deleteCurrentProgram());
         t.saveOver(b, "Zero again");
     },
     {{0, "Start", {{0, "Zero again"}, {1, "One"}}}, {1, "Second", kSecondBank}}},
    {"id_freed_and_given_again_then_saved_over",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine& b) {
         t.choose(a, 1);
         t.choose(b, 1);
         EXPECT_TRUE(b.deleteCurrentProgram());
         t.storeNew(b, "B new");
         t.saveOver(a, "One saved");
     },
     {{0, "Start", {{0, "Zero"}, {1, "B new"}, {2, "One saved"}}}, {1, "Second", kSecondBank}}},
    {"import_and_new",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine& b) {
         t.importProgram(a, "Imported");
         t.storeNew(b, "B new");
     },
     {{0, "Start", {{0, "Zero"}, {1, "One"}, {2, "Imported"}, {3, "B new"}}}, {1, "Second", kSecondBank}}},
    // Making a bank saves the current one first: one that holds no change of its own is not written.
    {"bank_new_in_both",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine& b) {
         t.storeNew(a, "A new");
         EXPECT_TRUE(a.newBank());
         EXPECT_TRUE(b.newBank());
     },
     {{0, "Start", {{0, "Zero"}, {1, "One"}, {2, "A new"}}},
      {1, "Second", kSecondBank},
      {2, "New bank", {}},
      {3, "New bank", {}}},
     2,
     3},
    {"bank_deleted_beside_a_program_save",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine& b) {
         a.deleteBank();
         t.storeNew(b, "B new");
     },
     {{0, "Start", {{0, "Zero"}, {1, "One"}, {2, "B new"}}}, {1, "Second", kSecondBank}},
     1,
     0},
    {"typed_bank_name_beside_another_save",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine& b) {
         t.choose(a, 0);
         t.storeNew(b, "B new");
         a.setBankName("Renamed");
         t.saveOver(a, "Zero saved");
         t.storeNew(b, "B second");
     },
     {{0, "Renamed", {{0, "Zero saved"}, {1, "One"}, {2, "B new"}, {3, "B second"}}}, {1, "Second", kSecondBank}}},
    {"file_replaced_by_a_third_writer",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine&) {
         t.writeBank(0, "Third", {{0, "Zero"}, {5, "Five"}});
         t.storeNew(a, "A new");
     },
     {{0, "Third", {{0, "Zero"}, {1, "A new"}, {5, "Five"}}}, {1, "Second", kSecondBank}}},
    {"new_bank_and_import_beside_unreadable_files",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine& b) {
         std::vector<uint8_t> noise(100);
         for (std::size_t k = 0; k < noise.size(); ++k) noise[k] = static_cast<uint8_t>(k * 37 + 11);
         t.keepUntouched("2.bank", noise);
         ProgramBank later;
         later.setFormatVersion(kBankFormatVersion + 1);
         later.setBankId(3);
         later.setName("A later release's");
         t.keepUntouched("3.bank", writeBankFile(later));
         EXPECT_TRUE(a.newBank());
         t.importBank(b, "Imported", {0, "From elsewhere"});
     },
     {{0, "Start", {{0, "Zero"}, {1, "One"}}},
      {1, "Second", kSecondBank},
      {4, "New bank", {}},
      {5, "Imported", {{0, "From elsewhere"}}}},
     4,
     5},
    // The new program A kept while the lock was held elsewhere goes in once, under the id the replay gave it, which
    // the current program follows; B's program keeps the id it took.
    {"kept_new_replayed_after_another_took_its_id",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine& b) {
         t.lockedElsewhere([&] { t.failToStoreNew(a); });
         EXPECT_EQ(a.getCurrentProgram(), 2);
         t.storeNew(b, "B new");
         EXPECT_TRUE(a.saveBank());
         EXPECT_EQ(a.getCurrentProgram(), 3);
         EXPECT_EQ(a.getCurrentProgramName(), "New Program");
         t.saveOver(a, "A saved");
     },
     {{0, "Start", {{0, "Zero"}, {1, "One"}, {2, "B new"}, {3, "A saved"}}}, {1, "Second", kSecondBank}},
     0,
     0,
     {kFolderBusy}},
    // The chain header's BANK save saves the program: twice over the kept one, after a writer that knows no lock
    // gave its id to a program of its own.
    {"kept_new_saved_twice_after_a_writer_in_place_took_its_id",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine&) {
         t.unwritable([&] { t.failToStoreNew(a); });
         t.writeBank(0, "Start", {{0, "Zero"}, {1, "One"}, {2, "Third"}});
         t.saveOver(a, "A saved");
         EXPECT_EQ(a.getCurrentProgram(), 3);
         t.saveOver(a, "A saved again");
     },
     {{0, "Start", {{0, "Zero"}, {1, "One"}, {2, "Third"}, {3, "A saved again"}}}, {1, "Second", kSecondBank}},
     0,
     0,
     {kBankZeroNotWritten}},
    // A second failed write applies the first kept change again on a file B changed: both are renumbered there, and
    // follow again when B takes their new id too.
    {"kept_changes_renumbered_by_a_failed_write",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine& b) {
         t.storeNew(b, "B new");
         t.unwritable([&] { t.failToStoreNew(a); });
         t.storeNew(b, "B second");
         t.unwritable([&] { t.failToSaveOver(a, "A saved"); });
         t.storeNew(b, "B third");
         EXPECT_TRUE(a.saveBank());
         EXPECT_EQ(a.getCurrentProgram(), 5);
         EXPECT_EQ(a.getCurrentProgramName(), "A saved");
     },
     {{0, "Start", {{0, "Zero"}, {1, "One"}, {2, "B new"}, {3, "B second"}, {4, "B third"}, {5, "A saved"}}},
      {1, "Second", kSecondBank}},
     0,
     0,
     {kBankZeroNotWritten, kBankZeroNotWritten}},
    // B deleted the program A plays, and A's kept program took its id: A's next save is a new program, not one over
    // its kept one.
    {"kept_program_moved_into_the_id_of_the_one_played",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine& b) {
         t.unwritable([&] { t.failToStoreNew(a); });
         t.choose(a, 1);
         t.choose(b, 1);
         EXPECT_TRUE(b.deleteCurrentProgram());
         EXPECT_TRUE(a.saveBank());
         EXPECT_EQ(a.getCurrentProgram(), -1);
         t.saveOver(a, "A saved");
     },
     {{0, "Start", {{0, "Zero"}, {1, "New Program"}, {2, "A saved"}}}, {1, "Second", kSecondBank}},
     0,
     0,
     {kBankZeroNotWritten}},
    {"adopted_bank_of_another_id_after_a_failed_write",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine&) {
         a.setBankName("Typed");
         t.unwritable([&] { t.failToStoreNew(a); });
         ASSERT_TRUE(a.adoptBank(readFileBytes(t.bankPath(1)), {}));
         t.storeNew(a, "A in second");
     },
     {{0, "Typed", {{0, "Zero"}, {1, "One"}, {2, "New Program"}}}, {1, "Second", {{0, "Other"}, {1, "A in second"}}}},
     1,
     0,
     {kBankZeroNotWritten}},
    {"adopted_bank_of_another_id_while_nothing_can_be_written",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine&) {
         a.setBankName("Typed");
         t.unwritable([&] {
             t.failToStoreNew(a);
             ASSERT_TRUE(a.adoptBank(readFileBytes(t.bankPath(1)), {}));
         });
         t.storeNew(a, "A in second");
     },
     {{0, "Start", {{0, "Zero"}, {1, "One"}}}, {1, "Second", {{0, "Other"}, {1, "A in second"}}}},
     1,
     0,
     {kBankZeroNotWritten},
     {kKeptWithBankZero}},
    {"bank_switch_with_kept_changes",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine&) {
         t.unwritable([&] { t.failToStoreNew(a); });
         EXPECT_TRUE(a.loadBank(1));
         t.storeNew(a, "A in second");
     },
     {{0, "Start", {{0, "Zero"}, {1, "One"}, {2, "New Program"}}}, {1, "Second", {{0, "Other"}, {1, "A in second"}}}},
     1,
     0,
     {kBankZeroNotWritten}},
    {"bank_switch_while_the_kept_changes_cannot_be_written",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine&) {
         t.unwritable([&] {
             t.failToStoreNew(a);
             EXPECT_TRUE(a.loadBank(1));
         });
         t.storeNew(a, "A in second");
     },
     {{0, "Start", {{0, "Zero"}, {1, "One"}}}, {1, "Second", {{0, "Other"}, {1, "A in second"}}}},
     1,
     0,
     {kBankZeroNotWritten},
     {"Bank 0 could not be saved to\n{banks}/0.bank\nThese changes are kept with bank 0:\n"
      "the program \"New Program\" saved\nMake the folder writable or free space on its disk, then go back to bank 0 "
      "and save there."}},
    // Kept with bank 0 while the folder is busy, and written there once A is back on it.
    {"bank_switch_while_the_folder_is_busy_then_back",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine&) {
         t.lockedElsewhere([&] {
             t.failToStoreNew(a);
             EXPECT_TRUE(a.loadBank(1));
         });
         EXPECT_TRUE(a.loadBank(0));
         EXPECT_TRUE(a.saveBank());
     },
     {{0, "Start", {{0, "Zero"}, {1, "One"}, {2, "New Program"}}}, {1, "Second", kSecondBank}},
     0,
     0,
     {kFolderBusy},
     {"Bank 0 could not be saved: the bank folder\n{banks}\nis busy with another instance.\nThese changes are kept "
      "with bank 0:\nthe program \"New Program\" saved\nGo back to bank 0 in a moment and save there."}},
    // A file whose records are not in id order reads as it is, and lists in id order.
    {"records_out_of_id_order_by_a_third_writer",
     [](SharedBankFile& t, SharedEngine& a, SharedEngine&) {
         t.writeBank(0, "Third", {{5, "Five"}, {0, "Zero"}});
         t.choose(a, 5);
     },
     {{0, "Third", {{5, "Five"}, {0, "Zero"}}}, {1, "Second", kSecondBank}}},
};

class EachInterleaving : public SharedBankFile, public ::testing::WithParamInterface<Interleaving> {};

TEST_P(EachInterleaving, TheFileHoldsEveryChangeAndBothEnginesGiveIt) {
    const Interleaving& row = GetParam();
    row.steps(*this, *a, *b);
    a->scanBanks();
    std::vector<int> onDisk;
    for (const BankListEntry& entry : a->getBankList()) onDisk.push_back(entry.id);
    std::vector<int> expectedIds;
    for (const ExpectedBank& bank : row.banks) {
        expectedIds.push_back(bank.id);
        SCOPED_TRACE("bank " + std::to_string(bank.id));
        const ProgramBank file = bankOfFile(bankPath(bank.id));
        EXPECT_EQ(file.name(), bank.name);
        EXPECT_EQ(storedNames(file), bank.programs);
    }
    std::sort(onDisk.begin(), onDisk.end());
    EXPECT_EQ(onDisk, expectedIds);
    EXPECT_EQ(a->getBankId(), row.bankOfA);
    EXPECT_EQ(b->getBankId(), row.bankOfB);
    for (const auto& [name, bytes] : untouched)
        EXPECT_EQ(readFileBytes(installation.file("banks/" + name)), bytes) << name;
    expectTheEngineGivesItsFile(*a, "engine A");
    expectTheEngineGivesItsFile(*b, "engine B");
    const std::string banks = installation.file("banks");
    std::vector<std::string> shown;
    for (const ScriptedMessagePresenter::Shown& box : boxes.shown) shown.push_back(box.text);
    EXPECT_EQ(shown, inFolder(row.shownBoxes, banks));
    std::vector<std::string> posted;
    for (SharedEngine* engine : {a.get(), b.get()})
        for (const auto& box : static_cast<RecordingGuiBridge&>(engine->getGuiBridge()).postedMessages())
            posted.push_back(box.text);
    EXPECT_EQ(posted, inFolder(row.postedBoxes, banks));
}

INSTANTIATE_TEST_SUITE_P(TwoEngines, EachInterleaving, ::testing::ValuesIn(kInterleavings),
                         [](const ::testing::TestParamInfo<Interleaving>& info) { return info.param.name; });

// How engine A goes to a bank: chosen in the BANK list, or adopted from its editor in its own process.
struct WayToABank {
    std::string name;
    std::function<void(SharedBankFile&, SharedEngine&, int id)> go;
};

void PrintTo(const WayToABank& way, std::ostream* out) { *out << way.name; }

class EachWayBack : public SharedBankFile, public ::testing::WithParamInterface<WayToABank> {};

// A program and a bank name kept since their write failed stay with bank 0 while A leaves it with the folder still
// unwritable; back on bank 0 with the folder writable, its next save writes them there, and the program plays in A
// and in B, which reads the file. Bank 1's file never receives them.
TEST_P(EachWayBack, ChangesKeptWithTheirBankAreWrittenThereOnComingBack) {
    const WayToABank& way = GetParam();
    const std::vector<uint8_t> secondBank = readFileBytes(bankPath(1));
    a->setBankName("Typed");
    std::vector<uint8_t> keptChunk;
    unwritable([&] {
        failToStoreNew(*a);
        a->getChunk(keptChunk);
        way.go(*this, *a, 1);
    });
    ASSERT_EQ(a->getBankId(), 1);
    way.go(*this, *a, 0);
    ASSERT_EQ(a->getBankId(), 0);
    EXPECT_EQ(a->getBankName(), "Typed");
    EXPECT_TRUE(a->saveBank());

    const ProgramBank written = bankOfFile(bankPath(0));
    EXPECT_EQ(written.name(), "Typed");
    EXPECT_EQ(storedNames(written), (std::vector<StoredName>{{0, "Zero"}, {1, "One"}, {2, "New Program"}}));
    EXPECT_EQ(readFileBytes(bankPath(1)), secondBank);
    for (SharedEngine* engine : {a.get(), b.get()}) {
        clock.advance(1001);
        engine->processMidiMessage(0xC0, 2, 0);
        std::vector<uint8_t> played;
        engine->getChunk(played);
        EXPECT_EQ(played, keptChunk);
        EXPECT_EQ(engine->getCurrentProgramName(), "New Program");
    }
    std::vector<std::string> shown;
    for (const ScriptedMessagePresenter::Shown& box : boxes.shown) shown.push_back(box.text);
    EXPECT_EQ(shown, inFolder({kBankZeroNotWritten}, installation.file("banks")));
    std::vector<std::string> posted;
    for (const auto& box : static_cast<RecordingGuiBridge&>(a->getGuiBridge()).postedMessages())
        posted.push_back(box.text);
    EXPECT_EQ(posted, inFolder({kKeptWithBankZero}, installation.file("banks")));
}

INSTANTIATE_TEST_SUITE_P(TwoEngines, EachWayBack,
                         ::testing::Values(WayToABank{"chosen", [](SharedBankFile&, SharedEngine& engine,
                                                                   int id) { EXPECT_TRUE(engine.loadBank(id)); }},
                                           WayToABank{"adopted",
                                                      [](SharedBankFile& t, SharedEngine& engine, int id) {
                                                          EXPECT_TRUE(
                                                              engine.adoptBank(readFileBytes(t.bankPath(id)), {}));
                                                      }}),
                         [](const ::testing::TestParamInfo<WayToABank>& info) { return info.param.name; });

// Another instance filled the bank since A read it: A's import says the bank is full and changes nothing.
TEST_F(SharedBankFile, ImportIntoABankAnotherInstanceFilledShowsTheFullBankBox) {
    const std::vector<uint8_t> filled = writeFullBankZero();
    const std::string file = installation.file("Imported.TMNprogram");
    writeFileBytes(file, writeProgramFile(nameBlockOf("Imported"), chunkAtLevel(-30.0f)));
    static_cast<RecordingGuiBridge&>(a->getGuiBridge()).chosenFiles = {file};

    EXPECT_EQ(a->importProgram("TMNprogram"), -1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Bank is full. Could not save program.");
    EXPECT_EQ(readFileBytes(bankPath(0)), filled);
}

// A new program kept since its write failed finds the bank another instance filled: a box says it is dropped, and the
// current program is none.
TEST_F(SharedBankFile, AKeptProgramThatFindsTheBankFullIsDroppedWithABox) {
    unwritable([&] { failToStoreNew(*a); });
    const std::vector<uint8_t> filled = writeFullBankZero();

    EXPECT_TRUE(a->saveBank());
    EXPECT_EQ(readFileBytes(bankPath(0)), filled);
    EXPECT_EQ(a->getCurrentProgram(), -1);
    const auto posted = static_cast<RecordingGuiBridge&>(a->getGuiBridge()).postedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(
        posted[0].text,
        "Bank 0 is full. These changes, kept since a save failed, are dropped:\nthe program \"New Program\" saved");
}

// A bank file that does not read, where no copy of it can be made aside, is not written over: the change is kept and
// a box says why; the first save that can keep the file aside writes the change.
TEST_F(SharedBankFile, AnUnreadableFileThatCannotBeKeptAsideIsNotWrittenOver) {
    const std::vector<uint8_t> unreadable(100, 0xa5);
    writeFileBytes(bankPath(0), unreadable);
    const std::string path = bankPath(0);
    std::vector<std::string> copies;
    for (int n = 1; n <= 1000; ++n) copies.push_back(path + ".damaged" + (n == 1 ? "" : "." + std::to_string(n)));
    for (const std::string& copy : copies) writeFileBytes(copy, {});

    failToStoreNew(*a);
    EXPECT_EQ(readFileBytes(path), unreadable);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text;
    const auto posted = static_cast<RecordingGuiBridge&>(a->getGuiBridge()).postedMessages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].text, "The bank file\n" + path +
                                  "\ndoes not read as a bank, and its bytes could not be kept aside, so it is left as "
                                  "it is.\nThe change is kept until the bank can be saved.");

    std::filesystem::remove(copies.back());
    EXPECT_TRUE(a->saveBank());
    EXPECT_EQ(readFileBytes(copies.back()), unreadable);
    EXPECT_EQ(storedNames(bankOfFile(path)), (std::vector<StoredName>{{0, "Zero"}, {1, "One"}, {2, "New Program"}}));
}

// Engine A plays the bank its editor (engine B, in its own process) sends with a program its write could not store:
// the bank stays while the file is as the editor last read it, and the file is read again once a write moved it.
TEST_F(SharedBankFile, AnAdoptedBankStaysUntilTheFileMoves) {
    ProgramBank sent = bankOfFile(bankPath(0));
    sent.slot(2).id = 7;
    sent.slot(2).name = nameBlockOf("Not written");
    sent.slot(2).data = chunkAtLevel(-30.0f);
    ASSERT_TRUE(a->adoptBank(writeBankFile(sent), {stampOfPath(bankPath(0)), true}));
    clock.advance(1001);
    a->processMidiMessage(0xC0, 7, 0);
    EXPECT_EQ(a->getCurrentProgramName(), "Not written");

    storeNew(*b, "Written");
    expectTheEngineGivesItsFile(*a, "after the editor's write");
}

// A bank the editor (engine B) sent reaches engine A after A read a newer file: the editor's own next save, another
// instance's save, or a bank of an editor that names no file. A plays, names and lists what the file holds; a bank that
// arrives in order is taken as sent.
struct LateBankCase {
    std::string name;
    // The bank as the editor sends it, then what happens before A reads the file and the bank reaches A.
    std::function<void(SharedBankFile&, SharedEngine& editor, SharedEngine& other)> after;
    bool withBasis;
};

void PrintTo(const LateBankCase& row, std::ostream* out) { *out << row.name; }

class LateBank : public SharedBankFile, public ::testing::WithParamInterface<LateBankCase> {};

const LateBankCase kLateBankCases[] = {
    {"the_editors_next_save",
     [](SharedBankFile& t, SharedEngine& editor, SharedEngine&) { t.storeNew(editor, "Next"); }, true},
    {"another_instances_save",
     [](SharedBankFile& t, SharedEngine&, SharedEngine& other) { t.storeNew(other, "Other's"); }, true},
    {"a_bank_of_no_named_file",
     [](SharedBankFile& t, SharedEngine& editor, SharedEngine&) { t.storeNew(editor, "Next"); }, false},
    {"nothing_after_the_bank", [](SharedBankFile&, SharedEngine&, SharedEngine&) {}, true},
};

TEST_P(LateBank, TheEnginePlaysNamesAndListsTheNewestFile) {
    const LateBankCase& row = GetParam();
    auto other = SharedEngine::make();
    storeNew(*b, "Saved in the editor");
    const std::vector<uint8_t> sent = b->currentBankFile();
    const BankBasis basis = row.withBasis ? b->bankBasis() : BankBasis{};
    row.after(*this, *b, *other);
    clock.advance(1001);
    EXPECT_STREQ(a->getProgramNameByIndex(2), "Saved in the editor");

    ASSERT_TRUE(a->adoptBank(sent, basis));
    const ProgramBank file = bankOfFile(bankPath(0));
    for (int index = 0; index < kProgramSlotCount; ++index) {
        const ProgramSlot& stored = file.slot(index);
        if (!stored.used()) continue;
        clock.advance(1001);
        EXPECT_EQ(std::string(a->getProgramNameByIndex(stored.id)),
                  utf32BlockToString(stored.name.data(), stored.name.size()))
            << "program " << stored.id;
    }
    expectTheEngineGivesItsFile(*a, "after the late bank");
}

INSTANTIATE_TEST_SUITE_P(Editor, LateBank, ::testing::ValuesIn(kLateBankCases),
                         [](const ::testing::TestParamInfo<LateBankCase>& info) { return info.param.name; });

// Two processes store programs into bank 0 at the same time; none is lost to the other's writes.
TEST_F(SharedBankFile, TwoProcessesSavingAtOnceKeepEveryProgram) {
    constexpr int kProgramsEach = 40;
    const char* const writers[] = {"P", "Q"};
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    std::fflush(nullptr);  // nothing buffered is written again by a child
    for (const char* writer : writers) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(go[1]);
            auto engine = SharedEngine::make();
            char started = 0;
            bool saved = ::read(go[0], &started, 1) == 0;  // every writer starts once the pipe closes
            for (int k = 0; k < kProgramsEach && saved; ++k) {
                engine->setLevel(-static_cast<float>(k), true, true);
                saved = engine->saveAsNewProgram();
                engine->setCurrentProgramName(std::string(writer) + " " + std::to_string(k));
                saved = saved && engine->saveProgram();
            }
            _exit(saved ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    std::vector<std::string> names;
    std::vector<int> ids;
    for (const StoredName& program : storedNames(bankOfFile(bankPath(0)))) {
        names.push_back(program.name);
        ids.push_back(program.id);
    }
    std::vector<std::string> expected = {"Zero", "One"};
    for (const char* writer : writers)
        for (int k = 0; k < kProgramsEach; ++k) expected.push_back(std::string(writer) + " " + std::to_string(k));
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an id given twice";
}

}  // namespace
}  // namespace tmn::test
