#include "engine/state/bank_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/log/trace_log.h"

namespace tmn {
namespace {

constexpr auto kLockRetryPeriod = std::chrono::milliseconds(5);

// Opened for reading only: a flock needs no write access, so a lock file another user made serves too.
int openLockFile(const std::string& path) {
    int opened = -1;
    do {
        opened = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    } while (opened < 0 && errno == EINTR);
    return opened;
}

bool lockWithin(int lockFile, std::chrono::steady_clock::duration bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (::flock(lockFile, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kLockRetryPeriod);
    }
}

}  // namespace

BankFolderLock::BankFolderLock(const std::string& folder) {
    if (folder.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string path = folder + "/banks.lock";
    const int lockFile = openLockFile(path);
    if (lockFile < 0) {
        const int error = errno;
        pbLog(LogLevel::Error, "The bank folder's lock file %s cannot be made: %s", path.c_str(), std::strerror(error));
        return;
    }
    if (!lockWithin(lockFile, kLongestWait)) {
        const int error = errno;
        pbLog(LogLevel::Error, "The bank folder's lock %s was not had within %lld s: %s", path.c_str(),
              static_cast<long long>(kLongestWait.count()), std::strerror(error));
        ::close(lockFile);
        return;
    }
    fd = lockFile;
}

BankFolderLock::~BankFolderLock() {
    if (fd >= 0) ::close(fd);  // closing the only descriptor of its open file description releases the flock
}

}  // namespace tmn
