#pragma once

#include <chrono>
#include <string>

namespace tmn {

// The lock every writer of a bank folder holds while it reads a bank file for a change and writes it, and while it
// picks a new bank's number: an exclusive flock on "banks.lock" in the folder, a file that no save replaces and the
// bank scan does not list. Each holder opens the lock file itself, so two stores in one process exclude each other as
// two processes do (a flock belongs to the open file description). The folder is made when missing. The wait is
// bounded; a lock not had is logged. Where the folder cannot be locked at all (a file system without flock, a lock
// file this user cannot open, a "banks.lock" that is not a regular file: a FIFO, a folder), writers write without the
// lock, said once per folder in the log; the lock file is opened without waiting. GUI thread or the thread that
// writes; never under engineLock.
class BankFolderLock {
public:
    static constexpr auto kLongestWait = std::chrono::seconds(5);

    enum class State {
        held,        // this holder has the lock
        unlockable,  // the folder cannot be locked: write without the lock
        busy,        // another holder kept it past the longest wait: write nothing
        noFolder,    // there is no banks folder, nor can it be made: write nothing
    };

    explicit BankFolderLock(const std::string& folder);
    ~BankFolderLock();
    BankFolderLock(const BankFolderLock&) = delete;
    BankFolderLock& operator=(const BankFolderLock&) = delete;

    State state() const noexcept { return how; }
    // The lock is held, or the folder cannot be locked at all.
    bool mayWrite() const noexcept { return how == State::held || how == State::unlockable; }

    // The flock the lock calls: ::flock, or a test's stand-in for a file system without it. Set while no lock is
    // being taken.
    using FlockCall = int (*)(int fd, int operation);
    static void useFlockCall(FlockCall call) noexcept;

private:
    int fd = -1;                  // the lock file's descriptor while the lock is held
    State how = State::noFolder;  // how the acquisition ended
};

}  // namespace tmn
