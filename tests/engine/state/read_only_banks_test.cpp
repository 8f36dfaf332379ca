// A banks folder where nothing can be written: the bank loads, saves fail as they always did, and the programs saved
// stay playable for the session, also after another writer changed the file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/bridge/message.h"
#include "engine/state/bank_file.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/engine/state/read_only_folder.h"
#include "tests/engine/state/state_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

std::vector<std::string> programNamesOf(const std::string& path) {
    ProgramBank bank;
    EXPECT_EQ(readBankFile(readFileBytes(path), bank), BankFileStatus::ok);
    std::vector<std::string> names;
    for (int index = 0; index < kProgramSlotCount; ++index)
        if (bank.slot(index).used()) names.push_back(utf32BlockToString(bank.slot(index).name.data(), kNameBlockSize));
    return names;
}

// The program saved while nothing could be written plays for the session, also after another writer changed the
// file, and goes into the file with the first save that can write it.
TEST(ReadOnlyBanks, ProgramsSavedStayPlayableForTheSession) {
    const struct {
        const char* name;
        bool anotherWriter;                     // another writer changes the file meanwhile
        std::vector<std::string> writtenAfter;  // the file once the folder can be written again
    } cases[] = {
        {"the file as it was", false, {"Zero", "New Program"}},
        {"the file another writer changed", true, {"Zero", "Another writer's", "New Program"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempInstallation installation;
        installation.useAsProcessFolders();
        ScopedGuiBridgeFactory bridges{[] { return std::make_unique<RecordingGuiBridge>(); }};
        ScriptedMessagePresenter boxes;
        FakeEngineClock clock;
        const std::string path = installation.file("banks/0.bank");
        const auto writeStart = [&](const std::vector<std::string>& names) {
            ProgramBank bank;
            bank.setFormatVersion(kBankFormatVersion);
            for (std::size_t k = 0; k < names.size(); ++k) {
                bank.slot(static_cast<int>(k)).id = static_cast<int32_t>(k);
                bank.slot(static_cast<int>(k)).name = nameBlockOf(names[k]);
                bank.slot(static_cast<int>(k)).data = std::vector<uint8_t>();
            }
            writeFileBytes(path, writeBankFile(bank));
        };
        writeStart({"Zero"});
        std::optional<ReadOnlyFolder> readOnly(std::in_place, installation.file("banks"));
        ASSERT_FALSE(std::filesystem::exists(installation.file("banks/banks.lock")));

        auto engine = TestProductEngine::make();
        ASSERT_EQ(engine->getProgramSlot(0).id, 0) << "the bank loads";
        engine->setLevel(-7.0f, true, true);
        std::vector<uint8_t> kept;
        engine->getChunk(kept);
        EXPECT_FALSE(engine->saveAsNewProgram());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Could not write the file\n" + path);
        const int id = engine->getCurrentProgram();
        ASSERT_EQ(id, 1);

        const auto expectTheSavedProgramPlays = [&] {
            engine->setChunk(nullptr, 0, false);
            clock.advance(1001);
            engine->processMidiMessage(0xC0, id, 0);
            std::vector<uint8_t> loaded;
            engine->getChunk(loaded);
            EXPECT_EQ(loaded, kept);
            EXPECT_EQ(engine->getCurrentProgramName(), "New Program");
        };
        expectTheSavedProgramPlays();
        if (c.anotherWriter) {
            LogCapture log;
            writeStart({"Zero", "Another writer's"});  // in place, by one who may write there
            expectTheSavedProgramPlays();
            EXPECT_TRUE(log.containsText("Bank file " + path +
                                         " changed on disk and is not read again: this instance keeps the changes it "
                                         "could not write"));
        }

        readOnly.reset();
        EXPECT_TRUE(engine->saveBank());
        EXPECT_EQ(programNamesOf(path), c.writtenAfter);
    }
}

// Records each box and whether, as it shows, a fresh open of the folder's lock file can take the lock: a box waits on
// a person, and another instance's save must not wait on it.
class BoxesAndTheFolderLock : public MessagePresenter {
public:
    struct Shown {
        std::string text;
        bool lockFree;  // the lock could be taken while the box showed
    };

    explicit BoxesAndTheFolderLock(std::string lockFile) : lockPath(std::move(lockFile)), scope(*this) {}

    int present(int, const std::string&, const std::string& text) override {
        const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) ::close(fd);
        shown.push_back({text, free});
        return msg::kOk;
    }

    std::vector<Shown> shown;  // every box, in order

private:
    std::string lockPath;
    ScopedMessagePresenter scope;
};

// BANK delete where nothing can be written deletes nothing, stays on the bank and says so, in a box shown once the
// folder's lock is released: the last bank, which cannot be emptied, and another, whose file cannot be removed.
TEST(ReadOnlyBanks, ABankThatCannotBeDeletedStaysAndSaysSoWithTheLockFree) {
    const struct {
        const char* name;
        int banksMade;  // bank files beside bank 0 before the delete
        std::string box;
    } cases[] = {
        {"the last bank", 0, "Could not write the file\n{bank}"},
        {"a bank beside another", 2, "Could not delete the bank file\n{bank}\nPermission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempInstallation installation;
        installation.useAsProcessFolders();
        ScopedGuiBridgeFactory bridges{[] { return std::make_unique<RecordingGuiBridge>(); }};
        BoxesAndTheFolderLock boxes(installation.file("banks/banks.lock"));
        auto engine = TestProductEngine::make();
        ASSERT_TRUE(engine->saveAsNewProgram()) << "bank 0's file and the lock file made";
        for (int made = 0; made < c.banksMade; ++made) ASSERT_TRUE(engine->newBank());
        const int id = engine->getBankId();
        const std::string path = installation.file("banks/" + std::to_string(id) + ".bank");
        const std::vector<uint8_t> before = readFileBytes(path);
        {
            ReadOnlyFolder readOnly(installation.file("banks"));
            engine->deleteBank();
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        std::string box = c.box;
        box.replace(box.find("{bank}"), 6, path);
        EXPECT_EQ(boxes.shown[0].text, box);
        EXPECT_TRUE(boxes.shown[0].lockFree);
        EXPECT_EQ(readFileBytes(path), before);
        EXPECT_EQ(engine->getBankId(), id);
    }
}

}  // namespace
}  // namespace tmn::test
