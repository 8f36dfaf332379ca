// Saving where the bank folder's lock cannot be had: a folder that cannot be locked at all (also where banks.lock is
// not a regular file) saves without the lock and says so once; a lock another instance holds past the wait leaves the
// change unsaved and the box names the folder.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/state/bank_file.h"
#include "engine/state/bank_folder_lock.h"
#include "tests/engine/state/fake_engine_clock.h"
#include "tests/engine/state/state_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/product/test_product_engine.h"
#include "tests/support/recording_gui_bridge.h"
#include "tests/support/scripted_message_presenter.h"
#include "tests/support/temp_installation.h"

namespace tmn::test {
namespace {

constexpr const char* kNotInStep = "instances on this folder are not kept in step";

int flockWithoutLocks(int, int) {
    errno = ENOLCK;
    return -1;
}

// A file system without flock for the object's life.
class NoFlock {
public:
    NoFlock() { BankFolderLock::useFlockCall(&flockWithoutLocks); }
    ~NoFlock() { BankFolderLock::useFlockCall(&::flock); }
    NoFlock(const NoFlock&) = delete;
    NoFlock& operator=(const NoFlock&) = delete;
};

// The folder's lock held from outside (another instance) for the object's life.
class HeldFolderLock {
public:
    explicit HeldFolderLock(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666)) {
        locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldFolderLock() {
        if (fd >= 0) ::close(fd);
    }
    HeldFolderLock(const HeldFolderLock&) = delete;
    HeldFolderLock& operator=(const HeldFolderLock&) = delete;

    bool held() const { return locked; }

private:
    int fd;
    bool locked = false;
};

std::vector<std::string> programNamesIn(const std::string& path) {
    ProgramBank bank;
    EXPECT_EQ(readBankFile(readFileBytes(path), bank), BankFileStatus::ok) << path;
    std::vector<std::string> names;
    for (int index = 0; index < kProgramSlotCount; ++index)
        if (bank.slot(index).used()) names.push_back(utf32BlockToString(bank.slot(index).name.data(), kNameBlockSize));
    return names;
}

// Each case makes its own installation.
class BankFolderLockTest : public ::testing::Test {
protected:
    void storeNew(TestProductEngine& engine, const std::string& name, bool saves) {
        engine.saveAsNewProgram();
        engine.setCurrentProgramName(name);
        EXPECT_EQ(engine.saveProgram(), saves) << name;
        clock.advance(1001);
    }

    ScopedGuiBridgeFactory bridgeFactory{[] { return std::make_unique<RecordingGuiBridge>(); }};
    ScriptedMessagePresenter boxes;
    FakeEngineClock clock;
};

struct UnlockableFolderCase {
    const char* name;
    bool lockFileIsAFolder;  // open fails as for a lock file another user made
    bool flockRefused;       // a file system without flock
};

// Each save lands as it would with the lock; the log says once that instances are not kept in step.
TEST_F(BankFolderLockTest, AFolderThatCannotBeLockedSavesWithoutTheLockAndSaysSoOnce) {
    const UnlockableFolderCase cases[] = {
        {"a lock file this user cannot open", true, false},
        {"flock refused", false, true},
    };
    for (const UnlockableFolderCase& test : cases) {
        SCOPED_TRACE(test.name);
        TempInstallation folder;
        folder.useAsProcessFolders();
        if (test.lockFileIsAFolder) std::filesystem::create_directory(folder.file("banks/banks.lock"));
        std::optional<NoFlock> noFlock;
        if (test.flockRefused) noFlock.emplace();
        auto engine = TestProductEngine::make();
        LogCapture log;
        storeNew(*engine, "First", true);
        storeNew(*engine, "Second", true);
        EXPECT_EQ(programNamesIn(folder.file("banks/0.bank")), (std::vector<std::string>{"First", "Second"}));
        const std::vector<std::string> texts = log.texts();
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [](const std::string& text) { return text.find(kNotInStep) != std::string::npos; }),
                  1);
        EXPECT_TRUE(boxes.shown.empty());
    }
}

struct NotARegularFileCase {
    const char* name;
    std::filesystem::file_type type;  // what stands at banks/banks.lock
    const char* logged;               // why the log says the folder is not locked
};

// PROGRAM new returns and lands in the file, and what stands there stays. The save runs on a thread of its own with a
// bound, so that a save waiting on a FIFO for a writer fails the case rather than hanging the run: the FIFO's other
// end is opened then to let it go.
TEST_F(BankFolderLockTest, ALockFileThatIsNotARegularFileSavesWithoutWaiting) {
    constexpr auto kSaveBound = std::chrono::seconds(30);
    const NotARegularFileCase cases[] = {
        {"a FIFO", std::filesystem::file_type::fifo, "is not a regular file"},
        {"a folder", std::filesystem::file_type::directory, "cannot be opened (Is a directory)"},
    };
    for (const NotARegularFileCase& test : cases) {
        SCOPED_TRACE(test.name);
        TempInstallation folder;
        folder.useAsProcessFolders();
        const std::string lockPath = folder.file("banks/banks.lock");
        if (test.type == std::filesystem::file_type::fifo)
            ASSERT_EQ(::mkfifo(lockPath.c_str(), 0666), 0);
        else
            std::filesystem::create_directory(lockPath);
        auto engine = TestProductEngine::make();
        LogCapture log;

        std::packaged_task<bool()> save([&engine] { return engine->saveAsNewProgram(); });
        std::future<bool> saved = save.get_future();
        std::thread saver(std::move(save));
        const bool returned = saved.wait_for(kSaveBound) == std::future_status::ready;
        if (!returned) {
            const int writer = ::open(lockPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            saver.join();
            if (writer >= 0) ::close(writer);
        } else {
            saver.join();
        }
        ASSERT_TRUE(returned) << "the save waited on " << lockPath;
        EXPECT_TRUE(saved.get());
        EXPECT_EQ(programNamesIn(folder.file("banks/0.bank")), std::vector<std::string>{"New Program"});
        EXPECT_TRUE(log.containsText("The bank folder's lock " + lockPath + " " + test.logged +
                                     ": saving without it; " + kNotInStep));
        EXPECT_EQ(std::filesystem::symlink_status(lockPath).type(), test.type);
        EXPECT_TRUE(boxes.shown.empty());
    }
}

struct BusyFolderCase {
    const char* name;
    std::function<void(TestProductEngine&)> change;
    std::vector<std::string> programsAfter;  // bank 1's file once the lock is free and the bank saved
};

// A change that waits out the lock writes nothing; the box names the busy folder, not a file that cannot be written.
// A bank delete stays on its bank.
TEST_F(BankFolderLockTest, ALockHeldPastTheWaitSaysTheFolderIsBusy) {
    const BusyFolderCase cases[] = {
        {"program saved", [](TestProductEngine& engine) { EXPECT_FALSE(engine.saveAsNewProgram()); }, {"New Program"}},
        {"bank deleted", [](TestProductEngine& engine) { engine.deleteBank(); }, {}},
    };
    for (const BusyFolderCase& test : cases) {
        SCOPED_TRACE(test.name);
        TempInstallation folder;
        folder.useAsProcessFolders();
        auto engine = TestProductEngine::make();
        storeNew(*engine, "Zero", true);
        ASSERT_TRUE(engine->newBank());
        const std::string bankFile = folder.file("banks/1.bank");
        ASSERT_TRUE(std::filesystem::exists(bankFile));
        boxes.shown.clear();
        {
            HeldFolderLock elsewhere(folder.file("banks/banks.lock"));
            ASSERT_TRUE(elsewhere.held());
            test.change(*engine);
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "The bank folder\n" + folder.file("banks") +
                                           "\nis busy with another instance: nothing was written. Try again in a "
                                           "moment.");
        EXPECT_EQ(engine->getBankId(), 1);
        EXPECT_TRUE(programNamesIn(bankFile).empty());
        EXPECT_TRUE(engine->saveBank()) << "the lock is free again";
        EXPECT_EQ(programNamesIn(bankFile), test.programsAfter);
    }
}

}  // namespace
}  // namespace tmn::test
