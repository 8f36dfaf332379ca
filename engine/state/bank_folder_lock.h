#pragma once

#include <chrono>
#include <string>

namespace tmn {

// The lock every writer of a bank folder holds while it reads a bank file for a change and writes it, and while it
// picks a new bank's number: an exclusive flock on "banks.lock" in the folder, a file that no save replaces and the
// bank scan does not list. Each holder opens the lock file itself, so two stores in one process exclude each other as
// two processes do (a flock belongs to the open file description). The folder is made when missing. The wait is
// bounded; a lock not had is logged. GUI thread or the thread that writes; never under engineLock.
class BankFolderLock {
public:
    static constexpr auto kLongestWait = std::chrono::seconds(5);

    explicit BankFolderLock(const std::string& folder);
    ~BankFolderLock();
    BankFolderLock(const BankFolderLock&) = delete;
    BankFolderLock& operator=(const BankFolderLock&) = delete;

    bool held() const noexcept { return fd >= 0; }

private:
    int fd = -1;  // the lock file's descriptor while the lock is held
};

}  // namespace tmn
